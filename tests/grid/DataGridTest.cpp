/*
 * Drives the grid widgets and their model against a live query of 300 items, checking what the
 * model reports, what the footer paints and where the dataset stands. The fixture ties the query
 * to a data source, and each test hooks that source to a grid before it opens the query, so the
 * grid has to pick the rows up from the opening itself. From there changes run both ways: moves
 * and edits in the dataset reach the model, while scrolling and choosing a cell reach back to the
 * dataset.
 */
#include "../db/DbFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// 300 rows are far more than a grid 200 pixels high can show, which the fetching and scrolling
// tests depend on.
class DataGridTest : public DbFixture
{
protected:
    // The query is left closed for the test to open. The ORDER BY matters: row n must hold code n
    // + 1, so that row 59 is "060" and row 299 is "300".
    void SetUp() override
    {
        DbFixture::SetUp();
        fillItems(300);
        items =
            query({QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO")});
        source.SetDataSet(items.get());
    }

    // The third column is built hidden, which gives the tests a column that has a field but no
    // place on screen.
    QList<GridColumn> columns() const
    {
        GridColumn codigo{QStringLiteral("colCodigo"), QStringLiteral("Código"),
                          QStringLiteral("CODIGO"), 60};
        GridColumn descricao{QStringLiteral("colDescricao"), QStringLiteral("Descrição"),
                             QStringLiteral("DESCRICAO"), 150};
        GridColumn valor{QStringLiteral("colValor"), QStringLiteral("Valor"),
                         QStringLiteral("VALOR"), 80, false};
        return {codigo, descricao, valor};
    }

    // Members are destroyed in reverse order, so the source goes before the dataset it points to.
    // Keep the query declared first.
    std::unique_ptr<TQuery> items;
    TDataSource source;
};

TEST_F(DataGridTest, ModelPassesTheModelTesterThroughOpenFetchEditAndClose)
{
    DataGridView view;
    // Attached before there is a data source, so the model's signals are checked from the very
    // first change. In Fatal mode the first inconsistency ends the process instead of counting as
    // a failed expectation.
    QAbstractItemModelTester tester(view.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    view.SetDataSource(&source);
    view.SetColumns(columns());
    items->Open();
    items->Next();
    items->Edit();
    // The change is not posted, so the model goes through an edit and its undoing before the close
    // empties it.
    items->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("x"));
    items->Cancel();
    items->Close();
    EXPECT_EQ(view.Model()->rowCount(), 0);
}

TEST_F(DataGridTest, RowsComeAsTheViewScrolls)
{
    TcxGrid grid;
    TcxGridDBTableView* view = grid.View();
    view->SetDataSource(&source);
    view->SetColumns(columns());
    items->Open();
    grid.resize(400, 200);
    grid.show();
    // Showing only queues the layout and paint work; the first rows to fill the screen are counted
    // after it has run.
    QCoreApplication::processEvents();
    const int firstScreen = view->Model()->rowCount();
    EXPECT_GE(firstScreen, 1);
    EXPECT_LT(firstScreen, 300); // not everything at open
    // The dataset has read exactly the rows the model shows, so nothing was fetched ahead unseen.
    EXPECT_EQ(items->FetchedCount(), firstScreen);

    // Going to the bottom asks for the next batch, and the new rows then push the maximum further
    // down. The limit of 20 rounds turns a model that stops delivering into a failed count rather
    // than an endless loop.
    for (int i = 0; i < 20 && view->Model()->canFetchMore({}); ++i) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(view->Model()->rowCount(), 300);
    EXPECT_EQ(view->Model()->index(299, 0).data().toString(), QStringLiteral("300"));
}

TEST_F(DataGridTest, ColumnsShowCaptionsWidthsVisibilityAndCentredHeaders)
{
    DataGridView view;
    view.SetDataSource(&source);
    view.SetColumns(columns());
    items->Open();
    const QAbstractItemModel* model = view.model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    // Masked because the role also carries the vertical flag: 0x84 is AlignHCenter (0x04) with
    // AlignVCenter (0x80).
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(view.columnWidth(0), 60);
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Item 1"));

    // Set after opening, so the format must be applied when the text is asked for. In the pattern
    // the dot marks decimals, yet the result has a decimal comma: 1.5 with four places gives
    // "1,5000". The column is hidden and still has its text.
    items->FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral("#,##0.0000");
    EXPECT_EQ(view.Model()->CellText(0, 2), QStringLiteral("1,5000"));
}

// Alignments go out as plain ints, as the views read them: a QFlags value would register a
// metatype whose interface lives in this library and outlives its unloading.
TEST_F(DataGridTest, AlignmentsArePlainInts)
{
    QList<GridColumn> cols = columns();
    cols[2].Visible = true;
    cols[2].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    cols[2].HeaderAlignment = Qt::AlignRight | Qt::AlignTop;
    DataGridView view;
    view.SetDataSource(&source);
    view.SetColumns(cols);
    items->Open();
    const QAbstractItemModel* model = view.model();
    // The expected numbers are sums of Qt flags: right 0x02 + v-centre 0x80 = 0x82, and right 0x02
    // + top 0x20 = 0x22. Column 0 sets no alignment of its own, so its two rows pin the defaults,
    // 0x81 for cells and 0x84 for headers.
    const struct
    {
        QVariant value;
        int expected;
    } cases[] = {
        {model->index(0, 2).data(Qt::TextAlignmentRole), 0x82},              // right, v-centre
        {model->index(0, 0).data(Qt::TextAlignmentRole), 0x81},              // left, v-centre
        {model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole), 0x22}, // right, top
        {model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole), 0x84}, // centred
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.typeId(), QMetaType::Int);
        EXPECT_EQ(c.value.toInt(), c.expected);
    }
}

