/*
 * Rewrites Oracle SQL and simple PL/SQL blocks into statements for another SQL engine, working on
 * a tree of tokens. Translate picks the path by the first word; translateSql refuses what has no
 * counterpart, then processLevel goes bottom-up through the groups, maps names, turns (+) into
 * LEFT JOIN and makes implicit conversions explicit through calls such as ORA_NUM. Types come from
 * the catalog through inferType, so names have to be mapped first. Rewrites edit the item vector
 * in place, so positions and region ends held by a caller must be adjusted. m_text holds the
 * source that item positions refer to.
 */
#include "Translator.h"

#include "Functions.h"
#include "OracleDate.h"
#include "platform/core/Exception.h"

#include <QRegularExpression>
#include <functional>

namespace oracle::sql {

namespace {

// Words that are no name on this engine.
const QSet<QString>& Reserved()
{
    // Built once, on the first call. A word missing here can be taken for an alias or a column, so
    // a new clause word has to be known to this set before sourcesOf or describeSelectItem can
    // stop at it.
    static const QSet<QString> words = [] {
        QSet<QString> all = ClauseWords();
        for (const char* word : {"NATURAL", "INSERT", "UPDATE", "DELETE", "PRIOR", "START",
                                 "ESCAPE", "ANY", "SOME", "COLLATE"})
            all.insert(QLatin1String(word));
        return all;
    }();
    return words;
}

bool IsReserved(const Item& it)
{
    // A quoted name or an item marked verbatim gives false, so a verbatim clause word looks like a
    // name to the callers. WrittenTable, which has to recognise such words, looks them up
    // directly.
    return it.kind == Tok::Ident && !it.verbatim && Reserved().contains(it.text.toUpper());
}

bool IsAt(const Items& items, int i, const char* word)
{
    // The range test lets callers ask about i + 1 at the end of a list, or about i - 1 and i - 2
    // at its start, without a check of their own.
    return i >= 0 && i < int(items.size()) && items[i].IsWord(word);
}

// End (exclusive) of the FROM / WHERE region of a block: the first clause that follows them.
int ClauseEnd(const Items& items, int begin, int end)
{
    // GROUP, ORDER and CONNECT count only before BY, and START only before WITH, so that the lone
    // word does not cut the region short. The scan stays on one level: the clauses of a subquery
    // sit inside a group item and are not seen.
    for (int i = begin; i < end; ++i) {
        const Item& it = items[i];
        if ((it.IsWord("GROUP") || it.IsWord("ORDER") || it.IsWord("CONNECT")) &&
            IsAt(items, i + 1, "BY"))
            return i;
        if (it.IsWord("HAVING") || (it.IsWord("START") && IsAt(items, i + 1, "WITH")))
            return i;
    }
    return end;
}

// --- operands, for the rewriting of || ---------------------------------------------------

bool EndsOperand(const Item& it)
{
    // Tells a binary operator from a sign: the operator is binary when the item before it ends an
    // operand. In a * -1 the star ends none, so the minus belongs to the 1. NULL and END end an
    // operand even where they are reserved.
    if (it.kind == Tok::Ident)
        return !IsReserved(it) || it.IsWord("NULL") || it.IsWord("END");
    return it.kind == Tok::QuotedIdent || it.kind == Tok::String || it.kind == Tok::Number ||
           it.kind == Tok::Param || it.kind == Tok::Group || it.kind == Tok::Raw;
}

// A raw item is a name already replaced by its engine form, so it can head a chain just as an
// identifier can.
bool IsNamePart(const Item& it)
{
    return it.kind == Tok::Ident || it.kind == Tok::QuotedIdent || it.kind == Tok::Raw;
}

int ChainStartBackward(const Items& items, int j)
{
    // Steps over one dot and one name at a time. For S . T . C with j on C, two steps of 2 lead to
    // S. A dot with no name before it stops the walk.
    while (j - 2 >= 0 && items[j - 1].kind == Tok::Dot && IsNamePart(items[j - 2]))
        j -= 2;
    return j;
}

// Finds the first item of the smallest operand that ends at j: a call, a parenthesised group, a
// CASE, a typed literal or a dotted name. Anything else counts as an operand of one item.
// PrimaryEndForward is the same rule in the other direction, and the two have to agree on what
// belongs together.
int PrimaryStartBackward(const Items& items, int j)
{
    const Item& it = items[j];
    if (it.kind == Tok::Group) {
        // A group after a name is a call, so F(x) starts at F and P.F(x) at P. After a reserved
        // word such as ANY the parentheses stand alone.
        if (j - 1 >= 0 && IsNamePart(items[j - 1]) && !IsReserved(items[j - 1]))
            return ChainStartBackward(items, j - 1);
        return j;
    }
    if (it.IsWord("END")) {
        // Walking back, each END opens a level and each CASE closes one, so a nested CASE ... END
        // is stepped over as a whole. When the matching CASE is not found, END alone is returned.
        int depth = 0;
        for (int k = j; k >= 0; --k) {
            if (items[k].IsWord("END"))
                ++depth;
            else if (items[k].IsWord("CASE") && --depth == 0)
                return k;
        }
        return j;
    }
    // A typed literal such as DATE '2020-01-31' is two items; without this the keyword would be
    // left outside the operand.
    if (it.kind == Tok::String && j - 1 >= 0 &&
        (items[j - 1].IsWord("DATE") || items[j - 1].IsWord("TIMESTAMP")))
        return j - 1;
    if (IsNamePart(it))
        return ChainStartBackward(items, j);
    return j;
}

// Extends the primary that ends at j over its signs and over the factors joined by * and /. For a
// * -b with j on b, the minus is taken in because the star before it ends no operand, and then the
// star leads on to a.
int TermStartBackward(const Items& items, int j)
{
    int k = PrimaryStartBackward(items, j);
    for (;;) {
        while (k - 1 >= 0 && (items[k - 1].IsOp("+") || items[k - 1].IsOp("-")) &&
               (k - 2 < 0 || !EndsOperand(items[k - 2])))
            --k; // unary sign
        // Looks past the operator for the item that ends the left factor, hence k - 2. The loop
        // then checks for signs in front of that factor as well.
        if (k - 2 >= 0 && (items[k - 1].IsOp("*") || items[k - 1].IsOp("/")))
            k = PrimaryStartBackward(items, k - 2);
        else
            return k;
    }
}

// Returns the index just past the primary that starts at k. At the end of the list it returns k
// itself, which callers compare with their start to see that there is no operand. An item of no
// known form counts as one, so otherwise the result lies beyond k.
int PrimaryEndForward(const Items& items, int k)
{
    const int n = int(items.size());
    if (k >= n)
        return k;
    const Item& it = items[k];
    if (it.IsWord("CASE")) {
        // The mirror of the backward walk: CASE opens a level and END closes it. An unclosed CASE
        // reaches to the end of the list.
        int depth = 0;
        for (int i = k; i < n; ++i) {
            if (items[i].IsWord("CASE"))
                ++depth;
            else if (items[i].IsWord("END") && --depth == 0)
                return i + 1;
        }
        return n;
    }
    if ((it.IsWord("DATE") || it.IsWord("TIMESTAMP")) && k + 1 < n &&
        items[k + 1].kind == Tok::String)
        return k + 2;
    if (IsNamePart(it)) {
        while (k + 2 < n && items[k + 1].kind == Tok::Dot && IsNamePart(items[k + 2]))
            k += 2;
        // A group belongs to the name only as its argument list; after a reserved word it is left
        // to the caller.
        if (k + 1 < n && items[k + 1].kind == Tok::Group && !IsReserved(items[k]))
            return k + 2;
        return k + 1;
    }
    return k + 1;
}

// Takes in any signs before each factor, then a factor, and goes on while * or / follows. For -a *
// b + c from the minus, the result is the index of the plus, because additive operators end a
// term.
int TermEndForward(const Items& items, int k)
{
    const int n = int(items.size());
    for (;;) {
        while (k < n && (items[k].IsOp("+") || items[k].IsOp("-")))
            ++k;
        k = PrimaryEndForward(items, k);
        if (k < n && (items[k].IsOp("*") || items[k].IsOp("/")))
            ++k;
        else
            return k;
    }
}

// Replaces items [b, e) by FUNCTION(items); returns the change in the number of items.
int WrapInCall(Items& items, int b, int e, const char* function)
{
    // Both positions are read before the items move. The range must hold at least one item, as
    // items[e - 1] is read. Three items a + b become the word and one group, so the result is 2 -
    // 3 = -1; a single item gives +1. Callers add this to their region end and, where the change
    // lies before it, to their index.
    const int pos = items[b].pos;
    const int end = items[e - 1].end;
    Item call = MakeGroup(Items(items.begin() + b, items.begin() + e), pos, end);
    items.erase(items.begin() + b, items.begin() + e);
    items.insert(items.begin() + b, {MakeWord(QLatin1String(function), pos, end), std::move(call)});
    return 2 - (e - b);
}

// Oracle puts || on the same level as + and -, read from left to right, so a chain may mix the
// three.
bool IsAdditive(const Item& it)
{
    return it.IsOp("+") || it.IsOp("-") || it.IsOp("||");
}

// Start of the operand (an additive chain) that ends with the item at j.
int OperandStartBackward(const Items& items, int j)
{
    // In x = a + b * 2 with j on the 2, the first term starts at b, and the plus in front leads on
    // to a. The = is not additive, so the operand starts there.
    int s = TermStartBackward(items, j);
    while (s - 2 >= 0 && IsAdditive(items[s - 1]) && EndsOperand(items[s - 2]))
        s = TermStartBackward(items, s - 2);
    return s;
}

// End (exclusive) of the operand (an additive chain) that starts at k.
int OperandEndForward(const Items& items, int k)
{
    // Stops at the first item that is not additive, for example at AND in a + 1 AND b, or at the
    // end of the list.
    int e = TermEndForward(items, k);
    while (e < int(items.size()) && IsAdditive(items[e]))
        e = TermEndForward(items, e + 1);
    return e;
}

// These are the operators whose two sides coerceOperands compares by type. IN and BETWEEN are
// handled there in a branch of their own, since they have more than two operands.
bool IsComparison(const Item& it)
{
    return it.IsOp("=") || it.IsOp("<>") || it.IsOp("!=") || it.IsOp("^=") || it.IsOp("<") ||
           it.IsOp(">") || it.IsOp("<=") || it.IsOp(">=");
}

// --- the outer join marker ---------------------------------------------------------------

// Removes the (+) markers of a condition; returns the qualifiers of the marked columns.
void TakeMarkers(Items& items, QSet<QString>& qualifiers, bool& unqualified)
{
    // Erases the markers while reading them, so a condition comes out ready for an ON clause. The
    // qualifier names the table that may lack a row, and more than one entry in the set tells the
    // caller that the condition marks two tables.
    for (int i = 0; i < int(items.size()); ++i) {
        Item& it = items[i];
        if (IsOuterMarker(it)) {
            // In B . Y (+) the marker is item 3, the dot item 1 and the qualifier item 0. With
            // fewer items in front, or no dot at i - 2, the column has no qualifier and the caller
            // is told so.
            if (i >= 3 && items[i - 2].kind == Tok::Dot && IsNamePart(items[i - 3]))
                qualifiers.insert(PartName(items[i - 3]).toUpper());
            else
                unqualified = true;
            items.erase(items.begin() + i);
            // The next item has moved into this place, so the index steps back to look at it too.
            --i;
        } else if (it.kind == Tok::Group && !IsQuery(it.sub)) {
            // A subquery is left alone, because its markers belong to its own FROM list and its
            // level has been processed already.
            TakeMarkers(it.sub, qualifiers, unqualified);
        }
    }
}

void CollectQualifiers(const Items& items, QSet<QString>& out)
{
    // Takes the first name of a dotted chain. In S.T.C it is S; the pair T.C is skipped because a
    // dot stands in front of T.
    for (int i = 0; i + 2 < int(items.size()); ++i) {
        if (IsNamePart(items[i]) && items[i + 1].kind == Tok::Dot && IsNamePart(items[i + 2]) &&
            (i == 0 || items[i - 1].kind != Tok::Dot))
            out.insert(PartName(items[i]).toUpper());
    }
    for (const Item& it : items)
        if (it.kind == Tok::Group && !IsQuery(it.sub))
            CollectQualifiers(it.sub, out);
}

// Unlike TakeMarkers, this looks into subqueries too, so translateSql can use it at the end to
// find a marker at any depth that no rewrite took away.
bool HasMarker(const Items& items)
{
    for (const Item& it : items) {
        if (IsOuterMarker(it))
            return true;
        if (it.kind == Tok::Group && HasMarker(it.sub))
            return true;
    }
    return false;
}

// Alias (upper case, or quoted as written) of one FROM item.
QString ItemAlias(const Items& item)
{
    // The result has to match the upper-case qualifiers collected by TakeMarkers and
    // CollectQualifiers, since joinedFrom compares the two as plain strings.
    if (item.empty())
        return {};
    const Item& last = item.back();
    // A trailing name is an alias unless it follows a dot: EMP E gives E, while in S.EMP the last
    // name is the table itself.
    if (item.size() > 1 &&
        (last.kind == Tok::QuotedIdent || (last.kind == Tok::Ident && !IsReserved(last))) &&
        item[item.size() - 2].kind != Tok::Dot)
        return PartName(last).toUpper();
    if (IsNamePart(last)) {
        // A raw table name can carry a qualifier within one item, so the part after its last dot
        // serves as the alias.
        QString name = PartName(last);
        const int dot = name.lastIndexOf(u'.');
        return (dot >= 0 ? name.mid(dot + 1) : name).toUpper();
    }
    return {};
}

// The compact Oracle form of an expression's source text, used as its column name.
QString CompactText(const Items& items)
{
    // Joins the items without blanks and in upper case, string literals included: nvl(a, 'x')
    // becomes NVL(A,'X'). Quoted identifiers keep their spelling.
    QString out;
    for (const Item& it : items) {
        switch (it.kind) {
        case Tok::Ident:
            out += it.text.toUpper();
            break;
        case Tok::QuotedIdent:
            out += it.text;
            break;
        case Tok::String:
            out += QuoteString(it.text).toUpper();
            break;
        case Tok::Param:
            out += u':' + it.text.toUpper();
            break;
        case Tok::Group:
            out += u'(' + CompactText(it.sub) + u')';
            break;
        default:
            out += it.text;
            break;
        }
    }
    return out;
}

const QSet<QString>& TextFunctions()
{
    // Looked up with the name in upper case. The ORA_ names in this list and the next two are the
    // calls that the rewrites insert; they are listed because an outer level may ask for the type
    // of an expression that has been rewritten already.
    static const QSet<QString> s = {
        QStringLiteral("UPPER"),     QStringLiteral("LOWER"),      QStringLiteral("INITCAP"),
        QStringLiteral("SUBSTR"),    QStringLiteral("LPAD"),       QStringLiteral("RPAD"),
        QStringLiteral("TRIM"),      QStringLiteral("LTRIM"),      QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"),   QStringLiteral("CHR"),        QStringLiteral("TO_CHAR"),
        QStringLiteral("CONCAT"),    QStringLiteral("ORA_CONCAT"), QStringLiteral("STANDARD_HASH"),
        QStringLiteral("TRANSLATE"), QStringLiteral("RAWTOHEX"),   QStringLiteral("HEX")};
    return s;
}

const QSet<QString>& NumberFunctions()
{
    // ORA_NUM and ORA_DIVISOR have to be known as numbers here, or an operand wrapped once would
    // lose its type and the other side of a comparison would not be converted.
    static const QSet<QString> s = {QStringLiteral("COUNT"),
                                    QStringLiteral("SUM"),
                                    QStringLiteral("AVG"),
                                    QStringLiteral("LENGTH"),
                                    QStringLiteral("INSTR"),
                                    QStringLiteral("TO_NUMBER"),
                                    QStringLiteral("MOD"),
                                    QStringLiteral("ABS"),
                                    QStringLiteral("SIGN"),
                                    QStringLiteral("FLOOR"),
                                    QStringLiteral("CEIL"),
                                    QStringLiteral("POWER"),
                                    QStringLiteral("SQRT"),
                                    QStringLiteral("ASCII"),
                                    QStringLiteral("MONTHS_BETWEEN"),
                                    QStringLiteral("ORA_DATE_DIFF"),
                                    QStringLiteral("ORA_NUM"),
                                    QStringLiteral("ORA_DIVISOR"),
                                    QStringLiteral("ORA_NUMBER_COLUMN")};
    return s;
}

const QSet<QString>& DateFunctions()
{
    // ORA_DATE_ADD is listed so that a date still counts as one after days have been added to it.
    static const QSet<QString> s = {QStringLiteral("SYSDATE"), QStringLiteral("TO_DATE"),
                                    QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
                                    QStringLiteral("ORA_DATE_ADD")};
    return s;
}

} // namespace

// --- catalog lookups for the select list ---------------------------------------------------

struct Translator::Source
{
    // Compared without regard to case with the qualifier of a column.
    QString alias;                   // upper case (quoted aliases as written)
    QString engineName;              // table
    // Set when the source is a parenthesised query whose columns are known; it may be empty, and
    // then the source tells nothing about its columns.
    std::shared_ptr<BlockInfo> info; // subquery
    bool isTable = false;
    // Set by sourcesOf from the kind of JOIN. It overrides a NOT NULL declaration, because a
    // missing row yields null in every column.
    bool outerJoined = false; // its columns read null where no row matched
};

// Tests for parts of the declared name, and the first group that matches wins. TIMESTAMP(6) holds
// TIME and is a date, VARCHAR2(20) holds CHAR and is text, LONG RAW is a blob. An empty name, or
// one such as ROWID that matches none, gives no type, and the callers then leave values
// unconverted.
std::optional<ColumnType> TypeOfDeclared(const QString& declType)
{
    const QString t = declType.toUpper();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return ColumnType::DateTime;
    if (t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("CHAR")) ||
        t.contains(QLatin1String("TEXT")))
        return ColumnType::Text;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("RAW")) ||
        t.contains(QLatin1String("BFILE")))
        return ColumnType::Blob;
    if (t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("INT")) ||
        t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("FLOAT")) ||
        t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("DOUB")))
        return ColumnType::Number;
    return std::nullopt;
}

