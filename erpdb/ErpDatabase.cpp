/*
 * Builds the ERP's SQLite database file, recognises an existing one, and changes its role
 * password, accounting-failure settings and user rights. EnsureDatabase creates the file when it
 * is absent and otherwise checks its schema version and catalog table. Creation runs the embedded
 * SQL scripts and the seeding functions in one transaction on a temporary file, then renames that
 * file into place. Connection owns the SQLite handle and Statement owns a prepared statement on
 * it, so a Statement has to be destroyed before its Connection. Errors from SQLite are turned into
 * EDatabaseError, with their text mostly built by Reason. The setters that take a path open a
 * connection of their own, while those that take a handle work on the caller's connection.
 */
#include "erpdb/ErpDatabase.h"

#include "platform/core/Exception.h"
#include "platform/db/oracle/Functions.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

// Resources of a static library are registered explicitly; Q_INIT_RESOURCE must stand outside
// any namespace.
static void InitErpdbResources()
{
    // Without this reference the linker may drop the resource object from the static library, and
    // the ":/erpdb/" paths would not be found at run time.
    Q_INIT_RESOURCE(erpdb);
}

namespace erpdb {
namespace {

// Marks a file as an ERP database of this schema.
constexpr int kSchemaVersion = 1;
// How long a statement waits for a lock held by another connection before it fails with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

// SQLite's text. A write that failed while the process has a file size limit (ulimit -f) says
// so: the limit is the likely cause, and SQLite does not always keep the system's reason.
QString Reason(sqlite3* db, const char* text)
{
    // A null `text` means the caller has no message of its own, so the last error of the
    // connection is used. It is copied at once because SQLite may overwrite its buffer on the next
    // call.
    QString reason = QString::fromUtf8(text ? text : sqlite3_errmsg(db));
    // Connections report extended codes, which keep the primary code in the low byte:
    // SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10, SQLITE_IOERR. Without the mask the
    // comparison below would miss such variants.
    const int primary = sqlite3_errcode(db) & 0xff;
    rlimit limit{};
    if ((primary == SQLITE_IOERR || primary == SQLITE_FULL) &&
        ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        reason += QStringLiteral(" (the file size limit of %1 bytes may have been reached)")
                      .arg(static_cast<qulonglong>(limit.rlim_cur));
    return reason;
}

// Must be called straight after the failing SQLite call, since the message and code are read from
// the connection's last error.
[[noreturn]] void Fail(const QString& what, sqlite3* db)
{
    throw EDatabaseError(what + QStringLiteral(": ") + Reason(db, nullptr));
}

// Owns one SQLite handle, closed on destruction. Copying is disabled because two owners would
// close the same handle twice.
class Connection
{
public:
    // `shownPath` names the file in error texts (the target of a file being built).
    Connection(const QString& path, int flags, const QString& shownPath = {})
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite can return a handle even when opening fails, and that handle holds the
            // detailed message; only without one is the generic text for the code used. The
            // message is copied before the close that frees it. The close has to happen here
            // because the destructor does not run when a constructor throws.
            const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                        : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw EDatabaseError(QStringLiteral("Cannot open the ERP database %1: %2")
                                     .arg(shownPath.isEmpty() ? path : shownPath, reason));
        }
        // Makes result codes carry the detailed cause; Reason masks them back to the primary code.
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        // The unique key on the padded code is an index on LPAD: every connection that writes
        // the table evaluates it, with the same function as the Oracle profile's.
        oracle::functions::Register(m_db);
    }
    // sqlite3_close refuses to close while prepared statements remain, so declare each Statement
    // after its Connection: locals are destroyed in reverse order.
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Runs SQL text that may hold several statements, stopping at the first that fails. It takes no
// parameters and discards rows, so statements with values to bind go through Statement instead.
// `what` becomes the start of the error text.
void Exec(sqlite3* db, const QByteArray& sql, const QString& what)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString reason = Reason(db, error);
        // The message was allocated by SQLite and belongs to the caller; Reason has already copied
        // it, so it can be freed before the throw.
        sqlite3_free(error);
        throw EDatabaseError(what + QStringLiteral(": ") + reason);
    }
}

