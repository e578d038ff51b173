/*
 * Binds an edit, a check box, a radio group, a combo box and a label to a data set's field through
 * a data link. The link's DataChange runs showField, which copies the field into the widget; input
 * by the person first asks the link's Edit and is then written through the link. Typed text waits
 * until the control is left or the link raises UpdateData, while a click or a pick is written at
 * once. m_showing and signal blockers keep changes made by the code from passing for input.
 */
#include "platform/ui/DBControls.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Guard.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>

namespace {

// The focus left for another control of the application (not for a window or a menu).
bool leavesForControl(const QFocusEvent* event)
{
    // Switching windows or opening a context menu also takes the focus away. Writing then could
    // refuse a text the person is still typing.
    const Qt::FocusReason reason = event->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Keys that change the text of an edit.
bool changesText(const QKeyEvent* event)
{
    // The shortcuts are tested before the text, as a press such as Ctrl+V carries no printable
    // character and would pass for navigation.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = event->text();
    // Arrows and bare modifier keys have no text, so moving and selecting do not put the record
    // into edit mode.
    return !text.isEmpty() && text.at(0).isPrint();
}

void refocusLater(QWidget* control)
{
    // The focus is still changing when this is called, so the return waits for the event loop.
    // With the control as context, the call is dropped if the control is destroyed first.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

} // namespace

// ---- TDBEdit -------------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), EditableDataLinked(this)
{
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBEdit::showField);
    // Raised inside a post: a text that is no valid value stops the post.
    connect(&m_link, &TFieldDataLink::UpdateData, this, &TDBEdit::writeText);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_showing)
            m_link.SetModified();
    });
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    // Both flags are set together: beginChange asks the link, while QLineEdit decides by its own
    // flag whether to take input.
    m_link.ReadOnly = readOnly;
    QLineEdit::setReadOnly(readOnly);
}

void TDBEdit::UpdateRecord()
{
    writeText();
}

void TDBEdit::Reset()
{
    showField();
}

// The focused edit shows the field's Text, the unfocused one its DisplayText. Both focus handlers
// therefore call this to swap the two forms, and without a field the edit is empty.
void TDBEdit::showField()
{
    m_showing = true;
    const TField* field = Field();
    const QString shown = !field ? QString() : (hasFocus() ? field->Text() : field->DisplayText());
    if (shown != text()) // the same text keeps the person's selection
        setText(shown);
    m_showing = false;
}

void TDBEdit::writeText()
{
    // Without this test, passing through the edit would write its text back to the field, which
    // may be the display form and not a value.
    if (!m_link.Modified())
        return;
    // A refusal names the field as the person sees it: by its label.
    m_link.WriteText(text(), accessibleName());
}

// Asks for edit mode before the text changes. If Edit fails under the guard, editable stays false
// and the callers drop the input.
bool TDBEdit::beginChange()
{
    if (m_link.Editing() && m_link.CanModify())
        return true;
    bool editable = false;
    ui::runGuarded([&] { editable = m_link.Edit(); });
    return editable;
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Text not yet written, such as one refused on leaving, must survive the return of the focus;
    // showField would replace it.
    if (!m_link.Modified())
        showField();
    if (leavesForControl(event))
        emit Entered();
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesForControl(event))
        return;
    // The text is written before OnExit runs, so the handler finds the field up to date. A refused
    // text brings the focus back and skips OnExit.
    if (!ui::runGuarded([this] { writeText(); })) {
        refocusLater(this);
        return;
    }
    if (!m_link.Modified())
        showField();
    if (OnExit && !ui::runGuarded([this] { OnExit(this); }))
        refocusLater(this);
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        // The handler is given this copy of the key and can set it to 0 to consume the press. A
        // handler that fails consumes it too.
        int key = event->key();
        const bool ran = ui::runGuarded([&] { OnKeyDown(this, key, event->modifiers()); });
        if (!ran || key == 0) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && m_link.Modified()) {
        // Esc drops the typed text, as the field shows it again; the form still sees the key.
        showField();
    }
    // The press is swallowed when the record cannot be edited, so the shown text does not drift
    // away from the field.
    if (changesText(event) && !beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed characters arrive here without passing through the test in keyPressEvent, so they
    // need their own request for edit mode.
    if (!beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TDBEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
}

void TDBEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    emit Clicked();
}

void TDBEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