[[noreturn]] void Translator::fail(const QString& message) const
{
    // The statement text goes into the error only after MaskSecrets, so every error of the
    // translator should be raised through here.
    throw EDatabaseError(message, Profile::MaskSecrets(m_text));
}

[[noreturn]] void Translator::unsupported(const QString& construct) const
{
    // Used for what Oracle itself accepts but the translation does not, which keeps it apart from
    // the errors that Oracle would raise.
    fail(QStringLiteral("ORA-03001: unimplemented feature: %1").arg(construct));
}

QString Translator::plsError(int pos, const QString& message) const
{
    const QString before = m_text.left(pos);
    const int line = int(before.count(u'\n')) + 1;
    const int column = pos - int(before.lastIndexOf(u'\n'));
    const QString where = QStringLiteral("ORA-06550: line %1, column %2:\n").arg(line).arg(column);
    return where + message + u'\n' + where + QStringLiteral("PL/SQL: Statement ignored");
}

// --- statements ----------------------------------------------------------------------------

Translation Translator::Translate(const QString& oracleSql)
{
    // Kept for the whole translation: errors quote it, plsError counts lines in it, and oracleName
    // cuts column names out of it by item position.
    m_text = oracleSql;
    Translation result;
    // Blank text is no error and yields a result without statements.
    if (IsBlank(oracleSql))
        return result;
    Items items = Parse(oracleSql);
    // Refers into the vector, which is sound while only trailing items are popped. The test for an
    // empty list comes before the next use, and the word is copied out before the items are moved
    // away.
    const Item& first = items.front();
    if (first.IsWord("BEGIN"))
        return translateBlock(items);
    if (first.IsWord("DECLARE"))
        unsupported(QStringLiteral("PL/SQL block with a DECLARE section"));
    // Trailing semicolons are dropped, so that one found after this can only separate two
    // statements.
    while (!items.empty() && items.back().kind == Tok::Semicolon)
        items.pop_back();
    if (items.empty())
        return result;
    for (const Item& it : items)
        if (it.kind == Tok::Semicolon)
            unsupported(QStringLiteral("several statements in one text"));
    const QString word = first.kind == Tok::Ident ? first.text.toUpper() : QString();
    // A leading group is taken as a query in parentheses, and like SELECT and WITH it returns
    // rows.
    if (word == QLatin1String("SELECT") || word == QLatin1String("WITH") ||
        first.kind == Tok::Group) {
        result.returnsRows = true;
        result.statements.append(translateSql(std::move(items), true));
        return result;
    }
    if (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") ||
        word == QLatin1String("DELETE")) {
        // INSERT ALL and INSERT FIRST write to several tables, which one engine statement cannot
        // express.
        if (word == QLatin1String("INSERT") && (IsAt(items, 1, "ALL") || IsAt(items, 1, "FIRST")))
            unsupported(QStringLiteral("multi-table INSERT"));
        result.statements.append(translateSql(std::move(items), false));
        return result;
    }
    if (word == QLatin1String("MERGE"))
        unsupported(QStringLiteral("MERGE statement"));
    // Transaction control is refused here and not passed on to the engine; a block refuses it in
    // the same way in translateBlock.
    if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK") ||
        word == QLatin1String("SAVEPOINT") || word == QLatin1String("SET"))
        unsupported(QStringLiteral("%1 statement").arg(word));
    static const QSet<QString> ddl = {
        QStringLiteral("CREATE"),   QStringLiteral("ALTER"),   QStringLiteral("DROP"),
        QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"),   QStringLiteral("REVOKE"),
        QStringLiteral("RENAME"),   QStringLiteral("COMMENT"), QStringLiteral("ANALYZE"),
        QStringLiteral("LOCK"),     QStringLiteral("CALL"),    QStringLiteral("EXPLAIN"),
        QStringLiteral("EXEC"),     QStringLiteral("EXECUTE")};
    if (ddl.contains(word))
        unsupported(QStringLiteral("%1 statement").arg(word));
    fail(QStringLiteral("ORA-00900: invalid SQL statement"));
}

Statement Translator::translateSql(Items items, bool query)
{
    // The check comes first because it looks for Oracle's own words, which the later steps replace
    // or move.
    checkSupported(items);
    Statement st;
    const std::shared_ptr<BlockInfo> info = processLevel(items, true);
    if (!query) {
        // Both steps need the names mapped by processLevel. fixDml comes first; the AS and alias
        // it may leave after the table are skipped by WrittenTable when enforceColumnTypes reads
        // the name.
        fixDml(items);
        enforceColumnTypes(items, false);
    }
    // rewriteOuterJoin has removed the markers it could place. One that is left, for example in a
    // select list, has no translation.
    if (HasMarker(items))
        unsupported(QStringLiteral("outer join operator (+) outside the WHERE clause of a "
                                   "comma join"));
    st.sql = Render(items, &st.params);
    if (query && info) {
        for (const auto& t : info->types) {
            // The type list needs a value for each column, so an unknown type is reported as text
            // and the parallel list says whether it was really known.
            st.columnTypes.append(t.value_or(ColumnType::Text));
            st.columnTypeKnown.append(t.has_value());
        }
        if (info->complete)
            st.columnNames = info->names;
        else {
            // When a star could not be expanded, the positions in these lists would not match the
            // columns of the result, so no types and no names are handed out.
            st.columnTypes.clear();
            st.columnTypeKnown.clear();
        }
    }
    return st;
}

void Translator::checkSupported(const Items& items)
{
    // Goes through every group, subqueries included, and raises an error at the first construct
    // found. Keywords are tested together with the word that follows, since CONNECT, START or FOR
    // alone may be harmless.
    for (int i = 0; i < int(items.size()); ++i) {
        const Item& it = items[i];
        if (it.kind == Tok::Group) {
            checkSupported(it.sub);
            continue;
        }
        if (it.kind == Tok::Op) {
            if (it.text == QLatin1String("@"))
                unsupported(QStringLiteral("database link (@)"));
            if (it.text == QLatin1String(":="))
                unsupported(QStringLiteral("PL/SQL assignment (:=)"));
            if (it.text == QLatin1String("=>"))
                unsupported(QStringLiteral("named arguments (=>)"));
            continue;
        }
        // Looks at the word after a dot, as in SEQ.NEXTVAL. It has to come before the next test,
        // which skips whatever follows a dot.
        if (it.kind == Tok::Dot && i + 1 < int(items.size()) &&
            (items[i + 1].IsWord("NEXTVAL") || items[i + 1].IsWord("CURRVAL")))
            unsupported(QStringLiteral("sequence %1").arg(items[i + 1].text.toUpper()));
        // A name after a dot is a column or an object, so T.PRIOR is accepted. Quoted names pass
        // as well, since they are not of the identifier kind.
        if (it.kind != Tok::Ident || (i > 0 && items[i - 1].kind == Tok::Dot))
            continue;
        if (it.IsWord("CONNECT") && IsAt(items, i + 1, "BY"))
            unsupported(QStringLiteral("CONNECT BY"));
        if (it.IsWord("START") && IsAt(items, i + 1, "WITH"))
            unsupported(QStringLiteral("START WITH"));
        if (it.IsWord("PRIOR"))
            unsupported(QStringLiteral("CONNECT BY (PRIOR)"));
        if (it.IsWord("ROWNUM"))
            unsupported(QStringLiteral("ROWNUM"));
        if (it.IsWord("FOR") && IsAt(items, i + 1, "UPDATE"))
            unsupported(QStringLiteral("SELECT ... FOR UPDATE"));
        if ((it.IsWord("PIVOT") || it.IsWord("UNPIVOT")) && i + 1 < int(items.size()) &&
            items[i + 1].kind == Tok::Group)
            unsupported(it.text.toUpper());
        if (it.IsWord("FETCH") && (IsAt(items, i + 1, "FIRST") || IsAt(items, i + 1, "NEXT")))
            unsupported(QStringLiteral("FETCH FIRST/NEXT (row limiting)"));
        if (it.IsWord("RETURNING"))
            unsupported(QStringLiteral("RETURNING clause"));
        // MERGE counts only as the first word of its level, where it starts a statement; elsewhere
        // it may be a name.
        if (it.IsWord("MERGE") && i == 0)
            unsupported(QStringLiteral("MERGE statement"));
    }
}

