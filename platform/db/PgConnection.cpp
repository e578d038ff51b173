/*
 * Opens connections to PostgreSQL through Qt's SQL module, sets up their sessions and lists what
 * the server's catalog holds. Open checks the URI before it registers a named connection, and
 * StartSession is then run on that fresh connection, because its settings live in the server
 * session. ReadCatalog only queries, and sorts the schemas, routines and relations it finds into
 * one PgCatalog. Failures surface as EDatabaseError, in Open often with an Oracle-style first
 * line.
 */
#include "platform/db/PgConnection.h"

#include "platform/core/Exception.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace pgserver {

namespace {

// Reads the error kept by the query object, so it must be called before that query runs anything
// else.
[[noreturn]] void Fail(const QSqlQuery& query, const QString& what)
{
    throw EDatabaseError(what + QStringLiteral(": ") + query.lastError().databaseText().trimmed());
}

void Exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        Fail(query, QStringLiteral("Cannot start the database session"));
}

} // namespace

bool IsServerUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString DisplayUri(const QString& uri)
{
    QUrl url(uri);
    url.setPassword(QString());
    return url.toString();
}

QSqlDatabase Open(const QString& uri, const QString& password, const QString& connectionName)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!IsServerUri(uri) || !url.isValid() || url.host().isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect "
                                            "identifier specified (%1)")
                                 .arg(DisplayUri(uri)));
    if (!url.password().isEmpty())
        throw EDatabaseError(QStringLiteral("The database URI must not hold a password: give it "
                                            "in the environment or the secrets file"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so the local
        // handle is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("The PostgreSQL driver of Qt (QPSQL) is not "
                                            "available"));
    }
    db.setHostName(url.host());
    // QUrl gives -1 for a URI without a port; the driver's default then stays in force.
    if (url.port() > 0)
        db.setPort(url.port());
    // The path keeps its leading slash: "/erp" gives "erp", while "/" or no path gives "postgres".
    db.setDatabaseName(url.path().mid(1).isEmpty() ? QStringLiteral("postgres")
                                                   : url.path().mid(1));
    db.setUserName(url.userName());
    if (!password.isEmpty())
        db.setPassword(password);
    QStringList options;
    const QUrlQuery query(url);
    // Each query item becomes a driver option: ?sslmode=require&connect_timeout=5 ends as
    // "sslmode=require;connect_timeout=5;application_name=erp-valmo".
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("The database URI must not hold a password: give "
                                                "it in the environment or the secrets file"));
        options << key + u'=' + value;
    }
    options << QStringLiteral("application_name=erp-valmo");
    db.setConnectOptions(options.join(u';'));
    if (!db.open()) {
        // The error text is copied out before the handle is dropped, since it belongs to the
        // connection.
        const QString text = db.lastError().databaseText().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        // The kind of failure is told from the text alone: one that mentions neither word gets the
        // ORA-12541 line. The server's own text follows on the next line.
        const bool auth = text.contains(QLatin1String("password")) ||
                          text.contains(QLatin1String("authentication"));
        throw EDatabaseError(
            (auth ? QStringLiteral("ORA-01017: invalid username/password; logon denied")
                  : QStringLiteral("ORA-12541: TNS:no listener")) +
            QStringLiteral("\n") + text);
    }
    return db;
}

void StartSession(const QSqlDatabase& db, const QString& erpUser)
{
    QSqlQuery query(db);
    // Text literals are written with their quotes doubled and nothing else: backslashes must
    // stand for themselves.
    Exec(query, QStringLiteral("SET standard_conforming_strings = on"));
    // Unqualified names are looked up in public before oracle; pg_catalog, not being listed, is
    // still searched ahead of both.
    Exec(query, QStringLiteral("SET search_path = public, oracle"));
    // SYSDATE is the wall clock of this computer's zone, as on the embedded database.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // Without a usable zone name the session keeps the server's own TimeZone setting.
    if (!zone.isEmpty() && QTimeZone(zone).isValid()) {
        // SET takes no bound parameters, hence set_config; its last argument, false, makes the
        // value outlive the current transaction.
        if (!query.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false)")))
            Fail(query, QStringLiteral("Cannot start the database session"));
        query.addBindValue(QString::fromLatin1(zone));
        if (!query.exec())
            Fail(query, QStringLiteral("Cannot start the database session"));
    }
    // A database without the ERP objects (a plain one) has no ERP session to start.
    Exec(query, QStringLiteral("SELECT to_regprocedure('valmo.logon(text)') IS NOT NULL"));
    // to_regprocedure yields null for an absent function instead of an error, so the query still
    // returns a row, holding false.
    if (!query.next() || !query.value(0).toBool())
        return;
    if (!query.prepare(QStringLiteral("SELECT valmo.logon(?)")))
        Fail(query, QStringLiteral("Cannot start the ERP session"));
    query.addBindValue(erpUser);
    if (!query.exec())
        Fail(query, QStringLiteral("Cannot start the ERP session"));
}

oracle::PgCatalog ReadCatalog(const QSqlDatabase& db)
{
    oracle::PgCatalog catalog;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Schemas of the ERP: those holding tables are owners, the others packages.
    if (!query.exec(QStringLiteral(
            "SELECT n.nspname, EXISTS(SELECT 1 FROM pg_class c WHERE c.relnamespace = n.oid "
            "AND c.relkind IN ('r', 'v')) FROM pg_namespace n WHERE n.nspname IN "
            "('valmo', 'valmo_fis') OR n.nspname LIKE 'pkg\\_%'")))
        Fail(query, QStringLiteral("Cannot read the server's catalog"));
    // One table or view is enough to make a schema an owner, whatever its name; a schema holding
    // only functions is a package.
    while (query.next()) {
        const QString name = query.value(0).toString().toUpper();
        if (query.value(1).toBool())
            catalog.owners.insert(name);
        else
            catalog.packages.insert(name);
    }
    // The backslash makes the underscore literal, so pkg_x matches and pkgx does not. It reaches
    // LIKE intact only with standard_conforming_strings on, as StartSession sets it.
    if (!query.exec(QStringLiteral(
            "SELECT DISTINCT n.nspname, p.proname FROM pg_proc p "
            "JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname IN ('valmo', 'valmo_fis') OR n.nspname LIKE 'pkg\\_%'")))
        Fail(query, QStringLiteral("Cannot read the server's catalog"));
    // Keys have the form SCHEMA.ROUTINE in upper case; overloads of a routine share one key.
    while (query.next())
        catalog.routines.insert(query.value(0).toString().toUpper() + u'.' +
                                query.value(1).toString().toUpper());
    // Relation names keep the server's spelling, and only the schema is put in upper case. Indexes
    // are listed too, which the owner test above ignores.
    if (!query.exec(QStringLiteral(
            "SELECT c.relname, n.nspname FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname IN ('valmo', 'valmo_fis') AND c.relkind IN ('r', 'v', 'i')")))
        Fail(query, QStringLiteral("Cannot read the server's catalog"));
    while (query.next())
        catalog.relationSchema.insert(query.value(0).toString(),
                                      query.value(1).toString().toUpper());
    return catalog;
}

bool IsServerConnection(const QSqlDatabase& db)
{
    // Tells by the driver alone, so a closed connection counts as well.
    return db.driverName() == QLatin1String("QPSQL");
}

} // namespace pgserver
