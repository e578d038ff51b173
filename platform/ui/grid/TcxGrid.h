#pragma once

#include "platform/ui/grid/DataGridView.h"

#include <QWidget>

class GridFooter;

// A footer summary of a view: the count of rows, shown under a column with a display format.
struct TcxSummaryItem
{
    QString Column; // column name
    QString Format; // e.g. "Total:,0"
};

// The grid's table view: named columns, focused column, a footer with summaries.
class TcxGridDBTableView : public DataGridView
{
    Q_OBJECT
public:
    explicit TcxGridDBTableView(QWidget* parent = nullptr);

    bool FooterVisible = false;
    QList<TcxSummaryItem> FooterSummary;
    // Text of a footer summary as shown (the rows counted).
    QString SummaryText(const TcxSummaryItem& item) const;
};

// The banded table view: the table view with its columns grouped under bands. Columns are the
// same as the table view's; a listing prints only the visible ones.
class TcxGridDBBandedTableView : public TcxGridDBTableView
{
    Q_OBJECT
public:
    explicit TcxGridDBBandedTableView(QWidget* parent = nullptr) : TcxGridDBTableView(parent) {}
};

// How the grid paints its frame, headers and footer.
enum class TcxLookAndFeelKind
{
    lfStandard,
    lfOffice11
};

// The grid container: its view and the footer below it.
class TcxGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TcxGrid(QWidget* parent = nullptr);
    TcxGridDBTableView* View() const { return m_view; }
    void UpdateFooter();

    // Office 2003: light blue headers and footer, blue grid lines.
    void SetLookAndFeel(TcxLookAndFeelKind kind);
    TcxLookAndFeelKind LookAndFeel() const { return m_lookAndFeel; }
    QColor FooterColor() const;

private:
    TcxGridDBTableView* m_view;
    GridFooter* m_footer;
    TcxLookAndFeelKind m_lookAndFeel = TcxLookAndFeelKind::lfStandard;
};
