#include "host/HostSession.h"

#include "erpdb/ErpDatabase.h"
#include "erpdb/ErpServerDatabase.h"
#include "platform/core/Exception.h"
#include "platform/core/Settings.h"
#include "platform/db/PgConnection.h"
#include "platform/db/TQuery.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace {

// SET ROLE takes no bind variables: only a plain name and a password of letters and digits go
// into its text.
QString setRoleStatement(const QString& databasePath)
{
    const QString role = settings::Value(settings::kRole).trimmed().toUpper();
    // A server database's secret is keyed by its URI, an embedded file's by its identity.
    const QString databaseId =
        pgserver::IsServerUri(databasePath) ? QString() : erpdb::DatabaseId(databasePath);
    const QString password = settings::IdentityRolePassword(databaseId, databasePath);
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$#]{0,29}$"));
    static const QRegularExpression secret(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    if (!identifier.match(role).hasMatch())
        throw EDatabaseError(QStringLiteral("The configured database role is not a valid name"));
    if (!secret.match(password).hasMatch())
        throw EDatabaseError(
            QStringLiteral("The password of the database role %1 for %2 is missing or invalid in "
                           "the secrets file %3")
                .arg(role, databasePath, settings::SecretsFile()));
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(role, password);
}

double companyCode(const QString& text)
{
    bool ok = false;
    const double code = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("The company code '%1' is not a number").arg(text));
    return code;
}

// Creates and seeds the ERP objects of an empty server database on first use; true when it did,
// with the new role password in `rolePassword`.
bool ensureServerDatabase(const QString& uri, const QString& password, QString* rolePassword)
{
    const QString connectionName = QStringLiteral("erp-host-setup");
    bool created = false;
    {
        const QSqlDatabase db = pgserver::Open(uri, password, connectionName);
        try {
            created = erpdb::server::EnsureObjects(db, rolePassword);
        } catch (...) {
            QSqlDatabase::database(connectionName, false).close();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
    }
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
    return created;
}

} // namespace

HostSession::HostSession(Options options) : m_options(std::move(options))
{
    m_database = std::make_unique<TDatabase>(QStringLiteral("HOST"), QStringLiteral("Default"));
    m_database->DriverName = QStringLiteral("ORACLE");
    m_database->SetParams({QStringLiteral("SERVER NAME=") + m_options.databasePath,
                           QStringLiteral("USER NAME=") + m_options.userName});
}

bool HostSession::CanCarry(const QString& value)
{
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

void HostSession::Open()
{
    // A secrets file that others can read is refused before a database is created whose role
    // password could then never be stored.
    settings::CheckSecretsFile();
    const double company =
        companyCode(m_options.company.isEmpty() ? QStringLiteral("1") : m_options.company);
    if (pgserver::IsServerUri(m_options.databasePath)) {
        // The picture works on a private copy of the data; a server's cannot be made here.
        if (m_options.privateCopy)
            throw Exception(QStringLiteral("The detail screen's picture is taken from an embedded "
                                           "database file only, not from %1")
                                .arg(m_options.databasePath));
        // The login's password comes from the environment or the secrets file, never from the
        // command line.
        const QString password = settings::Secret(settings::kPassword);
        QString rolePassword;
        if (ensureServerDatabase(m_options.databasePath, password, &rolePassword))
            settings::StoreRolePassword(m_options.databasePath, rolePassword);
        m_database->SetParams({QStringLiteral("SERVER NAME=") + m_options.databasePath,
                               QStringLiteral("USER NAME=") + m_options.userName,
                               QStringLiteral("PASSWORD=") + password});
    } else {
        // A new database's secret is kept before the database takes its place, keyed by its
        // identity: no database is ever left without its secret.
        erpdb::EnsureDatabase(m_options.databasePath,
                              [](const QString& databaseId, const QString& rolePassword) {
                                  settings::StoreIdentityRolePassword(databaseId, rolePassword);
                              });
        if (m_options.privateCopy)
            OpenPrivateCopy();
    }
    m_database->Open();
    SetUpSession(company);
}

// A consistent snapshot through SQLite's online backup, also while others write to the file.
void HostSession::OpenPrivateCopy()
{
    m_copyDir = std::make_unique<QTemporaryDir>();
    if (!m_copyDir->isValid())
        throw Exception(QStringLiteral("Cannot create a temporary folder for the copy of %1: %2")
                            .arg(m_options.databasePath, m_copyDir->errorString()));
    const QString copy = m_copyDir->filePath(QStringLiteral("erp.db"));
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    const auto close = [&] {
        sqlite3_close(source);
        sqlite3_close(target);
    };
    int rc = sqlite3_open_v2(m_options.databasePath.toUtf8().constData(), &source,
                             SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open(copy.toUtf8().constData(), &target);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            do
                rc = sqlite3_backup_step(backup, -1);
            while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        }
    }
    const QString error = QString::fromUtf8(sqlite3_errstr(rc));
    close();
    if (rc != SQLITE_OK)
        throw Exception(QStringLiteral("Cannot copy %1: %2").arg(m_options.databasePath, error));
    m_database->SetParams(
        {QStringLiteral("SERVER NAME=") + copy, QStringLiteral("USER NAME=") + m_options.userName});
}

void HostSession::SetUpSession(double company)
{
    TQuery query;
    query.DatabaseName = m_database->DatabaseName();
    query.SQL().Add(setRoleStatement(m_options.databasePath));
    query.ExecSQL();
    // A database made before identities found its password by its path: once it proved right,
    // its identity finds it wherever the file goes.
    const QString databaseId = pgserver::IsServerUri(m_options.databasePath)
                                   ? QString()
                                   : erpdb::DatabaseId(m_options.databasePath);
    if (!databaseId.isEmpty() && qEnvironmentVariableIsEmpty("VALMO_ROLE_PASSWORD") &&
        !settings::HasIdentityRolePassword(databaseId))
        settings::StoreIdentityRolePassword(databaseId,
                                            settings::RolePassword(m_options.databasePath));
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("BEGIN VALMO.SET_NLS_PARAMETERS; END;"));
    query.ExecSQL();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;"));
    query.ParamByName(QStringLiteral("empresa")).SetAsFloat(company);
    query.ExecSQL();
}

void HostSession::WriteSessionRows()
{
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("SERVER NAME"), m_options.databasePath},
        {QStringLiteral("USER NAME"), m_options.userName},
        {QStringLiteral("DEFAULT COMPANY"), m_options.company},
        {QStringLiteral("LANGUAGE"), m_options.language},
    };
    for (const auto& [name, value] : rows)
        if (!CanCarry(value))
            throw Exception(QStringLiteral("The value of %1 holds a line break or a control "
                                           "character; it cannot be passed to the module")
                                .arg(name));
    TQuery insert;
    insert.DatabaseName = m_database->DatabaseName();
    insert.SQL().Add(QStringLiteral(
        "insert into valmo.valmo_session(name, c_value, n_value) values (:name, :value, :ordem)"));
    int order = 0;
    for (const auto& [name, value] : rows) {
        insert.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("*BDE*") + name);
        insert.ParamByName(QStringLiteral("value")).SetAsString(value);
        insert.ParamByName(QStringLiteral("ordem")).SetAsInteger(++order);
        insert.ExecSQL();
    }
}
