#pragma once

#include "platform/db/RowStore.h"
#include "platform/db/TField.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TDatabase;

// The value bound to a parameter name; raises when the name has no value (ORA-01008).
using ParamLookup = std::function<const Variant&(const QString& name)>;

// One statement's text prepared on one connection, whatever its engine: opened as a result set
// and read row by row, or run. A query keeps its cursor while its text and connection stay the
// same, so reopening or rerunning binds and steps only.
class Cursor
{
public:
    virtual ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The cursor of `text` on the engine of `db`; `label` names the query in messages.
    static std::unique_ptr<Cursor> create(TDatabase& db, const QString& text, const QString& label);

    // Runs a select and describes its columns; rows then come with fetch().
    virtual QList<FieldDef> open(const ParamLookup& param) = 0;
    // Writes the next row, value by value; false at the end, where the cursor lets go of its
    // result set (and of the read snapshot it held).
    virtual bool fetch(RowStore::Writer& row) = 0;
    // Ends an open result set early; the statement stays prepared.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Whether the open result set holds a read snapshot on the query's connection itself, which
    // a write after another connection's commit would have to end first.
    virtual bool holdsConnectionSnapshot() const { return isOpen(); }
    // Runs the statement (or every statement of an anonymous block) as one atomic unit: a failure
    // leaves nothing of it. Returns the rows it inserted, updated or deleted.
    virtual int exec(const ParamLookup& param) = 0;

protected:
    Cursor() = default;
};