std::shared_ptr<BlockInfo> Translator::processLevel(Items& items, bool topLevel)
{
    // Inner groups come first, because the types and columns of a subquery have to be known when
    // this level is described. The result hangs on the group item, where sourcesOf and inferType
    // find it. Verbatim groups are left as they are.
    for (Item& it : items) {
        if (it.kind == Tok::Group && !it.verbatim) {
            auto info = processLevel(it.sub);
            if (info)
                it.info = info;
        }
    }
    // Has to run before the types are looked up, since the catalog is asked by engine table name.
    mapNames(items);
    // Oracle divides exactly (7 / 2 is 3.5) and refuses a zero divisor; the engine would divide
    // integers as integers and give null for zero.
    for (int i = 1; i < int(items.size()); ++i) {
        if (items[i].IsOp("/") && !items[i].verbatim && EndsOperand(items[i - 1])) {
            const int pos = items[i].pos;
            // So a / b becomes a * 1.0 / ORA_DIVISOR(b). The added items have no width in the
            // source, which leaves the positions for oracleName unchanged. Adding 2 to i leads
            // back to the same slash, and the divisor is wrapped together with its signs.
            items.insert(items.begin() + i,
                         {MakeTok(Tok::Op, QStringLiteral("*"), pos, pos),
                          MakeTok(Tok::Number, QStringLiteral("1.0"), pos, pos)});
            i += 2;
            const int b = i + 1;
            int e = b;
            while (e < int(items.size()) && (items[e].IsOp("+") || items[e].IsOp("-")))
                ++e;
            e = PrimaryEndForward(items, e);
            if (e > b)
                WrapInCall(items, b, e, "ORA_DIVISOR");
        }
    }
    std::shared_ptr<BlockInfo> firstInfo;
    std::vector<Source> orderSources; // of the one block an ORDER BY belongs to
    const auto blocks = findBlocks(items);
    // From the last block to the first, so that items added or removed in one leave the positions
    // of the blocks in front valid.
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        int end = b->second;
        // Has to come before the sources are read: sourcesOf marks a table as outer joined by its
        // LEFT JOIN, and the (+) form does not show it. The local end follows each rewrite and
        // must be passed on to the next step.
        rewriteOuterJoin(items, b->first, end);
        auto info = describeBlock(items, b->first, end);
        const int from = FindWord(items, b->first, end, "FROM");
        auto sources = from < 0 ? std::vector<Source>{}
                                : sourcesOf(items, from + 1, ClauseEnd(items, from + 1, end));
        // Operands are converted before the arithmetic is rewritten, while the operators still
        // stand between them. In HIRED + '5' the text becomes 5 first, and ORA_DATE_ADD is then
        // given a number.
        coerceOperands(items, b->first, end, sources);
        rewriteArithmetic(items, b->first, end, sources);
        // In a compound query the first block names the result columns, so its description is
        // returned. Its sources are kept only for a single block, as an ORDER BY after a UNION
        // cannot refer to them.
        if (b == blocks.rend() - 1) {
            firstInfo = info;
            if (blocks.size() == 1)
                orderSources = std::move(sources);
        }
    }
    // What stands before the first SELECT, or the whole list when there is none: an UPDATE, the
    // start of an INSERT, or a plain expression. The edits above lie at or after the first block,
    // so this position still holds.
    int head = blocks.empty() ? int(items.size()) : blocks.front().first;
    // UPDATE and DELETE see the columns of their table.
    std::vector<Source> target;
    if (topLevel && (IsAt(items, 0, "UPDATE") || IsAt(items, 0, "DELETE"))) {
        const int k = IsAt(items, 1, "FROM") ? 2 : 1;
        // Three items are enough for a one-item table name, AS and an alias; the limit keeps the
        // SET list out.
        target = sourcesOf(items, k, std::min(k + 3, head));
    }
    coerceOperands(items, 0, head, target);
    rewriteArithmetic(items, 0, head, target);
    orderNullsAsOracle(items, orderSources, blocks.size() == 1 ? firstInfo.get() : nullptr);
    // A parenthesised expression such as (a + b) has no columns to offer. Null leaves the group
    // without info, and inferType then looks at its content.
    if (!topLevel && !IsQuery(items))
        return nullptr;
    return firstInfo;
}

std::vector<std::pair<int, int>> Translator::findBlocks(const Items& items)
{
    std::vector<std::pair<int, int>> blocks;
    const int n = int(items.size());
    // Only the SELECT words of this level count, as subqueries are groups. A block runs to the
    // next set operator, so a closing ORDER BY falls into the last one. MINUS is normally EXCEPT
    // by now through mapNames; i = e - 1 makes the loop go on at the item that ended the block.
    for (int i = 0; i < n; ++i) {
        if (!items[i].IsWord("SELECT"))
            continue;
        int e = i + 1;
        while (e < n && !items[e].IsWord("UNION") && !items[e].IsWord("INTERSECT") &&
               !items[e].IsWord("MINUS") && !items[e].IsWord("EXCEPT") &&
               !items[e].IsWord("SELECT"))
            ++e;
        blocks.emplace_back(i, e);
        i = e - 1;
    }
    return blocks;
}

// --- names of the catalog ------------------------------------------------------------------

std::vector<Items> Translator::splitArgs(const Items& group)
{
    return SplitBy(group, 0, int(group.size()), Tok::Comma);
}

namespace {

void Substitute(Items& body, const std::vector<Items>& args, int& maxIndex, bool& outOfRange)
{
    // Replaces the numbered parameters of a routine body by the call's arguments, counted from 1.
    // maxIndex gathers the highest number seen over several calls, which lets translateCall check
    // a body of several statements at once. A parameter with another name is left in place.
    for (Item& it : body) {
        if (it.kind == Tok::Group) {
            Substitute(it.sub, args, maxIndex, outOfRange);
        } else if (it.kind == Tok::Param) {
            bool ok = false;
            const int n = it.text.toInt(&ok);
            if (!ok || n < 1)
                continue;
            maxIndex = std::max(maxIndex, n);
            if (n > int(args.size())) {
                // Only noted here; the caller raises the error, since the function and the
                // procedure path word it differently.
                outOfRange = true;
                continue;
            }
            // The argument goes in as a group, so its operators keep together: with :1 standing
            // for a + b, :1 * 2 becomes (a + b) * 2. The loop does not look into the new group, so
            // a parameter inside an argument is not taken for one of the body.
            it = MakeGroup(args[n - 1], it.pos, it.end);
        }
    }
}

} // namespace

// Puts the body of a function in place of its call, as one group over items [begin, end). The
// group is given the position of the whole call, so a column name taken from the source still
// shows the call and not the body.
void Translator::replaceRoutine(Items& items, int begin, int end, const CatalogObject& object,
                                const Item* argsGroup)
{
    const std::vector<Items> args = argsGroup ? splitArgs(argsGroup->sub) : std::vector<Items>{};
    Items body = m_cat.Body(object);
    int maxIndex = 0;
    bool outOfRange = false;
    Substitute(body, args, maxIndex, outOfRange);
    // The highest parameter in the body has to equal the number of arguments. With parameters :1
    // and :2, a call with one argument is out of range and a call with three leaves maxIndex at 2;
    // both fail.
    if (outOfRange || maxIndex != int(args.size()))
        fail(QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments in call to "
                            "'%1'")
                 .arg(object.name.section(u'.', -1)));
    Item g = MakeGroup(std::move(body), items[begin].pos, items[end - 1].end);
    if (object.type == QLatin1String("FUNCTION")) {
        // Gives the group one column with the function's type, so inferType can answer without
        // reading the body. notNull stays empty, and its readers test the size, so the result
        // counts as nullable.
        g.info = std::make_shared<BlockInfo>();
        g.info->types << routineType(object);
        g.info->names << object.name.section(u'.', -1);
    }
    items.erase(items.begin() + begin, items.begin() + end);
    items.insert(items.begin() + begin, std::move(g));
}

void Translator::mapNames(Items& items)
{
    // i is handed on by reference because both helpers may insert or remove items; they leave it
    // on the last item they dealt with, so that their own output is not rewritten again.
    for (int i = 0; i < int(items.size()); ++i) {
        Item& it = items[i];
        if (it.verbatim)
            continue;
        const bool afterDot = i > 0 && items[i - 1].kind == Tok::Dot;
        const bool beforeDot = i + 1 < int(items.size()) && items[i + 1].kind == Tok::Dot;
        // Words next to a dot are parts of a name, so T.MINUS or a column called DATE behind an
        // alias is not rewritten.
        if (!afterDot && !beforeDot && renameOracleWord(items, i))
            continue;
        // Only the first part of a chain starts a lookup. Raw items are engine names from an
        // earlier mapping and are not mapped twice.
        if (IsNamePart(it) && it.kind != Tok::Raw && !afterDot && beforeDot)
            mapDottedName(items, i);
    }
}

// Oracle's own words and operators where the engine spells them otherwise (^=, MINUS, SELECT
// UNIQUE, SYSDATE and its kin, DATE '...'); true when the item at i was one.
bool Translator::renameOracleWord(Items& items, int& i)
{
    Item& it = items[i];
    if (it.IsOp("^=")) {
        it.text = QStringLiteral("<>");
        return true;
    }
    if (it.kind != Tok::Ident)
        return false;
    if (it.IsWord("MINUS")) {
        it.text = QStringLiteral("EXCEPT");
        return true;
    }
    // Only directly after SELECT does UNIQUE mean DISTINCT; elsewhere the word stays.
    if (it.IsWord("UNIQUE") && i > 0 && items[i - 1].IsWord("SELECT")) {
        it.text = QStringLiteral("DISTINCT");
        return true;
    }
    const bool beforeGroup = i + 1 < int(items.size()) && items[i + 1].kind == Tok::Group;
    // With a group behind it the word is already written as a call and is left alone.
    if ((it.IsWord("SYSDATE") || it.IsWord("CURRENT_DATE") || it.IsWord("SYSTIMESTAMP") ||
         it.IsWord("CURRENT_TIMESTAMP")) &&
        !beforeGroup) {
        // SYSDATE becomes SYSDATE(), a call with an empty argument group. The word is changed
        // before the insert, because inserting may move the items and invalidate the reference.
        it.text = QStringLiteral("SYSDATE");
        items.insert(items.begin() + i + 1, MakeGroup({}, it.pos, it.end));
        ++i;
        return true;
    }
    if ((it.IsWord("DATE") || it.IsWord("TIMESTAMP")) && i + 1 < int(items.size()) &&
        items[i + 1].kind == Tok::String) {
        // The literal is checked now, so a malformed date fails in translation and not when the
        // statement runs. Its text is replaced by the engine's own form of the same date.
        const auto parsed = date::ParseLiteral(items[i + 1].text);
        if (!parsed)
            fail(QStringLiteral("ORA-01861: literal does not match format string"));
        // TO_DATE('...') keeps the value typed as a date.
        const int end = items[i + 1].end;
        Item call = MakeWord(QStringLiteral("TO_DATE"), it.pos, end);
        Item arg = MakeGroup({MakeTok(Tok::String, date::ToEngineText(*parsed))}, it.pos, end);
        items[i] = std::move(call);
        items[i + 1] = std::move(arg);
        // Steps onto the argument group, so the loop in mapNames goes on behind the whole call.
        ++i;
        return true;
    }
    return false;
}

// A dotted chain of up to three names starting at i whose first part is a schema of the catalog:
// OWNER.TABLE, OWNER.TABLE.COLUMN, OWNER.FUNCTION or OWNER.PACKAGE.FUNCTION.
void Translator::mapDottedName(Items& items, int& i)
{
    const Item& it = items[i];
    QStringList parts{PartName(it)};
    int j = i + 1;
    // Collects at most three parts; j ends just behind the last one. For OWNER . T . C it is i +
    // 5.
    while (parts.size() < 3 && j + 1 < int(items.size()) && items[j].kind == Tok::Dot &&
           (items[j + 1].kind == Tok::Ident || items[j + 1].kind == Tok::QuotedIdent)) {
        parts << PartName(items[j + 1]);
        j += 2;
    }
    // With an unknown first part the chain is an alias and a column, or a name the engine may
    // know, and it stays as written.
    if (parts.size() < 2 || !m_cat.IsOwner(parts[0]))
        return;
    // Tables are tried before routines, so a third part behind a table is its column. Only when no
    // table matches is the name tried as PACKAGE.FUNCTION and then as a function of the schema.
    if (const CatalogObject* table = m_cat.Find(parts[0], parts[1]);
        table && table->type == QLatin1String("TABLE")) {
        mapTableName(items, i, j, parts, *table);
        return;
    }
    const CatalogObject* routine = nullptr;
    int chainEnd = j;
    if (parts.size() == 3)
        routine = m_cat.Find(parts[0], parts[1] + u'.' + parts[2]);
    if (!routine) {
        routine = m_cat.Find(parts[0], parts[1]);
        if (routine)
            chainEnd = i + 3; // OWNER.FUNCTION, a third part would be an error anyway
    }
    if (routine && routine->type == QLatin1String("FUNCTION")) {
        // A function may be called without parentheses, in which case the chain alone is replaced.
        // With them the group at chainEnd belongs to the call and goes away too.
        const bool call = chainEnd < int(items.size()) && items[chainEnd].kind == Tok::Group;
        const Item args = call ? items[chainEnd] : Item{};
        replaceRoutine(items, i, call ? chainEnd + 1 : chainEnd, *routine, call ? &args : nullptr);
        return;
    }
    QStringList quoted;
    for (const QString& p : parts)
        quoted << u'"' + p + u'"';
    const bool group = j < int(items.size()) && items[j].kind == Tok::Group;
    // Chooses the error by the look of the name: a two-part name without parentheses is reported
    // as a missing table, and the rest, including a procedure used as a function, as an invalid
    // identifier.
    if (routine || parts.size() == 3 || group)
        fail(QStringLiteral("ORA-00904: %1: invalid identifier").arg(quoted.join(u'.')));
    fail(QStringLiteral("ORA-00942: table or view does not exist"));
}

