// Rows come in while the last row is on screen, whichever columns are hidden or scrolled away.
#include "../db/DbFixture.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/grid/DataGridView.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <ostream>

namespace {

struct FetchCase
{
    const char* name;
    QList<GridColumn> columns;
    // What the person does once the first rows show.
    std::function<void(DataGridView&)> prepare;
};

void PrintTo(const FetchCase& c, std::ostream* os)
{
    *os << c.name;
}

GridColumn column(const char* field, int width, bool visible = true)
{
    return GridColumn{QString::fromLatin1(field), QString::fromLatin1(field),
                      QString::fromLatin1(field), width, visible};
}

const FetchCase kCases[] = {
    {"FirstColumnHidden",
     {column("CODIGO", 60, false), column("DESCRICAO", 150), column("VALOR", 80)},
     [](DataGridView&) {}},
    {"FirstColumnScrolledAway",
     {column("CODIGO", 120), column("DESCRICAO", 300), column("VALOR", 300)},
     [](DataGridView& view) { // scrolls one column right, then makes the window tall
         view.horizontalScrollBar()->setValue(1);
         QCoreApplication::processEvents();
         view.resize(220, 1500);
     }},
};

class LazyFetchTest : public DbFixture, public ::testing::WithParamInterface<FetchCase>
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        fillItems(3000);
        items =
            query({QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO")});
        source.SetDataSet(items.get());
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<TQuery> items;
    TDataSource source;
};

TEST_P(LazyFetchTest, ScrollingToTheBottomFetchesEveryRow)
{
    DataGridView view;
    view.SetDataSource(&source);
    view.SetColumns(GetParam().columns);
    view.resize(220, 300);
    view.show();
    items->Open();
    settle();
    GetParam().prepare(view);
    settle();

    // The case holds: the first column of the last row is not on screen.
    const QModelIndex lastFirst = view.model()->index(view.model()->rowCount() - 1, 0);
    ASSERT_FALSE(view.visualRect(lastFirst).intersects(view.viewport()->rect()));

    // The screen is full, the rest is left for later.
    const int firstScreen = view.model()->rowCount();
    EXPECT_GE(firstScreen, view.viewport()->height() / view.rowHeight(0))
        << "rows stopped coming with the last row on screen";
    EXPECT_LT(firstScreen, 3000);

    for (int i = 0; i < 200 && view.model()->canFetchMore({}); ++i) {
        if (i % 2 == 0)
            QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        else
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        settle();
    }
    EXPECT_EQ(view.model()->rowCount(), 3000);
    EXPECT_EQ(items->FetchedCount(), 3000);
    EXPECT_FALSE(view.model()->canFetchMore({}));
}

INSTANTIATE_TEST_SUITE_P(Grid, LazyFetchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FetchCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
