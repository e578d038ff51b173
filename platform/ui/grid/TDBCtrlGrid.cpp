/*
 * Shows a window of consecutive records as stacked panels, with real controls on the current
 * record's panel and painted copies on the others. Signals from the data source end in
 * recordChanged or fieldChanged, which bring the window, scroll bar and controls in line with the
 * dataset. User input runs the other way: keys, clicks and scrolling reach the dataset through
 * moveTo, and edits through writeControl. m_topRow and m_panelIndex tie the two together, their
 * sum being the current row, while m_syncing and m_writing keep a change from echoing back to
 * where it began.
 */
#include "platform/ui/grid/TDBCtrlGrid.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent)
    : QWidget(parent), m_panel(new QWidget(this)), m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->installEventFilter(this);
    m_scrollBar->setObjectName(QStringLiteral("ScrollBar"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    ui::connectGuarded(m_scrollBar, &QScrollBar::valueChanged, this,
                       [this](int value) { scrollTo(value); });
    setFocusPolicy(Qt::NoFocus);
    layoutPanels();
}

TDBCtrlGrid::~TDBCtrlGrid() = default;

TDataSet* TDBCtrlGrid::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TDBCtrlGrid::SetDataSource(TDataSource* source)
{
    // Without this the previous source would go on refreshing the grid.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::DataSetChanged, this, &TDBCtrlGrid::dataSetChanged);
        connect(source, &TDataSource::StateChanged, this, &TDBCtrlGrid::dataSetChanged);
        connect(source, &TDataSource::RecordChanged, this, &TDBCtrlGrid::recordChanged);
        connect(source, &TDataSource::DataChanged, this, &TDBCtrlGrid::fieldChanged);
        connect(source, &TDataSource::RowsFetched, this, [this] { update(); });
    }
    dataSetChanged();
}

void TDBCtrlGrid::SetRowCount(int rows)
{
    // At least one panel, since PanelHeight divides by this count.
    m_rowCount = std::max(1, rows);
    recordChanged();
}

int TDBCtrlGrid::PanelHeight() const
{
    return height() / m_rowCount;
}

int TDBCtrlGrid::PanelWidth() const
{
    return width() - m_scrollBar->sizeHint().width();
}

void TDBCtrlGrid::Bind(QLineEdit* edit, const QString& fieldName)
{
    m_bindings.append({edit, fieldName});
    edit->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so filling the control in
    // syncControls does not write back to the field.
    ui::connectGuarded(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
        // The binding is looked up on each edit instead of captured, because appending further
        // bindings can move the list's elements in memory.
        if (const Binding* b = bindingOf(edit))
            writeControl(*b, text);
    });
    syncControls();
}

void TDBCtrlGrid::Bind(QComboBox* combo, const QString& fieldName)
{
    m_bindings.append({combo, fieldName});
    combo->installEventFilter(this);
    // activated likewise reports only the user's choice, not setCurrentIndex.
    ui::connectGuarded(combo, &QComboBox::activated, this, [this, combo](int index) {
        if (const Binding* b = bindingOf(combo))
            writeControl(*b, combo->itemText(index));
    });
    syncControls();
}

const TDBCtrlGrid::Binding* TDBCtrlGrid::bindingOf(QWidget* control) const
{
    for (const Binding& b : m_bindings)
        if (b.control == control)
            return &b;
    return nullptr;
}

// Although const, this may fetch rows, and it returns the rows fetched so far, not the size of the
// whole result. With top row 10 and 3 panels it wants 14 rows, so with 12 fetched it asks for 2
// more.
int TDBCtrlGrid::recordCount() const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return 0;
    // The rows of the visible panels and one more, so the scroll bar knows there is a next one.
    const int wanted = m_topRow + m_rowCount + 1;
    if (ds->FetchedCount() < wanted && ds->CanFetchMore())
        ds->FetchMore(wanted - ds->FetchedCount());
    return ds->FetchedCount();
}

QString TDBCtrlGrid::rowText(int row, const QString& fieldName) const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || row < 0 || row >= ds->FetchedCount())
        return {};
    const TField* field = ds->FindField(fieldName);
    if (!field)
        return {};
    // RecNo counts from 1 and rows from 0. The current row is read from the live field, the others
    // by position, without moving the dataset's record.
    if (row == ds->RecNo() - 1)
        return field->AsString();
    return variant::ToString(ds->ValueAt(row, field->Index()));
}

QString TDBCtrlGrid::PanelText(int panel, QWidget* control) const
{
    const Binding* b = bindingOf(control);
    return b && panel >= 0 && panel < m_rowCount ? rowText(m_topRow + panel, b->fieldName) : QString();
}

