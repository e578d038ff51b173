/*
 * Chooses the engine for a statement, testing for an embedded database first, then a server
 * profile, and falling back to the Qt SQL cursor, with ownership passing to the caller.
 */
#include "platform/db/Cursor.h"

#include "platform/db/PgCursor.h"
#include "platform/db/QtSqlCursor.h"
#include "platform/db/SqliteCursor.h"
#include "platform/db/TDatabase.h"

std::unique_ptr<Cursor> Cursor::create(TDatabase& db, const QString& text, const QString& label)
{
    if (db.Embedded())
        return std::make_unique<SqliteCursor>(db, text, label);
    if (db.ServerProfile())
        return std::make_unique<PgCursor>(db, text, label);
    return std::make_unique<QtSqlCursor>(db, text, label);
}
