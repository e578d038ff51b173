#include "platform/ui/DBControls.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Guard.h"

#include <QAbstractItemView>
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
    const Qt::FocusReason reason = event->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Keys that change the text of an edit.
bool changesText(const QKeyEvent* event)
{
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
    return !text.isEmpty() && text.at(0).isPrint();
}

void refocusLater(QWidget* control)
{
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

} // namespace

// ---- TDBEdit -------------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), m_link(this)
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
    if (!m_link.Modified())
        return;
    // A refusal names the field as the person sees it: by its label.
    m_link.WriteText(text(), accessibleName());
}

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
    if (changesText(event) && !beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::inputMethodEvent(QInputMethodEvent* event)
{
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

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent), m_link(this)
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
    const bool ticked =
        field && !field->IsNull() && field->AsString() == variant::ToString(ValueChecked);
    QSignalBlocker block(this);
    setChecked(ticked);
}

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
    if (!setState(checked)) {
        QSignalBlocker block(this);
        setChecked(checked);
    }
    if (before != checked)
        emit Clicked();
}

void TDBCheckBox::nextCheckState()
{
    ui::runGuarded([this] {
        if (setState(!isChecked()))
            emit Clicked();
    });
}

// ---- TDBRadioGroup -------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_link(this), m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this))
{
    m_group->setExclusive(false);
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBRadioGroup::showField);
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
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    m_items = captions;
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], this);
        button->setAutoExclusive(false);
        ui::setAccessibleFromCaption(button, captions[i]);
        m_group->addButton(button, i);
    }
    SetColumns(m_columns);
    showField();
}

void TDBRadioGroup::SetColumns(int columns)
{
    m_columns = std::max(1, columns);
    const int count = static_cast<int>(m_items.size());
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
}

void TDBRadioGroup::choose(int index)
{
    if (index < 0 || index >= m_items.size() || !m_link.Edit()) {
        checkOnly(m_index);
        return;
    }
    m_link.WriteValue(valueOf(index));
    checkOnly(index);
    const int before = m_index;
    m_index = index;
    if (before != index)
        emit Changed();
    emit Clicked();
}

void TDBRadioGroup::SetItemIndex(int index)
{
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

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), m_link(this)
{
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBComboBox::showField);
    connect(&m_link, &TFieldDataLink::UpdateData, this, &TDBComboBox::UpdateRecord);
    connect(this, &QComboBox::activated, this,
            [this](int index) { ui::runGuarded([&] { choose(index); }); });
}

void TDBComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style == csDropDown);
    if (style == csDropDown) {
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (m_showing)
                return;
            bool editable = false;
            ui::runGuarded([&] { editable = m_link.Edit(); });
            if (!editable) {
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
    if (m_style == csDropDown && index < 0)
        setEditText(text);
    m_showing = false;
}

void TDBComboBox::choose(int index)
{
    const QString text = itemText(index);
    if (!m_link.Edit()) {
        showField();
        return;
    }
    m_link.WriteValue(text.isEmpty() ? QVariant() : QVariant(text));
    m_showing = true;
    setCurrentIndex(index);
    m_showing = false;
    emit Changed();
}

void TDBComboBox::UpdateRecord()
{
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
    if (!navigation && !m_link.CanModify()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_link.CanModify())
        QComboBox::wheelEvent(event);
}

void TDBComboBox::showPopup()
{
    if (m_link.CanModify())
        QComboBox::showPopup();
}

// ---- TDBText -------------------------------------------------------------------------------

TDBText::TDBText(QWidget* parent) : QLabel(parent), m_link(this)
{
    connect(&m_link, &TFieldDataLink::DataChange, this, &TDBText::showField);
}

void TDBText::showField()
{
    const TField* field = Field();
    setText(field ? field->DisplayText() : QString());
}