// A prepared statement with positional binding (1-based, in the order of the Bind calls).
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("Cannot prepare an ERP database statement"), db);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the next placeholder and returns the statement so that calls can be chained. The C++
    // type of the value picks the SQLite type, and types not listed are stored as text. An invalid
    // or null variant becomes NULL, but an empty string is bound as empty text, so callers that
    // want NULL pass QVariant().
    Statement& Bind(const QVariant& value)
    {
        const int index = ++m_next;
        int rc = SQLITE_OK;
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                // The bytes live only until the end of this case, so SQLITE_TRANSIENT makes SQLite
                // take its own copy. BindText relies on the same.
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), bytes.size(),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime:
                // The same layout as SQLite's DATETIME() gives, so stored values sort and compare
                // as text. Milliseconds are dropped.
                rc = BindText(index, value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"));
                break;
            default:
                rc = BindText(index, value.toString());
                break;
            }
        }
        if (rc != SQLITE_OK)
            Fail(QStringLiteral("Cannot bind a value"), m_db);
        return *this;
    }

    // Executes a statement that returns no rows; a row counts as a failure because only
    // SQLITE_DONE is accepted. Afterwards the statement is ready for another round of Bind calls,
    // which is how the seeding loops reuse one INSERT.
    void Run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            Fail(QStringLiteral("ERP database statement failed"), m_db);
        // SQLite rejects new bindings on a statement that has been stepped but not reset. Clearing
        // the old ones makes a placeholder left out of the next round NULL rather than the
        // previous row's value, and m_next restarts at the first placeholder.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_next = 0;
    }

    // Steps once; true when a row is available.
    bool Next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(QStringLiteral("ERP database query failed"), m_db);
        return false;
    }

    sqlite3_stmt* get() const { return m_stmt; }

private:
    int BindText(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text64(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }

    // Not owned; used for error texts.
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // Index of the last bound placeholder, 0 when none is bound. Bind increments it first because
    // SQLite counts placeholders from 1.
    int m_next = 0;
};

