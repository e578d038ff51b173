// Clerks saving at the same moment, each in a process of its own on one database, through the
// register's own save: the list screen's dataset with its checks and update statements, the
// detail screen's save transaction, its refresh before a change and its delete with the reverse
// check. Each round releases every clerk at once for one random operation (a change of a
// description and a rate, an insert of a code that collides with others once padded, or a
// delete); each clerk keeps a ledger of what it was told. At the end every save reported is in
// the database (or was followed by a later save of the same row that had seen it), every refusal
// left nothing, no two codes are one code with leading zeros disregarded, and the engine's own
// check passes.
//
//     register_stress --processes N --rounds R [--database CONNECTION | --server] [--seed S]
//                     [--key-only]
//
// --key-only saves as the register did before a save applied only to the row as read (modify
// and delete keyed on the code alone): the ledger then shows the changes lost.
//
// CONNECTION is the embedded database file (default: a new one in a temporary folder) or a
// postgresql:// URI of an ERP database on a server. --server makes a fresh database on the
// server of ERP_PG_URI (scripts/pg-cluster starts one), dropped at the end; without ERP_PG_URI
// it exits with status 77 (skipped). Each clerk connects by the URI; the password comes from
// libpq (PGPASSFILE).
#include "erpdb/ErpDatabase.h"
#include "fiscal/TF_SituacaoTributariaPisCofins.h"
#include "fiscal/TF_SituacaoTributariaPisCofinsDetalhe.h"
#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "tests/support/ServerTestDatabase.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kCode = QStringLiteral("CODIGO_SITUACAO_PIS_COFINS");
const QString kDescription = QStringLiteral("DESCRICAO");
const QString kAbsent = QStringLiteral("<absent>");
constexpr int kSkipped = 77;

// What an engine must give the driver besides the dataset layer.
struct Engine
{
    QString connection;
    // Makes a fresh seeded database when the connection names none yet.
    std::function<void()> prepare;
    // The engine's own consistency check on a connection to it: empty when it passes.
    std::function<QString(TDatabase&)> check;
    // What the database lives as long as (a server database made for this run).
    std::shared_ptr<void> owned;
};

Engine embeddedEngine(const QString& connection)
{
    Engine engine;
    engine.connection = connection;
    engine.prepare = [connection] {
        if (!QFile::exists(connection))
            erpdb::CreateDatabase(connection);
    };
    engine.check = [](TDatabase& database) {
        QString result;
        sqlite3_exec(
            database.EmbeddedHandle(), "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<QString*>(out);
                const QString line = QString::fromUtf8(values[0] ? values[0] : "");
                text += text.isEmpty() ? line : QStringLiteral("; ") + line;
                return 0;
            },
            &result, nullptr);
        return result == QLatin1String("ok") ? QString() : result;
    };
    return engine;
}

// The first column of the first row of `sql` on the server (null without a row), or the error
// as text in `problem`.
QVariant serverValue(const QSqlDatabase& db, const QString& sql, QString& problem)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        problem = sql.simplified() + QStringLiteral(": ") + query.lastError().text();
        return {};
    }
    return query.next() ? query.value(0) : QVariant();
}

