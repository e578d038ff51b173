/*
 * Keeps a list of rows read lazily from a cursor, a current position in it and one edit buffer,
 * and tells the attached data sources about each step. Rows hold offsets into m_store; a changed
 * row gets a new encoding and a new offset, which lets the values as read survive beside the
 * values as now. Edit or Insert fills m_buffer, and Post either sends it through UpdateObject at
 * once or, with CachedUpdates, numbers the change for later. ApplyUpdates sends the numbered
 * changes but keeps their marks, so CommitUpdates has to follow it, or CancelUpdates to go back to
 * the values as read.
 */
#include "platform/db/TDataSet.h"

#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TUpdateSQL.h"

#include <QHash>
#include <algorithm>

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Data sources can outlive the dataset, so their back pointers are cleared here.
    for (const QPointer<TDataSource>& source : std::as_const(m_sources))
        if (source)
            source->m_dataSet = nullptr;
}

// --- notifications -------------------------------------------------------------------------

void TDataSet::AttachDataSource(TDataSource* source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void TDataSet::DetachDataSource(TDataSource* source)
{
    m_sources.removeAll(source);
}

void TDataSet::fire(const Event& event)
{
    if (event)
        event(*this);
}

void TDataSet::notify(DataEvent event, int first, int last, TField* field)
{
    if (m_sources.isEmpty())
        return;
    const QList<QPointer<TDataSource>> sources = m_sources; // a handler may detach one
    // The QPointer test skips a source that an earlier handler in this loop has destroyed.
    for (const QPointer<TDataSource>& source : sources)
        if (source)
            source->dataEvent(event, first, last, field);
}

void TDataSet::setState(TDataSetState state)
{
    // Setting the same state again is silent. Code that assigns m_state directly to delay the
    // announcement must therefore send StateChange itself.
    if (m_state == state)
        return;
    m_state = state;
    notify(DataEvent::StateChange);
}

void TDataSet::UpdateRecord()
{
    notify(DataEvent::UpdateRecord);
}

QString TDataSet::label() const
{
    return Name.isEmpty() ? QStringLiteral("Dataset") : Name;
}

// --- open and close ------------------------------------------------------------------------

void TDataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    const QList<FieldDef> defs = OpenCursor();
    m_fields.clear();
    QStringList seen;
    for (int i = 0; i < defs.size(); ++i) {
        QString name = defs[i].name;
        // Repeated column names get a numbered suffix: ID, ID, ID become ID, ID_1, ID_2. The
        // comparison ignores case because FindField does too, and would otherwise find only the
        // first of them.
        for (int n = 1; seen.contains(name, Qt::CaseInsensitive); ++n)
            name = defs[i].name + QLatin1Char('_') + QString::number(n);
        seen.append(name);
        m_fields.push_back(std::make_unique<TField>(this, i, name, defs[i].type));
    }
    m_types.clear();
    // These types drive the encoding in setRowValues, so they must match the fields just built.
    for (const auto& field : m_fields)
        m_types.push_back(field->DataType());
    m_rows.clear();
    m_store.clear();
    // The store starts over, so an offset remembered from an earlier opening could match a new row
    // and return its old values.
    m_currentOffset = kNotDecoded;
    clearChanges();
    m_blobModified = QList<bool>(FieldCount(), false);
    m_fetchDone = false;
    m_state = TDataSetState::dsBrowse;
    m_opening = true; // views learn of the first rows with the structure, below
    try {
        // The first row is read before anything is announced, so a failing first fetch can be
        // undone below without the data sources having seen the dataset open.
        fetchUpTo(0);
        m_opening = false;
    } catch (...) {
        m_opening = false;
        m_state = TDataSetState::dsInactive;
        m_rows.clear();
        m_store.clear();
        m_fields.clear();
        m_fetchDone = true;
        CloseCursor();
        throw;
    }
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(DataEvent::StateChange);
    notify(DataEvent::DataSetChange);
    fire(AfterOpen);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is dropped here, not posted, unlike in the navigation methods.
    if (editing())
        Cancel();
    fire(BeforeClose);
    CloseCursor();
    m_rows.clear();
    m_store.clear();
    m_currentOffset = kNotDecoded;
    clearChanges();
    m_current = -1;
    m_eof = m_bof = true;
    m_fetchDone = true;
    setState(TDataSetState::dsInactive);
    notify(DataEvent::DataSetChange);
    // The fields are destroyed only after the data sources have been told, so their handlers can
    // still reach them.
    m_fields.clear();
    fire(AfterClose);
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(label()));
}

