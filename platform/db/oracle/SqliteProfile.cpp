/*
 * Runs Oracle SQL on an SQLite connection. InstallConnection prepares the connection first; a
 * profile built on it then turns statement text into engine statements through Translate, and
 * Describe, ToEngine and FromEngine carry columns and values across the boundary. SET ROLE leaves
 * that path early: it is checked against ORA_ROLE and yields an empty translation. Translations
 * share one mutex-guarded cache that lives and dies with the catalog they were made from. Failures
 * surface as EDatabaseError with an Oracle-style message.
 */
#include "SqliteProfile.h"

#include "Catalog.h"
#include "Functions.h"
#include "OracleDate.h"
#include "Translator.h"
#include "platform/core/Exception.h"

#include <QCache>
#include <QDateTime>
#include <QRegularExpression>
#include <mutex>
#include <sqlite3.h>

namespace oracle {

// Held through a pointer to const, so the members that change during const calls are mutable. The
// mutex guards the cache alone; the translator reads data without it.
struct SqliteProfile::Catalog
{
    Catalog(sqlite3* db, int cacheCapacity) : data(db), cache(cacheCapacity) {}

    sql::CatalogData data;
    mutable std::mutex mutex;
    mutable QCache<QString, Translation> cache; // least recently used out when full
};

namespace {

constexpr int kBusyTimeoutMs = 5000;

// Call it straight after the failing call: SQLite keeps the error code and message of the latest
// call on the connection only.
[[noreturn]] void FailOn(sqlite3* db, const QString& statement)
{
    throw EDatabaseError(SqliteProfile::ErrorText(sqlite3_extended_errcode(db),
                                                  QString::fromUtf8(sqlite3_errmsg(db))),
                         statement);
}

void Exec(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        FailOn(db, sql);
}

// In-memory and temporary databases have a null or empty file name.
bool IsFileDatabase(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return file && *file;
}

// --- SET ROLE ----------------------------------------------------------------------------------

const QRegularExpression& SetRolePattern()
{
    // Group 1 takes everything after ROLE, line breaks included, because the dot matches them too.
    // The same option lets a leading block comment span lines.
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:\s|--[^\n]*(?:\n|$)|/\*.*?\*/)*SET\s+ROLE\b(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Words of a SET ROLE clause: names, "quoted" names and commas.
QStringList RoleWords(const QString& text)
{
    // Quotes stay on the words so that later steps can tell a quoted name from a plain one. For
    // example, app IDENTIFIED BY "p w", b; gives six words: app, IDENTIFIED, BY, "p w", the comma
    // and b.
    QStringList words;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace() || c == u';') {
            ++i;
        } else if (c == u',') {
            words << QStringLiteral(",");
            ++i;
        } else if (c == u'"') {
            const int end = int(text.indexOf(u'"', i + 1));
            // An unclosed quote takes the rest of the text as one word.
            const int stop = end < 0 ? int(text.size()) : end + 1;
            words << text.mid(i, stop - i);
            i = stop;
        } else {
            int k = i;
            while (k < text.size() && !text[k].isSpace() && text[k] != u',' && text[k] != u';')
                ++k;
            words << text.mid(i, k - i);
            i = k;
        }
    }
    return words;
}

QString RoleName(const QString& word)
{
    // A quoted name keeps its case. The length also covers an unclosed quote: "ab" has size 4 and
    // yields 2 characters, while "ab without its end has size 3 and also yields 2.
    if (word.startsWith(u'"'))
        return word.mid(1, word.size() - 2 + (word.endsWith(u'"') && word.size() > 1 ? 0 : 1));
    return word.toUpper();
}

QString Unquoted(const QString& word)
{
    if (word.size() >= 2 && word.startsWith(u'"') && word.endsWith(u'"'))
        return word.mid(1, word.size() - 2);
    return word;
}

// Checks the roles from left to right and throws at the first that fails; a normal return is the
// only sign of success, and nothing is stored.
void SetRole(sqlite3* db, const QString& clause, const QString& original)
{
    // The clause can hold passwords, so the exceptions carry this text instead of the original.
    const QString masked = Profile::MaskSecrets(original);
    const QStringList words = RoleWords(clause);
    auto fail = [&](const QString& message) { throw EDatabaseError(message, masked); };
    if (words.isEmpty())
        fail(QStringLiteral("ORA-00987: missing or invalid username(s)"));
    // A quoted "ALL" still has its quotes here, so it goes on as an ordinary role name.
    const QString first = words[0].toUpper();
    if (first == QLatin1String("NONE") || first == QLatin1String("ALL"))
        return;
    // Without the table the row list stays empty, and a named role ends in ORA-01924.
    const bool hasTable = sql::TableExists(db, "ORA_ROLE");
    int i = 0;
    while (i < words.size()) {
        const QString role = RoleName(words[i++]);
        std::optional<QString> password;
        if (i < words.size() &&
            words[i].compare(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive) == 0) {
            if (i + 1 >= words.size() ||
                words[i + 1].compare(QLatin1String("BY"), Qt::CaseInsensitive) != 0 ||
                i + 2 >= words.size())
                fail(QStringLiteral("ORA-01979: missing or invalid password for role '%1'")
                         .arg(role));
            password = Unquoted(words[i + 2]);
            i += 3;
        }
        // The separator is checked before the role is looked up, so two names without a comma give
        // ORA-00933 even when the first role is unknown.
        if (i < words.size()) {
            if (words[i] != QLatin1String(","))
                fail(QStringLiteral("ORA-00933: SQL command not properly ended"));
            ++i;
        }
        const auto rows =
            hasTable
                ? sql::QueryRows(db,
                                 QStringLiteral("SELECT SALT, PASSWORD_HASH FROM main.ORA_ROLE "
                                                "WHERE ROLE = ?"),
                                 {role})
                : QList<QStringList>{};
        if (rows.isEmpty())
            fail(QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role));
        // The stored hash is hex text, hence the comparison that ignores case. The salt goes in
        // front of the password before hashing, and a role named without a password is refused.
        const QString expected = rows[0][1].trimmed();
        const QString actual = password ? functions::HashHex((rows[0][0] + *password).toUtf8(),
                                                             QStringLiteral("SHA256"))
                                        : QString();
        if (!password || expected.compare(actual, Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
    }
}

} // namespace

// --- connection
// -------------------------------------------------------------------------------------

void SqliteProfile::InstallConnection(sqlite3* db)
{
    // Functions and the DUAL view come before the logon statements, which may use both.
    functions::Register(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A double-quoted name is always a name, never a string as SQLite would guess.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // SQLite leaves foreign keys off by default, and the setting belongs to the connection, so
    // each new one needs it.
    Exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    Exec(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    if (IsFileDatabase(db) && sqlite3_db_readonly(db, "main") == 0) {
        // Fails harmlessly on a file another connection holds in a transaction.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    }
    // A temporary view belongs to this connection and is not written to the database file.
    Exec(db, QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY"));
    if (!sql::TableExists(db, "ORA_LOGON"))
        return;
    // The rows are read in full before the first one runs. A failing statement throws and leaves
    // the later ones unrun.
    const auto rows =
        sql::QueryRows(db, QStringLiteral("SELECT STATEMENT FROM main.ORA_LOGON ORDER BY SEQ"), {});
    for (const QStringList& row : rows)
        if (!row[0].trimmed().isEmpty())
            Exec(db, row[0]);
}

SqliteProfile::SqliteProfile(sqlite3* db, int cacheCapacity)
    : m_catalog(std::make_shared<Catalog>(db, cacheCapacity)), m_cacheCapacity(cacheCapacity)
{
}

// The new catalog is complete before it replaces the old one, so a throw while reading leaves the
// old one in use.
void SqliteProfile::Reload()
{
    m_catalog = std::make_shared<Catalog>(m_catalog->data.Db(), m_cacheCapacity);
}

bool SqliteProfile::IsCached(const QString& oracleSql) const
{
    std::lock_guard lock(m_catalog->mutex);
    return m_catalog->cache.contains(oracleSql);
}

namespace {

// Whether the first word (after blanks and comments) may be SET; cheaper than the pattern.
bool MayBeSet(const QString& text)
{
    // May let through too much, such as SETTINGS, since the pattern decides afterwards. An
    // unclosed comment means no first word, hence false.
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i + 1 < n && text[i] == u'-' && text[i + 1] == u'-') {
            i = text.indexOf(u'\n', i);
            if (i < 0)
                return false;
        } else if (i + 1 < n && text[i] == u'/' && text[i + 1] == u'*') {
            i = text.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                return false;
            i += 2;
        } else {
            break;
        }
    }
    return QStringView(text).mid(i, 3).compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0;
}

} // namespace

// SET ROLE is handled before the cache and never stored, so its passwords are checked on every
// call. Other text is looked up exactly as written: a different space or letter case makes a
// separate entry.
Translation SqliteProfile::Translate(const QString& oracleSql) const
{
    if (MayBeSet(oracleSql)) {
        const auto role = SetRolePattern().match(oracleSql);
        if (role.hasMatch()) {
            SetRole(m_catalog->data.Db(), role.captured(1), oracleSql);
            return {};
        }
    }
    {
        // The copy is made under the lock because another insert could delete the cached object.
        // The lock is then released during translation, so two threads may translate the same
        // text; the later insert replaces the earlier.
        std::lock_guard lock(m_catalog->mutex);
        if (const Translation* cached = m_catalog->cache.object(oracleSql))
            return *cached;
    }
    sql::Translator translator(m_catalog->data);
    Translation result = translator.Translate(oracleSql);
    std::lock_guard lock(m_catalog->mutex);
    // The cache owns its object and may delete it at once if the capacity is below 1, so it gets a
    // copy.
    m_catalog->cache.insert(oracleSql, new Translation(result));
    return result;
}

// --- result columns -----------------------------------------------------------------------------

ColumnInfo SqliteProfile::Describe(sqlite3_stmt* stmt, int column, const Statement& statement) const
{
    // Names from the translation count only when they match the engine's column count. Otherwise a
    // plain name such as total becomes TOTAL, while count(*) stays as it is. The type comes from
    // the first source that knows it: declaration, translation, current row, then Text.
    ColumnInfo info;
    const int count = sqlite3_column_count(stmt);
    if (statement.columnNames.size() == count && column < count) {
        info.name = statement.columnNames[column];
    } else {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, column));
        info.name = plain.match(name).hasMatch() ? name.toUpper() : name;
    }
    // Null for expressions, which have no declared type.
    const char* decl = sqlite3_column_decltype(stmt, column);
    if (const auto declared = sql::TypeOfDeclared(decl ? QString::fromUtf8(decl) : QString())) {
        info.type = *declared;
        return info;
    }
    const bool aligned = statement.columnTypes.size() == count;
    // A list of known flags whose size differs from the column count is ignored, and the
    // translated type is then taken as known.
    if (aligned && column < statement.columnTypes.size() &&
        (statement.columnTypeKnown.size() != count || statement.columnTypeKnown[column])) {
        info.type = statement.columnTypes[column];
        return info;
    }
    // The count is 0 when no row is current, so before the first step the type falls to Text. A
    // null value does the same through the default case.
    if (sqlite3_data_count(stmt) > column) {
        switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            info.type = ColumnType::Number;
            return info;
        case SQLITE_BLOB:
            info.type = ColumnType::Blob;
            return info;
        case SQLITE_TEXT: {
            // The text is fetched before its length, so that the byte count refers to the UTF-8
            // form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const QString value = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
            info.type = value.size() == 19 && date::ParseEngineText(value) ? ColumnType::DateTime
                                                                           : ColumnType::Text;
            return info;
        }
        default:
            break;
        }
    }
    info.type = ColumnType::Text;
    return info;
}