TEST_F(DataGridTest, CurrentRowFollowsTheRecordBothWays)
{
    TDBGrid grid;
    grid.SetDataSource(&source);
    items->Open();
    // Opening stands on the first record; two steps lead to the third, which is row 2 counted from
    // zero.
    items->Next();
    items->Next();
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // The other direction: choosing row 0 moves the dataset to RecNo 1, as records count from one,
    // and the column becomes SelectedIndex.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(items->RecNo(), 1);
    EXPECT_EQ(grid.SelectedIndex(), 1);
    EXPECT_EQ(grid.FieldCount(), 3);

    items->Edit(); // an edit shows in the grid at once
    items->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Em edição"));
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Em edição"));
    items->Cancel();
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Item 1"));
}

// Insert, cancel and delete touch one row: the model announces that row alone (checked by Qt's
// model tester), so the grid keeps its scroll position, current row and selection.
TEST_F(DataGridTest, OneRowChangesKeepTheGridsPlaceAndSelection)
{
    TDBGrid grid;
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.SetDataSource(&source);
    items->CachedUpdates = true;
    items->Open();
    grid.resize(400, 200);
    grid.show();
    // Record 60 lies well below the first screen, so reaching it forces further rows to be read
    // and the grid to scroll. Both are asserted before the real checks begin.
    items->SetRecNo(60);
    QCoreApplication::processEvents();
    const QAbstractItemModel* model = grid.model();
    const int scrolled = grid.verticalScrollBar()->value();
    const int rows = model->rowCount();
    ASSERT_GT(scrolled, 0);
    ASSERT_GE(rows, 60);
    // Watching starts once the grid is filled, so resets caused by opening do not count.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    const auto codeAt = [&](int row) { return model->index(row, 0).data().toString(); };

    // The new row takes index 59 and pushes "060" to 60; cancelling brings it back.
    items->Insert(); // before the current row
    items->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("0595"));
    EXPECT_EQ(model->rowCount(), rows + 1);
    EXPECT_EQ(codeAt(59), QStringLiteral("0595"));
    EXPECT_EQ(codeAt(60), QStringLiteral("060"));
    EXPECT_EQ(grid.currentIndex().row(), 59);
    items->Cancel();
    EXPECT_EQ(model->rowCount(), rows);
    EXPECT_EQ(codeAt(59), QStringLiteral("060"));

    // The record after the deleted one moves up into row 59 and becomes current.
    items->Delete();
    EXPECT_EQ(model->rowCount(), rows - 1);
    EXPECT_EQ(codeAt(59), QStringLiteral("061"));
    EXPECT_EQ(items->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("061"));

    items->Append();
    items->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("999"));
    items->Post();
    EXPECT_EQ(model->rowCount(), 300); // every row read, one deleted, one added
    EXPECT_EQ(codeAt(299), QStringLiteral("999"));

    // Back to the same position, not the same record: row 59 now holds "061".
    items->SetRecNo(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 59);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(59, {}));
}

