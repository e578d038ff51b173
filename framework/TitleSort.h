#pragma once

#include "framework/Clausulas.h"

#include <functional>

class DataGridView;
class QObject;
class TDBGrid;

// Sorting a classic grid by a clicked title, shared by the browse and the detail form; the two
// differ only in when the WHERE marker line is added (`rule`).
namespace framework {

// Replaces the ORDER BY part of the query behind `grid` by the field of `column`, ascending, and
// reopens it. Nothing happens when the grid shows no query or the column has no field.
void SortByTitle(TDBGrid* grid, int column, WhereMarkerRule rule);

// Makes the grid's titles clickable for sorting only (a click neither selects the column nor
// moves the current record) and runs `sort` with the clicked column, guarded, within `context`.
void ConnectTitleSort(DataGridView* grid, QObject* context, std::function<void(int)> sort);

} // namespace framework
