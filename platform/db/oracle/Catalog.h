#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace oracle::sql {

// Whether the main database holds a table of that name; raises EDatabaseError when the file
// cannot be read.
bool TableExists(sqlite3* db, const char* name);
// Rows of a query as text, the binds given as text; raises EDatabaseError on failure.
QList<QStringList> QueryRows(sqlite3* db, const QString& sql, const QStringList& binds);

// Engine tables by their Oracle names, for the texts of constraint failures.
void RegisterTableName(const QString& engineTable, const QString& owner, const QString& object);
std::optional<QPair<QString, QString>> OracleTableName(const QString& engineTable);

} // namespace oracle::sql