// ---- TDBCheckBox ---------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent), EditableDataLinked(this)
{
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBCheckBox::showField);
}

TDBCheckBox::TDBCheckBox(const QString& caption, QWidget* parent) : TDBCheckBox(parent)
{
    SetCaption(caption);
}

void TDBCheckBox::SetCaption(const QString& caption)
{
    setText(caption);
    ui::setAccessibleFromCaption(this, caption);
}

void TDBCheckBox::showField()
{
    const TField* field = Field();
    // The comparison is made on text. Null, a missing field and a value other than ValueChecked
    // all show as unticked; there is no third state.
    const bool ticked =
        field && !field->IsNull() && field->AsString() == variant::ToString(ValueChecked);
    QSignalBlocker block(this);
    setChecked(ticked);
}

// The tick follows the write, so if the write raises an error the box keeps its former state.
// False means that the link refused to edit and nothing changed.
bool TDBCheckBox::setState(bool checked)
{
    if (!m_link.Edit())
        return false;
    m_link.WriteValue(checked ? ValueChecked : ValueUnchecked);
    QSignalBlocker block(this);
    setChecked(checked);
    return true;
}

void TDBCheckBox::SetChecked(bool checked)
{
    const bool before = isChecked();
    // A state set by code is shown even when the link refuses it, but it is not written to the
    // field then.
    if (!setState(checked)) {
        QSignalBlocker block(this);
        setChecked(checked);
    }
    if (before != checked)
        emit Clicked();
}

// Qt calls this for a click or the space bar. Replacing the default keeps QCheckBox from toggling
// by itself, so a refused edit leaves the tick as it was.
void TDBCheckBox::nextCheckState()
{
    ui::runGuarded([this] {
        if (setState(!isChecked()))
            emit Clicked();
    });
}

// ---- TDBRadioGroup -------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : QGroupBox(parent), EditableDataLinked(this), m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this))
{
    // The group itself keeps one item checked at most; a value that matches no item checks none,
    // which an exclusive QButtonGroup could not show.
    m_group->setExclusive(false);
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBRadioGroup::showField);
    // idClicked comes from the person's clicks and not from setChecked, so checkOnly does not lead
    // back into choose.
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { ui::runGuarded([&] { choose(id); }); });
}

void TDBRadioGroup::SetCaption(const QString& caption)
{
    setTitle(caption);
    ui::setAccessibleFromCaption(this, caption);
}

void TDBRadioGroup::SetItems(const QStringList& captions)
{
    // buttons() returns a separate list, so removing entries does not disturb the loop. The old
    // buttons go first because the new ones take ids from 0 again.
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    m_items = captions;
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], this);
        // Radio buttons to assistive technology (an auto-exclusive checkable button); the
        // non-exclusive group leaves unchecking to checkOnly.
        button->setAutoExclusive(true);
        button->installEventFilter(this);
        ui::setAccessibleFromCaption(button, captions[i]);
        m_group->addButton(button, i);
    }
    // SetColumns gives the new buttons their cells, and showField then looks the field's value up
    // among the new items.
    SetColumns(m_columns);
    showField();
}

void TDBRadioGroup::SetColumns(int columns)
{
    m_columns = std::max(1, columns);
    const int count = static_cast<int>(m_items.size());
    // Rows are rounded up and filled column by column: 5 items in 2 columns give 3 rows, and item
    // 3 goes to row 0 of column 1. The lower limits of 1 keep the divisions valid for an empty
    // list or a column count of 0.
    const int rows = std::max(1, (count + m_columns - 1) / m_columns);
    for (int i = 0; i < count; ++i)
        if (QAbstractButton* button = m_group->button(i)) {
            m_layout->removeWidget(button);
            m_layout->addWidget(button, i % rows, i / rows);
        }
}

QAbstractButton* TDBRadioGroup::Button(int index) const
{
    return m_group->button(index);
}

