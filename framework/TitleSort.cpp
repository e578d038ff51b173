/*
 * Turns a click on a grid title into a reopened query ordered by that column. ConnectTitleSort
 * hands the clicked column to a callback, and SortByTitle rewrites the ORDER BY part.
 */
#include "framework/TitleSort.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/grid/DataGridView.h"

#include <QHeaderView>

namespace framework {

void SortByTitle(TDBGrid* grid, int column, WhereMarkerRule rule)
{
    Hourglass hourglass;
    auto* query =
        grid && grid->DataSource() ? dynamic_cast<TQuery*>(grid->DataSource()->DataSet()) : nullptr;
    if (!query || column < 0 || column >= grid->Model()->columnCount())
        return;
    const TField* field = grid->Model()->FieldOfColumn(column);
    // Without a bound field the designed column's name is used; an index past that list gives an
    // empty one, which ends the sort below.
    const QString name = field ? field->FieldName() : grid->Columns().value(column).FieldName;
    if (name.isEmpty())
        return;
    query->Close();
    query->SQL().Assign(OrderedStatement(query->SQL().Lines(), name, {}, rule));
    query->Open();
}

void ConnectTitleSort(DataGridView* grid, QObject* context, std::function<void(int)> sort)
{
    QHeaderView* header = grid->horizontalHeader();
    // QTableView selects columns on press and drag by itself; the drag slot is private, hence the
    // string form with a null slot.
    QObject::disconnect(header, &QHeaderView::sectionPressed, grid, &QTableView::selectColumn);
    QObject::disconnect(header, SIGNAL(sectionEntered(int)), grid, nullptr);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    ui::connectGuarded(header, &QHeaderView::sectionClicked, context,
                       [sort = std::move(sort)](int column) { sort(column); });
}

} // namespace framework