// Runs `work` inside a savepoint: committed when it returns, rolled back when it throws.
template <typename Work> void InSavepoint(sqlite3* db, Work&& work)
{
    // Unlike BEGIN, a savepoint also works inside a transaction the caller already has open.
    // There, RELEASE only merges the changes into the outer transaction, and the caller's commit
    // decides; with no outer transaction, RELEASE commits.
    Exec(db, "SAVEPOINT erpdb", QStringLiteral("Cannot start a transaction"));
    try {
        work();
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow to
        // end it. The result is ignored so that the original exception reaches the caller.
        sqlite3_exec(db, "ROLLBACK TO erpdb; RELEASE erpdb", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(db, "RELEASE erpdb", QStringLiteral("Cannot commit"));
}

// Reads an embedded file whole. Registering the resources here means no caller has to do it first.
QByteArray Resource(const QString& name)
{
    InitErpdbResources();
    QFile file(QStringLiteral(":/erpdb/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Missing ERP database resource %1").arg(name));
    return file.readAll();
}

// Hashes the UTF-8 form of the text and gives 64 uppercase hex digits. Code that checks a password
// has to match this encoding and letter case.
QString Sha256Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

// Gives two hex digits per byte, so RandomHex(4) is 8 characters long and RandomHex(16) is 32. The
// bytes come from the system's random source.
QString RandomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (char& c : data)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(data.toHex().toUpper());
}

// Stores a fresh salt and the hash of salt followed by password, never the password itself. The
// salt is hashed as its hex text, not as the 16 raw bytes, and a checker must join them in the
// same order.
void StoreRolePassword(sqlite3* db, const QString& password)
{
    if (password.isEmpty())
        throw EDatabaseError(QStringLiteral("The role password must not be empty"));
    const QString salt = RandomHex(16);
    Statement(db, "INSERT OR REPLACE INTO ORA_ROLE(ROLE, SALT, PASSWORD_HASH) VALUES (?, ?, ?)")
        .Bind(QString::fromLatin1(kRoleName))
        .Bind(salt)
        .Bind(Sha256Hex(salt + password))
        .Run();
}

// The demo company's logo: a small 24-bit bitmap drawn pixel by pixel (no fonts needed).
QByteArray DemoLogo()
{
    constexpr int width = 96;
    constexpr int height = 48;
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Navy-to-teal gradient with a white ring and an orange bar.
            QColor colour(10, 36 + y * 2, 106 + x);
            // Distances are compared squared, which avoids a root. The ring is centred on (24, 24)
            // with radii 14 to 18: at x = 40, y = 24, r2 is 256, between 196 and 324, so the pixel
            // is white. The ring ends at x = 42 and the bar starts at 48, so they do not overlap.
            // The gradient peaks at green 130 and blue 201; a larger image must keep both within
            // 255.
            const int dx = x - 24;
            const int dy = y - 24;
            const int r2 = dx * dx + dy * dy;
            if (r2 >= 14 * 14 && r2 <= 18 * 18)
                colour = Qt::white;
            else if (x >= 48 && x < 90 && y >= 20 && y < 28)
                colour = QColor(240, 140, 20);
            image.setPixelColor(x, y, colour);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw EDatabaseError(QStringLiteral("Cannot encode the demo logo"));
    return bytes;
}

// Adds two companies through one reused INSERT. The Bind calls must follow the column list
// exactly, 18 values per row, as nothing checks their meaning; DATA_CADASTRO is filled by SQLite's
// local clock. The second company has no e-mail or logo and differs from the first in its FECP
// flags, so both variants are present.
void SeedCompanies(sqlite3* db)
{
    Statement insert(db, "INSERT INTO VALMO_FIS_EMPRESA(CODIGO_EMPRESA, RAZAO_SOCIAL, "
                         "NOME_FANTASIA, CNPJ, INSCRICAO_ESTADUAL, LOGRADOURO, NUMERO, BAIRRO, "
                         "MUNICIPIO, UF, CEP, TELEFONE, EMAIL, LOGOTIPO, DEDUZ_ICMS_PIS, "
                         "DEDUZ_ICMS_COFINS, DEDUZ_FECP_BASE_PIS, DEDUZ_FECP_BASE_COFINS, "
                         "DATA_CADASTRO) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                         "DATETIME('now', 'localtime'))");
    insert.Bind(1)
        .Bind(QStringLiteral("Comércio de Peças Ação Ltda"))
        .Bind(QStringLiteral("Peças Ação"))
        .Bind(QStringLiteral("11222333000181"))
        .Bind(QStringLiteral("110042490114"))
        .Bind(QStringLiteral("Avenida São João"))
        .Bind(QStringLiteral("1500"))
        .Bind(QStringLiteral("Centro"))
        .Bind(QStringLiteral("São Paulo"))
        .Bind(QStringLiteral("SP"))
        .Bind(QStringLiteral("01035100"))
        .Bind(QStringLiteral("1132220000"))
        .Bind(QStringLiteral("fiscal@pecasacao.com.br"))
        .Bind(DemoLogo())
        .Bind(1)
        .Bind(1)
        .Bind(0)
        .Bind(0)
        .Run();
    insert.Bind(2)
        .Bind(QStringLiteral("Indústria e Transportes Guaíba S.A."))
        .Bind(QStringLiteral("Guaíba"))
        .Bind(QStringLiteral("44555666000172"))
        .Bind(QStringLiteral("0960123456"))
        .Bind(QStringLiteral("Rua Voluntários da Pátria"))
        .Bind(QStringLiteral("820"))
        .Bind(QStringLiteral("Floresta"))
        .Bind(QStringLiteral("Porto Alegre"))
        .Bind(QStringLiteral("RS"))
        .Bind(QStringLiteral("90230010"))
        .Bind(QStringLiteral("5133330000"))
        .Bind(QVariant())
        .Bind(QVariant())
        .Bind(1)
        .Bind(1)
        .Bind(1)
        .Bind(1)
        .Run();
}

// The official CST PIS/COFINS table: codigo;descricao;operacao;codigo_tipo_tributacao;
// vincular_receita_tr;vincular_receita_nt;vincular_receita_ex;codigo_reversa; and the four rates.
// Empty fields are nulls; the flags the file does not carry are 0.
void SeedTaxSituations(sqlite3* db)
{
    const QStringList lines = QString::fromUtf8(Resource(QStringLiteral("data/cst_pis_cofins.csv")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Statement insert(db, "INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS("
                         "CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                         "OPERACAO, TRIBUTADO_ALIQUOTA_ZERO, VINCULAR_RECEITA_TR, "
                         "VINCULAR_RECEITA_NT, VINCULAR_RECEITA_EX, "
                         "CODIGO_SIT_PIS_COFINS_REVERSA, PERMITE_PESSOA_FISICA, "
                         "INCIDE_CUSTO_MEDIO, ALIQ_PIS_NAO_CUMULATIVO, "
                         "ALIQ_COFINS_NAO_CUMULATIVO, ALIQ_PIS_CUMULATIVO, "
                         "ALIQ_COFINS_CUMULATIVO, POSSUI_EXCECAO_BASE_PIS_COFINS, "
                         "DEDUZ_ICMS_BASE_PIS, DEDUZ_ICMS_BASE_COFINS, DEDUZ_FECP_BASE_PIS, "
                         "DEDUZ_FECP_BASE_COFINS) "
                         "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 0, 0, 0, 0, 0)");
    // Codes stay text so that a leading zero survives: "01" is not turned into 1.
    const auto text = [](const QString& field) {
        const QString trimmed = field.trimmed();
        return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
    };
    const auto number = [](const QString& field, int lineNo) {
        const QString trimmed = field.trimmed();
        if (trimmed.isEmpty())
            return QVariant();
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Bad number '%1' in the CST table, line %2")
                                     .arg(trimmed)
                                     .arg(lineNo));
        return QVariant(value);
    };
    for (int i = 1; i < lines.size(); ++i) { // line 0 is the header
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char(';'));
        // Splitting knows no quoting, so a semicolon inside a description would produce a 13th
        // field. Stopping here keeps shifted values out of the table.
        if (f.size() != 12)
            throw EDatabaseError(
                QStringLiteral("The CST table has %1 fields on line %2, expected 12")
                    .arg(f.size())
                    .arg(i + 1));
        // The order follows the INSERT's columns, not the file: CODIGO_TIPO_TRIBUTACAO (f[3])
        // comes before OPERACAO (f[2]). The eight flags the file lacks are literal zeros in the
        // SQL and take no Bind.
        insert.Bind(text(f[0]))
            .Bind(text(f[1]))
            .Bind(number(f[3], i + 1))
            .Bind(text(f[2]))
            .Bind(number(f[4], i + 1))
            .Bind(number(f[5], i + 1))
            .Bind(number(f[6], i + 1))
            .Bind(text(f[7]))
            .Bind(number(f[8], i + 1))
            .Bind(number(f[9], i + 1))
            .Bind(number(f[10], i + 1))
            .Bind(number(f[11], i + 1))
            .Run();
    }
}

// Creates the empty file that SQLite then fills, readable and writable by its owner only. SQLite
// gives its -journal, -wal and -shm files the same mode as the database file.
void CreateOwnerOnlyFile(const QString& path, const QString& shownPath)
{
    // O_EXCL makes the call fail if the name is already taken, even by a symbolic link, so an
    // existing file is not reused. Mode 0600 applies from the moment of creation, leaving no time
    // in which others could open the file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EDatabaseError(QStringLiteral("Cannot create the ERP database %1: %2")
                                 .arg(shownPath, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
}

// The empty suffix stands for the database file itself. Files that do not exist are skipped
// quietly, since the results of the removals are ignored.
void RemoveDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// True when the file carries the expected schema version and has the ORA_CATALOG table. An empty
// file is a valid SQLite database with version 0 and gives false. A file that is not SQLite at all
// makes the query fail to prepare, so it ends in an exception rather than false.
bool IsErpDatabase(const QString& path)
{
    Connection connection(path, SQLITE_OPEN_READONLY);
    Statement query(connection.get(), "SELECT (SELECT user_version FROM pragma_user_version), "
                                      "EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                      "AND name = 'ORA_CATALOG')");
    if (!query.Next())
        return false;
    return sqlite3_column_int(query.get(), 0) == kSchemaVersion &&
           sqlite3_column_int(query.get(), 1) == 1;
}

// Opens without SQLITE_OPEN_CREATE, so a mistyped path gives an error instead of a new empty
// database. It does not check that the file is an ERP database.
std::unique_ptr<Connection> OpenExisting(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("The ERP database %1 does not exist").arg(path));
    return std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE);
}

} // namespace