int TDBCtrlGrid::PanelAt(const QPoint& pos) const
{
    if (pos.x() < 0 || pos.x() >= PanelWidth() || pos.y() < 0)
        return -1;
    // The divisor is kept at 1 or more for a grid with fewer pixels than panels. Division can
    // leave a strip at the bottom: at height 100 with 3 panels each is 33 high, so y = 99 gives 3,
    // which is no panel.
    const int panel = pos.y() / std::max(1, PanelHeight());
    return panel < m_rowCount ? panel : -1;
}

void TDBCtrlGrid::dataSetChanged()
{
    recordChanged();
}

// Brings everything that depends on the current record up to date. The order matters: the top row
// is settled first, because recordCount fetches relative to it, and the panel index comes before
// layoutPanels, which places the live panel by it.
void TDBCtrlGrid::recordChanged()
{
    TDataSet* ds = DataSet();
    const int current = ds && ds->Active() && !ds->IsEmpty() ? ds->RecNo() - 1 : 0;
    // Scrolls just far enough to show the current row. With 3 panels and top row 4, row 2 makes
    // the top 2 and row 7 makes it 5.
    if (current < m_topRow)
        m_topRow = current;
    else if (current >= m_topRow + m_rowCount)
        m_topRow = current - m_rowCount + 1;
    const int count = recordCount();
    m_topRow = std::clamp(m_topRow, 0, std::max(0, count - 1));
    m_panelIndex = current - m_topRow;
    {
        // Setting the range or value would otherwise emit valueChanged and enter scrollTo, moving
        // the record from inside its own refresh.
        const QSignalBlocker block(m_scrollBar);
        // The value is the top row, so 10 rows in 3 panels give a maximum of 7, with the last row
        // in the bottom panel.
        m_scrollBar->setRange(0, std::max(0, count - m_rowCount));
        m_scrollBar->setPageStep(m_rowCount);
        m_scrollBar->setValue(m_topRow);
    }
    layoutPanels();
    syncControls();
    update();
}

void TDBCtrlGrid::fieldChanged(TField* field)
{
    syncControls(field);
    update();
}

void TDBCtrlGrid::syncControls(TField* only)
{
    // The dataset's signals can arrive while a control is writing its text. Refreshing then could
    // replace what the user is typing with the field's own form of it.
    if (m_writing)
        return;
    TDataSet* ds = DataSet();
    const bool hasRecord = ds && ds->Active() && !ds->IsEmpty();
    m_syncing = true;
    for (const Binding& b : m_bindings) {
        // compare returns nonzero for different names, so with a given field only its own controls
        // are refreshed. The QPointer is null once a control has been destroyed.
        if (!b.control || (only && only->FieldName().compare(b.fieldName, Qt::CaseInsensitive)))
            continue;
        const TField* field = hasRecord ? ds->FindField(b.fieldName) : nullptr;
        const QString text = field ? field->AsString() : QString();
        if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
            // setText moves the cursor to the end and drops the selection, so equal text is left
            // alone.
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
            // findText gives -1 when no item matches, and the list then shows no selection.
            combo->setCurrentIndex(combo->findText(text.trimmed()));
        }
    }
    m_syncing = false;
}

void TDBCtrlGrid::writeControl(const Binding& binding, const QString& text)
{
    TDataSet* ds = DataSet();
    if (m_syncing || !ds || !ds->Active())
        return;
    m_writing = true;
    try {
        // Only the first change from browse starts an edit or insert; later keystrokes continue
        // the one already open.
        if (ds->State() == TDataSetState::dsBrowse) {
            if (ds->IsEmpty())
                ds->Insert();
            else
                ds->Edit();
        }
        ds->FieldByName(binding.fieldName).SetAsString(text);
    } catch (...) {
        // The flag has to be cleared before syncControls, which returns at once while it is set.
        // The controls then show the field's value again and the error goes on to the caller.
        m_writing = false;
        syncControls();
        throw;
    }
    m_writing = false;
    update();
}

void TDBCtrlGrid::moveTo(int row)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty() || row == ds->RecNo() - 1)
        return;
    // Limits the row to those fetched; SetRecNo counts from 1, hence the added one below.
    row = std::clamp(row, 0, std::max(0, recordCount() - 1));
    ds->SetRecNo(row + 1);
}

void TDBCtrlGrid::scrollTo(int value)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    // The current record follows the scroll, keeping its panel.
    const int current = ds->RecNo() - 1;
    // With top row 4 and current row 6, the record sits in panel 2, so scrolling to 7 makes row 9
    // current.
    const int target = value + std::clamp(current - m_topRow, 0, m_rowCount - 1);
    // Set before moveTo so that recordCount fetches for the new window, and a recordChanged raised
    // by the move finds the target already inside it.
    m_topRow = value;
    moveTo(std::min(target, recordCount() - 1));
    // Needed even if moveTo did nothing because the target was already current: the top row has
    // changed and the live panel must follow.
    recordChanged();
}

