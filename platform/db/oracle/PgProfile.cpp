/*
 * Turns Oracle SQL into PostgreSQL SQL and turns PostgreSQL failures back into Oracle error texts.
 * Translate parses the text into a tree of items, settles SET ROLE itself, splits an anonymous
 * block into statements, and passes each one through a PgTranslator before it is rendered with its
 * parameter list. The rewriting edits the item lists in place, innermost groups first, and marks
 * what it writes as verbatim so that no later pass changes it again. The catalog of owners,
 * packages, routines and relation schemas decides which names are calls and how constraints are
 * qualified. ErrorText maps the server's SQLSTATE, with names picked out of its message.
 */
#include "PgProfile.h"

#include "Lexer.h"
#include "OracleDate.h"
#include "platform/core/Exception.h"

#include <QRegularExpression>

namespace oracle {

using sql::AndConditions;
using sql::AppendJoined;
using sql::FindWord;
using sql::IsOuterMarker;
using sql::IsQuery;
using sql::Item;
using sql::Items;
using sql::PartName;
using sql::SplitBy;
using sql::Tok;

namespace {

// Words that cannot serve as a name or alias. The four added ones may directly follow a table or a
// subquery, so without them FETCH in "FROM (SELECT ...) FETCH FIRST" would be taken for the
// subquery's alias.
const QSet<QString>& Keywords()
{
    static const QSet<QString> words = [] {
        QSet<QString> all = sql::ClauseWords();
        for (const char* word : {"FETCH", "OFFSET", "LIMIT", "RETURNING"})
            all.insert(QLatin1String(word));
        return all;
    }();
    return words;
}

// Verbatim words are not keywords, so a rewritten function word followed by its group still counts
// as a name with arguments. The operand search of RewriteConcat relies on that.
bool IsKeyword(const Item& it)
{
    return it.kind == Tok::Ident && !it.verbatim && Keywords().contains(it.text.toUpper());
}

// Server text written by the rewriting: never upper-cased or rewritten again.
Item Word(const QString& text)
{
    Item it = sql::MakeWord(text);
    it.verbatim = true;
    return it;
}

Item Token(Tok kind, const QString& text)
{
    return sql::MakeTok(kind, text);
}

Item Group(Items sub)
{
    return sql::MakeGroup(std::move(sub));
}

Item Comma()
{
    return Token(Tok::Comma, QStringLiteral(","));
}

// A quoted identifier is a name even when it spells a keyword.
bool IsName(const Item& it)
{
    return (it.kind == Tok::Ident && !IsKeyword(it)) || it.kind == Tok::QuotedIdent;
}

void Append(Items& out, const Items& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A name Oracle keeps in capitals ("CODIGO") is the unquoted name; the server keeps unquoted
// names in small letters, so the quoted form is written in small letters too.
void LowerCanonicalQuotes(Items& items)
{
    // Only the text of an item changes. Its pos and end still point at the original spelling,
    // which ColumnNames reads back from the source.
    for (Item& it : items) {
        if (it.kind == Tok::QuotedIdent) {
            const QString inner = PartName(it);
            // "CODIGO" becomes "codigo", while "Codigo" keeps its quotes and its case. A name
            // without letters, such as "123", equals both its forms and is left alone.
            if (inner == inner.toUpper() && inner != inner.toLower())
                it.text = QLatin1Char('"') +
                          inner.toLower().replace(QLatin1String("\""), QLatin1String("\"\"")) +
                          QLatin1Char('"');
        } else if (it.kind == Tok::Group) {
            LowerCanonicalQuotes(it.sub);
        }
    }
}

// --- the outer join marker ----------------------------------------------------------------

void TakeMarkers(Items& items, QSet<QString>& qualifiers)
{
    // Removes each (+) and collects the alias in front of its column. In B.Y(+) the marker is item
    // 3, the dot item 1 and the alias item 0, hence i - 2 and i - 3. Subqueries are not entered,
    // since their markers belong to their own FROM.
    for (int i = 0; i < int(items.size()); ++i) {
        Item& it = items[i];
        if (IsOuterMarker(it)) {
            if (i >= 3 && items[i - 2].kind == Tok::Dot && IsName(items[i - 3]))
                qualifiers.insert(PartName(items[i - 3]));
            else
                throw EDatabaseError(QStringLiteral(
                    "ORA-03001: unimplemented feature: outer join operator (+) on a column "
                    "without its table alias"));
            items.erase(items.begin() + i);
            // The erase moved the next item into this place, so the index steps back to look at it
            // too.
            --i;
        } else if (it.kind == Tok::Group && !IsQuery(it.sub)) {
            TakeMarkers(it.sub, qualifiers);
        }
    }
}

// Looks in the same places as TakeMarkers, so a marker inside a subquery does not make the outer
// block an outer join.
bool HasMarker(const Items& items)
{
    for (const Item& it : items)
        if (IsOuterMarker(it) || (it.kind == Tok::Group && !IsQuery(it.sub) && HasMarker(it.sub)))
            return true;
    return false;
}

// The last name of a FROM entry: A for "T A", T for "S.T". An entry that ends in a group, such as
// a subquery without alias, gives empty text.
QString FromAlias(const Items& item)
{
    if (item.empty())
        return {};
    const Item& last = item.back();
    if (IsName(last))
        return PartName(last);
    return {};
}

// End of the FROM / WHERE region of a query block.
int ClauseEnd(const Items& items, int begin, int end)
{
    // Looks at this nesting level only, as subqueries are single group items. GROUP and ORDER
    // count only before BY.
    for (int i = begin; i < end; ++i) {
        const Item& it = items[i];
        if ((it.IsWord("GROUP") || it.IsWord("ORDER")) && i + 1 < end && items[i + 1].IsWord("BY"))
            return i;
        if (it.IsWord("HAVING") || it.IsWord("UNION") || it.IsWord("MINUS") ||
            it.IsWord("INTERSECT") || it.IsWord("EXCEPT"))
            return i;
    }
    return end;
}

// FROM A, B WHERE A.X = B.Y(+) AND ... becomes FROM A LEFT JOIN B ON (A.X = B.Y) WHERE ...; the
// inner tables are cross joined so that the join conditions may name any of them.
void RewriteOuterJoin(Items& items)
{
    // Works on the item list of one query block and leaves it untouched when it has no FROM, no
    // WHERE or no marker in the WHERE.
    const int from = FindWord(items, 0, int(items.size()), "FROM");
    if (from < 0)
        return;
    const int clauseEnd = ClauseEnd(items, from, int(items.size()));
    const int where = FindWord(items, from, clauseEnd, "WHERE");
    if (where < 0)
        return;
    // A copy, because the conditions are taken apart and moved while the original list still
    // supplies the FROM entries and the WHERE word.
    const Items whereItems(items.begin() + where + 1, items.begin() + clauseEnd);
    if (!HasMarker(whereItems))
        return;
    if (FindWord(items, from, where, "JOIN") >= 0)
        throw EDatabaseError(
            QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins"));
    // Only an OR at the top level of the WHERE is found here. Under it the conditions could not be
    // split at AND and moved separately into ON clauses.
    if (FindWord(whereItems, 0, int(whereItems.size()), "OR") >= 0)
        throw EDatabaseError(QStringLiteral(
            "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));

    const std::vector<Items> fromItems = SplitBy(items, from + 1, where, Tok::Comma);
    QStringList aliases;
    for (const Items& f : fromItems)
        aliases << FromAlias(f);
    // Marked conditions are gathered under the alias they make optional and will form its ON
    // clause. Unmarked ones go to rest and stay in the WHERE, where they filter after the join.
    QHash<QString, std::vector<Items>> outer;
    std::vector<Items> rest;
    for (Items& cond : AndConditions(whereItems)) {
        QSet<QString> marked;
        TakeMarkers(cond, marked);
        if (marked.isEmpty()) {
            rest.push_back(std::move(cond));
            continue;
        }
        // A condition such as A.X(+) = B.Y(+) would have to belong to two ON clauses.
        if (marked.size() > 1)
            throw EDatabaseError(
                QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table"));
        if (!aliases.contains(*marked.begin()))
            throw EDatabaseError(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(*marked.begin()));
        outer[*marked.begin()].push_back(std::move(cond));
    }

    // For FROM A, B, C WHERE A.X = B.Y(+) AND C.Z = A.Z the first loop gives A CROSS JOIN C, the
    // second adds LEFT JOIN B ON with the first condition, and the rest gives WHERE C.Z = A.Z. The
    // inner tables must come first, because an ON clause can name only tables already joined.
    Items joined;
    for (int f = 0; f < int(fromItems.size()); ++f) {
        if (outer.contains(aliases[f]))
            continue;
        if (!joined.empty()) {
            joined.push_back(Word(QStringLiteral("CROSS")));
            joined.push_back(Word(QStringLiteral("JOIN")));
        }
        Append(joined, fromItems[f]);
    }
    // Every table is marked as optional, so none is left to start the join from.
    if (joined.empty())
        throw EDatabaseError(
            QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
    for (int f = 0; f < int(fromItems.size()); ++f) {
        const auto conditions = outer.constFind(aliases[f]);
        if (conditions == outer.constEnd())
            continue;
        joined.push_back(Word(QStringLiteral("LEFT")));
        joined.push_back(Word(QStringLiteral("JOIN")));
        Append(joined, fromItems[f]);
        joined.push_back(Word(QStringLiteral("ON")));
        AppendJoined(joined, *conditions, true);
    }
    // When all conditions moved into ON clauses, the WHERE word is dropped with them.
    if (!rest.empty()) {
        joined.push_back(items[where]);
        AppendJoined(joined, rest, false);
    }
    // Replaces what lies between FROM and the end of the WHERE. The FROM word itself and a
    // following GROUP BY, ORDER BY or set operator stay.
    items.erase(items.begin() + from + 1, items.begin() + clauseEnd);
    items.insert(items.begin() + from + 1, joined.begin(), joined.end());
}

// --- functions the server has under other names or argument types ---------------------------

// NVL(a, b) as COALESCE; DECODE(x, s1, r1, ..., d) as CASE, where null matches null.
Items Decode(const std::vector<Items>& args)
{
    // The arguments were already rewritten, since Rewrite handles inner groups before the call
    // around them. Each is wrapped in a group so that its operators cannot mix with the words of
    // the CASE.
    Items out{Word(QStringLiteral("CASE"))};
    size_t i = 1;
    // Takes search and result in pairs after args[0]. DECODE(x, 1, 'a', 2, 'b', 'c') has six
    // arguments: the pairs start at 1 and 3, and i stops at 5, the default. With five arguments i
    // ends at 5 as well, past the list, so there is no ELSE and the CASE gives null.
    for (; i + 1 < args.size(); i += 2) {
        out.push_back(Word(QStringLiteral("WHEN")));
        out.push_back(Group(args[0]));
        // A plain = with null on either side is never true, so a null search value would not match
        // a null x.
        out.push_back(Word(QStringLiteral("IS NOT DISTINCT FROM")));
        out.push_back(Group(args[i]));
        out.push_back(Word(QStringLiteral("THEN")));
        out.push_back(Group(args[i + 1]));
    }
    if (i < args.size()) {
        out.push_back(Word(QStringLiteral("ELSE")));
        out.push_back(Group(args[i]));
    }
    out.push_back(Word(QStringLiteral("END")));
    return out;
}

// Returns two items, the word CAST and its group. The value needs no parentheses of its own,
// because AS ends the expression.
Items CastTo(const Items& value, const char* type)
{
    Items inner = value;
    inner.push_back(Word(QStringLiteral("AS")));
    inner.push_back(Word(QLatin1String(type)));
    return {Word(QStringLiteral("CAST")), Group(std::move(inner))};
}

// LPAD / RPAD take text and a whole length whatever the caller passes, as Oracle converts.
Items Pad(const QString& function, const std::vector<Items>& args)
{
    // LPAD(N, 5, '0') becomes lpad(CAST(N AS text), CAST(5 AS integer), CAST('0' AS text)). The
    // length is argument 1 and the only one cast to integer.
    Items call;
    for (size_t a = 0; a < args.size(); ++a) {
        if (a > 0)
            call.push_back(Comma());
        Append(call, CastTo(args[a], a == 1 ? "integer" : "text"));
    }
    return {Word(function.toLower()), Group(std::move(call))};
}

// TO_DATE(text[, mask]) as a timestamp to the second; without a mask the session's format.
Items ToDate(const std::vector<Items>& args)
{
    // The first argument opens the argument list of to_timestamp, then come a comma and the mask.
    Items call = args[0];
    call.push_back(Comma());
    if (args.size() > 1)
        Append(call, args[1]);
    else
        call.push_back(Token(Tok::String, QStringLiteral("DD/MM/YYYY HH24:MI:SS")));
    Items timestamp{Word(QStringLiteral("to_timestamp")), Group(std::move(call))};
    // to_timestamp returns a timestamp with time zone. The cast drops the zone, which an Oracle
    // DATE does not have, and any fraction of a second.
    return CastTo(timestamp, "timestamp(0)");
}

// The operand of || that starts at `i` (a name chain, a literal, a call or a group, with its
// signs).
int OperandEnd(const Items& items, int i)
{
    // Returns the index after the operand, or i itself when none starts there. Callers test for
    // that to find a missing operand.
    const int n = int(items.size());
    if (i >= n)
        return i;
    if (items[i].IsOp("-") || items[i].IsOp("+")) {
        const int e = OperandEnd(items, i + 1);
        // A sign with nothing usable behind it is no operand either, so the sign's own index is
        // returned.
        return e == i + 1 ? i : e;
    }
    if (items[i].kind == Tok::String || items[i].kind == Tok::Number ||
        items[i].kind == Tok::Param || items[i].kind == Tok::Group)
        return i + 1;
    if (!IsName(items[i]))
        return i;
    // Steps over a dotted chain two items at a time, then over one argument group. For P.F(x) the
    // index goes from 1 to 3 and then to 4.
    int k = i + 1;
    while (k + 1 < n && items[k].kind == Tok::Dot && IsName(items[k + 1]))
        k += 2;
    if (k < n && items[k].kind == Tok::Group)
        ++k;
    return k;
}

// The backward counterpart of OperandEnd. From the group of P.F(x) it steps to F and along the
// dots to P. A literal is its own start, and so is a group with no name before it.
int OperandStart(const Items& items, int e) // e: index of the operand's last item
{
    int k = e;
    if (k >= 0 && items[k].kind == Tok::Group && k > 0 && IsName(items[k - 1]))
        --k;
    else if (k >= 0 && items[k].kind != Tok::Group && !IsName(items[k]))
        return k;
    while (k >= 2 && items[k - 1].kind == Tok::Dot && IsName(items[k - 2]))
        k -= 2;
    return k;
}

// a || b || c as CONCAT (null counts as empty text), null when the result is empty, as Oracle.
// With the server's TO_CHAR each operand but a text literal goes through it, so that numbers and
// dates join the text in the session's NLS format.
void RewriteConcat(Items& items, bool serverToChar)
{
    // A text literal is already text. Everything else is wrapped in the server's conversion, but
    // only when the catalog has that function.
    const auto asText = [serverToChar](Items part) {
        if (!serverToChar || (part.size() == 1 && part.front().kind == Tok::String))
            return part;
        return Items{Word(QStringLiteral("valmo.ora_to_char")), Group(std::move(part))};
    };
    // With the conversion on, A || '-' || B becomes NULLIF(concat(valmo.ora_to_char(A), '-',
    // valmo.ora_to_char(B)), ''). The whole chain goes into one concat, so the test for empty text
    // applies to the full result. concat skips null arguments, whereas the server's own || would
    // make the whole text null.
    for (int i = 0; i < int(items.size()); ++i) {
        if (!items[i].IsOp("||"))
            continue;
        // The left operand lies before the operator and is found by walking back. The following
        // ones are found forward, one for each || of the chain.
        const int b = OperandStart(items, i - 1);
        std::vector<Items> parts{asText(Items(items.begin() + b, items.begin() + i))};
        int k = i;
        while (k < int(items.size()) && items[k].IsOp("||")) {
            const int e = OperandEnd(items, k + 1);
            // An operator at the end of the list, or one followed by a keyword or another ||, has
            // no operand.
            if (e == k + 1)
                throw EDatabaseError(QStringLiteral("ORA-00936: missing expression"));
            parts.push_back(asText(Items(items.begin() + k + 1, items.begin() + e)));
            k = e;
        }
        Items args;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (p > 0)
                args.push_back(Comma());
            Append(args, parts[p]);
        }
        Items nullif{Word(QStringLiteral("concat")), Group(std::move(args)), Comma(),
                     Token(Tok::Raw, QStringLiteral("''"))};
        items.erase(items.begin() + b, items.begin() + k);
        items.insert(items.begin() + b, {Word(QStringLiteral("NULLIF")), Group(std::move(nullif))});
        // The chain has shrunk to two items at b. The loop goes on behind the word NULLIF, and its
        // group is not entered.
        i = b;
    }
}

bool IsArithmetic(const Item& it)
{
    return it.IsOp("+") || it.IsOp("-") || it.IsOp("*") || it.IsOp("/");
}

// A text literal beside + - * / is a number to Oracle, read in the session's NLS format: it goes
// through the server's TO_NUMBER (a DATE '...' literal stays as it is).
void ConvertArithmeticLiterals(Items& items)
{
    // '1,5' * 2 becomes valmo.ora_to_number('1,5') * 2. An empty literal is left as it is.
    for (int i = 0; i < int(items.size()); ++i) {
        const Item& it = items[i];
        if (it.kind != Tok::String || it.verbatim || it.text.isEmpty())
            continue;
        // In DATE '2020-01-31' + 1 the literal stands beside a plus but belongs to the word before
        // it.
        const bool typedLiteral =
            i > 0 && (items[i - 1].IsWord("DATE") || items[i - 1].IsWord("TIMESTAMP") ||
                      items[i - 1].IsWord("INTERVAL"));
        const bool besideOperator = (i > 0 && IsArithmetic(items[i - 1])) ||
                                    (i + 1 < int(items.size()) && IsArithmetic(items[i + 1]));
        if (typedLiteral || !besideOperator)
            continue;
        // Copied first, because the next assignment overwrites the item that the reference points
        // to.
        Item literal = it;
        items[i] = Word(QStringLiteral("valmo.ora_to_number"));
        items.insert(items.begin() + i + 1, Group(Items{std::move(literal)}));
        // Steps onto the inserted group, so the loop goes on behind it.
        ++i;
    }
}

bool IsComparison(const Item& it)
{
    return it.IsOp("=") || it.IsOp("<>") || it.IsOp("!=") || it.IsOp("<") || it.IsOp(">") ||
           it.IsOp("<=") || it.IsOp(">=");
}

// A text literal that is a number only with a decimal comma ('1,65'), compared with something:
// the server cannot read it as a number, so it is compared as text through the ERP's operators,
// which read it by the session's NLS_NUMERIC_CHARACTERS beside a number and compare texts as
// texts.
void CompareCommaNumbersAsText(Items& items)
{
    // Matches '1,65', '-3,' and ' ,5 '. It does not match '165', '1.65' or '1,2,3', which stay
    // with the ordinary operators.
    static const QRegularExpression commaNumber(QStringLiteral(R"(^\s*[+-]?(\d+,\d*|,\d+)\s*$)"));
    for (int i = 0; i < int(items.size()); ++i) {
        const Item& it = items[i];
        if (it.kind != Tok::String || it.verbatim || !commaNumber.match(it.text).hasMatch())
            continue;
        // The comparison may stand on either side of the literal, and the left one is tried first.
        const int op = i > 0 && IsComparison(items[i - 1])                       ? i - 1
                       : i + 1 < int(items.size()) && IsComparison(items[i + 1]) ? i + 1
                                                                                 : -1;
        if (op < 0 || items[op].verbatim)
            continue;
        // Both spellings of not-equal are written as one, so a single operator serves them.
        const QString symbol = items[op].IsOp("!=") ? QStringLiteral("<>") : items[op].text;
        // PRECO > '1,65' becomes PRECO OPERATOR(valmo.>) CAST('1,65' AS text). The
        // schema-qualified form picks the ERP's operator whatever the search path is.
        items[op] = Token(Tok::Raw, QStringLiteral("OPERATOR(valmo.%1)").arg(symbol));
        // The cast holds its own copy of the literal and must be built before the erase ends the
        // life of the reference.
        const Items cast = CastTo({it}, "text");
        items.erase(items.begin() + i);
        items.insert(items.begin() + i, cast.begin(), cast.end());
        i += int(cast.size()) - 1;
    }
}

} // namespace

// --- the translator ------------------------------------------------------------------------

namespace {

// Rewrites the statements of one Translate call. It keeps a reference to the catalog, so the
// catalog must outlive it.
class PgTranslator
{
public:
    explicit PgTranslator(const PgCatalog& catalog) : m_cat(catalog) {}

    // statementLevel is true for a whole DML statement and false for a nested group or a procedure
    // call.
    void Rewrite(Items& items, bool statementLevel);
    Items Call(Items piece);
    QStringList ColumnNames(const Items& items, const QString& source) const;

private:
    bool RewriteName(Items& items, int& i);
    bool RewritesAsCall(Items& items, int& i);
    bool RewriteFunction(Items& items, int i);
    void AliasSubqueries(Items& items);

    const PgCatalog& m_cat;
    // Counts on through all statements of a block and all nested queries, so no generated alias
    // repeats.
    int m_subqueries = 0;
};

// A routine call by its Oracle name at `i`: OWNER.PACKAGE.MEMBER, PACKAGE.MEMBER or
// OWNER.FUNCTION, with or without parentheses, becomes the server's schema.function(...).
bool PgTranslator::RewriteName(Items& items, int& i)
{
    // On success i is left on the last item of the replacement, so the caller's loop continues
    // behind it. On false neither i nor the items have changed.
    const int n = int(items.size());
    // A name after a dot is the middle of a chain that was already judged from its first part.
    if (!IsName(items[i]) || (i > 0 && items[i - 1].kind == Tok::Dot))
        return false;
    QStringList parts{PartName(items[i])};
    int k = i + 1;
    while (k + 1 < n && items[k].kind == Tok::Dot && IsName(items[k + 1])) {
        parts << PartName(items[k + 1]);
        k += 2;
    }
    // With three parts only a known owner is dropped: OWNER.PKG.F is looked up as PKG.F. Other
    // chains, such as schema, table and column, keep three parts and are refused below.
    if (parts.size() == 3 && m_cat.owners.contains(parts[0]))
        parts.removeFirst(); // the package's schema
    if (parts.size() != 2)
        return false;
    const QString routine = parts.join(QLatin1Char('.'));
    // Two parts may just as well be alias and column, so the catalog decides. Only when the first
    // part is a known package is a missing member an error.
    if (!m_cat.routines.contains(routine)) {
        if (m_cat.packages.contains(parts[0]))
            throw EDatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier")
                                     .arg(parts.join(QLatin1Char('.'))));
        return false;
    }
    Items replacement{Word(routine.toLower())};
    if (k < n && items[k].kind == Tok::Group) {
        replacement.push_back(items[k]);
        ++k;
    } else {
        // Oracle calls a function without parameters by its bare name. The server needs the
        // parentheses, or it would read a column.
        replacement.push_back(Group({}));
    }
    items.erase(items.begin() + i, items.begin() + k);
    items.insert(items.begin() + i, replacement.begin(), replacement.end());
    i += int(replacement.size()) - 1;
    return true;
}

// Rewrites a built-in word or function at i and leaves i there, so that Rewrite looks at the
// replacement again. A wrong number of arguments gives false and the call goes to the server as
// written.
bool PgTranslator::RewriteFunction(Items& items, int i)
{
    Item& word = items[i];
    // A word after a dot is a column or member that merely shares the name of a function.
    if (word.kind != Tok::Ident || word.verbatim || (i > 0 && items[i - 1].kind == Tok::Dot))
        return false;
    const QString name = word.text.toUpper();
    if (name == QLatin1String("SYSDATE") || name == QLatin1String("SYSTIMESTAMP")) {
        // Without time zone and without fractions of a second, like the value that ToDate builds.
        items[i] = Word(QStringLiteral("LOCALTIMESTAMP(0)"));
        return true;
    }
    if (name == QLatin1String("MINUS")) {
        items[i] = Word(QStringLiteral("EXCEPT"));
        return true;
    }
    if (i + 1 >= int(items.size()) || items[i + 1].kind != Tok::Group)
        return false;
    // Splits at the commas of this level only. A comma inside a nested call lies in that call's
    // own group.
    const std::vector<Items> args =
        SplitBy(items[i + 1].sub, 0, int(items[i + 1].sub.size()), Tok::Comma);
    Items replacement;
    if (name == QLatin1String("NVL") && args.size() == 2) {
        replacement = {Word(QStringLiteral("COALESCE")), items[i + 1]};
    } else if (name == QLatin1String("DECODE") && args.size() >= 3) {
        // The CASE is put in a group so that it stays one operand for the operators around it,
        // including the || search.
        replacement = {Group(Decode(args))};
    } else if ((name == QLatin1String("LPAD") || name == QLatin1String("RPAD")) &&
               (args.size() == 2 || args.size() == 3)) {
        replacement = Pad(name, args);
    } else if (name == QLatin1String("TO_DATE") && (args.size() == 1 || args.size() == 2)) {
        replacement = ToDate(args);
    } else if ((name == QLatin1String("TO_CHAR") || name == QLatin1String("TO_NUMBER")) &&
               m_cat.routines.contains(QStringLiteral("VALMO.ORA_") + name)) {
        replacement = {Word(QStringLiteral("valmo.ora_") + name.toLower()), items[i + 1]};
    } else if ((name == QLatin1String("UNACCENT") || name == QLatin1String("UNACCENT_UPPER") ||
                name == QLatin1String("UNACCENT_LOWER")) &&
               args.size() == 1) {
        replacement = {Word(QStringLiteral("valmo.") + name.toLower()),
                       Group(CastTo(args[0], "text"))};
    } else if (name == QLatin1String("SUBSTR") && (args.size() == 2 || args.size() == 3)) {
        // SUBSTR(COD, 2, 3) becomes substr(CAST(COD AS text), CAST(2 AS integer), CAST(3 AS
        // integer)), so a numeric column or position finds a matching function.
        Items call = CastTo(args[0], "text");
        for (size_t a = 1; a < args.size(); ++a) {
            call.push_back(Comma());
            Append(call, CastTo(args[a], "integer"));
        }
        replacement = {Word(QStringLiteral("substr")), Group(std::move(call))};
    } else {
        return false;
    }
    // Removes the name and its argument group. The replacement is complete by now and holds
    // copies, so it does not depend on the erased items.
    items.erase(items.begin() + i, items.begin() + i + 2);
    items.insert(items.begin() + i, replacement.begin(), replacement.end());
    return true;
}

// A subquery in FROM needs an alias on the server; Oracle does without.
void PgTranslator::AliasSubqueries(Items& items)
{
    // Tracks whether the scan is inside a FROM list, because a subquery in a select list or a
    // condition must not get an alias. ON ends the region and the next JOIN opens it again.
    bool inFrom = false;
    for (int i = 0; i < int(items.size()); ++i) {
        const Item& it = items[i];
        if (it.IsWord("FROM") || it.IsWord("JOIN")) {
            inFrom = true;
            continue;
        }
        if (it.IsWord("WHERE") || it.IsWord("GROUP") || it.IsWord("ORDER") || it.IsWord("UNION") ||
            it.IsWord("ON"))
            inFrom = false;
        if (!inFrom || it.kind != Tok::Group || !IsQuery(it.sub))
            continue;
        // A keyword behind the subquery, such as WHERE, is not a name and so does not pass for an
        // alias.
        const bool aliased =
            i + 1 < int(items.size()) && (IsName(items[i + 1]) || items[i + 1].IsWord("AS"));
        if (!aliased)
            items.insert(items.begin() + i + 1,
                         Word(QStringLiteral("ora_subquery_%1").arg(++m_subqueries)));
    }
}

// The order of the passes matters: inner groups, then outer joins, subquery aliases, names and
// functions, literals, and concatenation last.
void PgTranslator::Rewrite(Items& items, bool statementLevel)
{
    // Going inside first means that code which copies arguments, such as Decode or Pad, copies
    // finished text.
    for (Item& it : items)
        if (it.kind == Tok::Group)
            Rewrite(it.sub, false);
    // A group that is no query may still hold the word FROM, as EXTRACT(YEAR FROM D) does, and
    // must not be read as a query block.
    if (statementLevel || IsQuery(items))
        RewriteOuterJoin(items);
    AliasSubqueries(items);
    for (int i = 0; i < int(items.size()); ++i) {
        // Routine names come first, so a package member is not mistaken for a built-in function.
        if (RewriteName(items, i))
            continue;
        if (RewriteFunction(items, i)) {
            --i; // the replacement may hold more to rewrite (none loops: it is verbatim)
            continue;
        }
        if (items[i].IsOp("^="))
            items[i].text = QStringLiteral("<>");
        if (items[i].IsWord("UNIQUE") && i > 0 && items[i - 1].IsWord("SELECT"))
            items[i] = Word(QStringLiteral("DISTINCT"));
    }
    if (m_cat.routines.contains(QStringLiteral("VALMO.ORA_TO_NUMBER"))) {
        // Arithmetic goes first: in X = '1,5' * 2 the literal moves into a call, and the next pass
        // no longer sees it beside the =. In the other order it would be cast to text and then
        // multiplied.
        ConvertArithmeticLiterals(items);
        CompareCommaNumbersAsText(items);
    }
    // Runs last, when each rewritten call is a word with its group or a single group, the shapes
    // that the operand search knows.
    RewriteConcat(items, m_cat.routines.contains(QStringLiteral("VALMO.ORA_TO_CHAR")));
}

// Oracle's names of the select list, or empty when a '*' hides them.
QStringList PgTranslator::ColumnNames(const Items& items, const QString& source) const
{
    // Must run before Rewrite, because it reads positions in the source text and Rewrite replaces
    // items. A FROM inside a group is not seen here.
    const int from = FindWord(items, 1, int(items.size()), "FROM");
    int begin = 1;
    if (begin < int(items.size()) &&
        (items[begin].IsWord("DISTINCT") || items[begin].IsWord("ALL")))
        ++begin;
    const std::vector<Items> list =
        SplitBy(items, begin, from < 0 ? int(items.size()) : from, Tok::Comma);
    QStringList names;
    for (const Items& column : list) {
        // A * or T.* stands for an unknown number of columns, so no name in the list could be
        // matched to its place. The whole list is given up.
        if (column.empty() || column.back().IsOp("*"))
            return {};
        const Item& last = column.back();
        const Item* before = column.size() >= 2 ? &column[column.size() - 2] : nullptr;
        // A.X gives X and QTD * 2 TOTAL gives TOTAL. In A + B the last name follows an operator,
        // so it is part of an expression and not an alias.
        if (IsName(last) && (!before || before->kind != Tok::Op)) {
            // A quoted name as written in the source, before its capitals were made small.
            Item written = last;
            written.text = source.mid(last.pos, last.end - last.pos);
            names << PartName(written);
            continue;
        }
        // An expression without alias: Oracle names it by its text, upper case without blanks.
        QString text = source.mid(column.front().pos, column.back().end - column.front().pos);
        // COUNT( * ) is named COUNT(*) and a + 1 is named A+1.
        text.remove(QRegularExpression(QStringLiteral("\\s+")));
        names << text.toUpper();
    }
    return names;
}

// Whether the name at `i` is a known routine (rewritten in place); unknown ones are false.
bool PgTranslator::RewritesAsCall(Items& items, int& i)
{
    // RewriteName raises for an unknown member of a known package. Here that becomes false, so
    // Call reports it with its own text for an undeclared identifier.
    try {
        return RewriteName(items, i);
    } catch (const EDatabaseError&) {
        return false;
    }
}

// One statement of an anonymous block that calls a procedure.
Items PgTranslator::Call(Items piece)
{
    // PKG.PROC(1) becomes SELECT pkg.proc(1), as the server runs a function through a query. The
    // caller leaves returnsRows false, so the row it gives is not announced as a result.
    int i = 0;
    if (piece.empty() || !IsName(piece[0]))
        throw EDatabaseError(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00103: "
                                            "Encountered an unexpected symbol"));
    if (piece[0].IsWord("RAISE_APPLICATION_ERROR")) {
        piece[0] = Word(QStringLiteral("valmo.raise_application_error"));
    } else if (!RewritesAsCall(piece, i)) {
        QStringList name;
        // Rebuilds the dotted name for the message and leaves out the argument group.
        for (const Item& it : piece)
            if (it.kind != Tok::Group)
                name << (it.kind == Tok::Dot ? QStringLiteral(".") : PartName(it));
        throw EDatabaseError(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier "
                                            "'%1' must be declared")
                                 .arg(name.join(QString())));
    }
    // The routine name is one verbatim word by now and stays as it is. This pass rewrites the
    // arguments.
    Rewrite(piece, false);
    piece.insert(piece.begin(), Word(QStringLiteral("SELECT")));
    return piece;
}

// Rendering fills params in the order of the placeholders. Column types are left empty, which
// tells the caller that none were inferred.
Statement Finish(const Items& items, QStringList names = {})
{
    Statement statement;
    statement.sql = sql::Render(items, &statement.params);
    statement.columnNames = std::move(names);
    return statement;
}

// The statement kinds that are translated. Outside a block others are refused, and inside one they
// are tried as procedure calls.
bool StartsDml(const Items& items)
{
    return !items.empty() &&
           (items[0].IsWord("SELECT") || items[0].IsWord("WITH") || items[0].IsWord("INSERT") ||
            items[0].IsWord("UPDATE") || items[0].IsWord("DELETE"));
}

// DELETE t WHERE ... gives FROM its place.
void FixDelete(Items& items)
{
    if (!items.empty() && items[0].IsWord("DELETE") &&
        (items.size() < 2 || !items[1].IsWord("FROM")))
        items.insert(items.begin() + 1, Word(QStringLiteral("FROM")));
}

} // namespace

// Blank text gives a translation without statements. Unsupported text raises EDatabaseError before
// anything reaches the server.
Translation PgProfile::Translate(const QString& oracleSql) const
{
    Translation result;
    if (sql::IsBlank(oracleSql))
        return result;
    Items items = sql::Parse(oracleSql);
    // Trailing semicolons are dropped from a single statement. A block keeps its last one, because
    // the check for END; below needs it.
    while (!items.empty() && items.back().kind == Tok::Semicolon && !items.front().IsWord("BEGIN"))
        items.pop_back();
    if (items.empty())
        return result;
    LowerCanonicalQuotes(items);
    PgTranslator translator(m_catalog);

    // Handled before the general checks, which would refuse SET and put its first word in an error
    // text.
    if (items[0].IsWord("SET") && items.size() >= 5 && items[1].IsWord("ROLE") &&
        IsName(items[2]) && items[3].IsWord("IDENTIFIED") && items[4].IsWord("BY")) {
        if (items.size() == 5)
            throw EDatabaseError(
                QStringLiteral("ORA-01979: missing or invalid password for role '%1'")
                    .arg(PartName(items[2])));
        // The password is the rest of the text, whatever characters it holds.
        const QString password =
            items.size() == 6 && items[5].kind == Tok::QuotedIdent
                ? PartName(items[5])
                : oracleSql.mid(items[5].pos, items.back().end - items[5].pos).trimmed();
        // Only the role check is filled in and the statement list stays empty, so the password
        // never becomes part of engine SQL.
        result.role = RoleCheck{PartName(items[2]), password};
        return result;
    }

    if (items[0].IsWord("BEGIN")) {
        // The shortest block is BEGIN END ; with three items.
        if (items.size() < 3 || items.back().kind != Tok::Semicolon ||
            !items[items.size() - 2].IsWord("END"))
            throw EDatabaseError(QStringLiteral(
                "ORA-06550: line 1, column 1:\nPLS-00103: Encountered the symbol \"end-of-file\""));
        // The range leaves out BEGIN, END and the last semicolon. The semicolon before END leaves
        // an empty piece, which is skipped like NULL, so BEGIN NULL; END; gives no statements.
        for (Items piece : SplitBy(items, 1, int(items.size()) - 2, Tok::Semicolon)) {
            if (piece.empty() || (piece.size() == 1 && piece[0].IsWord("NULL")))
                continue;
            if (StartsDml(piece)) {
                FixDelete(piece);
                translator.Rewrite(piece, true);
                result.statements.append(Finish(piece));
            } else {
                result.statements.append(Finish(translator.Call(std::move(piece))));
            }
        }
        return result;
    }

    // The trailing ones are already gone, so a semicolon found here separates two statements,
    // which only a block may hold.
    for (const Item& it : items)
        if (it.kind == Tok::Semicolon)
            throw EDatabaseError(QStringLiteral("ORA-00911: invalid character"));
    if (!StartsDml(items))
        throw EDatabaseError(
            QStringLiteral("ORA-03001: unimplemented feature: %1").arg(items[0].text.toUpper()));
    FixDelete(items);
    result.returnsRows = IsQuery(items);
    // Taken before Rewrite, while the items still carry their positions in oracleSql.
    const QStringList names =
        result.returnsRows ? translator.ColumnNames(items, oracleSql) : QStringList();
    translator.Rewrite(items, true);
    result.statements.append(Finish(items, names));
    return result;
}

// No translation is kept, so each Translate call parses its text again.
bool PgProfile::IsCached(const QString&) const
{
    return false;
}

// The reverse of LowerCanonicalQuotes: codigo becomes CODIGO, and a name with any capital, such as
// Codigo, is returned as it is.
QString PgProfile::ColumnName(const QString& serverName)
{
    return serverName == serverName.toLower() ? serverName.toUpper() : serverName;
}

namespace {

// The first group of the pattern, or empty text when nothing matches. The patterns follow the
// server's English messages.
QString Captured(const QString& message, const char* pattern)
{
    const QRegularExpression re{QString::fromLatin1(pattern)};
    return re.match(message).captured(1);
}

// A text the server could not read as a date. The session reads dates day first (its
// NLS_DATE_FORMAT DD/MM/YYYY), so the text read by that mask gives Oracle's own error.
QString DateInputError(const QString& message)
{
    // For a message that ends in : "31/13/2020" the input is 31/13/2020. The general text below
    // serves when no input is found or when the mask accepts it.
    const QString input = Captured(message, ": \"(.*)\"$");
    QString error;
    if (!input.isEmpty() && !date::ParseWithMask(input, QStringLiteral("DD/MM/YYYY"), &error) &&
        error.startsWith(QLatin1String("ORA-")))
        return error;
    return QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was "
                          "expected");
}

} // namespace

// Tests the SQLSTATE and uses the message only to pick out names and sizes. The failed statement
// is needed just to tell an update from an insert.
QString PgProfile::ErrorText(const QString& sqlState, const QString& message,
                             const QString& engineStatement) const
{
    // Text raised by the server's own objects in Oracle's form passes unchanged.
    const QString raised = message.trimmed();
    if (raised.startsWith(QLatin1String("ORA-")))
        return raised;
    const auto schemaOf = [this](const QString& relation) {
        // The catalog is keyed by small letters, and an unknown relation gives an empty schema.
        return m_catalog.relationSchema.value(relation.toLower());
    };
    // The schema is put in front only when it is known. Otherwise the name stands alone, without a
    // leading dot.
    const auto qualified = [&](const QString& relation) {
        const QString schema = schemaOf(relation);
        return schema.isEmpty() ? relation.toUpper() : schema + u'.' + relation.toUpper();
    };
    if (sqlState == QLatin1String("23505")) {
        const QString constraint = Captured(raised, "constraint \"([^\"]+)\"");
        return QStringLiteral("ORA-00001: unique constraint (%1) violated")
            .arg(qualified(constraint));
    }
    if (sqlState == QLatin1String("23502")) {
        const QString column = Captured(raised, "column \"([^\"]+)\"");
        const QString table = Captured(raised, "relation \"([^\"]+)\"");
        const QString target = QStringLiteral("(\"%1\".\"%2\".\"%3\")")
                                   .arg(schemaOf(table), table.toUpper(), column.toUpper());
        // The server reports the same state for both cases, so the first word of the statement
        // decides. An unknown statement counts as an insert.
        const bool update =
            engineStatement.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
        return update ? QStringLiteral("ORA-01407: cannot update %1 to NULL").arg(target)
                      : QStringLiteral("ORA-01400: cannot insert NULL into %1").arg(target);
    }
    if (sqlState == QLatin1String("23514"))
        return QStringLiteral("ORA-02290: check constraint (%1) violated")
            .arg(qualified(Captured(raised, "constraint \"([^\"]+)\"")));
    if (sqlState == QLatin1String("23503")) {
        const QString constraint = qualified(Captured(raised, "constraint \"([^\"]+)\""));
        // One state covers both directions of a foreign key. This opening means that a parent row
        // is still in use, any other that the parent is missing.
        if (raised.startsWith(QLatin1String("update or delete")))
            return QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record "
                                  "found")
                .arg(constraint);
        return QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not "
                              "found")
            .arg(constraint);
    }
    if (sqlState == QLatin1String("22001")) {
        // A message about character varying(20) gives 20.
        const QString size = Captured(raised, "varying\\((\\d+)\\)");
        return QStringLiteral("ORA-12899: value too large for column (maximum: %1)").arg(size);
    }
    if (sqlState == QLatin1String("22003"))
        return QStringLiteral("ORA-01438: value larger than specified precision allowed for this "
                              "column");
    if (sqlState == QLatin1String("22P02"))
        return QStringLiteral("ORA-01722: invalid number");
    if (sqlState == QLatin1String("22012"))
        return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (sqlState == QLatin1String("22007") || sqlState == QLatin1String("22008"))
        return DateInputError(raised);
    if (sqlState == QLatin1String("55P03"))
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or "
                              "timeout expired");
    if (sqlState == QLatin1String("40P01"))
        return QStringLiteral("ORA-00060: deadlock detected while waiting for resource");
    if (sqlState == QLatin1String("40001"))
        return QStringLiteral("ORA-08177: can't serialize access for this transaction");
    if (sqlState == QLatin1String("42P01"))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (sqlState == QLatin1String("42703")) {
        QString column = Captured(raised, "column \"?([^\" ]+)\"? does not exist");
        // For a.codx the part after the last dot is kept. Without a dot lastIndexOf gives -1, so
        // mid starts at 0 and keeps the whole name.
        column = column.mid(column.lastIndexOf(u'.') + 1);
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier")
            .arg(PgProfile::ColumnName(column));
    }
    if (sqlState == QLatin1String("42883"))
        return QStringLiteral("ORA-00904: invalid identifier");
    if (sqlState == QLatin1String("42601"))
        return QStringLiteral("ORA-00933: SQL command not properly ended");
    if (sqlState == QLatin1String("42501"))
        return QStringLiteral("ORA-01031: insufficient privileges");
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000"))
        return QStringLiteral("ORA-01017: invalid username/password; logon denied");
    // The whole class 08 holds connection failures, so the prefix is enough.
    if (sqlState.startsWith(QLatin1String("08")))
        return QStringLiteral("ORA-03113: end-of-file on communication channel");
    if (sqlState == QLatin1String("21000"))
        return QStringLiteral("ORA-01427: single-row subquery returns more than one row");
    if (sqlState == QLatin1String("57014"))
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    // A state without a mapping stays readable in the arguments, while the server's message is not
    // passed on.
    return QStringLiteral("ORA-00600: internal error code, arguments: [%1]").arg(sqlState);
}

// The entry point of the Profile interface, which unpacks the failure for the overload above.
QString PgProfile::ErrorText(const EngineFailure& failure) const
{
    return ErrorText(failure.code, failure.message, failure.statement);
}

} // namespace oracle