QString TDBRadioGroup::valueOf(int index) const
{
    if (index < 0)
        return {};
    // The value list may be shorter than the items; an item without a value stands for its own
    // caption. With two values and three items, index 2 yields the third caption.
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

QString TDBRadioGroup::Value() const
{
    return valueOf(m_index);
}

void TDBRadioGroup::showField()
{
    const TField* field = Field();
    int index = -1;
    if (field && !field->IsNull()) {
        const QString value = field->AsString();
        // When several items share a value, the first one is checked. A null or unknown value
        // leaves index at -1.
        for (int i = 0; i < m_items.size(); ++i)
            if (valueOf(i) == value) {
                index = i;
                break;
            }
    }
    checkOnly(index);
    if (index != m_index) {
        m_index = index;
        emit Changed();
    }
}

void TDBRadioGroup::checkOnly(int index)
{
    for (QAbstractButton* button : m_group->buttons()) {
        QSignalBlocker block(button);
        button->setChecked(m_group->id(button) == index);
    }
    // Tab enters the group at its checked item (the first when none is); the arrows move within.
    const int tabStop = index >= 0 ? index : 0;
    for (QAbstractButton* button : m_group->buttons())
        button->setFocusPolicy(m_group->id(button) == tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TDBRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (event->type() != QEvent::KeyPress || !button || m_group->id(button) < 0)
        return QGroupBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return QGroupBox::eventFilter(watched, event);
    }
    // Combinations such as Alt+Left are left to shortcuts.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QGroupBox::eventFilter(watched, event);
    // The press ends here, so the button's own arrow handling does not move the focus a second
    // time.
    moveBy(m_group->id(button), step);
    return true;
}

// An arrow moves to the neighbouring enabled item, wrapping, and chooses it as a click would.
void TDBRadioGroup::moveBy(int from, int step)
{
    const int count = static_cast<int>(m_items.size());
    // The loop stops short of the starting item, so nothing is chosen when no other item is
    // available.
    for (int n = 1; n < count; ++n) {
        // The remainder of a negative number is negative in C++, hence the added count: from 0
        // with step -1 among 4 items, -1 + 4 gives index 3.
        const int index = ((from + step * n) % count + count) % count;
        QAbstractButton* target = m_group->button(index);
        if (!target || !target->isEnabled() || !target->isVisible())
            continue;
        target->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        ui::runGuarded([&] { choose(index); });
        return;
    }
}

void TDBRadioGroup::choose(int index)
{
    // Qt has already toggled the clicked button by now, so a refusal must put the old check mark
    // back.
    if (index < 0 || index >= m_items.size() || !m_link.Edit()) {
        checkOnly(m_index);
        return;
    }
    m_link.WriteValue(valueOf(index));
    // The group is not exclusive, so clicking the checked item unchecks it; this checks it again.
    checkOnly(index);
    // Read after the write: if that has already run showField, m_index is up to date and Changed
    // is not emitted twice.
    const int before = m_index;
    m_index = index;
    if (before != index)
        emit Changed();
    emit Clicked();
}

void TDBRadioGroup::SetItemIndex(int index)
{
    // Unlike choose, an unknown index or a refusal needs no repair, as no button has been toggled.
    // Clicked is not emitted for a selection made by code.
    if (index < 0 || index >= m_items.size() || !m_link.Edit())
        return;
    m_link.WriteValue(valueOf(index));
    checkOnly(index);
    if (m_index != index) {
        m_index = index;
        emit Changed();
    }
}

// ---- TDBComboBox ---------------------------------------------------------------------------

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), EditableDataLinked(this)
{
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBComboBox::showField);
    connect(&m_link, &TFieldDataLink::UpdateData, this, &TDBComboBox::UpdateRecord);
    // activated reports picks by the person only, so setCurrentIndex in showField does not write
    // to the field.
    connect(this, &QComboBox::activated, this,
            [this](int index) { ui::runGuarded([&] { choose(index); }); });
}

void TDBComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style == csDropDown);
    if (style == csDropDown) {
        // The line edit exists only while the box is editable, so the connection must follow
        // setEditable.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (m_showing)
                return;
            bool editable = false;
            ui::runGuarded([&] { editable = m_link.Edit(); });
            if (!editable) {
                // The typed character is already in the edit at this point; a refusal shows the
                // field's text again.
                showField();
                return;
            }
            m_link.SetModified();
        });
    }
    showField();
}

void TDBComboBox::SetItems(const QStringList& items)
{
    m_showing = true;
    clear();
    addItems(items);
    m_showing = false;
    // Filling an empty combo box can select its first item, so the selection is taken from the
    // field again.
    showField();
}

QStringList TDBComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TDBComboBox::showField()
{
    m_showing = true;
    const TField* field = Field();
    const QString text = field ? field->AsString() : QString();
    const int index = text.isEmpty() ? -1 : findText(text);
    setCurrentIndex(index);
    // A value that is not in the list can be shown only in the editable style; the other style
    // stays blank.
    if (m_style == csDropDown && index < 0)
        setEditText(text);
    m_showing = false;
}