// The server's own view of the register's table, read by its catalog and plain SQL on the
// clerks' connection, not through the dataset layer: the padded-code index is there, unique and
// valid; no two rows share a padded code; every b-tree index of the table passes amcheck's
// structural check (when the extension can be installed).
QString serverCheck(TDatabase& database)
{
    const QSqlDatabase db = database.Connection();
    QString problem;
    const QVariant index =
        serverValue(db,
                    QStringLiteral("SELECT i.indisvalid AND i.indisunique AND i.indisready "
                                   "FROM pg_index i WHERE i.indexrelid = "
                                   "to_regclass('valmo_fis.uk_situacao_pc_codigo_pad')"),
                    problem);
    if (!problem.isEmpty())
        return problem;
    if (index.isNull())
        return QStringLiteral("no unique index on the padded code");
    if (!index.toBool())
        return QStringLiteral("the unique index on the padded code is not valid");
    const int shared = serverValue(db,
                                   QStringLiteral("SELECT count(*) - count(DISTINCT lpad("
                                                  "codigo_situacao_pis_cofins::text, 3, '0')) "
                                                  "FROM valmo_fis.situacao_tributaria_pis_cofins"),
                                   problem)
                           .toInt();
    if (!problem.isEmpty())
        return problem;
    if (shared != 0)
        return QStringLiteral("%1 rows share a padded code").arg(shared);
    QSqlQuery amcheck(db);
    if (!amcheck.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck")))
        return {}; // a login that may not install it: the checks above stand alone
    if (!amcheck.exec(QStringLiteral(
            "SELECT count(bt_index_check(i.indexrelid, true)) FROM pg_index i "
            "JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am a ON a.oid = c.relam "
            "WHERE a.amname = 'btree' AND "
            "i.indrelid = 'valmo_fis.situacao_tributaria_pis_cofins'::regclass")))
        return QStringLiteral("amcheck: ") + amcheck.lastError().text();
    return {};
}

Engine serverEngine(const QString& connection)
{
    Engine engine;
    engine.connection = connection;
    engine.prepare = [] {};
    engine.check = serverCheck;
    return engine;
}

// A fresh seeded database on the server of ERP_PG_URI, dropped with the engine.
Engine freshServerEngine()
{
    auto database = std::make_shared<servertest::ServerDatabase>();
    Engine engine = serverEngine(database->uri());
    engine.owned = database;
    return engine;
}

Engine engineFor(const QString& connection)
{
    if (connection.startsWith(QLatin1String("postgresql://")) ||
        connection.startsWith(QLatin1String("postgres://")))
        return serverEngine(connection);
    if (connection.contains(QStringLiteral("://")))
        throw Exception(QStringLiteral("No engine for %1 in this build").arg(connection));
    return embeddedEngine(connection);
}

// The padded code: "1", "01" and "001" are one.
QString padded(const QString& code)
{
    return code.size() < 3 ? QString(3 - code.size(), QLatin1Char('0')) + code : code;
}

// ---- one clerk ----------------------------------------------------------------------------

class Clerk
{
public:
    Clerk(int number, quint32 seed, const QString& connection, bool keyOnly)
        : m_number(number), m_random(seed),
          m_database(std::make_unique<TDatabase>(QStringLiteral("Data_Base")))
    {
        m_database->SetParams(
            {QStringLiteral("SERVER NAME=") + connection, QStringLiteral("USER NAME=DEMO")});
        m_database->Open();
        run(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(1); END;"));
        m_lista = m_app.CreateForm<TF_SituacaoTributariaPisCofins>();
        m_detalhe = m_lista->Detalhe();
        m_detalhe->MainTable = m_lista->MainTable;
        // The save as it was before the row-as-read rule, to show what the ledger catches.
        if (keyOnly)
            m_lista->UPD_MainTable->UpdateMode = TUpdateMode::upWhereKeyOnly;
    }

    // Waits until every clerk has read what it is about to save: called once per operation.
    std::function<void()> barrier;

    // One operation of round `round`: a ledger line "op, code, old, new, outcome, reason".
    QString act(int round)
    {
        m_waited = false;
        QString entry = actUnsynchronised(round);
        release();
        return entry;
    }

private:
    void release()
    {
        if (!m_waited && barrier)
            barrier();
        m_waited = true;
    }
    QString actUnsynchronised(int round)
    {
        TQuery& table = *m_lista->MainTable;
        table.Close(); // the list as a clerk opens it now
        table.Open();
        const QString token = QStringLiteral("c%1r%2").arg(m_number).arg(round);
        const int dice = static_cast<int>(m_random.bounded(10));
        if (dice < 5)
            return change(table, token, round);
        if (dice < 8)
            return insert(token, round);
        return remove(table);
    }

    void run(const QString& sql)
    {
        TQuery query;
        query.DatabaseName = QStringLiteral("Data_Base");
        query.SQL().Add(sql);
        query.ExecSQL();
    }
    // Moves to a random row among the few every clerk aims at.
    bool pick(TQuery& table)
    {
        const int count = table.RecordCount();
        if (count == 0)
            return false;
        table.First();
        table.MoveBy(static_cast<int>(m_random.bounded(std::min(count, 12))));
        return true;
    }
    static QString line(const QStringList& fields) { return fields.join(QLatin1Char('\t')); }
    // The outcome of a save: what the clerk was told.
    QString outcome(const std::function<void()>& save, QString& reason)
    {
        m_dialogs.Clear();
        try {
            save();
        } catch (const EAbort&) {
            reason = m_dialogs.Messages().isEmpty() ? QStringLiteral("aborted")
                                                    : m_dialogs.Messages().constLast().text;
            m_detalhe->Cancela();
            return QStringLiteral("refused");
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0);
            m_detalhe->Cancela();
            return QStringLiteral("refused");
        }
        if (!m_dialogs.Messages().isEmpty()) { // a refusal that ended the action silently
            reason = m_dialogs.Messages().constLast().text;
            return QStringLiteral("refused");
        }
        return QStringLiteral("saved");
    }

    QString change(TQuery& table, const QString& token, int round)
    {
        if (!pick(table))
            return insert(token, round);
        const QString code = table.FieldByName(kCode).AsString();
        if (!table.RefreshRecord())
            return line({QStringLiteral("change"), code, {}, token, QStringLiteral("gone"), {}});
        const QString old = table.FieldByName(kDescription).AsString();
        QString reason;
        const QString told = outcome(
            [&] {
                m_detalhe->Altera();
                table.FieldByName(kDescription).SetAsString(token);
                table.FieldByName(QStringLiteral("ALIQ_COFINS_NAO_CUMULATIVO"))
                    .SetAsFloat(m_random.bounded(1000) / 100.0);
                release();
                m_detalhe->Grava();
            },
            reason);
        return line({QStringLiteral("change"), code, old, token, told, reason});
    }

    QString insert(const QString& token, int round)
    {
        // One code per round, free until this round (10 to 48 in turn), written "xy" or "0xy" at
        // random: every clerk inserting in the round races for it against the others.
        const QString code = QString::number(10 + round % 39);
        const QString written = m_random.bounded(2) ? code : QStringLiteral("0") + code.right(3);
        QString reason;
        const QString told = outcome(
            [&] {
                m_detalhe->Novo();
                m_lista->MainTable->FieldByName(kCode).SetAsString(written);
                m_lista->MainTable->FieldByName(kDescription).SetAsString(token);
                release();
                m_detalhe->Grava();
            },
            reason);
        return line({QStringLiteral("insert"), written, kAbsent, token, told, reason});
    }

    QString remove(TQuery& table)
    {
        if (!pick(table))
            return line({QStringLiteral("delete"), {}, {}, {}, QStringLiteral("gone"), {}});
        const QString code = table.FieldByName(kCode).AsString();
        if (!table.RefreshRecord())
            return line({QStringLiteral("delete"), code, {}, {}, QStringLiteral("gone"), {}});
        const QString old = table.FieldByName(kDescription).AsString();
        const int before = table.RecordCount();
        m_dialogs.Clear();
        QString reason;
        release();
        try {
            m_lista->B_ExcluiClick(); // the clerk says yes to the question
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0);
        }
        if (reason.isEmpty() && table.RecordCount() == before && !m_dialogs.Messages().isEmpty())
            reason = m_dialogs.Messages().constLast().text; // the screen refused it
        const bool deleted = reason.isEmpty() && table.RecordCount() == before - 1;
        return line({QStringLiteral("delete"), code, old, kAbsent,
                     deleted ? QStringLiteral("saved") : QStringLiteral("refused"), reason});
    }

    int m_number;
    bool m_waited = false;
    QRandomGenerator m_random;
    std::unique_ptr<TDatabase> m_database;
    ui::testing::ScriptedDialogs m_dialogs; // the clerk says yes to every question
    TApplication m_app;
    TF_SituacaoTributariaPisCofins* m_lista = nullptr;
    TF_SituacaoTributariaPisCofinsDetalhe* m_detalhe = nullptr;
};