// OWNER.TABLE [alias] becomes the engine table, with the Oracle name as alias when it differs and
// none is given; OWNER.TABLE.COLUMN reaches the table by that name.
void Translator::mapTableName(Items& items, int& i, int chainEnd, const QStringList& parts,
                              const CatalogObject& table)
{
    // The last part of the engine name is compared with the Oracle name. When they are equal,
    // columns can still be qualified by it; when not, the table needs the Oracle name as its
    // alias.
    const QString bare = table.target.section(u'.', -1);
    const bool sameName = bare.compare(parts[1], Qt::CaseInsensitive) == 0;
    const int pos = items[i].pos;
    if (parts.size() == 3) {
        // Turns the first three items, OWNER . TABLE, into one and leaves .COLUMN behind it. With
        // differing names the Oracle name is written, which is the alias that the other branch
        // gives the table in FROM.
        Item ref = MakeTok(Tok::Raw, sameName ? table.target : parts[1], pos, items[i + 2].end);
        items.erase(items.begin() + i, items.begin() + i + 3);
        items.insert(items.begin() + i, std::move(ref));
        return;
    }
    Item ref = MakeTok(Tok::Raw, table.target, pos, items[chainEnd - 1].end);
    items.erase(items.begin() + i, items.begin() + chainEnd);
    items.insert(items.begin() + i, std::move(ref));
    // An alias written by the user wins, and the added one would then be a second alias.
    const bool aliased = i + 1 < int(items.size()) &&
                         (items[i + 1].kind == Tok::QuotedIdent ||
                          (items[i + 1].kind == Tok::Ident && !IsReserved(items[i + 1])));
    if (!sameName && !aliased) {
        items.insert(items.begin() + i + 1, MakeWord(QStringLiteral("AS")));
        items.insert(items.begin() + i + 2, MakeWord(parts[1]));
        // Moves past AS and the new alias, so that mapNames does not look at them.
        i += 2;
    }
}

// --- select list -----------------------------------------------------------------------------

std::vector<Translator::Source> Translator::sourcesOf(const Items& items, int from, int end)
{
    // Reads a FROM list, with commas and joins alike, into sources in the order written. The
    // region may include WHERE, since the conditions are skipped up to the next comma or JOIN of
    // this level.
    std::vector<Source> sources;
    bool nextOuter = false;
    int k = from;
    while (k < end) {
        Source src;
        const Item& it = items[k];
        if (it.kind == Tok::Group) {
            // For a subquery processLevel has put the description of its columns on the group; the
            // alias follows below, if there is one.
            src.info = it.info;
            ++k;
        } else if (IsNamePart(it) && !IsReserved(it)) {
            QString name;
            while (k < end) {
                // Plain identifiers go to upper case for the catalog, while raw and quoted names
                // keep their spelling.
                name += items[k].kind == Tok::Ident ? items[k].text.toUpper() : items[k].text;
                if (k + 2 < end && items[k + 1].kind == Tok::Dot && IsNamePart(items[k + 2])) {
                    name += u'.';
                    k += 2;
                } else {
                    ++k;
                    break;
                }
            }
            src.isTable = true;
            src.engineName = name;
            // Without an alias the table goes by the last part of its name, without quotes. A
            // written alias replaces this below.
            src.alias = name.section(u'.', -1).toUpper();
            if (src.alias.startsWith(u'"'))
                src.alias = src.alias.mid(1, src.alias.size() - 2);
        } else {
            ++k;
            continue;
        }
        if (k < end && items[k].IsWord("AS"))
            ++k;
        if (k < end && (items[k].kind == Tok::QuotedIdent ||
                        (items[k].kind == Tok::Ident && !IsReserved(items[k])))) {
            src.alias =
                items[k].kind == Tok::QuotedIdent ? PartName(items[k]) : items[k].text.toUpper();
            ++k;
        }
        src.outerJoined = nextOuter;
        sources.push_back(std::move(src));
        // Passes over ON conditions and the words of the join, and stops at the separator that
        // starts the next source.
        while (k < end && items[k].kind != Tok::Comma && !items[k].IsWord("JOIN"))
            ++k;
        // LEFT [OUTER] JOIN makes the next source optional, RIGHT and FULL the ones before too.
        nextOuter = false;
        if (k < end && items[k].IsWord("JOIN")) {
            // In LEFT OUTER JOIN the kind stands two items before JOIN, in LEFT JOIN one. A plain
            // or INNER JOIN matches neither test and leaves the sources as they are.
            const int kind = k >= 1 && items[k - 1].IsWord("OUTER") ? k - 2 : k - 1;
            if (IsAt(items, kind, "LEFT") || IsAt(items, kind, "FULL"))
                nextOuter = true;
            if (IsAt(items, kind, "RIGHT") || IsAt(items, kind, "FULL"))
                for (Source& before : sources)
                    before.outerJoined = true;
        }
        ++k;
    }
    return sources;
}

// The first source that has the column decides. Any doubt gives false, and the effect in
// orderNullsAsOracle is an extra NULLS clause that does not change the order of rows without
// nulls.
bool Translator::columnNeverNull(const QString& qualifier, const QString& column,
                                 const std::vector<Source>& sources) const
{
    for (const Source& src : sources) {
        if (!qualifier.isEmpty() && src.alias.compare(qualifier, Qt::CaseInsensitive) != 0)
            continue;
        if (src.isTable) {
            const auto shape = m_cat.Table(src.engineName);
            const qsizetype idx = shape.names.indexOf(column.toUpper());
            // The index is checked against notNull as well, because that list may be shorter than
            // the names. An outer joined source gives false even for a NOT NULL column.
            if (idx >= 0)
                return !src.outerJoined && idx < shape.notNull.size() && shape.notNull[idx];
        } else if (src.info) {
            for (int c = 0; c < src.info->names.size(); ++c)
                if (src.info->names[c].compare(column, Qt::CaseInsensitive) == 0)
                    return !src.outerJoined && c < src.info->notNull.size() && src.info->notNull[c];
        }
        // The alias was found but has no such column, so no other source is asked.
        if (!qualifier.isEmpty())
            return false;
    }
    return false;
}

// Whether an expression cannot be null: a column declared NOT NULL of a table that is not
// outer-joined, a literal, NVL(x, y) with y such.
bool Translator::isNeverNull(const Items& expr, const std::vector<Source>& sources) const
{
    const int n = int(expr.size());
    if (n == 1) {
        const Item& a = expr[0];
        // An empty string literal is null in Oracle and so is not counted here.
        if (a.kind == Tok::Number || (a.kind == Tok::String && !a.text.isEmpty()))
            return true;
        if ((a.kind == Tok::Ident && !a.verbatim && !IsReserved(a)) || a.kind == Tok::QuotedIdent)
            return columnNeverNull({}, PartName(a), sources);
        return false;
    }
    if (n == 3 && IsNamePart(expr[0]) && expr[1].kind == Tok::Dot && IsNamePart(expr[2]))
        return columnNeverNull(PartName(expr[0]).section(u'.', -1), PartName(expr[2]), sources);
    if (n == 2 && (expr[0].IsWord("NVL") || expr[0].IsWord("COALESCE")) &&
        expr[1].kind == Tok::Group) {
        const std::vector<Items> args =
            SplitBy(expr[1].sub, 0, int(expr[1].sub.size()), Tok::Comma);
        // One argument that cannot be null is enough, wherever it stands: NVL(A, 0) is never null,
        // since the 0 steps in when A is missing.
        return std::any_of(args.begin(), args.end(),
                           [&](const Items& arg) { return isNeverNull(arg, sources); });
    }
    return false;
}

std::optional<ColumnType> Translator::columnTypeOf(const QString& qualifier, const QString& column,
                                                   const std::vector<Source>& sources)
{
    // Without a qualifier the sources are searched in order and the first that has the column
    // wins. No type means unknown, and callers then leave the operand as it is.
    for (const Source& src : sources) {
        if (!qualifier.isEmpty() && src.alias.compare(qualifier, Qt::CaseInsensitive) != 0)
            continue;
        if (src.isTable) {
            const auto shape = m_cat.Table(src.engineName);
            const int idx = int(shape.names.indexOf(column.toUpper()));
            if (idx >= 0)
                return shape.types[idx];
        } else if (src.info) {
            for (int c = 0; c < src.info->names.size(); ++c)
                if (src.info->names[c].compare(column, Qt::CaseInsensitive) == 0)
                    return c < src.info->types.size() ? src.info->types[c] : std::nullopt;
        }
    }
    return std::nullopt;
}

// Works out the type of an expression from its form, without changing it. One item, a column
// reference, a CASE, operators and calls are tried in this order. The answer steers the
// conversions, so a wrong type does more harm than none: whatever is not recognised gives no type.
std::optional<ColumnType> Translator::inferType(const Items& expr,
                                                const std::vector<Source>& sources)
{
    const int n = int(expr.size());
    if (n == 0)
        return std::nullopt;
    const Item& a = expr[0];
    if (n == 1) {
        switch (a.kind) {
        case Tok::String:
            // An empty string is null in Oracle and fits any type, so it has none of its own.
            return a.text.isEmpty() ? std::nullopt : std::optional(ColumnType::Text);
        case Tok::Number:
            return ColumnType::Number;
        case Tok::Ident:
            if (a.verbatim || a.IsWord("NULL"))
                return std::nullopt;
            return columnTypeOf({}, PartName(a), sources);
        case Tok::QuotedIdent:
            return columnTypeOf({}, PartName(a), sources);
        case Tok::Group:
            // A subquery or a replaced function has the type of its first column. Any other group
            // is read as the expression inside it.
            if (a.info)
                return a.info->types.isEmpty() ? std::nullopt : a.info->types.front();
            if (a.sub.empty() || a.sub[0].verbatim)
                return std::nullopt;
            return inferType(a.sub, sources);
        default:
            return std::nullopt;
        }
    }
    // Column reference Q.C (an engine table name may stand for Q).
    if (n == 3 && IsNamePart(a) && expr[1].kind == Tok::Dot && IsNamePart(expr[2]))
        return columnTypeOf(PartName(a).section(u'.', -1), PartName(expr[2]), sources);
    // The first THEN branch with a known type decides, so CASE WHEN x THEN NULL WHEN y THEN 1 END
    // is a number: the NULL gives no type and the search goes on.
    if (a.IsWord("CASE") && PrimaryEndForward(expr, 0) == n) {
        for (int k = 1; k < n; ++k) {
            if (!expr[k].IsWord("THEN"))
                continue;
            // Finds the end of the branch. depth counts the CASEs opened inside it, so their WHEN,
            // ELSE and END do not end it; the branch stops at the first of these words on its own
            // level.
            int e = k + 1;
            int depth = 0;
            while (e < n) {
                if (expr[e].IsWord("CASE"))
                    ++depth;
                else if (expr[e].IsWord("END") && depth-- == 0)
                    break;
                else if (depth == 0 && (expr[e].IsWord("WHEN") || expr[e].IsWord("ELSE")))
                    break;
                ++e;
            }
            if (auto t = inferType(Items(expr.begin() + k + 1, expr.begin() + e), sources))
                return t;
        }
        return std::nullopt;
    }
    for (const Item& it : expr)
        if (it.IsOp("||"))
            return ColumnType::Text;
    // Adding and subtracting may yield a date, so the terms have to be looked at. This test stands
    // before * and / because those bind tighter: HIRED + 2 * 3 is a date.
    for (const Item& it : expr)
        if (it.IsOp("+") || it.IsOp("-"))
            return arithmeticType(expr, sources);
    for (const Item& it : expr)
        if (it.IsOp("*") || it.IsOp("/"))
            return ColumnType::Number;
    if (n == 2 && a.kind == Tok::Ident && expr[1].kind == Tok::Group) {
        const QString fn = a.text.toUpper();
        const std::vector<Items> args = splitArgs(expr[1].sub);
        auto argType = [&](int idx) -> std::optional<ColumnType> {
            return idx < int(args.size()) ? inferType(args[idx], sources) : std::nullopt;
        };
        if (TextFunctions().contains(fn))
            return ColumnType::Text;
        if (NumberFunctions().contains(fn))
            return ColumnType::Number;
        if (DateFunctions().contains(fn))
            return ColumnType::DateTime;
        // The first argument with a known type counts, so NVL(NULL, 5) is a number.
        if (fn == QLatin1String("NVL") || fn == QLatin1String("COALESCE")) {
            for (int k = 0; k < int(args.size()); ++k)
                if (auto t = argType(k))
                    return t;
            return std::nullopt;
        }
        // NVL2(x, y, z) returns y or z, so the type of the tested x plays no part.
        if (fn == QLatin1String("NVL2")) {
            if (auto t = argType(1))
                return t;
            return argType(2);
        }
        if (fn == QLatin1String("DECODE")) {
            // The results of DECODE(x, s1, r1, s2, r2, d) are arguments 2 and 4. An even count
            // means that a default closes the list, here argument 5 of 6.
            for (int k = 2; k < int(args.size()); k += 2)
                if (auto t = argType(k))
                    return t;
            if (args.size() >= 4 && args.size() % 2 == 0)
                return argType(int(args.size()) - 1);
            return std::nullopt;
        }
        if (fn == QLatin1String("TRUNC") || fn == QLatin1String("ROUND")) {
            // Both functions take dates as well as numbers; an argument of unknown type is taken
            // as a number.
            const auto t = argType(0);
            return t == ColumnType::DateTime ? ColumnType::DateTime : ColumnType::Number;
        }
        if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN") ||
            fn == QLatin1String("GREATEST") || fn == QLatin1String("LEAST"))
            return argType(0);
    }
    return std::nullopt;
}

