#pragma once

#include "platform/ui/TFieldDataLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

class QButtonGroup;
class QGridLayout;

// The data-aware controls of the toolkit. Each shows one field of its data source's current
// record and writes the person's input back into it; typing or clicking puts a browsing dataset
// into editing. A control whose dataset is closed, or that is read-only, refuses input.

// What every data-aware control has: the link to its field and the members that reach it. The
// link is a child of the control, which connects to its signals.
class DataLinked
{
public:
    void SetDataSource(TDataSource* source) { m_link.SetDataSource(source); }
    TDataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString& name) { m_link.SetFieldName(name); }
    const QString& DataField() const { return m_link.FieldName(); }
    TField* Field() const { return m_link.Field(); }

protected:
    explicit DataLinked(QObject* control) : m_link(control) {}
    ~DataLinked() = default;
    DataLinked(const DataLinked&) = delete;
    DataLinked& operator=(const DataLinked&) = delete;

    TFieldDataLink m_link;
};

// A data-aware control the person may change; a read-only one refuses input.
class EditableDataLinked : public DataLinked
{
public:
    void SetReadOnly(bool readOnly) { m_link.ReadOnly = readOnly; }
    bool ReadOnly() const { return m_link.ReadOnly; }

protected:
    using DataLinked::DataLinked;
};

// Handler types of the controls, with the control as sender.
using TNotifyEvent = std::function<void(QObject* sender)>;
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

// An edit field on a field. Shows the field's text (its display text while it has no focus) and
// writes what was typed when it loses the focus or when the dataset asks (before a post). Leaving
// it runs the write first and then OnExit; a write that fails (text that is not a number for a
// numeric field) keeps the text and the focus and reports the failure.
class TDBEdit : public QLineEdit, public EditableDataLinked
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    // Also makes the line edit itself read-only.
    void SetReadOnly(bool readOnly);

    // Run by the person leaving the field (after the text is written) and by screens; may throw.
    TNotifyEvent OnExit;
    // A key pressed in the field; setting the key to 0 swallows it.
    TKeyEvent OnKeyDown;

    // Writes pending text into the field now (raises when the text is no valid value).
    void UpdateRecord();
    // Shows the field's value again, dropping pending text.
    void Reset();

signals:
    void Clicked();
    void DoubleClicked();
    void Entered(); // the field received the focus

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showField();
    void writeText();
    bool beginChange();

    bool m_showing = false;
};

// A check box on a field: ticked when the field holds ValueChecked (1 by default), unticked for
// any other value and for null. Ticking writes ValueChecked, unticking ValueUnchecked (0), at
// once.
class TDBCheckBox : public QCheckBox, public EditableDataLinked
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    TDBCheckBox(const QString& caption, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);

    QVariant ValueChecked = 1;
    QVariant ValueUnchecked = 0;

    bool Checked() const { return isChecked(); }
    // Ticks or unticks as a click would, writing the field at once (when the dataset is editing
    // or can edit); raises the Clicked signal when the state changes.
    void SetChecked(bool checked);

signals:
    // The state changed by a click or by SetChecked (after the field was written).
    void Clicked();

protected:
    void nextCheckState() override;

private:
    void showField();
    bool setState(bool checked);
};

// A group of radio buttons on a field: item i stands for Values[i] (the item's caption when no
// values are given). Choosing an item writes its value at once; a value that matches no item
// selects none. By keyboard: Tab enters the group at its checked item and leaves it with the next
// Tab; the arrow keys move to the neighbouring item and choose it, Space chooses the focused one.
class TDBRadioGroup : public QGroupBox, public EditableDataLinked
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);

    void SetItems(const QStringList& captions);
    QStringList Items() const { return m_items; }
    void SetValues(const QStringList& values)
    {
        m_values = values;
        showField();
    }
    const QStringList& Values() const { return m_values; }
    void SetColumns(int columns);
    QAbstractButton* Button(int index) const;

    // Index of the selected item; -1 when none.
    int ItemIndex() const { return m_index; }
    // Selects an item as a click would, writing its value at once.
    void SetItemIndex(int index);
    QString Value() const;

signals:
    // The shown value changed: from the record or by the person (PropertiesChange).
    void Changed();
    // The person chose an item.
    void Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showField();
    void checkOnly(int index);
    void moveBy(int from, int step);
    void choose(int index);
    QString valueOf(int index) const;

    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    int m_index = -1;
    bool m_showing = false;
};

// A drop-down list on a text field: the field's text is the chosen item; choosing writes it at
// once. With Style csDropDown the person may also type a text that is no item.
class TDBComboBox : public QComboBox, public EditableDataLinked
{
    Q_OBJECT
public:
    enum TComboBoxStyle
    {
        csDropDown,
        csDropDownList
    };

    explicit TDBComboBox(QWidget* parent = nullptr);

    void SetStyle(TComboBoxStyle style);
    TComboBoxStyle Style() const { return m_style; }
    // Replaces the items, keeping the field's value shown.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    QString Text() const { return currentText(); }

    // Writes a typed text (csDropDown) into the field now.
    void UpdateRecord();

signals:
    // The person chose an item or changed the text (after the field was written).
    void Changed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showPopup() override;

private:
    void showField();
    void choose(int index);

    TComboBoxStyle m_style = csDropDownList;
    bool m_showing = false;
};

// A label showing a field's display text. A text wider than the label is elided at its end; the
// whole text is then its tooltip. To assistive technology it is static text whose value, text
// interface and description give the whole text, under the accessible name the screen gives it.
class TDBText : public QLabel, public DataLinked
{
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

    // The field's whole display text (the label may show it elided).
    const QString& Text() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showField();
    void showElided();

    QString m_text;
};