void TDataSet::checkBrowse(const char* operation) const
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        throw EDatabaseError(QStringLiteral("%1: %2 is not allowed while a record is being edited")
                                 .arg(label(), QLatin1String(operation)));
}

// --- fields --------------------------------------------------------------------------------

TField& TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount()) [[unlikely]]
        throwFieldIndexOutOfRange();
    return *m_fields[static_cast<size_t>(index)];
}

void TDataSet::throwFieldIndexOutOfRange() const
{
    throw EDatabaseError(QStringLiteral("%1: Field index out of range").arg(label()));
}

TField* TDataSet::FindField(const QString& name) const
{
    for (const auto& field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(label(), name));
    return *field;
}

namespace {
const Variant kNoValue; // of a dataset with no current record
} // namespace

const Variant& TDataSet::bufferValueConst(int field) const
{
    // While editing, fields read the buffer, so unposted changes show at once although the row
    // still holds its old values.
    if (editing())
        return m_buffer.at(field);
    if (m_current < 0 || m_current >= static_cast<int>(m_rows.size()))
        return kNoValue;
    const RowStore::Offset offset = m_rows[m_current].values;
    // The decoded row is cached by offset, not by position. A change gives the row a new offset
    // and so forces a new decode, and moving to another row does the same. The returned reference
    // is overwritten when another row is decoded.
    if (offset != m_currentOffset) {
        if (m_currentValues.size() != FieldCount())
            m_currentValues.resize(FieldCount());
        m_store.values(offset, FieldCount(), m_currentValues.data());
        m_currentOffset = offset;
    }
    return m_currentValues.at(field);
}

QList<Variant> TDataSet::rowValues(int row) const
{
    QList<Variant> values(FieldCount());
    m_store.values(m_rows[row].values, FieldCount(), values.data());
    return values;
}

void TDataSet::setRowValues(int row, const QList<Variant>& values)
{
    // The new values are appended and the row is pointed at them. The old encoding stays in the
    // store, where m_original may still refer to it.
    m_rows[row].values = m_store.append(values, m_types);
}

void TDataSet::eraseRow(int position)
{
    m_rows.erase(position);
}

Variant TDataSet::CurrentValue(int field) const
{
    return bufferValueConst(field);
}

Variant TDataSet::OriginalValue(int field) const
{
    // A record being inserted, or inserted and not yet committed, was never read, so it has no
    // original values.
    if (m_state == TDataSetState::dsInsert || m_current < 0)
        return {};
    const Row& row = m_rows[m_current];
    if (row.status == Row::Inserted)
        return {};
    return m_store.value(originalOf(row), field);
}

void TDataSet::setFieldValue(int field, const Variant& value)
{
    if (!editing())
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(label()));
    // Only the buffer changes here; the row keeps its values until Post, which is what lets Cancel
    // simply drop the buffer.
    m_buffer[field] = value;
    if (m_fields[field]->IsBlob())
        m_blobModified[field] = true;
    m_recordModified = true;
    notify(DataEvent::FieldChange, -1, -1, m_fields[field].get());
}

// --- fetching and navigation ---------------------------------------------------------------

