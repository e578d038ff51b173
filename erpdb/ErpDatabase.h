#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;

// The ERP database of the embedded default: one SQLite file holding the ERP's tables, the
// catalog through which the Oracle profile maps schema names and packages, and the seed data.
// Every failure raises EDatabaseError (platform/core/Exception.h).
namespace erpdb {

// The database role enabled by SET ROLE.
inline constexpr const char* kRoleName = "VALMO_USER";
// Length of a generated role password (upper-case letters and digits).
inline constexpr int kRolePasswordLength = 29;

// Creates the database file at `path` with schema, catalog and seed data, all in one
// transaction, and returns the newly generated role password; the file keeps only its salted
// hash. Refuses an existing path. On failure no file is left behind.
QString CreateDatabase(const QString& path);

// Creates the database (and its folder) when `path` does not exist yet and returns true; the new
// role password goes to `newRolePassword` (may be null). An existing ERP database is left alone
// (false); an existing file that is not one raises.
bool EnsureDatabase(const QString& path, QString* newRolePassword);

// Replaces the role password (new salt and hash).
void SetRolePassword(const QString& path, const QString& password);

// A random role password from the system's cryptographic source.
QString GenerateRolePassword();

// Test hooks.

// One inconsistency that the online accounting reports when it fails. Nulls: the company
// becomes the session's current company, the date today's date.
struct AccountingInconsistency
{
    QVariant codigoEmpresa;
    QDateTime data;
    QVariant chave;
    QString especie;
    QString documento;
    QString descricaoErro;
};

// Makes every write to VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS fail with "ORA-20100: CTB_ONLINE
// - ..." (fail true) or succeed again (false), and replaces the inconsistencies that
// GRAVA_INCONSISTENCIA records by `inconsistencies`.
void SetAccountingFailure(const QString& path, bool fail,
                          const QList<AccountingInconsistency>& inconsistencies = {});
void SetAccountingFailure(sqlite3* db, bool fail,
                          const QList<AccountingInconsistency>& inconsistencies = {});

// Sets the rights of a login user (stored upper case; "*" is the default row). True denies.
void SetUserRights(const QString& path, const QString& user, bool noInsert, bool noUpdate,
                   bool noDelete);
void SetUserRights(sqlite3* db, const QString& user, bool noInsert, bool noUpdate, bool noDelete);

} // namespace erpdb
