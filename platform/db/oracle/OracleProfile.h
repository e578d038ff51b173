#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The Oracle profile: makes the module's Oracle SQL run on another engine. One target per engine
// implements Profile (SqliteProfile.h for the embedded file, PgProfile.h for the server).
namespace oracle {

enum class ColumnType
{
    Text,
    Number,
    DateTime,
    Blob
};

// One engine statement produced from the Oracle text.
struct Statement
{
    QString sql;                   // engine text with positional '?' placeholders
    QStringList params;            // upper-case Oracle parameter name of each placeholder, in order
    QList<ColumnType> columnTypes; // select: inferred type of each result column (may be empty)
    // Select, when the whole select list could be followed: the Oracle name of each result column,
    // and whether its entry in columnTypes was inferred (false: Describe looks at the value).
    QStringList columnNames;
    QList<bool> columnTypeKnown;
};

// SET ROLE ... IDENTIFIED BY ...: a target whose engine checks the role itself hands it over;
// the role and password are never sent as statement text that could fail (a failed statement
// may reach the engine's log).
struct RoleCheck
{
    QString role;
    QString password;
};

struct Translation
{
    QList<Statement> statements;   // an anonymous block may give several, run in order
    bool returnsRows = false;      // a query (select)
    std::optional<RoleCheck> role; // the role the caller has the engine check, when one
};

struct ColumnInfo
{
    QString name; // as Oracle describes it: unquoted names upper case, quoted ones as written
    ColumnType type = ColumnType::Text;
};

// What an engine reported on a failed statement.
struct EngineFailure
{
    QString code;      // as the engine's driver gives it: SQLite's extended result code in
                       // decimal, PostgreSQL's SQLSTATE
    QString message;   // the engine's own text
    QString statement; // the engine statement that failed, when known
};

// One engine's target of the profile.
class Profile
{
public:
    virtual ~Profile() = default;

    // Translates one Oracle statement; raises EDatabaseError (Oracle-style text) naming the
    // construct when outside the supported subset.
    virtual Translation Translate(const QString& oracleSql) const = 0;
    // Whether the translation of that text is kept, so Translate gives it without work.
    virtual bool IsCached(const QString& oracleSql) const = 0;

    // Oracle-style text for an engine failure ("ORA-00001: unique constraint (...) violated").
    virtual QString ErrorText(const EngineFailure& failure) const = 0;

    // The statement text with secrets masked (the password of SET ROLE ... IDENTIFIED BY), fit
    // for logs and for EDatabaseError::Statement().
    static QString MaskSecrets(const QString& oracleSql);

protected:
    Profile() = default;
    Profile(const Profile&) = default;
    Profile& operator=(const Profile&) = default;
};

} // namespace oracle