// Result columns of one select item (several for '*').
struct Translator::SelectColumns
{
    // The three lists run in parallel, one entry for each column. describeStar may add many
    // entries to one select item, or none when the source is not known.
    QStringList names;
    QList<std::optional<ColumnType>> types;
    QList<bool> notNull;
};

// Describes the columns of one SELECT and completes its select list on the way: computed items
// receive a quoted alias and, if they are numbers, a cast. The caller's end moves with these
// edits.
std::shared_ptr<BlockInfo> Translator::describeBlock(Items& items, int begin, int& end)
{
    int k = begin + 1;
    while (k < end && (items[k].IsWord("DISTINCT") || items[k].IsWord("ALL")))
        ++k;
    int from = FindWord(items, k, end, "FROM");
    // Without FROM the select list runs to the end of the block and there are no sources.
    if (from < 0)
        from = end;
    // Sources and select items are copied out before anything is edited, so the edits below cannot
    // disturb them.
    const std::vector<Source> sources = sourcesOf(items, from + 1, ClauseEnd(items, from + 1, end));
    const std::vector<Items> selectItems = SplitBy(items, k, from, Tok::Comma);

    // From the last item, so that the rewriting of one keeps the positions in front valid.
    std::vector<SelectColumns> columns(selectItems.size());
    bool complete = true;
    int e = from;
    for (int r = int(selectItems.size()) - 1; r >= 0; --r) {
        // Works out the position of item r from the lengths alone. With FROM at 10 and a last item
        // of 3 items, it is [7, 10), and the item in front ends at 6, where the comma stands.
        const int b = e - int(selectItems[r].size());
        if (b < e && !describeStar(selectItems[r], sources, columns[r], complete))
            describeSelectItem(items, b, e, end, sources, columns[r]);
        e = b - 1; // the comma in front
    }
    auto info = std::make_shared<BlockInfo>();
    // Each item was stored at its own index, so the columns come out in the order of the select
    // list although they were handled from the back.
    for (const SelectColumns& c : columns) {
        info->names << c.names;
        info->types << c.types;
        info->notNull << c.notNull;
    }
    info->complete = complete;
    return info;
}

// '*' and 'Q.*': the columns of the sources; false for any other item.
bool Translator::describeStar(const Items& expr, const std::vector<Source>& sources,
                              SelectColumns& out, bool& complete)
{
    const qsizetype n = expr.size();
    // The star of a product such as A * B is never last, and COUNT(*) ends in a group, so a last
    // star that is alone or follows a dot stands for columns.
    if (!expr.back().IsOp("*") || !(n == 1 || (n >= 3 && expr[n - 2].kind == Tok::Dot)))
        return false;
    const QString qualifier = n == 1 ? QString() : PartName(expr[n - 3]).section(u'.', -1);
    bool any = false;
    for (const Source& src : sources) {
        // compare returns 0 for equal names, so a source with another alias is skipped.
        if (!qualifier.isEmpty() && src.alias.compare(qualifier, Qt::CaseInsensitive))
            continue;
        any = true;
        if (src.isTable) {
            const auto shape = m_cat.Table(src.engineName);
            // A table the catalog does not know has columns that cannot be listed, so the
            // description is marked incomplete and translateSql will report no names or types.
            if (!shape.exists)
                complete = false;
            out.names << shape.names;
            out.types << shape.types;
            for (qsizetype c = 0; c < shape.names.size(); ++c)
                out.notNull << (!src.outerJoined && c < shape.notNull.size() && shape.notNull[c]);
        } else if (src.info && src.info->complete) {
            out.names << src.info->names;
            out.types << src.info->types;
            for (qsizetype c = 0; c < src.info->names.size(); ++c)
                out.notNull << (!src.outerJoined && c < src.info->notNull.size() &&
                                src.info->notNull[c]);
        } else {
            complete = false;
        }
    }
    if (!any)
        complete = false;
    return true;
}

// One select item [b, e): its name (an alias, the column, or the expression's compact text, which
// is then added as a quoted alias), type and nullability; a computed number is cast to NUMERIC.
void Translator::describeSelectItem(Items& items, int b, int e, int& end,
                                    const std::vector<Source>& sources, SelectColumns& out)
{
    int exprEnd = e;
    QString alias;
    const Item& last = items[e - 1];
    // A trailing name is an alias only when something stands before it that is not a dot: A B has
    // the alias B, A.B has none. Reserved words are excluded, so the END of a CASE is not taken
    // for one.
    if (e - b > 1 && items[e - 2].kind != Tok::Dot &&
        (last.kind == Tok::QuotedIdent ||
         (last.kind == Tok::Ident && !IsReserved(last) && !last.verbatim))) {
        alias = PartName(last);
        exprEnd = e - 1;
        if (exprEnd - 1 > b && items[exprEnd - 1].IsWord("AS"))
            --exprEnd;
    }
    // A copy, because the alias insert and the cast below change the vector while type and
    // nullability are still to be read from this expression.
    const Items body(items.begin() + b, items.begin() + exprEnd);
    const bool plainColumn =
        (body.size() == 1 && (body[0].kind == Tok::Ident || body[0].kind == Tok::QuotedIdent)) ||
        (body.size() == 3 && IsNamePart(body[0]) && body[1].kind == Tok::Dot &&
         IsNamePart(body[2]));
    QString name = alias;
    if (name.isEmpty()) {
        if (plainColumn) {
            // A plain column is named by its last part, so T.A gives A, and the list needs no
            // alias for it.
            name = PartName(body.back());
        } else {
            name = oracleName(body);
            QString quoted = name;
            // Quotes inside the name are doubled, so it stays one quoted identifier. The alias
            // goes in at e, behind the expression, and leaves b and exprEnd valid.
            quoted.replace(u'"', QLatin1String("\"\""));
            const int at = items[e - 1].end;
            items.insert(items.begin() + e,
                         MakeTok(Tok::QuotedIdent, u'"' + quoted + u'"', at, at));
            ++end;
        }
    }
    const auto type = inferType(body, sources);
    out.names << name;
    out.types << type;
    out.notNull << isNeverNull(body, sources);
    // A plain column keeps the type its table declares; only a computed number needs the cast.
    if (type != ColumnType::Number || plainColumn)
        return;
    // A computed number gets the numeric affinity of a NUMBER column, so that an outer filter
    // comparing it with '5' compares numbers as Oracle does.
    Items inner = body;
    int innerEnd = int(inner.size());
    // The arithmetic is rewritten before the expression goes into the group, since
    // rewriteArithmetic works on one level and the later pass over the block would not reach
    // inside CAST( ).
    rewriteArithmetic(inner, 0, innerEnd, sources);
    inner.push_back(MakeWord(QStringLiteral("AS")));
    inner.push_back(MakeWord(QStringLiteral("NUMERIC")));
    Item cast = MakeGroup(std::move(inner), body.front().pos, body.back().end);
    items.erase(items.begin() + b, items.begin() + exprEnd);
    items.insert(items.begin() + b, {MakeWord(QStringLiteral("CAST"), cast.pos, cast.end), cast});
    // The expression of body.size() items is now the word CAST and one group. For A * 2 that is 2
    // - 3 = -1.
    end += 2 - int(body.size());
}

QString Translator::oracleName(const Items& expr) const
{
    // Takes the name from the source text, because the items may have been rewritten: SAL/2 is
    // SAL*1.0/ORA_DIVISOR(2) by now, yet its column is called SAL/2. When the positions do not fit
    // the text or the piece cannot be parsed, the items as they stand give the name.
    const int b = expr.front().pos;
    const int e = expr.back().end;
    if (b < e && e <= m_text.size()) {
        try {
            return CompactText(Parse(m_text.mid(b, e - b), true));
        } catch (const EDatabaseError&) {
        }
    }
    return CompactText(expr);
}

// --- (+) ---------------------------------------------------------------------------------------

// The conditions of an outer-joined table, and the tables they also name.
struct Translator::OuterTable
{
    // Joined into the ON clause of the table once it is placed.
    std::vector<Items> conditions;
    // Upper-case qualifiers without the table's own alias. The table may be joined only after
    // those of them that stand in the same FROM list.
    QSet<QString> deps;
};

// FROM A, B WHERE A.X = B.Y(+) AND ... becomes FROM A LEFT JOIN B ON (A.X = B.Y) WHERE ...
void Translator::rewriteOuterJoin(Items& items, int begin, int& end)
{
    // A block without FROM, WHERE or marker is left untouched. The whole stretch after FROM up to
    // the next clause is otherwise rebuilt, so end is corrected by the difference in length.
    const int from = FindWord(items, begin, end, "FROM");
    if (from < 0)
        return;
    const int clauseEnd = ClauseEnd(items, from, end);
    const int where = FindWord(items, from, clauseEnd, "WHERE");
    if (where < 0)
        return;
    const Items whereItems(items.begin() + where + 1, items.begin() + clauseEnd);
    if (!HasMarker(whereItems))
        return;
    if (FindWord(items, from, where, "JOIN") >= 0)
        fail(QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins"));
    // Only an OR on the top level of WHERE is seen here. The conditions are about to be split at
    // AND, and with an OR between them the parts could not be moved one by one.
    for (const Item& it : whereItems)
        if (it.IsWord("OR"))
            fail(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of "
                                "OR or IN"));

    const std::vector<Items> fromItems = SplitBy(items, from + 1, where, Tok::Comma);
    QStringList aliases;
    for (const Items& f : fromItems)
        aliases << ItemAlias(f);
    QHash<QString, OuterTable> outer;
    std::vector<Items> rest;
    sortOuterConditions(AndConditions(whereItems), aliases, outer, rest);

    Items joined = joinedFrom(fromItems, aliases, outer);
    // WHERE is written again only if conditions remain. With A.X = B.Y(+) AND A.Z = 1, the first
    // goes to ON and WHERE A.Z = 1 stays.
    if (!rest.empty()) {
        joined.push_back(items[where]);
        AppendJoined(joined, rest, false);
    }
    const int removed = clauseEnd - (from + 1);
    items.erase(items.begin() + from + 1, items.begin() + clauseEnd);
    items.insert(items.begin() + from + 1, joined.begin(), joined.end());
    end += int(joined.size()) - removed;
}

// Conditions with (+) go to their outer table (markers removed), the others stay in `rest`.
void Translator::sortOuterConditions(std::vector<Items> conditions, const QStringList& aliases,
                                     QHash<QString, OuterTable>& outer, std::vector<Items>& rest)
{
    // A marked comparison with a constant, such as B.K(+) = 1, moves to the ON clause too. Left in
    // WHERE it would drop the rows for which B has no match, and the outer join would be lost.
    for (Items& cond : conditions) {
        QSet<QString> marked;
        bool unqualified = false;
        TakeMarkers(cond, marked, unqualified);
        if (unqualified)
            unsupported(QStringLiteral("outer join operator (+) on a column without its table "
                                       "alias"));
        if (marked.isEmpty()) {
            rest.push_back(std::move(cond));
            continue;
        }
        if (marked.size() > 1)
            fail(QStringLiteral("ORA-01468: a predicate may reference only one outer-joined "
                                "table"));
        const QString alias = *marked.begin();
        if (!aliases.contains(alias))
            fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(alias));
        QSet<QString> refs;
        // The markers are gone by now, so what remains are the plain qualifiers. The table's own
        // alias is removed, or it would wait for itself in joinedFrom.
        CollectQualifiers(cond, refs);
        refs.remove(alias);
        // Creates the entry on first use; further conditions for the same table add to it, and all
        // of them end up in one ON clause.
        OuterTable& o = outer[alias];
        o.deps.unite(refs);
        o.conditions.push_back(std::move(cond));
    }
}

