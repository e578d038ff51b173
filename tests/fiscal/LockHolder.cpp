// Another process holding the database: takes the write lock (an embedded file: BEGIN EXCLUSIVE;
// a server database given by its postgresql:// URI: the register's table locked against every
// write, reads still allowed), prints "locked" and keeps the lock until its standard input
// closes. The server's password comes from libpq (PGPASSFILE).
//
//     fiscal_lock_holder DATABASE.db | postgresql://USER@HOST:PORT/DATABASE
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

#include <cstdio>

namespace {

void waitForEndOfInput()
{
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
}

int holdFile(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lock holder: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    waitForEndOfInput();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int holdServer(const QUrl& url)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setUserName(url.userName());
    db.setDatabaseName(url.path().mid(1));
    QSqlQuery query(db);
    if (!db.open() || !db.transaction() ||
        !query.exec(QStringLiteral(
            "LOCK TABLE valmo_fis.situacao_tributaria_pis_cofins IN EXCLUSIVE MODE"))) {
        const QSqlError error = db.isOpen() ? query.lastError() : db.lastError();
        std::fprintf(stderr, "lock holder: %s\n", qUtf8Printable(error.text()));
        return 1;
    }
    waitForEndOfInput();
    db.rollback();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString target = QString::fromLocal8Bit(argv[1]);
    if (!target.startsWith(QLatin1String("postgresql://")))
        return holdFile(argv[1]);
    QCoreApplication app(argc, argv);
    return holdServer(QUrl(target));
}