QString GenerateRolePassword()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Leaves out the terminating zero of the string: 26 letters and 10 digits make 36, and
    // bounded(36) yields the indexes 0 to 35.
    constexpr int size = sizeof(alphabet) - 1;
    QString password;
    password.reserve(kRolePasswordLength);
    for (int i = 0; i < kRolePasswordLength; ++i)
        password.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]));
    return password;
}

// Returns the generated role password. Only its salted hash goes into the file, so a caller that
// drops the result cannot read it back and has to set a new one with SetRolePassword.
QString CreateDatabase(const QString& path)
{
    if (path.isEmpty())
        throw EDatabaseError(QStringLiteral("No path given for the ERP database"));
    if (QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("Cannot create the ERP database %1: the file already "
                                            "exists")
                                 .arg(path));

    // Built under a temporary name beside the target and renamed at the end, so a failure never
    // leaves a half-made database at `path`.
    const QString building = path + QStringLiteral(".creating-") + RandomHex(4);
    const QString password = GenerateRolePassword();
    try {
        CreateOwnerOnlyFile(building, path);
        {
            // The inner block closes the connection before the rename. Closing the last connection
            // folds the write-ahead log into the database and removes the -wal and -shm files, so
            // a single file has to be moved.
            Connection connection(building, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path);
            sqlite3* db = connection.get();
            // Schema, catalog, seed data and version mark share one transaction. The scripts
            // therefore must not contain a BEGIN or COMMIT of their own: SQLite rejects a nested
            // BEGIN, and a COMMIT would end this transaction early.
            Exec(db, "BEGIN", QStringLiteral("Cannot start the creation"));
            Exec(db, Resource(QStringLiteral("sql/schema.sql")),
                 QStringLiteral("Cannot create the ERP schema"));
            Exec(db, Resource(QStringLiteral("sql/catalog.sql")),
                 QStringLiteral("Cannot write the ERP catalog"));
            Exec(db, Resource(QStringLiteral("sql/seed.sql")),
                 QStringLiteral("Cannot write the ERP seed data"));
            SeedCompanies(db);
            SeedTaxSituations(db);
            StoreRolePassword(db, password);
            Exec(db, QByteArray("PRAGMA user_version = ") + QByteArray::number(kSchemaVersion),
                 QStringLiteral("Cannot mark the schema version"));
            Exec(db, "COMMIT", QStringLiteral("Cannot commit the new ERP database"));
            // SQLite cannot switch to WAL inside a transaction, so this follows the COMMIT. The
            // mode is recorded in the file and applies to later connections too.
            Exec(db, "PRAGMA journal_mode = WAL", QStringLiteral("Cannot switch to WAL"));
        }
        // QFile::rename does not overwrite, so a file that appeared at `path` after the check
        // above is kept and the creation fails.
        if (!QFile::rename(building, path))
            throw EDatabaseError(
                QStringLiteral("Cannot create the ERP database %1: the file cannot be placed "
                               "there (it may exist already)")
                    .arg(path));
    } catch (...) {
        RemoveDatabaseFiles(building);
        throw;
    }
    return password;
}

