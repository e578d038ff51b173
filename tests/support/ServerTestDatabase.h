#pragma once

#include "erpdb/ErpServerDatabase.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUrl>

// A fresh ERP database on the throw-away PostgreSQL server that scripts/test starts (its URI in
// ERP_PG_URI, the password in the file PGPASSFILE names). Databases are copies of one seeded
// template, made once per cluster; each copy gets its own role password and is dropped at the end.
namespace servertest {

inline QString AdminUri()
{
    return qEnvironmentVariable("ERP_PG_URI");
}

inline bool Available()
{
    return !AdminUri().isEmpty();
}

inline const char* SkipReason()
{
    return "ERP_PG_URI is not set: no PostgreSQL server for this run (scripts/test starts one; "
           "by hand: scripts/pg-cluster <test command>)";
}

inline QString UriOf(const QString& database)
{
    QUrl url(AdminUri());
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

// A QPSQL connection to `database` of the test server, closed with its owner.
class ServerConnection
{
public:
    explicit ServerConnection(const QString& database)
        : m_name(QStringLiteral("servertest:%1:%2").arg(database).arg(++counter()))
    {
        const QUrl url(AdminUri());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(database);
        if (!db.open())
            throw EDatabaseError(QStringLiteral("Cannot reach the test server: ") +
                                 db.lastError().text());
    }
    ~ServerConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    void exec(const QString& sql) const
    {
        QSqlQuery query(db());
        if (!query.exec(sql))
            throw EDatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
    }
    QVariant value(const QString& sql) const
    {
        QSqlQuery query(db());
        if (!query.exec(sql) || !query.next())
            throw EDatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
        return query.value(0);
    }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
};

// The template of this build's description.
inline QString TemplateName()
{
    return QStringLiteral("erp_test_template_") + erpdb::server::DescriptionDigest();
}

// Makes the seeded template once per cluster; test processes running side by side wait for the
// first one (an advisory lock).
inline void EnsureTemplate(const ServerConnection& admin)
{
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(1818)"));
    try {
        const bool exists =
            admin
                .value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'")
                           .arg(TemplateName()))
                .toInt() > 0;
        if (!exists) {
            const QString building = TemplateName() + QStringLiteral("_building");
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                      "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'")
                           .arg(building));
            {
                ServerConnection seed(building);
                erpdb::server::CreateObjects(seed.db());
            }
            admin.exec(
                QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, TemplateName()));
        }
    } catch (...) {
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(1818)"));
        throw;
    }
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(1818)"));
}

// One test's database: a copy of the template with a new role password.
class ServerDatabase
{
public:
    ServerDatabase()
        : m_name(QStringLiteral("erp_test_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++counter()))
    {
        ServerConnection admin(QUrl(AdminUri()).path().mid(1));
        EnsureTemplate(admin);
        // A copy needs the template to itself: others copying at the same moment wait.
        admin.exec(QStringLiteral("SELECT pg_advisory_lock(1818)"));
        try {
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                           .arg(m_name, TemplateName()));
        } catch (...) {
            admin.exec(QStringLiteral("SELECT pg_advisory_unlock(1818)"));
            throw;
        }
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(1818)"));
        rolePassword = erpdb::GenerateRolePassword();
        ServerConnection own(m_name);
        erpdb::server::SetRolePassword(own.db(), rolePassword);
    }
    ~ServerDatabase()
    {
        try {
            ServerConnection admin(QUrl(AdminUri()).path().mid(1));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (...) {
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return m_name; }
    QString uri() const { return UriOf(m_name); }
    QString rolePassword;

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
};

} // namespace servertest
