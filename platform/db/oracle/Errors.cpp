/*
 * Turns a failure of the SQLite engine, given as its extended result code and message, into the
 * text Oracle gives for the same kind of failure. The ErrorText overloads all end in ErrorTextOf,
 * which decides by the code first and falls back on the wording of the message where the code says
 * too little. For unique and not-null failures the table named in the message is looked up through
 * OracleTableName, so names registered beforehand appear in the text. The statement, where the
 * caller has one, serves only to tell the two sides of a foreign key failure apart.
 */
#include "Catalog.h"
#include "SqliteProfile.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace oracle {

namespace {

// "T.C" of an engine message as Oracle names it: owner, table, column.
struct Target
{
    QString owner;
    QString table;
    QString column;
};

Target TargetOf(const QString& tableDotColumn)
{
    // The last dot separates the column, so "main.t.c" gives the table "main.t" and the column
    // "C". The table keeps its case here because it is the key of the lookup below.
    const QString table = tableDotColumn.section(u'.', 0, -2).trimmed();
    const QString column = tableDotColumn.section(u'.', -1).trimmed().toUpper();
    if (const auto name = sql::OracleTableName(table))
        return {name->first, name->second, column};
    // A table without a registered name is shown under the owner MAIN with its last name part in
    // upper case: "main.t.c" gives MAIN, T, C.
    return {QStringLiteral("MAIN"), table.section(u'.', -1).toUpper(), column};
}

QString AfterColon(const QString& message)
{
    // Only the first colon divides the message, so later colons stay in the detail.
    const qsizetype colon = message.indexOf(u':');
    return colon < 0 ? QString() : message.mid(colon + 1).trimmed();
}

QString QuotedParts(const QString& dotted)
{
    // Each part gets its own quotes, as Oracle prints identifiers: T.COL becomes "T"."COL".
    QStringList parts;
    for (const QString& p : dotted.split(u'.'))
        parts << u'"' + p.trimmed() + u'"';
    return parts.join(u'.');
}

QString UniqueText(int code, const QString& message)
{
    // "UNIQUE constraint failed: T.A, T.B" or "... index 'NAME'"
    const QString detail = AfterColon(message);
    // The index form carries no column names, so it must be recognised before the detail is split
    // at commas.
    static const QRegularExpression indexName(QStringLiteral("index '([^']+)'"));
    const auto m = indexName.match(detail);
    if (m.hasMatch())
        return QStringLiteral("ORA-00001: unique constraint (MAIN.%1) violated")
            .arg(m.captured(1).toUpper());
    const QStringList columns = detail.split(u',', Qt::SkipEmptyParts);
    // The columns of one constraint belong to one table, so the first is enough to find it.
    // value(0) yields an empty string when the message had no detail, where an index would be out
    // of range.
    const Target t = TargetOf(columns.value(0));
    QString name;
    // The message does not carry a constraint name, so one is built from the table and columns:
    // "T.A, T.B" gives UK_T_A_B, and a primary key of T gives PK_T.
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY) {
        name = QStringLiteral("PK_") + t.table;
    } else {
        QStringList cols;
        for (const QString& c : columns)
            cols << c.section(u'.', -1).trimmed().toUpper();
        name = QStringLiteral("UK_") + t.table + u'_' + cols.join(u'_');
    }
    return QStringLiteral("ORA-00001: unique constraint (%1.%2) violated").arg(t.owner, name);
}

