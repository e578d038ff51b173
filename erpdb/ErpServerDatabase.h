#pragma once

#include "erpdb/ErpDatabase.h"

#include <QSqlDatabase>
#include <QString>

// The ERP database on a PostgreSQL server (with the orafce extension). Its tables and rows come
// from the same description as the embedded file's (schema.sql, seed.sql, the CST table): an
// embedded database is made first and copied; what differs by engine (session state, packages,
// triggers, the role check) is in sql/postgresql/objects.sql. Every failure raises
// EDatabaseError.
namespace erpdb::server {

// Whether the database of the open connection `db` holds the ERP objects.
bool HasErpObjects(const QSqlDatabase& db);

// Creates the ERP objects in the database of `db`, which must not hold them yet, all in one
// transaction, and returns the newly generated role password (the server keeps its salted hash).
QString CreateObjects(const QSqlDatabase& db);

// Creates the objects when missing (true, the new role password in `newRolePassword`); leaves
// an ERP database alone (false).
bool EnsureObjects(const QSqlDatabase& db, QString* newRolePassword);

// A short digest of everything the objects are made from: databases made from another
// description differ in it.
QString DescriptionDigest();

// Replaces the role password (new salt and hash).
void SetRolePassword(const QSqlDatabase& db, const QString& password);

// Test hooks, as their embedded namesakes.
void SetAccountingFailure(const QSqlDatabase& db, bool fail,
                          const QList<AccountingInconsistency>& inconsistencies = {});
void SetUserRights(const QSqlDatabase& db, const QString& user, bool noInsert, bool noUpdate,
                   bool noDelete);

} // namespace erpdb::server
