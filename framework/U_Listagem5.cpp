/*
 * Lays a grid out as a printed listing. Each CriaRelatorio binds the grid's dataset, collects
 * titles, field names and widths as Coluna entries and passes them to addColumns. addColumn then
 * puts a title and a data text at the same left edge and width, taking the position from what the
 * header band already holds. The order of the list is therefore the order on paper, and a turn to
 * landscape widens the page for the columns after it. The bands are not emptied in between, so one
 * object serves one grid.
 */
#include "framework/U_Listagem5.h"

#include "platform/db/TDataSource.h"
#include "platform/report/DataSetCursor.h"
#include "platform/report/Units.h"
#include "platform/ui/grid/DataGridView.h"
#include "platform/ui/grid/TcxGrid.h"

#include <cmath>

using namespace report;

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

constexpr int kColumnSpacingPx = 10;
constexpr int kFirstColumnLeftPx = 1;
// Close to the 87 mm by which A4 landscape is wider than portrait (328.8 pixels at 96 dpi), so the
// shifted items keep their distance from the right edge.
constexpr int kFooterShiftPx = 328;

bool isNumeric(TFieldType type)
{
    return type == TFieldType::ftInteger || type == TFieldType::ftFloat;
}

} // namespace

TF_Listagem5::TF_Listagem5()
{
    // The base constructor has already built both bands; from here their items are only resized,
    // moved or switched off.
    QRBand2->SetHeightPx(66);
    QRImage1->SetHeight(units::PxToMm(61));
    QRLabel1->SetTop(units::PxToMm(40));
    QRShape2->SetTop(units::PxToMm(61));
    QRShape2->SetEnabled(false);

    // This line on the footer's top edge takes the place of ShapeRodape, which leaves room to
    // raise the texts from 8 to 4 pixels.
    QRBand4->AddLine(QStringLiteral("QRBand4Frame"), 0, 0);
    ShapeRodape->SetEnabled(false);
    for (ReportItem* item :
         {static_cast<ReportItem*>(QRLabel4), static_cast<ReportItem*>(QRLabel5),
          static_cast<ReportItem*>(QRSysData1), static_cast<ReportItem*>(QRLabel6),
          static_cast<ReportItem*>(QRSysData2)})
        item->SetTop(units::PxToMm(4));
    QRLabel5->SetLeft(units::PxToMm(393));
    QRSysData1->SetLeft(units::PxToMm(451));

    ColumnHeaderBand1 = &ColumnHeader();
    ColumnHeaderBand1->SetName(QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->SetHeightPx(20);
    ColumnHeaderBand1->SetBackground(QColor(192, 192, 192));
    ColumnHeaderBand1->SetPrintOn(BandPages::EveryPage);

    DetailBand1 = &Detail();
    DetailBand1->SetName(QStringLiteral("DetailBand1"));
    DetailBand1->SetHeightPx(17);
    DetailBand1->SetBackground(Qt::white);
}

TF_Listagem5::~TF_Listagem5() = default;

void TF_Listagem5::bind(TDataSet* dataSet)
{
    // The report keeps a plain pointer and does not own the dataset. A null one also replaces the
    // cursor by null, so no earlier dataset stays attached.
    m_dataSet = dataSet;
    SetCursor(dataSet ? std::make_unique<DataSetCursor>(dataSet) : nullptr);
}

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid)
{
    TDataSource* source = Grid ? Grid->DataSource() : nullptr;
    // Binding comes before the columns because addColumn looks its fields up in m_dataSet without
    // checking it.
    bind(source ? source->DataSet() : nullptr);
    if (!m_dataSet)
        return;
    const DataSetModel* model = Grid->Model();
    const QList<GridColumn>& designed = model->Columns();
    QList<Coluna> columns;
    for (int i = 0; i < model->columnCount(); ++i) {
        const TField* field = model->FieldOfColumn(i);
        // The designed width wins; the width on screen serves only columns beyond the designed
        // list.
        const int width = i < designed.size() ? designed[i].Width : Grid->columnWidth(i);
        columns.append(
            {model->headerData(i, Qt::Horizontal).toString(),
             field ? field->FieldName() : (i < designed.size() ? designed[i].FieldName : QString()),
             width});
    }
    addColumns(columns, false);
}

