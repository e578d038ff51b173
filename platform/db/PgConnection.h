#pragma once

#include "platform/db/oracle/PgProfile.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// Connections to a PostgreSQL server (Qt's QPSQL driver) that speak the ERP's Oracle SQL.
namespace pgserver {

// True for a postgresql:// (or postgres://) connection URI.
bool IsServerUri(const QString& text);

// The URI without any password it may carry, fit for messages and logs.
QString DisplayUri(const QString& uri);

// Opens a QPSQL connection named `connectionName` to the server of `uri`
// (postgresql://user@host:port/database). A password inside the URI is refused: it comes from
// `password` when not empty, else from libpq's own sources (PGPASSWORD, PGPASSFILE, ~/.pgpass).
// Raises EDatabaseError (ORA-12154 for a bad URI, the server's failure otherwise).
QSqlDatabase Open(const QString& uri, const QString& password, const QString& connectionName);

// Starts an ERP session on a fresh connection: the session settings and the login user of the
// ERP (the rights functions read it).
void StartSession(const QSqlDatabase& db, const QString& erpUser);

// What the profile's server target needs of the server's catalog.
oracle::PgCatalog ReadCatalog(const QSqlDatabase& db);

// Whether `db` is a connection to a PostgreSQL server.
bool IsServerConnection(const QSqlDatabase& db);

} // namespace pgserver