// --- values
// ---------------------------------------------------------------------------------------

QVariant SqliteProfile::ToEngine(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        // In Qt 6 a variant holding a null QString is not itself null, so this test catches null
        // strings as well as empty ones.
        return static_cast<const QString*>(value.constData())->isEmpty() ? QVariant() : value;
    case QMetaType::QChar:
        return QString(value.toChar());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(date::ToEngineText(dt)) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(date::ToEngineText(date::Calendar(d))) : QVariant();
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

// Converts only where the value's form differs from the column type; what cannot be read as that
// type is returned unchanged.
QVariant SqliteProfile::FromEngine(const QVariant& value, ColumnType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.typeId();
    const bool isText = id == QMetaType::QString;
    switch (type) {
    case ColumnType::DateTime:
        if (isText) {
            if (const auto dt = date::ParseEngineText(value.toString().trimmed()))
                return *dt;
        }
        if (id == QMetaType::QDate)
            return date::Calendar(value.toDate());
        return value;
    case ColumnType::Number:
        if (isText) {
            bool ok = false;
            const QString s = value.toString().trimmed();
            // Whole numbers are tried first to keep all their digits: 9007199254740993 would
            // become 9007199254740992 as a double. Text such as 12.50 fails here and becomes 12.5
            // below.
            const qlonglong i = s.toLongLong(&ok);
            if (ok)
                return i;
            const double d = s.toDouble(&ok);
            if (ok)
                return d;
        }
        return value;
    case ColumnType::Text:
        if (id == QMetaType::Double)
            return functions::NumberText(value.toDouble());
        if (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::ULongLong)
            return value.toString();
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value;
    case ColumnType::Blob:
        if (isText)
            return value.toString().toUtf8();
        return value;
    }
    return value;
}

} // namespace oracle