// The columns of a table view, as it shows them: designed ones with their settings, default ones
// with their shown widths; a banded view lists only its visible columns.
void TF_Listagem5::listView(TcxGridDBTableView* view, bool visibleOnly)
{
    TDataSource* source = view ? view->DataSource() : nullptr;
    bind(source ? source->DataSet() : nullptr);
    if (!m_dataSet)
        return;
    const DataSetModel* model = view->Model();
    const QList<GridColumn>& designed = model->Columns();
    QList<Coluna> columns;
    for (int i = 0; i < model->columnCount(); ++i) {
        GridColumn column;
        if (i < designed.size())
            column = designed[i];
        else
            column.Width = view->columnWidth(i);
        // A column may be hidden by its design or in the view itself; either is enough to drop it.
        if (visibleOnly && (!column.Visible || view->isColumnHidden(i)))
            continue;
        const TField* field = model->FieldOfColumn(i);
        columns.append({model->headerData(i, Qt::Horizontal).toString(),
                        field ? field->FieldName() : column.FieldName, column.Width});
    }
    addColumns(columns, true);
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* cxGridTV)
{
    listView(cxGridTV, false);
}

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV)
{
    listView(cxGridBDTV, true);
}

void TF_Listagem5::addColumns(const QList<Coluna>& columns, bool viewAlignment)
{
    for (const Coluna& column : columns)
        addColumn(column, viewAlignment);
}

double TF_Listagem5::bandWidthPx() const
{
    return units::MmToPx(BandWidthMm());
}

int TF_Listagem5::rightmostPx() const
{
    // Item positions come back in millimetres; rounding to a whole pixel keeps conversion errors
    // from adding up across columns.
    return static_cast<int>(std::lround(units::MmToPx(ColumnHeaderBand1->ItemsRight())));
}

void TF_Listagem5::addColumn(const Coluna& column, bool viewAlignment)
{
    const TField* field = m_dataSet->FindField(column.fieldName);
    const TFieldType type = field ? field->DataType() : TFieldType::ftUnknown;
    // A name without a field gives ftUnknown and so stays left-aligned.
    const bool right =
        isNumeric(type) ||
        (viewAlignment && (type == TFieldType::ftString || type == TFieldType::ftDateTime));
    const Qt::Alignment alignment = right ? Qt::AlignRight : Qt::AlignLeft;

    // With widths 100 and 80, the first column runs from 1 to 101 and the second from 111 to 191.
    const int left =
        ColumnHeaderBand1->Items().empty() ? kFirstColumnLeftPx : rightmostPx() + kColumnSpacingPx;
    // A column removed below still uses up its number, so item names stay unique but can skip one.
    const int number = ++m_columnCount;
    auto& label = ColumnHeaderBand1->AddLabel(QStringLiteral("QRLabelColuna%1").arg(number),
                                              column.caption, 0, 0);
    label.SetBoundsPx(left, 2, column.width, 17);
    label.SetFont(QStringLiteral("Arial"), 10, true);
    label.SetAlignment(alignment);
    label.SetTransparent(true);

    auto& text = DetailBand1->AddDataText(QStringLiteral("QRDBTextColuna%1").arg(number),
                                          column.fieldName, 0, 0, 0);
    text.SetBoundsPx(left, 1, column.width, 15);
    text.SetFont(QStringLiteral("Arial"), 10);
    text.SetAlignment(alignment);

    const int rightEdge = left + column.width;
    // The items are placed first and measured afterwards. In portrait the band is about 718 pixels
    // wide: a column at 650 with width 100 ends at 750 and turns the page, where about 1047 pixels
    // are available and it stays.
    if (rightEdge > bandWidthPx() && Orientation() == QPageLayout::Portrait) {
        SetOrientation(QPageLayout::Landscape);
        m_landscape = true;
        for (ReportItem* item :
             {static_cast<ReportItem*>(QRLabel5), static_cast<ReportItem*>(QRSysData1),
              static_cast<ReportItem*>(QRLabel6), static_cast<ReportItem*>(QRSysData2)})
            item->SetLeft(item->Left() + units::PxToMm(kFooterShiftPx));
    }
    // The width is read again here, so the column that caused the turn gets a second chance. Both
    // items must go together: a title left behind would also push the next column right, through
    // rightmostPx.
    if (rightEdge > bandWidthPx()) {
        ColumnHeaderBand1->Remove(&label);
        DetailBand1->Remove(&text);
    }
}
