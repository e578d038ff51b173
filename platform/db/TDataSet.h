#pragma once

#include "platform/db/RowStore.h"
#include "platform/db/SegmentedList.h"
#include "platform/db/TField.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TUpdateSQL;
enum class DataEvent;

enum class TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};
enum class TUpdateKind
{
    ukModify,
    ukInsert,
    ukDelete
};
using TBookmark = quint64; // 0 is no bookmark

// A dataset: rows fetched as navigation needs them, a current record, editing with old and new
// values, cached updates applied through an update object, and the events screens hook.
class TDataSet
{
public:
    using Event = std::function<void(TDataSet&)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name; // component name, for messages

    // Open and close
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return m_state; }

    // Fields
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& Fields(int index) const;
    TField& FieldByName(const QString& name) const; // raises on a missing name
    TField* FindField(const QString& name) const;

    // Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const;                       // no current record
    int RecordCount();                          // fetches every row
    int RecNo() const { return m_current + 1; } // 1-based; 0 when empty
    void SetRecNo(int recNo);

    // Lazy fetching, for views
    int FetchedCount() const { return static_cast<int>(m_rows.size()); }
    bool CanFetchMore() const { return Active() && !m_fetchDone; }
    int FetchMore(int count);
    void FetchAll();
    Variant ValueAt(int row, int field) const; // a fetched row's value without moving the cursor

    // Bookmarks
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // Editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    bool Modified() const { return m_recordModified; }
    // Reads the current record again through the update object's RefreshSQL, so that an edit
    // starts from the row as stored now; it then counts as read. False when the row is gone: it
    // leaves the list (no deletion is cached). Only in the browse state, on a row without cached
    // changes.
    bool RefreshRecord();

    // Cached updates
    bool CachedUpdates = false;
    TUpdateSQL* UpdateObject = nullptr;
    bool UpdatesPending() const;
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();

    // Events
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;

    // Data sources are registered by TDataSource::SetDataSet.
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);
    // Asks bound controls to write pending edits (before a post, for instance).
    void UpdateRecord();

    // Frees what ties the dataset to its connection (cursors, prepared statements).
    virtual void ReleaseResources() { Close(); }
    // Whether rows are still to be read from a result set that holds a read snapshot on the
    // connection itself (rather than on a reader of its own).
    virtual bool HoldsConnectionSnapshot() const { return CanFetchMore(); }

    // Values of the current record as read and as now; used by the update object.
    Variant CurrentValue(int field) const;
    Variant OriginalValue(int field) const;

protected:
    using FieldDef = ::FieldDef;
    // Implemented by concrete datasets.
    virtual QList<FieldDef> OpenCursor() = 0; // runs the statement, describes columns
    // Writes the next row of the cursor, value by value; false at the end.
    virtual bool FetchRow(RowStore::Writer& row) = 0;
    virtual void CloseCursor() = 0;

private:
    friend class TField;
    // 16 bytes a row read: the values live in the row store.
    struct Row
    {
        enum Status : quint32
        {
            Unmodified,
            Modified,
            Inserted
        };
        RowStore::Offset values = 0; // the row's values as now
        quint32 id = 0;              // its bookmark
        quint32 change : 30 = 0;     // 1-based place in the order of first changes; 0: none
        quint32 status : 2 = Unmodified;
    };
    QList<Variant> rowValues(int row) const;
    void setRowValues(int row, const QList<Variant>& values);
    Variant valueOf(int row, int field) const { return m_store.value(m_rows[row].values, field); }
    void eraseRow(int position);

    QString label() const; // the name used in messages
    [[noreturn]] Q_DECL_COLD_FUNCTION void throwFieldIndexOutOfRange() const;
    bool fetchUpTo(int index);
    void checkActive() const;
    void checkBrowse(const char* operation) const;
    void setState(TDataSetState state);
    void moveTo(int index, bool announce = true);
    void beginNewRecord(int position);
    void fire(const Event& event);
    // The one place that tells the data sources.
    void notify(DataEvent event, int first = -1, int last = -1, TField* field = nullptr);
    bool editing() const
    {
        return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert;
    }
    Variant& bufferValue(int field);
    const Variant& bufferValueConst(int field) const;
    void setFieldValue(int field, const Variant& value);
    void applyNow(TUpdateKind kind, const QList<Variant>& values, const QList<Variant>& original);
    void queueChange(Row& row);
    void dropChange(Row& row);
    RowStore::Offset originalOf(const Row& row) const; // the values as read
    void clearChanges();
    void removeRow(int position); // announced to the data sources
    void adjustAfterRemoval();
    Row& currentRow() { return m_rows[m_current]; }
    int indexOfBookmark(TBookmark bookmark) const;

    std::vector<std::unique_ptr<TField>> m_fields;
    SegmentedList<Row> m_rows;       // grows without moving the rows already read
    std::vector<TFieldType> m_types; // per field
    RowStore m_store;
    // The current row's values decoded, for fields to hand out by reference.
    mutable QList<Variant> m_currentValues;
    mutable RowStore::Offset m_currentOffset = kNotDecoded;
    static constexpr RowStore::Offset kNotDecoded = ~RowStore::Offset(0);
    struct DeletedRow
    {
        Row row;
        int position;
    };
    std::vector<DeletedRow> m_deleted; // cached deletions awaiting ApplyUpdates
    // The encoding a row had when read, by bookmark, for rows changed under cached updates (the
    // store never overwrites an encoding).
    QHash<quint32, RowStore::Offset> m_original;
    quint32 m_changes = 0; // changes numbered so far, in the order of each row's first
    int m_pendingChanges = 0;
    TDataSetState m_state = TDataSetState::dsInactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_fetchDone = true;
    bool m_opening = false;
    bool m_recordModified = false;
    TBookmark m_nextId = 1;
    // Edit buffer of the record in edit or insert state
    QList<Variant> m_buffer;
    QList<bool> m_blobModified; // per field of the current record
    QList<QPointer<TDataSource>> m_sources;
};