// The inner tables as a comma list, then each outer table LEFT JOINed once the tables its
// conditions name are placed.
Items Translator::joinedFrom(const std::vector<Items>& fromItems, const QStringList& aliases,
                             const QHash<QString, OuterTable>& outer)
{
    Items joined;
    QSet<QString> placed;
    for (int f = 0; f < int(fromItems.size()); ++f) {
        if (outer.contains(aliases[f]))
            continue;
        if (!joined.empty())
            joined.push_back(MakeTok(Tok::Comma, QStringLiteral(",")));
        joined.insert(joined.end(), fromItems[f].begin(), fromItems[f].end());
        placed.insert(aliases[f]);
    }
    // When each table is marked as optional somewhere, there is none left to start from, and
    // Oracle reports this as a circular outer join.
    if (joined.empty())
        fail(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
    // A qualifier that is not in this FROM list, such as the alias of an enclosing query, must not
    // hold a table back, so only known aliases are waited for.
    const QSet<QString> known(aliases.begin(), aliases.end());
    int remaining = int(outer.size());
    // With C depending on B and B on A, a FROM list A, C, B takes two passes: the first places B,
    // the second C. A pass that places nothing means that the tables wait for each other, and the
    // error ends the loop.
    while (remaining > 0) {
        bool progress = false;
        for (int f = 0; f < int(fromItems.size()); ++f) {
            const QString& alias = aliases[f];
            const auto o = outer.constFind(alias);
            if (o == outer.constEnd() || placed.contains(alias))
                continue;
            const bool ready = std::none_of(o->deps.begin(), o->deps.end(), [&](const QString& d) {
                return known.contains(d) && !placed.contains(d);
            });
            if (!ready)
                continue;
            joined.push_back(MakeWord(QStringLiteral("LEFT")));
            joined.push_back(MakeWord(QStringLiteral("JOIN")));
            joined.insert(joined.end(), fromItems[f].begin(), fromItems[f].end());
            joined.push_back(MakeWord(QStringLiteral("ON")));
            AppendJoined(joined, o->conditions, true);
            placed.insert(alias);
            --remaining;
            progress = true;
        }
        if (!progress)
            fail(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
    }
    return joined;
}

// --- ||, and + / - on dates -----------------------------------------------------------------

namespace {

struct Term
{
    // Kept as written: "+", "-" or "||". b and e are the item range [b, e) of the term without
    // this operator.
    QString op; // operator in front of the term (empty for the first)
    int b;
    int e;
};

// Terms of the additive expression (+, -, ||) that holds the binary operator at `i`; `end`
// receives the index just past it.
std::vector<Term> AdditiveTerms(const Items& items, int i, int& start, int& end)
{
    // Goes back to the first term of the chain and then cuts it forward. a + b * 2 || c gives
    // three terms with the operators "", "+" and "||". An empty result means that a term is
    // missing; callers also have to check that the chain really covers the operator they asked
    // about.
    int s = TermStartBackward(items, i - 1);
    while (s - 2 >= 0 &&
           (items[s - 1].IsOp("+") || items[s - 1].IsOp("-") || items[s - 1].IsOp("||")) &&
           EndsOperand(items[s - 2]))
        s = TermStartBackward(items, s - 2);
    std::vector<Term> terms;
    int k = s;
    QString op;
    for (;;) {
        const int e = TermEndForward(items, k);
        if (e <= k)
            return {};
        terms.push_back({op, k, e});
        // The operator is taken only if an item follows it; a trailing one ends the chain, and the
        // caller sees it as lying outside.
        if (e + 1 < int(items.size()) &&
            (items[e].IsOp("||") || items[e].IsOp("+") || items[e].IsOp("-"))) {
            op = items[e].text;
            k = e + 1;
            continue;
        }
        k = e;
        break;
    }
    start = s;
    end = k;
    return terms;
}

Items Call(const char* function, std::initializer_list<const Items*> args)
{
    // Copies the arguments, so the result may be assigned to one of them, as in acc = Call(...,
    // {&acc, &term}). The new items carry no source position; rewriteArithmetic fills it in.
    Items inner;
    for (const Items* a : args) {
        if (!inner.empty())
            inner.push_back(MakeTok(Tok::Comma, QStringLiteral(",")));
        inner.insert(inner.end(), a->begin(), a->end());
    }
    return Items{MakeWord(QLatin1String(function)), MakeGroup(std::move(inner))};
}

} // namespace

// Follows the terms from left to right as rewriteArithmetic does, but only for the type. SYSDATE -
// HIRED + 1: date minus date is a number, and with the 1 added it stays a number. The two have to
// agree, or a column would be described differently from what its expression returns.
std::optional<ColumnType> Translator::arithmeticType(const Items& expr,
                                                     const std::vector<Source>& sources)
{
    std::optional<ColumnType> acc;
    for (int i = 0; i < int(expr.size()); ++i) {
        // A sign is passed over; the first binary + or - leads to the whole chain. An expression
        // such as -5 has none and ends as a number below.
        if (!(expr[i].IsOp("+") || expr[i].IsOp("-")) || i == 0 || !EndsOperand(expr[i - 1]))
            continue;
        int start = 0, end = 0;
        const auto terms = AdditiveTerms(expr, i, start, end);
        // The chain has to span the whole expression; if it does not, the form is not understood
        // and a number is assumed.
        if (terms.empty() || start != 0 || end != int(expr.size()))
            return ColumnType::Number;
        for (const Term& t : terms) {
            const auto type = inferType(Items(expr.begin() + t.b, expr.begin() + t.e), sources);
            if (t.op.isEmpty())
                acc = type;
            else if (acc == ColumnType::DateTime && type == ColumnType::DateTime)
                acc = t.op == QLatin1String("-") ? ColumnType::Number : ColumnType::DateTime;
            else if (acc == ColumnType::DateTime || type == ColumnType::DateTime)
                acc = ColumnType::DateTime;
            else
                acc = ColumnType::Number;
        }
        return acc;
    }
    return ColumnType::Number;
}

// Turns chains that contain || or a date into nested calls and leaves plain number arithmetic as
// it is. The chain is folded from left to right, as Oracle reads it, with acc holding the result
// so far and accType its type. The range [begin, end) must hold whole chains, and end is moved
// with each replacement.
void Translator::rewriteArithmetic(Items& items, int begin, int& end,
                                   const std::vector<Source>& sources)
{
    for (int i = begin; i < end; ++i) {
        const Item& it = items[i];
        const bool concat = it.IsOp("||");
        if (!concat && !it.IsOp("+") && !it.IsOp("-"))
            continue;
        if (i == begin || !EndsOperand(items[i - 1])) {
            if (concat)
                fail(QStringLiteral("ORA-00936: missing expression"));
            continue; // a sign
        }
        int s = 0, k = 0;
        const std::vector<Term> terms = AdditiveTerms(items, i, s, k);
        // A chain that stops before this operator (an alias before it, say) is malformed; going
        // on would rewrite the same chain forever.
        if (terms.empty() || k <= i || s < begin || k > end)
            fail(QStringLiteral("ORA-00936: missing expression"));
        // Each date term nests one call deeper.
        if (int(terms.size()) > kMaxNesting)
            fail(NestingError());
        std::vector<std::optional<ColumnType>> types;
        bool rewrite = false;
        for (const Term& t : terms) {
            types.push_back(inferType(Items(items.begin() + t.b, items.begin() + t.e), sources));
            rewrite =
                rewrite || t.op == QLatin1String("||") || types.back() == ColumnType::DateTime;
        }
        // Only numbers, or terms of unknown type, and no ||: the engine computes this itself. The
        // index jumps to the end of the chain, so its other operators do not lead here again.
        if (!rewrite) {
            i = k - 1;
            continue;
        }
        Items acc(items.begin() + terms[0].b, items.begin() + terms[0].e);
        std::optional<ColumnType> accType = types[0];
        bool accIsConcat = false;
        for (size_t t = 1; t < terms.size(); ++t) {
            Items term(items.begin() + terms[t].b, items.begin() + terms[t].e);
            const QString& op = terms[t].op;
            const auto termType = types[t];
            if (op == QLatin1String("||")) {
                // A date joins the text as TO_CHAR writes it (the session's NLS_DATE_FORMAT).
                if (termType == ColumnType::DateTime)
                    term = Call("TO_CHAR", {&term});
                if (!accIsConcat && accType == ColumnType::DateTime)
                    acc = Call("TO_CHAR", {&acc});
                if (accIsConcat) {
                    // Call returns the word and its argument group, so acc[1] is the argument
                    // list. A further term is added there, which keeps a long || chain at one
                    // level of nesting.
                    Items& args = acc[1].sub;
                    args.push_back(MakeTok(Tok::Comma, QStringLiteral(",")));
                    args.insert(args.end(), term.begin(), term.end());
                } else {
                    acc = Call("ORA_CONCAT", {&acc, &term});
                    accIsConcat = true;
                }
                accType = ColumnType::Text;
                continue;
            }
            // Text joined by || and then added to: a number to Oracle (ORA-01722 when it is none).
            if (accIsConcat)
                acc = Call("ORA_NUM", {&acc});
            accIsConcat = false;
            if (accType == ColumnType::DateTime && termType == ColumnType::DateTime &&
                op == QLatin1String("-")) {
                // The difference of two dates is a number of days, so whatever follows in the
                // chain is plain arithmetic again.
                acc = Call("ORA_DATE_DIFF", {&acc, &term});
                accType = ColumnType::Number;
            } else if (accType == ColumnType::DateTime && termType == ColumnType::DateTime) {
                fail(QStringLiteral("ORA-00975: date + date not allowed"));
            } else if (termType == ColumnType::DateTime && op == QLatin1String("-")) {
                // A date may be taken only from a date; 5 - SYSDATE has no meaning in Oracle.
                fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
            } else if (accType == ColumnType::DateTime) {
                if (op == QLatin1String("-"))
                    term = Items{MakeTok(Tok::Op, QStringLiteral("-")), MakeGroup(std::move(term))};
                acc = Call("ORA_DATE_ADD", {&acc, &term});
            } else if (termType == ColumnType::DateTime && op == QLatin1String("+")) {
                // For 1 + HIRED the arguments change places, since the date has to come first in
                // the call.
                acc = Call("ORA_DATE_ADD", {&term, &acc});
                accType = ColumnType::DateTime;
            } else {
                // Neither side is a date, so the operator stays between them, and a date later in
                // the chain can still take the sum as its number of days.
                acc.push_back(MakeTok(Tok::Op, op));
                acc.insert(acc.end(), term.begin(), term.end());
                accType = ColumnType::Number;
            }
        }
        const int pos = items[s].pos;
        const int endPos = items[k - 1].end;
        // Items built here stand at 0..0. They are given the range of the whole chain, so that
        // later groups and errors built from them still point at the source.
        for (Item& a : acc)
            if (a.pos == 0 && a.end == 0) {
                a.pos = pos;
                a.end = endPos;
            }
        items.erase(items.begin() + s, items.begin() + k);
        items.insert(items.begin() + s, acc.begin(), acc.end());
        end += int(acc.size()) - (k - s);
        // Leaves i on the last item of the replacement, so the loop goes on behind it. Working
        // through the new items again is not needed, as their arguments lie in groups.
        i = s + int(acc.size()) - 1;
    }
}

// --- implicit conversion to NUMBER ----------------------------------------------------------

// Items [b, e) are an operand that Oracle converts to a number: a text literal without a decimal
// or group character is converted now (ORA-01722 when it is none); one with them, a parameter or
// a text expression when the statement runs, under the session's NLS_NUMERIC_CHARACTERS.
// Returns the change in the number of items.
int Translator::coerceToNumber(Items& items, int b, int e)
{
    // Only a single literal or a single parameter is handled; anything longer returns 0 and is
    // left to the caller, as the arithmetic branch of coerceOperands does with text expressions.
    if (e - b == 1 && items[b].kind == Tok::String && !items[b].verbatim) {
        Item& literal = items[b];
        if (literal.text.isEmpty())
            return 0; // null
        if (literal.text.contains(u'.') || literal.text.contains(u','))
            return WrapInCall(items, b, e, "ORA_NUM");
        const auto number = functions::NumberFromText(literal.text);
        if (!number)
            fail(QStringLiteral("ORA-01722: invalid number"));
        // The item is changed in place, from '5' to 5, so the number of items stays the same.
        literal.kind = Tok::Number;
        literal.text = functions::NumberText(*number);
        // A number written as .5 or -.5 is given its zero and becomes 0.5 or -0.5.
        if (literal.text.startsWith(u'.') || literal.text.startsWith(QLatin1String("-.")))
            literal.text.insert(literal.text.indexOf(u'.'), u'0');
        return 0;
    }
    if (e - b == 1 && items[b].kind == Tok::Param && !items[b].verbatim)
        return WrapInCall(items, b, e, "ORA_NUM");
    return 0;
}

// Items [b, e) are an operand that Oracle converts to a DATE: a text literal, a parameter or a
// text expression, read by the session's NLS_DATE_FORMAT when the statement runs. Returns the
// change in the number of items.
int Translator::coerceToDate(Items& items, int b, int e, const std::vector<Source>& sources)
{
    // Verbatim items are engine text that must not be changed.
    if (e <= b || items[b].verbatim)
        return 0;
    const bool single = e - b == 1;
    if (single && items[b].kind == Tok::String && items[b].text.isEmpty())
        return 0; // null
    if ((single && (items[b].kind == Tok::String || items[b].kind == Tok::Param)) ||
        inferType(Items(items.begin() + b, items.begin() + e), sources) == ColumnType::Text)
        return WrapInCall(items, b, e, "ORA_DATE");
    return 0;
}

// The operand at [b, e) converted to the type Oracle converts it to beside an operand of `type`.
int Translator::coerceTo(std::optional<ColumnType> type, Items& items, int b, int e,
                         const std::vector<Source>& sources)
{
    // Other types, and an unknown one, ask for no conversion, so the item count does not change.
    if (type == ColumnType::Number)
        return coerceToNumber(items, b, e);
    if (type == ColumnType::DateTime)
        return coerceToDate(items, b, e, sources);
    return 0;
}

// Looks at each comparison, IN, BETWEEN and arithmetic operator in the range and converts the
// operand that Oracle would convert silently. Groups that are no query are entered with the same
// sources, because their columns belong to this block. end follows the inserted calls, and i does
// too where the change lies in front of it.
void Translator::coerceOperands(Items& items, int begin, int& end,
                                const std::vector<Source>& sources)
{
    auto typeOf = [&](int b, int e) {
        return b < e ? inferType(Items(items.begin() + b, items.begin() + e), sources)
                     : std::optional<ColumnType>();
    };
    for (int i = begin; i < end; ++i) {
        Item& it = items[i];
        if (it.verbatim)
            continue;
        if (it.kind == Tok::Group) {
            if (!IsQuery(it.sub)) {
                // The nested list grows on its own; for this level the group remains one item, so
                // end is not touched.
                int subEnd = int(it.sub.size());
                coerceOperands(it.sub, 0, subEnd, sources);
            }
            continue;
        }
        const bool binary = i > begin && EndsOperand(items[i - 1]);
        if (IsComparison(it) && binary && i + 1 < end) {
            // The clamps keep an operand inside the region when the walk would run over its edge
            // into a neighbouring clause.
            const int ls = std::max(begin, OperandStartBackward(items, i - 1));
            const int re = std::min(end, OperandEndForward(items, i + 1));
            const auto leftType = typeOf(ls, i);
            const auto rightType = typeOf(i + 1, re);
            // The left side sets the type if it is a number or a date, and the right one is
            // converted: SAL > '100' becomes SAL > 100. Otherwise the right side decides, and :P =
            // SAL becomes ORA_NUM(:P) = SAL, which moves the operator one place on.
            if (leftType == ColumnType::Number || leftType == ColumnType::DateTime) {
                end += coerceTo(leftType, items, i + 1, re, sources);
            } else if (rightType == ColumnType::Number || rightType == ColumnType::DateTime) {
                const int delta = coerceTo(rightType, items, ls, i, sources);
                end += delta;
                i += delta;
            }
            continue;
        }
        if ((it.IsWord("IN") || it.IsWord("BETWEEN")) && i > begin) {
            // NOT stands between the operand and IN or BETWEEN, so the operand ends one item
            // earlier.
            const int j = items[i - 1].IsWord("NOT") ? i - 2 : i - 1;
            if (j < begin || !EndsOperand(items[j]))
                continue;
            const auto type = typeOf(std::max(begin, OperandStartBackward(items, j)), j + 1);
            if (type != ColumnType::Number && type != ColumnType::DateTime)
                continue;
            if (it.IsWord("IN")) {
                if (i + 1 < end && items[i + 1].kind == Tok::Group && !IsQuery(items[i + 1].sub)) {
                    Items& list = items[i + 1].sub;
                    for (int k = 0; k < int(list.size()); ++k) {
                        const int e = k + 1;
                        // Converts list elements of exactly one item, that is literals and
                        // parameters. Adding the change to k skips the group that WrapInCall puts
                        // behind the function name.
                        if ((k == 0 || list[k - 1].kind == Tok::Comma) &&
                            (e == int(list.size()) || list[e].kind == Tok::Comma))
                            k += coerceTo(type, list, k, e, sources);
                    }
                }
            } else {
                const int low = std::min(end, OperandEndForward(items, i + 1));
                if (low < end && items[low].IsWord("AND")) {
                    // The upper bound is converted before the lower one, so that the positions of
                    // the lower bound, which lies in front, stay valid.
                    const int high = std::min(end, OperandEndForward(items, low + 1));
                    end += coerceTo(type, items, low + 1, high, sources);
                }
                end += coerceTo(type, items, i + 1, low, sources);
            }
            continue;
        }
        const bool arithmetic = it.IsOp("+") || it.IsOp("-") || it.IsOp("*") || it.IsOp("/");
        if (!arithmetic || !binary || i + 1 >= end)
            continue;
        // The operands next to the operator: primaries, the right one with its signs.
        const bool multiplicative = it.IsOp("*") || it.IsOp("/");
        // The signs are left outside the conversion: in A * -'5' only the literal is converted and
        // the minus stays before it.
        int rb = i + 1;
        while (rb < end && (items[rb].IsOp("+") || items[rb].IsOp("-")))
            ++rb;
        const int re = std::min(end, PrimaryEndForward(items, rb));
        if (re > rb) {
            const auto type = typeOf(rb, re);
            if (multiplicative && type == ColumnType::DateTime)
                fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got "
                                    "DATE"));
            // A text expression is wrapped for conversion at run time. A text literal goes to
            // coerceToNumber, which can turn it into a number at once or report that it is none.
            end += type == ColumnType::Text && !(re - rb == 1 && items[rb].kind == Tok::String)
                       ? WrapInCall(items, rb, re, "ORA_NUM")
                       : coerceToNumber(items, rb, re);
        }
        // The left operand comes second, because wrapping it moves the operator and everything
        // behind it. The change is then added to i, so the loop stays on the same operator.
        const int lb = std::max(begin, PrimaryStartBackward(items, i - 1));
        const auto type = typeOf(lb, i);
        if (multiplicative && type == ColumnType::DateTime)
            fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
        const int delta =
            type == ColumnType::Text && !(i - lb == 1 && items[lb].kind == Tok::String)
                ? WrapInCall(items, lb, i, "ORA_NUM")
                : coerceToNumber(items, lb, i);
        end += delta;
        i += delta;
    }
}

