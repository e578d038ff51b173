#pragma once

#include "platform/core/TStringList.h"
#include "platform/db/TDataSet.h"

#include <array>
#include <optional>

class TQuery;

// Which rows a modify or delete statement may touch: those its own WHERE clause names
// (upWhereKeyOnly), or only those that still hold every checked column as it was read
// (upWhereAll), so a save never overwrites a change it did not see.
enum class TUpdateMode
{
    upWhereKeyOnly,
    upWhereAll
};

// The statements that write a cached change: a parameter named after a field binds the new value,
// the same name prefixed OLD_ the value as read.
class TUpdateSQL
{
public:
    TUpdateSQL();
    ~TUpdateSQL();

    TStringList ModifySQL;
    TStringList InsertSQL;
    TStringList DeleteSQL;
    // Reads one row again for TDataSet::RefreshRecord: a SELECT whose OLD_ parameters name the
    // row as read and whose columns carry the dataset's field names. No row: the row is gone.
    TStringList RefreshSQL;

    // A column that upWhereAll compares with the value its field had when read. `expression` is
    // the stored column as the dataset's statement reads it (for instance "NVL(KIND, 3)"); empty,
    // the field's name.
    struct WhereColumn
    {
        QString field;
        QString expression;
    };
    TUpdateMode UpdateMode = TUpdateMode::upWhereKeyOnly;
    QList<WhereColumn> WhereColumns;

    TStringList& SQL(TUpdateKind kind);
    // Runs the statement of `kind` with the values of one record of `dataSet`. A modify or delete
    // statement that touches no row raises "Update failed" (the row was changed or deleted by
    // another session). Under upWhereAll a modify or delete statement also requires each of
    // WhereColumns to hold its old value, a null equal to a null: the condition is added at the
    // end of the statement, which must therefore end with its WHERE clause.
    void Apply(TUpdateKind kind, TDataSet& dataSet, const QList<Variant>& values,
               const QList<Variant>& original);
    // Runs RefreshSQL for the row whose values as read are `original`: the row's values for the
    // fields RefreshSQL names (the others as in `original`), or nothing when the row is gone.
    std::optional<QList<Variant>> Refresh(TDataSet& dataSet, const QList<Variant>& original);

private:
    // One prepared statement per kind, with its parameters mapped onto the dataset's fields.
    struct Binding
    {
        std::unique_ptr<TQuery> query;
        QStringList lines;
        const TDataSet* dataSet = nullptr;
        QList<std::pair<int, bool>> fields; // per parameter: field index, bound to the old value
        bool mustTouchRow = false;          // an UPDATE or DELETE that finds no row fails
    };
    Binding& prepare(TUpdateKind kind, TDataSet& dataSet);
    Binding& prepare(Binding& binding, const QStringList& lines, TDataSet& dataSet);
    QStringList statementOf(TUpdateKind kind) const;

    std::array<Binding, 3> m_bindings;
    Binding m_refresh;
};