// Returns true when it created the database and false when a valid one was already there.
// `newRolePassword` may be null and is written only on creation.
bool EnsureDatabase(const QString& path, QString* newRolePassword)
{
    if (!QFileInfo::exists(path)) {
        // Creates missing parent folders. An empty path skips this step and is rejected by
        // CreateDatabase with a clear message.
        if (!path.isEmpty())
            QDir().mkpath(QFileInfo(path).absolutePath());
        const QString password = CreateDatabase(path);
        if (newRolePassword)
            *newRolePassword = password;
        return true;
    }
    if (!IsErpDatabase(path))
        throw EDatabaseError(
            QStringLiteral("The file %1 exists but is not an ERP database").arg(path));
    return false;
}

void SetRolePassword(const QString& path, const QString& password)
{
    const auto connection = OpenExisting(path);
    InSavepoint(connection->get(), [&] { StoreRolePassword(connection->get(), password); });
}

// Sets the failure switch and replaces the whole list of inconsistencies, so an empty list clears
// the earlier ones even when `fail` is true. The savepoint makes the three steps one change: if an
// insert fails, the old switch and list come back. The row with ID 1 must already exist, because
// an UPDATE that matches nothing raises no error.
void SetAccountingFailure(sqlite3* db, bool fail,
                          const QList<AccountingInconsistency>& inconsistencies)
{
    InSavepoint(db, [&] {
        Statement(db, "UPDATE VALMO_FIS_CTB_ONLINE_CONFIG SET FALHAR = ? WHERE ID = 1")
            .Bind(fail ? 1 : 0)
            .Run();
        Statement(db, "DELETE FROM VALMO_FIS_CTB_ONLINE_INCONSISTENCIA").Run();
        Statement insert(db, "INSERT INTO VALMO_FIS_CTB_ONLINE_INCONSISTENCIA(CODIGO_EMPRESA, "
                             "DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
        for (const AccountingInconsistency& item : inconsistencies) {
            // Unset optional values are turned into NULL here, since Bind would store an empty
            // string as text.
            insert.Bind(item.codigoEmpresa)
                .Bind(item.data.isValid() ? QVariant(item.data) : QVariant())
                .Bind(item.chave)
                .Bind(item.especie.isEmpty() ? QVariant() : QVariant(item.especie))
                .Bind(item.documento.isEmpty() ? QVariant() : QVariant(item.documento))
                .Bind(item.descricaoErro.isEmpty() ? QVariant() : QVariant(item.descricaoErro))
                .Run();
        }
    });
}

void SetAccountingFailure(const QString& path, bool fail,
                          const QList<AccountingInconsistency>& inconsistencies)
{
    const auto connection = OpenExisting(path);
    SetAccountingFailure(connection->get(), fail, inconsistencies);
}

// Records what the user may not do: a true flag denies the action. All three flags are written
// together, so a caller changing one must pass the current values of the others. The name is
// trimmed and uppercased, so " maria " is stored as "MARIA" and lookups must use that form. A
// single statement is atomic by itself and needs no savepoint.
void SetUserRights(sqlite3* db, const QString& user, bool noInsert, bool noUpdate, bool noDelete)
{
    if (user.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No user given for the rights"));
    Statement(db, "INSERT OR REPLACE INTO VALMO_USUARIO_DIREITO(USUARIO, NO_INSERT, NO_UPDATE, "
                  "NO_DELETE) VALUES (?, ?, ?, ?)")
        .Bind(user.trimmed().toUpper())
        .Bind(noInsert ? 1 : 0)
        .Bind(noUpdate ? 1 : 0)
        .Bind(noDelete ? 1 : 0)
        .Run();
}

void SetUserRights(const QString& path, const QString& user, bool noInsert, bool noUpdate,
                   bool noDelete)
{
    const auto connection = OpenExisting(path);
    SetUserRights(connection->get(), user, noInsert, noUpdate, noDelete);
}

} // namespace erpdb
