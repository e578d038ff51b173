#pragma once

#include "platform/core/TStringList.h"
#include "platform/db/TDataSet.h"

#include <array>

class TQuery;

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

    TStringList& SQL(TUpdateKind kind);
    // Runs the statement of `kind` with the values of one record of `dataSet`. A modify or delete
    // statement that touches no row raises "Update failed" (the row was changed or deleted by
    // another session).
    void Apply(TUpdateKind kind, TDataSet& dataSet, const QList<Variant>& values,
               const QList<Variant>& original);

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

    std::array<Binding, 3> m_bindings;
};