bool TDataSet::fetchUpTo(int index)
{
    // Reads rows until the one at index exists or the cursor ends, and returns whether it exists.
    // Rows already read cost nothing, so callers use it freely as a bounds check.
    const int first = static_cast<int>(m_rows.size());
    RowStore::Writer writer(m_store);
    while (static_cast<int>(m_rows.size()) <= index && !m_fetchDone) {
        bool fetched = false;
        try {
            fetched = FetchRow(writer);
        } catch (...) {
            // A half-written row is thrown away, so the store holds only rows that m_rows refers
            // to.
            writer.discard();
            throw;
        }
        if (!fetched) {
            writer.discard();
            m_fetchDone = true;
            break;
        }
        Row& row = m_rows.emplace_back();
        row.values = writer.finish();
        row.id = static_cast<quint32>(m_nextId++);
    }
    const int last = static_cast<int>(m_rows.size()) - 1;
    // One notice covers the whole batch; first is the old row count, so last is below it when
    // nothing was read. During Open the data sources learn of the rows with the structure instead.
    if (last >= first && !m_opening)
        notify(DataEvent::RowsFetched, first, last);
    return index < static_cast<int>(m_rows.size());
}

int TDataSet::FetchMore(int count)
{
    if (!CanFetchMore())
        return 0;
    const int before = FetchedCount();
    // With 100 rows fetched and a count of 50, the target index is 149. Fewer rows may arrive,
    // hence the difference returned below.
    fetchUpTo(before + count - 1);
    return FetchedCount() - before;
}

void TDataSet::FetchAll()
{
    if (Active())
        fetchUpTo(std::numeric_limits<int>::max() - 1);
}

Variant TDataSet::ValueAt(int row, int field) const
{
    // The row being edited answers from the buffer, so a view shows what is being typed;
    // QList::value gives an empty value for a bad field index.
    if (row == m_current && editing())
        return m_buffer.value(field);
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || field < 0 || field >= FieldCount())
        return {};
    return valueOf(row, field);
}

void TDataSet::moveTo(int index, bool announce)
{
    // Staying on the same row fires no scroll events, for example First on row 0.
    if (index == m_current)
        return;
    fire(BeforeScroll);
    m_current = index;
    std::fill(m_blobModified.begin(), m_blobModified.end(), false);
    if (announce)
        notify(DataEvent::RecordChange);
    fire(AfterScroll);
}

bool TDataSet::IsEmpty() const
{
    return m_current < 0 || m_rows.empty();
}

void TDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    if (fetchUpTo(0))
        moveTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    FetchAll();
    if (!m_rows.empty())
        moveTo(static_cast<int>(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void TDataSet::Next()
{
    checkActive();
    CheckBrowseMode();
    // Only one further row is fetched. Eof becomes true when a step past the last row fails, not
    // on arriving at that row, so a loop until Eof visits the last row as well.
    if (m_current >= 0 && fetchUpTo(m_current + 1)) {
        moveTo(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void TDataSet::Prior()
{
    checkActive();
    CheckBrowseMode();
    if (m_current > 0) {
        moveTo(m_current - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = false;
}

int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    // Only steps that really moved are counted. On the third of four rows, MoveBy(5) reaches the
    // fourth, sets Eof on the next try and returns 1.
    for (; distance > 0 && !m_eof; --distance) {
        Next();
        if (!m_eof)
            ++moved;
    }
    for (; distance < 0 && !m_bof; ++distance) {
        Prior();
        if (!m_bof)
            --moved;
    }
    return moved;
}

int TDataSet::RecordCount()
{
    checkActive();
    FetchAll();
    return static_cast<int>(m_rows.size());
}

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // A number past the end leaves the cursor where it was, though every row has been fetched by
    // then.
    if (recNo >= 1 && fetchUpTo(recNo - 1)) {
        moveTo(recNo - 1);
        m_eof = m_bof = false;
    }
}

TBookmark TDataSet::GetBookmark() const
{
    // Ids start at 1, which leaves 0 free to mean no bookmark.
    return (m_current >= 0 && m_current < static_cast<int>(m_rows.size())) ? m_rows[m_current].id
                                                                           : 0;
}

int TDataSet::indexOfBookmark(TBookmark bookmark) const
{
    if (bookmark == 0)
        return -1;
    // A linear search over the fetched rows only; a row not read yet has no id to find.
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[i].id == bookmark)
            return i;
    return -1;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return indexOfBookmark(bookmark) >= 0;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int index = indexOfBookmark(bookmark);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("%1: Record not found").arg(label()));
    moveTo(index);
    m_eof = m_bof = false;
}

// --- editing -------------------------------------------------------------------------------

void TDataSet::Edit()
{
    checkActive();
    if (editing())
        return;
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("%1: Cannot edit an empty dataset").arg(label()));
    fire(BeforeEdit);
    // The buffer is filled before the state changes, because from then on bufferValueConst reads
    // from it.
    m_buffer = rowValues(m_current);
    m_recordModified = false;
    setState(TDataSetState::dsEdit);
    notify(DataEvent::FieldChange);
    fire(AfterEdit);
}

void TDataSet::beginNewRecord(int position)
{
    Row row;
    row.id = static_cast<quint32>(m_nextId++);
    row.status = Row::Inserted;
    // Data sources hear of the insertion before and after m_rows changes, and both notices carry
    // the same position.
    notify(DataEvent::RowAboutToBeInserted, position);
    // The row is stored as nulls until Post; the values being entered live in m_buffer.
    row.values = m_store.appendNulls(FieldCount());
    m_rows.insert(position, row);
    m_current = position;
    m_buffer.fill(Variant(), FieldCount());
    std::fill(m_blobModified.begin(), m_blobModified.end(), false);
    m_recordModified = false;
    m_eof = m_bof = false;
    m_state = TDataSetState::dsInsert; // announced once the row is in
    notify(DataEvent::RowInserted, position);
    notify(DataEvent::StateChange);
    notify(DataEvent::RecordChange);
}

void TDataSet::Insert()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeInsert);
    // The new record goes in front of the current one, or at 0 when there is none.
    beginNewRecord(m_current < 0 ? 0 : m_current);
    fire(OnNewRecord);
    fire(AfterInsert);
}

void TDataSet::Append()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeInsert);
    // Every row must be read first, or rows fetched later would land after the appended one.
    FetchAll();
    beginNewRecord(static_cast<int>(m_rows.size()));
    fire(OnNewRecord);
    fire(AfterInsert);
}

void TDataSet::CheckBrowseMode()
{
    if (editing())
        Post();
}

void TDataSet::queueChange(Row& row)
{
    // A row keeps the number of its first change, so editing it again does not alter its place in
    // ApplyUpdates.
    if (row.change)
        return;
    row.change = ++m_changes;
    ++m_pendingChanges;
}

void TDataSet::dropChange(Row& row)
{
    // m_changes is not lowered, so the number stays used and leaves a gap that ApplyUpdates skips.
    if (row.change)
        --m_pendingChanges;
    row.change = 0;
    m_original.remove(row.id);
}

RowStore::Offset TDataSet::originalOf(const Row& row) const
{
    // Only rows changed under cached updates have an entry; for the others the current values are
    // the values as read.
    return m_original.value(row.id, row.values);
}

void TDataSet::clearChanges()
{
    m_deleted.clear();
    m_original.clear();
    m_changes = 0;
    m_pendingChanges = 0;
}

void TDataSet::applyNow(TUpdateKind kind, const QList<Variant>& values,
                        const QList<Variant>& original)
{
    if (!UpdateObject)
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(label()));
    UpdateObject->Apply(kind, *this, values, original);
}