TEST_F(DataGridTest, FooterCountsTheRowsWithItsFormat)
{
    TcxGrid grid;
    grid.View()->SetDataSource(&source);
    grid.View()->SetColumns(columns());
    grid.View()->FooterVisible = true;
    grid.View()->FooterSummary = {{QStringLiteral("CODIGO"), QStringLiteral("Total:,0")}};
    items->Open();
    EXPECT_EQ(grid.View()->SummaryText(grid.View()->FooterSummary.first()),
              QStringLiteral("Total:300"));
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    QWidget* footer = grid.findChild<QWidget*>(QStringLiteral("Footer"));
    ASSERT_TRUE(footer && footer->isVisible());
    // The footer paints the count under its column and nothing under the others.
    const QImage image = footer->grab().toImage();
    QHeaderView* header = grid.View()->horizontalHeader();
    // Counts dark pixels below a column. The section's position is taken from the viewport to the
    // grid and then made relative to the footer; two pixel rows at the top and bottom are left out
    // so that a border is not counted. A hidden column has size 0, so its loop does not run and
    // the result is 0.
    const auto inked = [&](int column) {
        const int left = grid.View()
                             ->viewport()
                             ->mapTo(&grid, QPoint(header->sectionViewportPosition(column), 0))
                             .x() -
                         footer->x();
        int dark = 0;
        for (int x = std::max(left, 0);
             x < std::min(left + header->sectionSize(column), image.width()); ++x)
            for (int y = 2; y < image.height() - 2; ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        return dark;
    };
    EXPECT_GT(inked(0), 20);
    EXPECT_EQ(inked(1), 0);
    EXPECT_EQ(inked(2), 0);

    items->Close();
    // A query without rows must still give a count, 0, and not keep the earlier 300.
    items->SQL().Assign({QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM ITEM WHERE 1 = 0")});
    items->Open();
    EXPECT_EQ(grid.View()->SummaryText(grid.View()->FooterSummary.first()),
              QStringLiteral("Total:0"));
}

TEST_F(DataGridTest, Office2003LookPaintsTheFooterInItsColour)
{
    TcxGrid grid;
    grid.View()->SetDataSource(&source);
    grid.View()->SetColumns(columns());
    grid.View()->FooterVisible = true;
    grid.View()->FooterSummary = {{QStringLiteral("VALOR"), QStringLiteral("Total:,0")}};
    items->Open();
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    QWidget* footer = grid.findChild<QWidget*>(QStringLiteral("Footer"));
    ASSERT_NE(footer, nullptr);
    const QPoint blank(3, footer->height() / 2); // left of the first column's summary
    EXPECT_EQ(footer->grab().toImage().pixelColor(blank), QColor(0xD4, 0xD0, 0xC8));
    // No event processing is needed before the next check, since grab() paints the footer anew.
    grid.SetLookAndFeel(TcxLookAndFeelKind::lfOffice11);
    EXPECT_EQ(footer->grab().toImage().pixelColor(blank), QColor(0xC3, 0xDA, 0xF9));
}

} // namespace