// --- NUMBER(p, s) columns -------------------------------------------------------------------

namespace {

struct NumberColumnType
{
    // When it is missing, NumberColumnCall passes NULL in its place.
    std::optional<int> precision; // none: any number
    int scale = 0;
};

std::optional<NumberColumnType> NumberTypeOf(const QString& declared)
{
    // Reads the size from the declaration: NUMBER(7,2) gives 7 and 2, NUMBER(5) gives 5 and 0,
    // NUMBER(*,2) gives 38 and 2, and INTEGER gives 38 and 0. A bare NUMBER or FLOAT matches
    // neither pattern and stays without a precision. The scale may be negative.
    if (TypeOfDeclared(declared) != ColumnType::Number)
        return std::nullopt;
    static const QRegularExpression sized(
        QStringLiteral(
            R"(^\s*(?:NUMBER|NUMERIC|DECIMAL|DEC)\s*\(\s*(\d+|\*)\s*(?:,\s*(-?\d+)\s*)?\))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression integer(QStringLiteral(R"(^\s*(?:INTEGER|INT|SMALLINT)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    NumberColumnType numberType;
    if (const auto m = sized.match(declared); m.hasMatch()) {
        numberType.precision = m.captured(1) == QLatin1String("*") ? 38 : m.captured(1).toInt();
        numberType.scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    } else if (integer.match(declared).hasMatch()) {
        numberType.precision = 38;
    }
    return numberType;
}

// Name of the table written by INSERT / UPDATE, starting at k; k moves past it and its alias.
QString WrittenTable(const Items& items, int& k)
{
    QString name;
    const int n = int(items.size());
    // Joins the parts of the name with dots and leaves k behind it. If there is no name at k, the
    // result is empty and the caller gives up.
    while (k < n && IsNamePart(items[k])) {
        name += items[k].kind == Tok::QuotedIdent ? PartName(items[k]) : items[k].text;
        if (k + 2 < n && items[k + 1].kind == Tok::Dot) {
            name += u'.';
            k += 2;
        } else {
            ++k;
            break;
        }
    }
    if (k < n && items[k].IsWord("AS"))
        ++k;
    // Looks the word up directly, as IsReserved answers false for verbatim items and would let a
    // verbatim clause word pass for an alias.
    if (k < n && (items[k].kind == Tok::QuotedIdent ||
                  (items[k].kind == Tok::Ident && !Reserved().contains(items[k].text.toUpper()))))
        ++k;
    return name;
}

Items NumberColumnCall(Items value, const NumberColumnType& numberType, bool plsql)
{
    // The value must hold at least one item, as its first and last are read for the position. A
    // value V for a NUMBER(7,2) column becomes ORA_NUMBER_COLUMN(V, 7, 2, 0); the last argument is
    // 1 for a statement out of a procedure body.
    const int pos = value.front().pos;
    const int end = value.back().end;
    auto number = [&](int n) { return MakeTok(Tok::Number, QString::number(n), pos, end); };
    auto comma = [&] { return MakeTok(Tok::Comma, QStringLiteral(","), pos, end); };
    value.push_back(comma());
    value.push_back(numberType.precision ? number(*numberType.precision)
                                         : MakeWord(QStringLiteral("NULL"), pos, end));
    value.push_back(comma());
    value.push_back(number(numberType.scale));
    value.push_back(comma());
    value.push_back(number(plsql ? 1 : 0));
    return Items{MakeWord(QStringLiteral("ORA_NUMBER_COLUMN"), pos, end),
                 MakeGroup(std::move(value), pos, end)};
}

} // namespace

// Values written into NUMBER columns are converted, rounded to the column's scale and checked
// against its precision, as Oracle stores them; values written into DATE columns that are not
// dates already are converted by the session's NLS_DATE_FORMAT.
void Translator::enforceColumnTypes(Items& items, bool plsql)
{
    if (items.empty())
        return;
    const bool insert = items[0].IsWord("INSERT");
    if (!insert && !items[0].IsWord("UPDATE"))
        return;
    // FindWord gives a negative index when INTO is missing, so k is then not positive and the
    // statement is left alone.
    int k = insert ? FindWord(items, 1, int(items.size()), "INTO") + 1 : 1;
    if (k <= 0)
        return;
    const QString table = WrittenTable(items, k);
    if (table.isEmpty())
        return;
    const auto shape = m_cat.Table(table);
    if (!shape.exists)
        return;
    // The value converted as the column stores it; nothing when it is stored as it is.
    auto converted = [&](const QString& column, const Items& value) -> std::optional<Items> {
        // An unknown column, an empty value or a column without a declaration is passed through
        // unchanged, and the engine has to judge it.
        const qsizetype c = shape.names.indexOf(column.toUpper());
        if (value.empty() || c < 0 || c >= shape.declared.size())
            return std::nullopt;
        if (const auto numberType = NumberTypeOf(shape.declared[c]))
            return NumberColumnCall(value, *numberType, plsql);
        // The value is typed without sources, so a call such as SYSDATE() is known as a date and
        // kept, while a parameter, a text or a column reference goes through ORA_DATE.
        if (TypeOfDeclared(shape.declared[c]) != ColumnType::DateTime ||
            inferType(value, {}) == ColumnType::DateTime)
            return std::nullopt;
        Items call = value;
        WrapInCall(call, 0, int(call.size()), "ORA_DATE");
        return call;
    };
    if (insert) {
        QStringList columns;
        // A group after the table is the column list unless it is a query. Without a list, the
        // values belong to the table's columns in their declared order.
        if (k < int(items.size()) && items[k].kind == Tok::Group && !IsQuery(items[k].sub)) {
            for (const Items& c : splitArgs(items[k].sub))
                columns << (c.empty() ? QString() : PartName(c.back()));
            ++k;
        } else {
            columns = shape.names;
        }
        // INSERT ... SELECT has no VALUES list and is left as it is.
        if (k + 1 >= int(items.size()) || !items[k].IsWord("VALUES") ||
            items[k + 1].kind != Tok::Group)
            return;
        std::vector<Items> values = splitArgs(items[k + 1].sub);
        Items rebuilt;
        for (int v = 0; v < int(values.size()); ++v) {
            if (v > 0)
                rebuilt.push_back(MakeTok(Tok::Comma, QStringLiteral(",")));
            // Values beyond the known columns are copied unchanged, so a wrong count reaches the
            // engine as written.
            const auto call = v < columns.size() ? converted(columns[v], values[v]) : std::nullopt;
            const Items& value = call ? *call : values[v];
            rebuilt.insert(rebuilt.end(), value.begin(), value.end());
        }
        items[k + 1].sub = std::move(rebuilt);
        return;
    }
    const int set = FindWord(items, k, int(items.size()), "SET");
    if (set < 0)
        return;
    int where = FindWord(items, set, int(items.size()), "WHERE");
    if (where < 0)
        where = int(items.size());
    int start = set + 1;
    // Runs up to and including where, because the last assignment is closed by WHERE or by the end
    // of the list and not by a comma.
    for (int i = start; i <= where; ++i) {
        if (i < where && items[i].kind != Tok::Comma)
            continue;
        // start .. i: [Q.]COLUMN = value
        int eq = start;
        while (eq < i && !items[eq].IsOp("="))
            ++eq;
        // The column name is the item before the =, which also covers Q.COLUMN. In (A, B) =
        // (SELECT ...) a group stands there, so the assignment is not touched.
        if (eq > start && eq + 1 < i && IsNamePart(items[eq - 1])) {
            if (const auto call = converted(PartName(items[eq - 1]),
                                            Items(items.begin() + eq + 1, items.begin() + i))) {
                items.erase(items.begin() + eq + 1, items.begin() + i);
                items.insert(items.begin() + eq + 1, call->begin(), call->end());
                const int delta = int(call->size()) - (i - eq - 1);
                // Both bounds move with the new value, and i again points at the comma that ends
                // this assignment.
                i += delta;
                where += delta;
            }
        }
        start = i + 1;
    }
}

std::optional<ColumnType> Translator::routineType(const CatalogObject& object)
{
    // The answer is kept in the catalog object, so each body is worked out once.
    if (const auto known = m_cat.RoutineType(object))
        return *known;
    std::optional<ColumnType> type;
    const QString text = m_text;
    try {
        // The body read as a query of its own, the arguments unknown.
        std::function<void(Items&)> prepare = [&](Items& list) {
            for (Item& it : list) {
                // processLevel passes over verbatim groups, so the mark is removed throughout this
                // copy. The parameters become NULL, which has no type and does not sway the
                // result.
                it.verbatim = false;
                if (it.kind == Tok::Param)
                    it = MakeWord(QStringLiteral("NULL"));
                prepare(it.sub);
            }
        };
        Items body = m_cat.Body(object);
        prepare(body);
        // Positions in the body refer to the body's text, and oracleName and the errors read
        // m_text, so it is swapped for the time of the analysis and restored below.
        m_text = object.body;
        // A body that is one query in parentheses has the type of its first column; any other is
        // processed and typed as an expression.
        if (body.size() == 1 && body[0].kind == Tok::Group && IsQuery(body[0].sub)) {
            const auto info = processLevel(body[0].sub);
            if (info && !info->types.isEmpty())
                type = info->types.front();
        } else {
            processLevel(body, true);
            type = inferType(body, {});
        }
    } catch (const EDatabaseError&) {
        // A body that cannot be analysed is no error here. The type stays unknown, and this is
        // stored as well, so the attempt is not repeated.
        type.reset();
    }
    m_text = text;
    m_cat.SetRoutineType(object, type);
    return type;
}

// --- ORDER BY ------------------------------------------------------------------------------------

void Translator::orderNullsAsOracle(Items& items, const std::vector<Source>& sources,
                                    const BlockInfo* select)
{
    // An ORDER BY item names a select column (by alias or position) or an expression of the
    // sources.
    auto neverNull = [&](int b, int e) {
        // The direction word is not part of the expression and would hide a plain column or a
        // position.
        if (e > b && (items[e - 1].IsWord("ASC") || items[e - 1].IsWord("DESC")))
            --e;
        const Item& it = items[b];
        if (e - b == 1 && it.kind == Tok::Number && !select)
            return false; // a position in a compound query
        if (e - b != 1 || !select)
            return isNeverNull(Items(items.begin() + b, items.begin() + e), sources);
        // A single item is first looked up among the select columns: ORDER BY 2 reads index 1, and
        // a name is searched for as an alias. If the name is not among them, it is judged as a
        // column of the sources.
        int column = -1;
        if (it.kind == Tok::Number)
            column = it.text.toInt() - 1;
        else if (it.kind == Tok::Ident || it.kind == Tok::QuotedIdent)
            column = int(select->names.indexOf(PartName(it)));
        if (column >= 0)
            return column < select->notNull.size() && select->notNull[column];
        return isNeverNull(Items(items.begin() + b, items.begin() + e), sources);
    };
    for (int i = 0; i + 1 < int(items.size()); ++i) {
        if (!items[i].IsWord("ORDER") || !items[i + 1].IsWord("BY"))
            continue;
        const int start = i + 2;
        int end = start;
        while (end < int(items.size()) && !items[end].IsWord("LIMIT") &&
               !items[end].IsWord("OFFSET") && items[end].kind != Tok::Semicolon)
            ++end;
        // The ends are gathered before anything is inserted, as commas inside calls lie in groups
        // and each comma on this level closes an item.
        std::vector<int> itemEnds;
        for (int k = start; k <= end; ++k)
            if (k == end || items[k].kind == Tok::Comma)
                itemEnds.push_back(k);
        int itemStart = start;
        std::vector<std::pair<int, bool>> inserts;
        for (int itemEnd : itemEnds) {
            bool explicitNulls = false;
            for (int k = itemStart; k < itemEnd; ++k)
                explicitNulls = explicitNulls || items[k].IsWord("NULLS");
            // Nulls sort last going up and first going down in Oracle, the other way in the
            // engine; nothing to say where there can be none.
            if (itemEnd > itemStart && !explicitNulls && !neverNull(itemStart, itemEnd))
                inserts.emplace_back(itemEnd, items[itemEnd - 1].IsWord("DESC"));
            itemStart = itemEnd + 1;
        }
        // From the back, so that the positions noted for the items in front remain right.
        for (auto it = inserts.rbegin(); it != inserts.rend(); ++it) {
            const int pos = items[it->first - 1].end;
            items.insert(items.begin() + it->first,
                         {MakeWord(QStringLiteral("NULLS"), pos, pos),
                          MakeWord(it->second ? QStringLiteral("FIRST") : QStringLiteral("LAST"),
                                   pos, pos)});
        }
        // Each insertion added two items, so this is the new end of the clause.
        i = end + 2 * int(inserts.size());
    }
}

// --- DML -----------------------------------------------------------------------------------------

void Translator::fixDml(Items& items)
{
    if (items.empty())
        return;
    const bool isDelete = items[0].IsWord("DELETE");
    const bool isUpdate = items[0].IsWord("UPDATE");
    if (!isDelete && !isUpdate)
        return;
    int k = 1;
    if (isDelete) {
        // Oracle lets FROM be left out. After this DELETE has its table at index 2 and UPDATE at
        // index 1.
        if (!IsAt(items, 1, "FROM"))
            items.insert(items.begin() + 1, MakeWord(QStringLiteral("FROM")));
        k = 2;
    }
    // Table name, then an alias that the engine wants after AS.
    if (k < int(items.size()) && IsNamePart(items[k])) {
        // Moves behind the whole table name, which may be dotted. A name that follows is the
        // alias: DELETE EMP E becomes DELETE FROM EMP AS E.
        k = PrimaryEndForward(items, k);
        if (k < int(items.size()) && (items[k].kind == Tok::QuotedIdent ||
                                      (items[k].kind == Tok::Ident && !IsReserved(items[k]))))
            items.insert(items.begin() + k, MakeWord(QStringLiteral("AS")));
    }
    if (!isUpdate)
        return;
    // SET Q.COLUMN = ... : the engine takes the bare column name.
    const int set = FindWord(items, 1, int(items.size()), "SET");
    if (set < 0)
        return;
    int where = FindWord(items, set, int(items.size()), "WHERE");
    if (where < 0)
        where = int(items.size());
    for (int i = set + 1; i < where; ++i) {
        // Only the target at the start of an assignment loses its qualifier. SET E.SAL = E.SAL + 1
        // becomes SET SAL = E.SAL + 1, and the value keeps its own.
        const bool start = i == set + 1 || items[i - 1].kind == Tok::Comma;
        if (start && i + 3 < where && IsNamePart(items[i]) && items[i + 1].kind == Tok::Dot &&
            IsNamePart(items[i + 2]) && items[i + 3].IsOp("=")) {
            items.erase(items.begin() + i, items.begin() + i + 2);
            where -= 2;
        }
    }
}

// --- anonymous blocks ----------------------------------------------------------------------------

Translation Translator::translateBlock(Items& items)
{
    // Finds the closing END from the back, past semicolons and an optional label as in END NAME;.
    // The block needs BEGIN at 0 and END at 1 or later; otherwise the error points at the end of
    // the text.
    int last = int(items.size()) - 1;
    while (last >= 0 && items[last].kind == Tok::Semicolon)
        --last;
    if (last >= 1 && items[last].kind == Tok::Ident && !items[last].IsWord("END") &&
        items[last - 1].IsWord("END"))
        --last; // END label
    if (last < 1 || !items[last].IsWord("END"))
        fail(plsError(m_text.size(), QStringLiteral("PLS-00103: Encountered the symbol "
                                                    "\"end-of-file\" when expecting one of the "
                                                    "following: end")));
    Items body(items.begin() + 1, items.begin() + last);
    static const char* const plsql[] = {"DECLARE",   "IF",    "LOOP",   "WHILE", "FOR",
                                        "EXCEPTION", "BEGIN", "RETURN", "EXIT",  "GOTO",
                                        "RAISE",     "OPEN",  "FETCH",  "CLOSE", "EXECUTE"};
    // Splitting at semicolons is enough, because blocks, loops and IF are refused by their first
    // word and what remains are single statements.
    std::vector<Items> pieces = SplitBy(body, 0, int(body.size()), Tok::Semicolon);
    // The whole block is checked before the first piece is translated, so the refusal of an
    // unsupported word comes before any error about names or types.
    for (const Items& piece : pieces) {
        if (piece.empty())
            continue;
        for (const char* word : plsql)
            if (piece[0].IsWord(word))
                unsupported(QStringLiteral("PL/SQL %1").arg(QLatin1String(word)));
        checkSupported(piece);
    }
    Translation result;
    for (Items& piece : pieces) {
        // NULL; does nothing, so a block of only that gives a result without statements.
        if (piece.empty() || (piece.size() == 1 && piece[0].IsWord("NULL")))
            continue;
        const Item& first = piece[0];
        if (first.IsWord("INSERT") || first.IsWord("UPDATE") || first.IsWord("DELETE")) {
            result.statements.append(translateSql(std::move(piece), false));
            continue;
        }
        if (first.IsWord("SELECT"))
            unsupported(QStringLiteral("SELECT INTO in a PL/SQL block"));
        if (first.IsWord("COMMIT") || first.IsWord("ROLLBACK") || first.IsWord("SAVEPOINT"))
            unsupported(QStringLiteral("%1 in a PL/SQL block").arg(first.text.toUpper()));
        // Whatever is no known keyword is taken as a procedure call and reported there if it is
        // none.
        translateCall(piece, result.statements);
    }
    return result;
}

// Replaces a procedure call by the statements of its body, with the arguments put in. The body
// itself is rendered without processLevel; only the arguments are translated, and the written
// values are then converted to their column types.
void Translator::translateCall(const Items& piece, QList<Statement>& out)
{
    const Item& first = piece[0];
    if (!IsNamePart(first) || IsReserved(first))
        fail(plsError(
            first.pos,
            QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(first.text.toUpper())));
    QStringList parts{PartName(first)};
    int j = 1;
    while (j + 1 < int(piece.size()) && piece[j].kind == Tok::Dot && IsNamePart(piece[j + 1])) {
        parts << PartName(piece[j + 1]);
        j += 2;
    }
    const Item* group = j < int(piece.size()) && piece[j].kind == Tok::Group ? &piece[j] : nullptr;
    // The call has to end right after its name or its argument group; the first item beyond that
    // is reported.
    if (j + (group ? 1 : 0) != int(piece.size()))
        fail(plsError(piece[j].pos,
                      QStringLiteral("PLS-00103: Encountered the symbol \"%1\"")
                          .arg(piece[j].text.isEmpty() ? QStringLiteral("(") : piece[j].text)));
    if (parts.size() == 1 && parts[0] == QLatin1String("RAISE_APPLICATION_ERROR")) {
        // There is no statement form of this call for the engine, so it runs as SELECT
        // RAISE_APPLICATION_ERROR(...). It is passed as no query, so no result columns are
        // described.
        Items select{MakeWord(QStringLiteral("SELECT"), first.pos, first.pos)};
        select.insert(select.end(), piece.begin(), piece.end());
        out.append(translateSql(std::move(select), false));
        return;
    }
    const CatalogObject* proc = nullptr;
    // Three parts are schema, package and procedure. With two, the first may be a schema or a
    // package; a package without its schema, like a bare name, has to be found through FindUnique.
    if (parts.size() == 3)
        proc = m_cat.Find(parts[0], parts[1] + u'.' + parts[2]);
    else if (parts.size() == 2)
        proc = m_cat.IsOwner(parts[0])
                   ? m_cat.Find(parts[0], parts[1])
                   : m_cat.FindUnique(parts.join(u'.'), QStringLiteral("PROCEDURE"));
    else if (parts.size() == 1)
        proc = m_cat.FindUnique(parts[0], QStringLiteral("PROCEDURE"));
    if (!proc)
        fail(plsError(
            first.pos,
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(parts.join(u'.'))));
    if (proc->type != QLatin1String("PROCEDURE"))
        fail(
            plsError(first.pos, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined")
                                    .arg(parts.last())));
    std::vector<Items> args;
    if (group) {
        args = splitArgs(group->sub);
        for (Items& arg : args) {
            if (arg.empty())
                fail(plsError(group->pos, QStringLiteral("PLS-00103: Encountered the symbol "
                                                         "\",\"")));
            // The arguments are translated before they go into the body, so their names and
            // operators are already in engine form.
            processLevel(arg);
        }
    }
    QList<Statement> statements;
    int maxIndex = 0;
    bool outOfRange = false;
    for (const Items& statement : m_cat.BodyStatements(*proc)) {
        Items body = statement;
        Substitute(body, args, maxIndex, outOfRange);
        // Comes after the substitution, so that the conversion to the column's type is wrapped
        // around the caller's actual value.
        enforceColumnTypes(body, true);
        Statement st;
        st.sql = Render(body, &st.params);
        statements.append(st);
    }
    // Checked after the loop, since a parameter may appear in only one of the statements and the
    // highest number is known once all have been read. Nothing is added to the output when the
    // count is wrong.
    if (outOfRange || maxIndex != int(args.size()))
        fail(plsError(first.pos, QStringLiteral("PLS-00306: wrong number or types of arguments "
                                                "in call to '%1'")
                                     .arg(parts.last())));
    out.append(statements);
}

} // namespace oracle::sql