// Runs clerk `number`: one operation per line "go" on standard input, its ledger line on
// standard output.
int runClerk(int number, quint32 seed, const QString& connection, bool keyOnly)
{
    Clerk clerk(number, seed, connection, keyOnly);
    QTextStream in(stdin);
    bool stopped = false;
    clerk.barrier = [&] {
        std::printf("read\n");
        std::fflush(stdout);
        QString command;
        stopped = !in.readLineInto(&command) || command != QLatin1String("go");
    };
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        QString command;
        if (!in.readLineInto(&command) || command != QLatin1String("go"))
            break;
        const QString entry = clerk.act(round).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (stopped)
            break;
        std::printf("%s\n", entry.toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}

// ---- the driver ---------------------------------------------------------------------------

struct Entry
{
    QString op, code, old, now, told, reason;
};

struct Figures
{
    int rounds = 0, saves = 0, refusals = 0, lost = 0, ghosts = 0, duplicates = 0;
    QString engineCheck;
    qint64 milliseconds = 0;
};

// The table as stored: padded code -> (code, description).
QHash<QString, std::pair<QString, QString>> storedTable()
{
    TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SQL().Add(QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS, DESCRICAO FROM "
                                   "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
    query.Open();
    QHash<QString, std::pair<QString, QString>> rows;
    for (; !query.Eof(); query.Next())
        rows.insert(padded(query.Fields(0).AsString()),
                    {query.Fields(0).AsString(), query.Fields(1).AsString()});
    return rows;
}

Figures verify(const QList<Entry>& ledger,
               const QHash<QString, std::pair<QString, QString>>& before, const Engine& engine,
               TDatabase& database)
{
    Figures figures;
    const auto after = storedTable();
    // Each description a save started from has at most one saved successor; two are a change
    // lost to another.
    QHash<QString, int> successors;
    QSet<QString> savedTokens;
    for (const Entry& e : ledger) {
        if (e.told == QLatin1String("saved")) {
            ++figures.saves;
            if (e.old != kAbsent && ++successors[padded(e.code) + u'\t' + e.old] > 1)
                ++figures.lost;
            if (e.now != kAbsent)
                savedTokens.insert(e.now);
        } else if (e.told == QLatin1String("refused")) {
            ++figures.refusals;
        }
    }
    // A saved description that no later save replaced is in the database.
    for (const Entry& e : ledger) {
        if (e.told != QLatin1String("saved") || e.now == kAbsent)
            continue;
        if (successors.value(padded(e.code) + u'\t' + e.now) == 0 &&
            after.value(padded(e.code)).second != e.now)
            ++figures.lost;
    }
    // Whatever is stored came from the start or from a reported save; nothing refused is.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString& description = it.value().second;
        if (!savedTokens.contains(description) && before.value(it.key()).second != description)
            ++figures.ghosts;
    }
    TQuery duplicates;
    duplicates.DatabaseName = QStringLiteral("Data_Base");
    duplicates.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM (SELECT LPAD("
                                        "CODIGO_SITUACAO_PIS_COFINS, 3, 0) C FROM "
                                        "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS GROUP BY "
                                        "LPAD(CODIGO_SITUACAO_PIS_COFINS, 3, 0) HAVING "
                                        "COUNT(*) > 1)"));
    duplicates.Open();
    figures.duplicates = duplicates.Fields(0).AsInteger();
    figures.engineCheck = engine.check(database);
    return figures;
}

int runDriver(int processes, int rounds, QString connection, bool server, quint32 seed,
              bool keyOnly)
{
    QTemporaryDir dir;
    if (connection.isEmpty() && !server)
        connection = dir.filePath(QStringLiteral("erp.db"));
    const Engine engine = server ? freshServerEngine() : engineFor(connection);
    connection = engine.connection;
    engine.prepare();
    TDatabase database(QStringLiteral("Data_Base"));
    database.SetParams(
        {QStringLiteral("SERVER NAME=") + connection, QStringLiteral("USER NAME=DEMO")});
    database.Open();
    const auto before = storedTable();

    std::vector<std::unique_ptr<QProcess>> clerks;
    for (int i = 0; i < processes; ++i) {
        auto clerk = std::make_unique<QProcess>();
        clerk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("--clerk"),    QString::number(i),
                              QStringLiteral("--database"), connection,
                              QStringLiteral("--seed"),     QString::number(seed + i)};
        if (keyOnly)
            arguments << QStringLiteral("--key-only");
        clerk->start(QCoreApplication::applicationFilePath(), arguments);
        if (!clerk->waitForReadyRead(60000) || clerk->readLine().trimmed() != "ready") {
            std::fprintf(stderr, "register_stress: clerk %d did not start\n", i);
            return 2;
        }
        clerks.push_back(std::move(clerk));
    }
    QList<Entry> ledger;
    QElapsedTimer timer;
    timer.start();
    const auto nextLine = [](QProcess& clerk) {
        while (!clerk.canReadLine())
            if (!clerk.waitForReadyRead(120000))
                throw Exception(QStringLiteral("a clerk stopped answering"));
        return QString::fromUtf8(clerk.readLine()).chopped(1);
    };
    for (int round = 0; round < rounds; ++round) {
        // Every clerk reads what it is about to change, then all save at the same moment.
        for (auto& clerk : clerks)
            clerk->write("go\n");
        for (auto& clerk : clerks)
            if (nextLine(*clerk) != QLatin1String("read"))
                throw Exception(QStringLiteral("a clerk lost the round"));
        for (auto& clerk : clerks)
            clerk->write("go\n");
        for (auto& clerk : clerks) {
            const QStringList f = nextLine(*clerk).split(QLatin1Char('\t'));
            ledger.append({f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5)});
        }
    }
    const qint64 elapsed = timer.elapsed();
    for (auto& clerk : clerks) {
        clerk->closeWriteChannel();
        clerk->waitForFinished(30000);
    }
    Figures figures = verify(ledger, before, engine, database);
    figures.rounds = rounds;
    figures.milliseconds = elapsed;
    QHash<QString, int> reasons;
    for (const Entry& e : ledger)
        if (e.told == QLatin1String("refused"))
            ++reasons[e.reason.left(60)];
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        std::printf("  refused %4d: %s\n", it.value(), it.key().toUtf8().constData());
    std::printf("processes=%d rounds=%d saves=%d refusals=%d lost=%d ghosts=%d duplicates=%d "
                "check=%s ms=%lld\n",
                processes, figures.rounds, figures.saves, figures.refusals, figures.lost,
                figures.ghosts, figures.duplicates,
                figures.engineCheck.isEmpty() ? "ok" : figures.engineCheck.toUtf8().constData(),
                static_cast<long long>(figures.milliseconds));
    const bool good = figures.lost == 0 && figures.ghosts == 0 && figures.duplicates == 0 &&
                      figures.engineCheck.isEmpty() && figures.saves > 0;
    return good ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("processes"), QStringLiteral("Clerks."), QStringLiteral("n"),
          QStringLiteral("2")},
         {QStringLiteral("rounds"), QStringLiteral("Rounds."), QStringLiteral("n"),
          QStringLiteral("20")},
         {QStringLiteral("database"), QStringLiteral("Connection."), QStringLiteral("connection")},
         {QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("n"),
          QStringLiteral("1")},
         {QStringLiteral("server"),
          QStringLiteral("A fresh database on the PostgreSQL server of ERP_PG_URI.")},
         {QStringLiteral("clerk"), QStringLiteral("Run as clerk n."), QStringLiteral("n")},
         {QStringLiteral("key-only"),
          QStringLiteral("Modify and delete keyed on the code alone.")}});
    parser.process(app);
    try {
        const quint32 seed = parser.value(QStringLiteral("seed")).toUInt();
        if (parser.isSet(QStringLiteral("clerk")))
            return runClerk(parser.value(QStringLiteral("clerk")).toInt(), seed,
                            parser.value(QStringLiteral("database")),
                            parser.isSet(QStringLiteral("key-only")));
        const bool server = parser.isSet(QStringLiteral("server"));
        if (server && !servertest::Available()) {
            std::printf("register_stress: skipped: %s\n", servertest::SkipReason());
            return kSkipped;
        }
        return runDriver(parser.value(QStringLiteral("processes")).toInt(),
                         parser.value(QStringLiteral("rounds")).toInt(),
                         parser.value(QStringLiteral("database")), server, seed,
                         parser.isSet(QStringLiteral("key-only")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "register_stress: %s\n", e.what());
        return 2;
    }
}
