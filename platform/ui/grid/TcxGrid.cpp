/*
 * Shows a table view with a footer below it that prints row counts under chosen columns. The grid
 * owns both widgets as siblings; the footer takes column positions from the view's header and its
 * texts from SummaryText at paint time, so nothing is cached between paints. Model resets and
 * inserted rows lead to UpdateFooter, which also applies the view's FooterVisible flag.
 */
#include "platform/ui/grid/TcxGrid.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

// Paints the summaries of a view under their columns.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(TcxGridDBTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        setObjectName(QStringLiteral("Footer"));
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The cast is unchecked, so a footer must be created with a TcxGrid as its parent.
        painter.fillRect(rect(), static_cast<TcxGrid*>(parentWidget())->FooterColor());
        painter.setPen(Qt::gray);
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(Qt::black);
        QHeaderView* header = m_view->horizontalHeader();
        // The footer is the view's sibling: both sit in the grid, which is the common ancestor.
        const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        for (const TcxSummaryItem& item : m_view->FooterSummary) {
            // An item may name either a field or a grid column: the field lookup wins, the column
            // name is the fallback, and an item that matches neither is skipped.
            const int column = m_view->Model()->ColumnOfField(item.Column) >= 0
                                   ? m_view->Model()->ColumnOfField(item.Column)
                                   : columnByName(item.Column);
            if (column < 0)
                continue;
            // With offset 30, a section at 100 and width 80, the text box starts at 132 and is 76
            // wide.
            const QRect cell(offset + header->sectionViewportPosition(column) + 2, 2,
                             header->sectionSize(column) - 4, height() - 4);
            painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, m_view->SummaryText(item));
        }
    }

private:
    int columnByName(const QString& name) const
    {
        const auto& columns = m_view->Columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].Name == name)
                return i;
        return -1;
    }

    TcxGridDBTableView* m_view;
};

TcxGridDBTableView::TcxGridDBTableView(QWidget* parent) : DataGridView(parent) {}

QString TcxGridDBTableView::SummaryText(const TcxSummaryItem& item) const
{
    // Without a dataset, or with a closed one, the count is 0 and is still formatted.
    TDataSet* ds = Model()->DataSet();
    const int count = ds && ds->Active() ? ds->RecordCount() : 0;
    return FormatFloat(item.Format, count);
}

TcxGrid::TcxGrid(QWidget* parent) : QWidget(parent), m_view(new TcxGridDBTableView(this))
{
    m_footer = new GridFooter(m_view, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    m_footer->setVisible(false);
    connect(m_view->Model(), &QAbstractItemModel::modelReset, this, &TcxGrid::UpdateFooter);
    connect(m_view->Model(), &QAbstractItemModel::rowsInserted, this, &TcxGrid::UpdateFooter);
    // Cells follow the header's sections, so a resized column needs a repaint.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            qOverload<>(&QWidget::update));
}

void TcxGrid::UpdateFooter()
{
    // FooterVisible is a plain field: changing it shows no effect until this runs.
    m_footer->setVisible(m_view->FooterVisible);
    m_footer->update();
}

QColor TcxGrid::FooterColor() const
{
    return m_lookAndFeel == TcxLookAndFeelKind::lfOffice11 ? QColor(0xC3, 0xDA, 0xF9)
                                                           : QColor(0xD4, 0xD0, 0xC8);
}

void TcxGrid::SetLookAndFeel(TcxLookAndFeelKind kind)
{
    m_lookAndFeel = kind;
    if (kind == TcxLookAndFeelKind::lfOffice11) {
        m_view->setStyleSheet(QStringLiteral(
            "QTableView { gridline-color: #A5BFE1; selection-background-color: #316AC5; }"
            "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
            "#E3EFFF, stop:1 #C3DAF9);"
            " border: 0; border-right: 1px solid #8BA0BC; border-bottom: 1px solid #8BA0BC; "
            "padding: 2px; }"));
    } else {
        m_view->setStyleSheet(QString());
    }
    // The footer paints itself with FooterColor() and not from the style sheet, so it needs its
    // own repaint.
    m_footer->update();
}