void TDataSet::Post()
{
    checkActive();
    if (!editing())
        return;
    // Bound controls write their text into the buffer first, so BeforePost handlers see the final
    // values.
    UpdateRecord();
    fire(BeforePost);
    Row& row = currentRow();
    const bool inserting = m_state == TDataSetState::dsInsert;
    if (CachedUpdates) {
        if (inserting || m_recordModified || row.status != Row::Unmodified) {
            if (!inserting && row.status == Row::Unmodified) {
                // The offset must be saved before setRowValues replaces it, and only at the first
                // change, so that later edits still compare with the values as read.
                m_original.insert(row.id, row.values);
                row.status = Row::Modified;
            }
            queueChange(row);
        }
        setRowValues(m_current, m_buffer);
    } else {
        const QList<Variant> original =
            inserting ? QList<Variant>(FieldCount()) : rowValues(m_current);
        // The update runs before the row changes. If it throws, the dataset stays in edit or
        // insert state with the buffer intact, and the user can correct it or cancel.
        applyNow(inserting ? TUpdateKind::ukInsert : TUpdateKind::ukModify, m_buffer, original);
        setRowValues(m_current, m_buffer);
        row.status = Row::Unmodified;
        dropChange(row);
    }
    m_recordModified = false;
    std::fill(m_blobModified.begin(), m_blobModified.end(), false);
    setState(TDataSetState::dsBrowse);
    notify(DataEvent::FieldChange);
    fire(AfterPost);
}

void TDataSet::removeRow(int position)
{
    notify(DataEvent::RowAboutToBeRemoved, position);
    eraseRow(position);
    notify(DataEvent::RowRemoved, position);
    adjustAfterRemoval();
}

void TDataSet::adjustAfterRemoval()
{
    // The position now belongs to the following row, which may not be fetched yet. If there is
    // none, the cursor falls back to the last row, or to -1 when the list is empty.
    if (m_current >= static_cast<int>(m_rows.size()))
        fetchUpTo(m_current);
    if (m_current >= static_cast<int>(m_rows.size()))
        m_current = static_cast<int>(m_rows.size()) - 1;
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
}

void TDataSet::Cancel()
{
    checkActive();
    if (!editing())
        return;
    fire(BeforeCancel);
    const bool inserting = m_state == TDataSetState::dsInsert;
    m_buffer.clear();
    m_recordModified = false;
    std::fill(m_blobModified.begin(), m_blobModified.end(), false);
    if (inserting) {
        // The state must leave dsInsert before the removal is announced, since the buffer is
        // already empty and handlers would read from it.
        m_state = TDataSetState::dsBrowse; // announced once the row is out
        removeRow(m_current);
    }
    setState(TDataSetState::dsBrowse);
    // The setState above saw no change after the direct assignment, so the notice is sent here.
    if (inserting)
        notify(DataEvent::StateChange);
    notify(DataEvent::RecordChange);
    fire(AfterCancel);
}

void TDataSet::Delete()
{
    checkActive();
    if (m_state == TDataSetState::dsInsert) {
        // A record never posted has nothing to delete elsewhere; cancelling removes it.
        Cancel();
        return;
    }
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    if (IsEmpty())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(label()));
    fire(BeforeDelete);
    Row& row = currentRow();
    if (CachedUpdates) {
        if (row.status == Row::Inserted) {
            // A cached insertion was never sent, so the row and its change simply vanish together.
            dropChange(row);
        } else {
            queueChange(row);
            // The copy is taken after queueChange so that it carries the change number; a row
            // modified earlier keeps its first number.
            m_deleted.push_back({row, m_current});
        }
    } else {
        const QList<Variant> values = rowValues(m_current);
        QList<Variant> original(FieldCount());
        m_store.values(originalOf(row), FieldCount(), original.data());
        applyNow(TUpdateKind::ukDelete, values, original);
        dropChange(row);
    }
    removeRow(m_current);
    notify(DataEvent::RecordChange);
    fire(AfterDelete);
}

