#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

struct sqlite3;

// The ERP database of the embedded default: one SQLite file holding the ERP's tables, the
// catalog through which the Oracle profile maps schema names and packages, and the seed data.
// Every failure raises EDatabaseError (platform/core/Exception.h).
namespace erpdb {

// The database role enabled by SET ROLE.
inline constexpr const char* kRoleName = "VALMO_USER";
// Length of a generated role password (upper-case letters and digits).
inline constexpr int kRolePasswordLength = 29;

// Keeps a new database's role password, keyed by the database's identity, before the database
// takes its place (see CreateDatabase).
using StoreSecret = std::function<void(const QString& databaseId, const QString& rolePassword)>;

// Creates the database file at `path` with schema, catalog and seed data, all in one
// transaction, and returns the newly generated role password; the file keeps only its salted
// hash, and a random identity of its own (DatabaseId). Refuses an existing path. On failure no
// file is left behind. `storeSecret` runs once the database is complete but before it is renamed
// to `path`: if it raises, or the process dies first, there is no database at `path`.
QString CreateDatabase(const QString& path);
QString CreateDatabase(const QString& path, const StoreSecret& storeSecret);

// Creates the database when `path` does not exist yet and returns true; the new role password
// goes to `newRolePassword` (may be null) or to `storeSecret` as CreateDatabase gives it. Missing
// folders are created with mode 0700. An existing ERP database gets the rules and the identity
// that databases created before them lack, and is otherwise left alone (false); an existing file
// that is not one raises. Before anything, the database, its -journal, -wal and -shm and its
// folder are checked to be the user's alone: a side file that another user owns, that others
// can read or write, or that is not a plain file, or a folder that others can write to, is
// refused with a message that says why.
bool EnsureDatabase(const QString& path, QString* newRolePassword);
bool EnsureDatabase(const QString& path, const StoreSecret& storeSecret);

// The identity stored in the database at its creation; empty for a database made before
// identities (EnsureDatabase gives it one).
QString DatabaseId(const QString& path);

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