void TDBCtrlGrid::layoutPanels()
{
    const int height = PanelHeight();
    m_panel->setGeometry(0, m_panelIndex * height, PanelWidth(), height);
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, this->height());
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

void TDBCtrlGrid::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int height = PanelHeight();
    const int count = recordCount();
    for (int panel = 0; panel < m_rowCount; ++panel) {
        const QRect area(0, panel * height, PanelWidth(), height);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        // The live panel's widget covers its own slot, and slots past the last record stay blank.
        if (panel == m_panelIndex || m_topRow + panel >= count)
            continue;
        // Another record: its values in the shapes of the live controls.
        for (const Binding& b : m_bindings) {
            // Tests visibility relative to the panel, so a control hidden on purpose gets no
            // painted copy.
            if (!b.control || !b.control->isVisibleTo(m_panel))
                continue;
            // A control's geometry is relative to its parent, so for one placed directly on the
            // panel, adding the slot's origin gives its position in the grid.
            const QRect box = b.control->geometry().translated(area.topLeft());
            const QString text = rowText(m_topRow + panel, b.fieldName);
            if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.rect = box;
                // initFrom copies the live control's state. Without clearing these bits, every
                // copy would look focused or hovered whenever the live control is.
                option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
                option.currentText = text.trimmed();
                option.editable = false;
                painter.drawComplexControl(QStyle::CC_ComboBox, option);
                // The complex control draws the frame and arrow; the current text is a separate
                // element.
                painter.drawControl(QStyle::CE_ComboBoxLabel, option);
            } else {
                QStyleOptionFrame option;
                option.initFrom(b.control);
                option.rect = box;
                option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
                option.state |= QStyle::State_Sunken;
                option.lineWidth =
                    style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
                option.midLineWidth = 0;
                painter.drawPrimitive(QStyle::PE_PanelLineEdit, option);
                painter.setPen(palette().color(QPalette::Text));
                painter.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
    }
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    const int panel = PanelAt(event->position().toPoint());
    if (panel < 0 || panel == m_panelIndex) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The position within the clicked panel also holds after the move, when the live panel takes
    // that slot.
    const QPoint inPanel = event->position().toPoint() - QPoint(0, panel * PanelHeight());
    const bool moved = ui::runGuarded([&] { moveTo(m_topRow + panel); });
    // If the move did not succeed, the focus stays where it was.
    if (!moved)
        return;
    // The control under the click takes the focus, as if it had been clicked.
    for (const Binding& b : m_bindings) {
        if (b.control && b.control->isVisibleTo(m_panel) &&
            b.control->geometry().contains(inPanel)) {
            b.control->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    // Going through the scroll bar keeps the value in range and lets scrollTo move the record.
    // Turning the wheel up gives positive steps, which lower the top row.
    if (steps)
        m_scrollBar->setValue(m_scrollBar->value() - steps);
    event->accept();
}

// Returns true when the key was used up, which keeps it from the focused control; false lets the
// control handle it as usual.
bool TDBCtrlGrid::handleKey(QKeyEvent* event)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return false;
    // Arrow keys on the numeric pad carry this modifier and should count as plain ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier && AllowInsert) {
        ui::runGuarded([ds] { ds->Insert(); });
        return true;
    }
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier && AllowDelete) {
        ui::runGuarded([ds] {
            // A record being inserted is passed to Delete even if the dataset reports itself
            // empty.
            if (!ds->IsEmpty() || ds->State() == TDataSetState::dsInsert)
                ds->Delete();
        });
        return true;
    }
    if (ds->IsEmpty() || modifiers != Qt::NoModifier)
        return false;
    if (qobject_cast<QComboBox*>(QWidget::focusWidget()) && event->key() != Qt::Key_PageUp &&
        event->key() != Qt::Key_PageDown)
        return false; // a drop-down list uses Up and Down for its items
    const int current = ds->RecNo() - 1;
    int target = current;
    switch (event->key()) {
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - m_rowCount;
        break;
    case Qt::Key_PageDown:
        target = current + m_rowCount;
        break;
    default:
        return false;
    }
    // Remembered before the move and focused again after it, so typing continues in the same field
    // of the new record.
    QWidget* focused = QWidget::focusWidget();
    // Up on the first record gives -1, raised to 0, which is already current, so moveTo does
    // nothing but the key is still consumed.
    ui::runGuarded([&] { moveTo(std::max(0, target)); });
    if (focused)
        focused->setFocus();
    return true;
}

bool TDBCtrlGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Bind installs this filter on each control, so navigation keys are seen here before the
    // control acts on them.
    if (event->type() == QEvent::KeyPress && watched != m_panel &&
        handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
