#pragma once

#include "platform/core/TStringList.h"
#include "platform/db/TDataSet.h"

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
    // Runs the statement of `kind` for the current values of the record of `dataSet`.
    void Apply(TUpdateKind kind, TDataSet& dataSet, const QList<Variant>& values,
               const QList<Variant>& original);

private:
    std::unique_ptr<TQuery> m_query;
};