bool TDataSet::RefreshRecord()
{
    checkBrowse("Refresh");
    if (IsEmpty())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(label()));
    if (!UpdateObject)
        throw EDatabaseError(
            QStringLiteral("%1: No update object to read the record again").arg(label()));
    // Reading again would replace values that the pending change still depends on.
    if (currentRow().status != Row::Unmodified || currentRow().change)
        throw EDatabaseError(
            QStringLiteral("%1: Cannot read again a record with cached changes").arg(label()));
    const std::optional<QList<Variant>> stored = UpdateObject->Refresh(*this, rowValues(m_current));
    if (!stored) {
        removeRow(m_current);
        notify(DataEvent::RecordChange);
        return false;
    }
    setRowValues(m_current, *stored);
    m_currentOffset = kNotDecoded;
    notify(DataEvent::FieldChange);
    return true;
}

// --- cached updates ------------------------------------------------------------------------

bool TDataSet::UpdatesPending() const
{
    return m_pendingChanges > 0;
}

void TDataSet::ApplyUpdates()
{
    checkActive();
    CheckBrowseMode();
    if (m_pendingChanges == 0)
        return;
    if (!UpdateObject)
        throw EDatabaseError(
            QStringLiteral("%1: No update object to apply the cached updates").arg(label()));
    // One pass finds the changed rows (kept or deleted) by their place in the change order.
    struct Change
    {
        const Row* row = nullptr;
        bool deleted = false;
    };
    // Slot n-1 holds change number n. If change 2 of 3 was an insertion deleted again, its slot
    // stays null and is skipped below.
    std::vector<Change> order(m_changes);
    m_rows.forEach([&order](const Row& row) {
        if (row.change)
            order[row.change - 1] = {&row, false};
    });
    for (const DeletedRow& deleted : m_deleted)
        order[deleted.row.change - 1] = {&deleted.row, true};
    const int count = FieldCount();
    QList<Variant> values(count);
    QList<Variant> original(count);
    const QList<Variant> noValues(count);
    for (const Change& change : order) {
        if (!change.row)
            continue;
        const Row& row = *change.row;
        m_store.values(row.values, count, values.data());
        if (row.status == Row::Inserted) {
            UpdateObject->Apply(TUpdateKind::ukInsert, *this, values, noValues);
            continue;
        }
        m_store.values(originalOf(row), count, original.data());
        // A row modified and then deleted is sent once, as a deletion with its original values.
        UpdateObject->Apply(change.deleted ? TUpdateKind::ukDelete : TUpdateKind::ukModify, *this,
                            values, original);
    }
}

void TDataSet::CommitUpdates()
{
    m_rows.forEach([](Row& row) {
        // The current values now count as read, and with the marks gone a second ApplyUpdates
        // sends nothing.
        row.status = Row::Unmodified;
        row.change = 0;
    });
    clearChanges();
}

void TDataSet::CancelUpdates()
{
    if (!Active())
        return;
    if (editing())
        Cancel();
    const TBookmark current = GetBookmark();
    for (int i = 0; i < static_cast<int>(m_rows.size());) {
        Row& row = m_rows[i];
        if (row.status == Row::Inserted) {
            eraseRow(i);
            // The index stays put because the next row has moved into this position.
            continue;
        }
        row.values = originalOf(row);
        row.status = Row::Unmodified;
        row.change = 0;
        ++i;
    }
    // Deletions are undone last to first, because each position was taken after the earlier ones.
    // With A B C D, deleting C and then D both record position 2; putting back D and then C
    // restores the order.
    for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it) {
        Row row = it->row;
        row.values = originalOf(row);
        row.status = Row::Unmodified;
        row.change = 0;
        // The position is capped because cached insertions counted in it may have been removed
        // above.
        m_rows.insert(std::min(it->position, m_rows.size()), row);
    }
    // The originals are forgotten only now, since both loops above look them up.
    clearChanges();
    // The cursor returns to the same record by bookmark, as its position may have shifted; if it
    // was a removed insertion, the first row becomes current.
    const int index = indexOfBookmark(current);
    m_current = index >= 0 ? index : (m_rows.empty() ? -1 : 0);
    m_eof = m_bof = m_rows.empty();
    notify(DataEvent::DataSetChange);
    notify(DataEvent::RecordChange);
}