void TDBComboBox::choose(int index)
{
    const QString text = itemText(index);
    // The box has already moved to the picked item, so a refusal must return it to the field's
    // value.
    if (!m_link.Edit()) {
        showField();
        return;
    }
    // An empty item clears the field with an empty QVariant instead of writing an empty string.
    m_link.WriteValue(text.isEmpty() ? QVariant() : QVariant(text));
    m_showing = true;
    setCurrentIndex(index);
    m_showing = false;
    emit Changed();
}

void TDBComboBox::UpdateRecord()
{
    // Without the editable style nothing is pending here, as choose writes each pick at once.
    if (m_style != csDropDown || !m_link.Modified())
        return;
    const QString text = currentText();
    m_link.WriteValue(text.isEmpty() ? QVariant() : QVariant(text));
    emit Changed();
}

void TDBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (leavesForControl(event) && !ui::runGuarded([this] { UpdateRecord(); }))
        refocusLater(this);
}

void TDBComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool navigation = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
                            event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter;
    // Arrows and letters change the selection of a closed combo box, so they are dropped when the
    // field cannot be modified. Tab, Esc and Enter still pass, for moving on and for the form.
    if (!navigation && !m_link.CanModify()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::wheelEvent(QWheelEvent* event)
{
    // The wheel changes the selection even while the list is closed.
    if (m_link.CanModify())
        QComboBox::wheelEvent(event);
}

void TDBComboBox::showPopup()
{
    // The list stays shut when a pick from it could not be written.
    if (m_link.CanModify())
        QComboBox::showPopup();
}

// ---- TDBText -------------------------------------------------------------------------------

namespace {

// What a screen reader reads of a TDBText: its whole text, also through the text interface.
class DBTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit DBTextAccessible(TDBText* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // A name set explicitly wins; otherwise the field's text is read out.
            return widget()->accessibleName().isEmpty() ? shown() : widget()->accessibleName();
        case QAccessible::Value:
            return shown();
        case QAccessible::Description:
            return widget()->accessibleDescription().isEmpty() ? shown()
                                                               : widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // Read-only text without a cursor or selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: 1 to 3 of "abcdef" gives "bc".
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // QLabel's own text may have been shortened by showElided, so it is not used here.
    QString shown() const { return static_cast<const TDBText*>(widget())->Text(); }
};

QAccessibleInterface* dbTextAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TDBText") && object && object->isWidgetType())
        return new DBTextAccessible(static_cast<TDBText*>(object));
    // A null result lets Qt go on to other factories for the object.
    return nullptr;
}

} // namespace

TDBText::TDBText(QWidget* parent) : QLabel(parent), DataLinked(this)
{
    // Removed again when this library is unloaded: Qt must not call into an unloaded module.
    struct Factory
    {
        Factory() { QAccessible::installFactory(dbTextAccessible); }
        ~Factory() { QAccessible::removeFactory(dbTextAccessible); }
    };
    // Being a local static, the factory is installed once, with the first label made.
    static const Factory factory;
    setMinimumWidth(1); // the label may be narrower than its text: the text is elided
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBText::showField);
}

void TDBText::showField()
{
    const TField* field = Field();
    const QString text = field ? field->DisplayText() : QString();
    // An unchanged text stops here, so moving between records with equal values announces nothing.
    if (text == m_text)
        return;
    // The old text is kept for the accessibility event, which reports both what was removed and
    // what was inserted.
    const QString before = std::exchange(m_text, text);
    showElided();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, 0, before, m_text);
        QAccessible::updateAccessibility(&update);
        QAccessibleValueChangeEvent value(this, m_text);
        QAccessible::updateAccessibility(&value);
    }
}

void TDBText::showElided()
{
    // An unset indent is -1 and must not widen the room: a contents width of 100 with margin 2
    // leaves 96.
    const int width = contentsRect().width() - 2 * margin() - std::max(0, indent());
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, width));
    setText(shown);
    // The tooltip gives the full text only when part of it is cut off.
    setToolTip(shown == m_text ? QString() : m_text);
}

void TDBText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void TDBText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the text's width, so the cut is worked out again, as after a resize.
    if (event->type() == QEvent::FontChange)
        showElided();
}