QString ForeignKeyText(const QString& statement)
{
    // The engine reports both sides of a foreign key with the same code, so the first word of the
    // statement decides which Oracle error applies.
    static const QRegularExpression isDelete(QStringLiteral(R"(^\s*DELETE\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (isDelete.match(statement).hasMatch())
        return QStringLiteral("ORA-02292: integrity constraint violated - child record found");
    return QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
}

QString ErrorTextOf(int code, const QString& message, const QString* statement)
{
    // Text that is already in Oracle's form, such as the errors raised by the SQL functions,
    // passes unchanged whatever the code.
    if (message.startsWith(QLatin1String("ORA-")))
        return message;
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    const int primary = code & 0xff;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        // This switch needs the extended code; a bare SQLITE_CONSTRAINT ends in its default
        // branch.
        switch (code) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return UniqueText(code, message);
        case SQLITE_CONSTRAINT_NOTNULL: {
            const Target t = TargetOf(AfterColon(message));
            return QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                .arg(t.owner, t.table, t.column);
        }
        case SQLITE_CONSTRAINT_CHECK:
            return QStringLiteral("ORA-02290: check constraint (%1) violated")
                .arg(AfterColon(message).toUpper());
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return statement ? ForeignKeyText(*statement)
                             : QStringLiteral("ORA-02291: integrity constraint violated - "
                                              "parent key not found");
        case SQLITE_CONSTRAINT_TRIGGER:
        case SQLITE_CONSTRAINT_FUNCTION:
            return QStringLiteral("ORA-20000: ") + message;
        default:
            return QStringLiteral("ORA-02290: check constraint violated (%1)").arg(message);
        }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or "
                              "timeout expired");
    case SQLITE_READONLY:
        return QStringLiteral("ORA-16000: database or pluggable database open for read-only "
                              "access (%1)")
            .arg(message);
    case SQLITE_NOTADB:
        return QStringLiteral("ORA-01122: database file failed verification check (%1)")
            .arg(message);
    case SQLITE_CANTOPEN:
        return QStringLiteral("ORA-01157: cannot identify/lock data file (%1)").arg(message);
    case SQLITE_CORRUPT:
        return QStringLiteral("ORA-01578: ORACLE data block corrupted (%1)").arg(message);
    case SQLITE_FULL:
        return QStringLiteral("ORA-01653: unable to extend table (%1)").arg(message);
    case SQLITE_IOERR:
        return QStringLiteral("ORA-01115: IO error reading block from file (%1)").arg(message);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("ORA-01031: insufficient privileges");
    case SQLITE_NOMEM:
        return QStringLiteral("ORA-04030: out of process memory");
    case SQLITE_INTERRUPT:
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    case SQLITE_TOOBIG:
        return QStringLiteral("ORA-01401: inserted value too large for column");
    case SQLITE_MISMATCH:
        return QStringLiteral("ORA-01722: invalid number");
    case SQLITE_RANGE:
        return QStringLiteral("ORA-01006: bind variable does not exist");
    default:
        break;
    }
    // SQLITE_ERROR and the rest: by the message.
    if (message.startsWith(QLatin1String("no such table:")) ||
        message.startsWith(QLatin1String("unknown database")))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (message.startsWith(QLatin1String("no such column:")) ||
        message.startsWith(QLatin1String("no such function:")))
        return QStringLiteral("ORA-00904: %1: invalid identifier")
            .arg(QuotedParts(AfterColon(message).toUpper()));
    if (message.startsWith(QLatin1String("ambiguous column name:")))
        return QStringLiteral("ORA-00918: column ambiguously defined");
    if (message.startsWith(QLatin1String("wrong number of arguments")))
        return QStringLiteral("ORA-00909: invalid number of arguments");
    if (message.startsWith(QLatin1String("misuse of aggregate")))
        return QStringLiteral("ORA-00934: group function is not allowed here");
    // The engine words this in two ways, so the pattern has two halves. "table T has 3 columns but
    // 2 values were supplied" fills groups 1 and 2, "2 values for 3 columns" fills groups 3 and 4;
    // an empty group 1 selects the second pair. Both examples give ORA-00947.
    if (message.contains(QLatin1String("values were supplied")) ||
        message.contains(QLatin1String("values for"))) {
        static const QRegularExpression counts(
            QStringLiteral(R"((\d+) columns but (\d+) values|(\d+) values for (\d+) columns)"));
        const auto m = counts.match(message);
        if (m.hasMatch()) {
            const int columns =
                m.captured(1).isEmpty() ? m.captured(4).toInt() : m.captured(1).toInt();
            const int values =
                m.captured(1).isEmpty() ? m.captured(3).toInt() : m.captured(2).toInt();
            return values > columns ? QStringLiteral("ORA-00913: too many values")
                                    : QStringLiteral("ORA-00947: not enough values");
        }
    }
    if (message.contains(QLatin1String("syntax error")))
        return QStringLiteral("ORA-00933: SQL command not properly ended (%1)").arg(message);
    if (message.startsWith(QLatin1String("incomplete input")))
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(message);
    if (message.contains(QLatin1String("already exists")))
        return QStringLiteral("ORA-00955: name is already used by an existing object (%1)")
            .arg(message);
    // Comes after the message tests, or it would hide each of them behind the general text.
    if (primary == SQLITE_ERROR)
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(message);
    return QStringLiteral("ORA-00600: internal error code, arguments: [%1], [%2]")
        .arg(code)
        .arg(message);
}

} // namespace

QString SqliteProfile::ErrorText(int sqliteExtendedCode, const QString& sqliteMessage)
{
    return ErrorTextOf(sqliteExtendedCode, sqliteMessage, nullptr);
}

QString SqliteProfile::ErrorText(int sqliteExtendedCode, const QString& sqliteMessage,
                                 const QString& statement)
{
    return ErrorTextOf(sqliteExtendedCode, sqliteMessage, &statement);
}

QString SqliteProfile::ErrorText(const EngineFailure& failure) const
{
    // When the code is not a number, SQLITE_OK matches no case of the switch, so the message tests
    // decide alone and an unknown message ends as ORA-00600 with 0 as its first argument.
    bool isCode = false;
    const int code = failure.code.toInt(&isCode);
    // Without a decimal code no class of failure is known; the message tells the rest.
    return ErrorTextOf(isCode ? code : SQLITE_OK, failure.message,
                       failure.statement.isEmpty() ? nullptr : &failure.statement);
}

} // namespace oracle
