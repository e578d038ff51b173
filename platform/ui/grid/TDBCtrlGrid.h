#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QScrollBar;
class TDataSet;
class TDataSource;
class TField;

// The repeating-panel grid: one panel per record, RowCount panels visible, a scroll bar on the
// right. The controls placed on Panel() are live on the current record's panel; the other panels
// show the values of their records painted in the same controls' shapes. A click on another panel
// makes its record current (posting a pending edit) and gives the focus to the control clicked.
//
// Controls are bound to fields with Bind(): a QLineEdit shows the field's text and writes every
// change into the field; a non-editable QComboBox (a drop-down list) shows the item equal to the
// field's trimmed text and writes the item chosen. Writing puts the dataset into edit, or into
// insert when it is empty.
//
// Keys on the live panel: Up and Down move one record, Page Up and Page Down one screenful; Down
// on the last record does not append. Ins inserts a record and Ctrl+Del deletes the current one
// (without asking) while AllowInsert and AllowDelete are on.
class TDBCtrlGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDBCtrlGrid(QWidget* parent = nullptr);
    ~TDBCtrlGrid() override;

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    TDataSet* DataSet() const;

    // Visible panels (default 3); the panel's height follows the grid's height.
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int rows);
    int PanelHeight() const;
    int PanelWidth() const;

    // The panel of the current record, where the bound controls live. Place them by geometry.
    QWidget* Panel() const { return m_panel; }
    // Binds a control of the panel to a field of the dataset, by name.
    void Bind(QLineEdit* edit, const QString& fieldName);
    void Bind(QComboBox* combo, const QString& fieldName);

    bool AllowInsert = true;
    bool AllowDelete = true;

    // Index of the current record's panel among the visible ones (0 when empty).
    int PanelIndex() const { return m_panelIndex; }
    // 0-based record number shown in the first panel.
    int TopRow() const { return m_topRow; }
    // The text panel `panel` shows for the bound control, as painted (empty past the records).
    QString PanelText(int panel, QWidget* control) const;
    // The panel under a point of the grid, or -1.
    int PanelAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding
    {
        QPointer<QWidget> control;
        QString fieldName;
    };

    void dataSetChanged();
    void recordChanged();
    void fieldChanged(TField* field);
    void layoutPanels();
    void syncControls(TField* only = nullptr);
    void writeControl(const Binding& binding, const QString& text);
    void moveTo(int row);
    void scrollTo(int value);
    int recordCount() const;
    QString rowText(int row, const QString& fieldName) const;
    const Binding* bindingOf(QWidget* control) const;
    bool handleKey(class QKeyEvent* event);

    QPointer<TDataSource> m_source;
    QWidget* m_panel;
    QScrollBar* m_scrollBar;
    QList<Binding> m_bindings;
    int m_rowCount = 3;
    int m_panelIndex = 0;
    int m_topRow = 0;
    bool m_syncing = false;
    bool m_writing = false;
};
