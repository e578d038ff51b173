/*
 * Turns SQL text into a tree of items, in which each pair of parentheses becomes one group holding
 * its contents, and writes such trees back as engine text. Parse moves a cursor over the text,
 * skipping blanks and comments and then reading one token at a time, while a stack of item lists
 * follows the open parentheses. Render walks the tree recursively, puts back spacing and quoting,
 * and collects parameter names in the order of their question marks. The other helpers test,
 * split, build and join item lists without going back to the text.
 */
#include "Lexer.h"

#include "platform/core/Exception.h"

#include <QSet>
#include <QStringList>

namespace oracle::sql {

namespace {

// Attaches the whole statement, not just the bad token. Being noreturn, it can close a branch
// without a dummy return value.
[[noreturn]] void Fail(const QString& message, const QString& text)
{
    throw EDatabaseError(message, text);
}

// Unicode letters count, so AÇÃO is one word; digits, $ and # are accepted only after the first
// character.
bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool IsIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Four brackets pair with another character; any other delimiter closes itself, so q'!it's!' ends
// at the !' pair.
QChar ClosingOf(QChar open)
{
    switch (open.unicode()) {
    case '[':
        return u']';
    case '{':
        return u'}';
    case '(':
        return u')';
    case '<':
        return u'>';
    default:
        return open;
    }
}

struct Lexer
{
    // Held by reference, so the text must outlive the lexer.
    const QString& s;
    bool verbatim;
    // Next unread character. It only moves forward, which lets Parse take it as the end offset of
    // the token just read.
    int i = 0;

    // False past the end of the text, so look-ahead tests need no size check of their own.
    bool At(int k, QChar c) const { return k < s.size() && s[k] == c; }

    // Skips blanks and comments; false at the end of the text.
    bool SkipBlank()
    {
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == u'-' && At(i + 1, u'-')) {
                // Stops on the newline, which the next round skips as a blank; a comment on the
                // last line needs no newline.
                while (i < s.size() && s[i] != u'\n')
                    ++i;
            } else if (c == u'/' && At(i + 1, u'*')) {
                const int end = s.indexOf(QLatin1String("*/"), i + 2);
                if (end < 0)
                    Fail(QStringLiteral("ORA-01742: comment not properly terminated"), s);
                i = end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // Needs i on a character, which holds after SkipBlank returned true. The order of the tests
    // matters: prefixed literals come before words, or q and N would be read as names, and numbers
    // come before the dot, or .5 would fall apart.
    Item Next()
    {
        Item t;
        t.pos = i;
        t.verbatim = verbatim;
        const QChar c = s[i];
        // q'[...]' and N'...' literals.
        if ((c == u'q' || c == u'Q') && At(i + 1, u'\'') && i + 2 < s.size()) {
            const QChar close = ClosingOf(s[i + 2]);
            int k = i + 3;
            // The literal ends only where the closer stands directly before a quote, so q'[a]b]'
            // gives a]b, and quotes inside need no doubling.
            while (k + 1 < s.size() && !(s[k] == close && s[k + 1] == u'\''))
                ++k;
            if (k + 1 >= s.size())
                Fail(QStringLiteral("ORA-01756: quoted string not properly terminated"), s);
            t.kind = Tok::String;
            t.text = s.mid(i + 3, k - i - 3);
            i = k + 2;
            return t;
        }
        // The N is dropped and the rest is read as a plain string; t.pos still points at the N.
        if ((c == u'n' || c == u'N') && At(i + 1, u'\''))
            ++i;
        const QChar d = s[i];
        if (d == u'\'') {
            QString value;
            int k = i + 1;
            for (;;) {
                if (k >= s.size())
                    Fail(QStringLiteral("ORA-01756: quoted string not properly terminated"), s);
                if (s[k] == u'\'') {
                    // A doubled quote is one quote of the value ('it''s' gives it's); a single one
                    // ends the literal.
                    if (At(k + 1, u'\'')) {
                        value += u'\'';
                        k += 2;
                        continue;
                    }
                    break;
                }
                value += s[k++];
            }
            t.kind = Tok::String;
            t.text = value;
            i = k + 1;
            return t;
        }
        if (d == u'"') {
            int k = i + 1;
            for (;;) {
                const int q = s.indexOf(u'"', k);
                if (q < 0)
                    Fail(QStringLiteral("ORA-01740: missing double quote in identifier"), s);
                // A doubled quote belongs to the name, so the search goes on behind it. The text
                // keeps the doubling and the outer quotes; PartName removes them.
                if (At(q + 1, u'"')) {
                    k = q + 2;
                    continue;
                }
                k = q;
                break;
            }
            if (k == i + 1)
                Fail(QStringLiteral("ORA-01741: illegal zero-length identifier"), s);
            t.kind = Tok::QuotedIdent;
            t.text = s.mid(i, k - i + 1);
            i = k + 1;
            return t;
        }
        if (d.isDigit() || (d == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            int k = i;
            while (k < s.size() && s[k].isDigit())
                ++k;
            // A dot followed by another dot is left alone, so 1..N gives the number 1, two dots
            // and the word N.
            if (At(k, u'.') && !At(k + 1, u'.')) {
                ++k;
                while (k < s.size() && s[k].isDigit())
                    ++k;
            }
            if (k < s.size() && (s[k] == u'e' || s[k] == u'E')) {
                // The exponent is tried on a separate index and taken only when a digit follows:
                // 2E3 is one number, while 2E is the number 2 and the word E.
                int e = k + 1;
                if (At(e, u'+') || At(e, u'-'))
                    ++e;
                if (e < s.size() && s[e].isDigit()) {
                    while (e < s.size() && s[e].isDigit())
                        ++e;
                    k = e;
                }
            }
            t.kind = Tok::Number;
            t.text = s.mid(i, k - i);
            i = k;
            return t;
        }
        if (IsIdentStart(d)) {
            int k = i + 1;
            while (k < s.size() && IsIdentPart(s[k]))
                ++k;
            t.kind = Tok::Ident;
            t.text = s.mid(i, k - i);
            i = k;
            return t;
        }
        // Testing for a name part, not a name start, admits :1 as well as :name. The pair :=
        // passes on to the operators, as = is no name character.
        if (d == u':' && i + 1 < s.size() && (IsIdentPart(s[i + 1]))) {
            int k = i + 1;
            while (k < s.size() && IsIdentPart(s[k]))
                ++k;
            t.kind = Tok::Param;
            t.text = s.mid(i + 1, k - i - 1);
            i = k;
            return t;
        }
        // Must come before the single characters below, or <= would be split into < and =.
        static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>", "**"};
        for (const char* op : twoChar) {
            if (d == QLatin1Char(op[0]) && At(i + 1, QLatin1Char(op[1]))) {
                t.kind = Tok::Op;
                t.text = QLatin1String(op);
                i += 2;
                return t;
            }
        }
        t.text = QString(d);
        ++i;
        switch (d.unicode()) {
        case ',':
            t.kind = Tok::Comma;
            return t;
        case ';':
            t.kind = Tok::Semicolon;
            return t;
        case '.':
            t.kind = Tok::Dot;
            return t;
        // Only a marker: Parse looks at the text to tell opening from closing and builds the real
        // group.
        case '(':
        case ')':
            t.kind = Tok::Group;
            return t; // resolved by the caller
        case '=':
        case '<':
        case '>':
        case '+':
        case '-':
        case '*':
        case '/':
        case '%':
        case '@':
            t.kind = Tok::Op;
            return t;
        default:
            // Engine text may use characters this lexer does not know; they pass through one by
            // one as Raw. In Oracle text they are an error.
            if (verbatim) {
                t.kind = Tok::Raw;
                return t;
            }
            Fail(QStringLiteral("ORA-00911: invalid character"), s);
        }
    }
};

} // namespace

Items Parse(const QString& text, bool verbatim)
{
    Lexer lx{text, verbatim};
    // The first list is the top level. There is one list more than there are open parentheses, and
    // the last one is being filled.
    std::vector<Items> stack(1);
    std::vector<Item> open;
    while (lx.SkipBlank()) {
        Item t = lx.Next();
        if (t.kind == Tok::Group) {
            if (t.text == QLatin1String("(")) {
                // Checked before pushing, so 100 open parentheses pass and the next one fails.
                // RenderInto recurses once per level and relies on this bound for parsed trees.
                if (int(open.size()) >= kMaxNesting)
                    Fail(NestingError(), text);
                open.push_back(t);
                stack.emplace_back();
            } else {
                if (open.empty())
                    Fail(QStringLiteral("ORA-00933: SQL command not properly ended"), text);
                // The opening item becomes the group, so its pos is at the opening parenthesis and
                // its end just past the closing one. The contents must be moved out before their
                // list is popped; the group then joins the enclosing list.
                Item g = open.back();
                open.pop_back();
                g.text.clear();
                g.end = lx.i;
                g.sub = std::move(stack.back());
                stack.pop_back();
                stack.back().push_back(std::move(g));
            }
            continue;
        }
        t.end = lx.i;
        stack.back().push_back(std::move(t));
    }
    if (!open.empty())
        Fail(QStringLiteral("ORA-00907: missing right parenthesis"), text);
    return std::move(stack.front());
}

QString NestingError()
{
    return QStringLiteral("ORA-03001: unimplemented feature: expressions nested deeper than %1 "
                          "levels")
        .arg(kMaxNesting);
}

bool IsBlank(const QString& text)
{
    Lexer lx{text, true};
    return !lx.SkipBlank();
}

QString QuoteString(const QString& value)
{
    QString out = value;
    out.replace(u'\'', QLatin1String("''"));
    return u'\'' + out + u'\'';
}

namespace {

// Words written apart from a parenthesis that follows them (the rest are function calls).
const QSet<QString>& Spaced()
{
    static const QSet<QString> words = {
        QStringLiteral("FROM"),   QStringLiteral("ON"),        QStringLiteral("IN"),
        QStringLiteral("AND"),    QStringLiteral("OR"),        QStringLiteral("NOT"),
        QStringLiteral("WHERE"),  QStringLiteral("SELECT"),    QStringLiteral("EXISTS"),
        QStringLiteral("AS"),     QStringLiteral("VALUES"),    QStringLiteral("INTO"),
        QStringLiteral("JOIN"),   QStringLiteral("USING"),     QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("WHEN"),      QStringLiteral("BY"),
        QStringLiteral("SET"),    QStringLiteral("UNION"),     QStringLiteral("ALL"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("WITH")};
    return words;
}

void RenderInto(const Items& items, QString& out, QStringList* params)
{
    const Item* prev = nullptr;
    for (const Item& it : items) {
        if (prev) {
            // NVL and its group give NVL(...), while IN, being listed in Spaced, gives IN (...).
            const bool call = it.kind == Tok::Group && prev->kind == Tok::Ident &&
                              !Spaced().contains(prev->text.toUpper());
            // A dot binds on both sides (A.B), a comma or semicolon only to the item before it (A,
            // B).
            const bool tight = prev->kind == Tok::Dot || it.kind == Tok::Dot ||
                               it.kind == Tok::Comma || it.kind == Tok::Semicolon || call;
            if (!tight)
                out += u' ';
        }
        switch (it.kind) {
        case Tok::Ident:
            out += it.verbatim ? it.text : it.text.toUpper();
            break;
        case Tok::String:
            // Oracle treats an empty string as NULL, so '' in Oracle text is written as NULL,
            // while engine text keeps it as ''.
            out +=
                (!it.verbatim && it.text.isEmpty()) ? QStringLiteral("NULL") : QuoteString(it.text);
            break;
        case Tok::Param:
            if (it.verbatim) {
                out += u':' + it.text;
            } else {
                // A name used twice writes two marks and is appended twice, so the list matches
                // the marks one for one. Verbatim parameters keep their colon and are not listed.
                out += u'?';
                if (params)
                    params->append(it.text.toUpper());
            }
            break;
        case Tok::Group:
            out += u'(';
            RenderInto(it.sub, out, params);
            out += u')';
            break;
        // Quoted identifiers end up here too: their text still holds the quotes.
        default:
            out += it.text;
            break;
        }
        prev = &it;
    }
}

} // namespace

QString Render(const Items& items, QStringList* params)
{
    QString out;
    RenderInto(items, out, params);
    return out;
}

// Looks at the first item only, so a query wrapped in parentheses, which is a Group, gives false.
bool IsQuery(const Items& items)
{
    return !items.empty() && (items[0].IsWord("SELECT") || items[0].IsWord("WITH"));
}

// Parse has already turned the marker into a group with a single operator, so ( + ) with blanks
// matches as well.
bool IsOuterMarker(const Item& it)
{
    return it.kind == Tok::Group && it.sub.size() == 1 && it.sub[0].IsOp("+");
}

std::vector<Items> SplitBy(const Items& items, int begin, int end, Tok separator)
{
    std::vector<Items> parts;
    if (begin >= end)
        return parts;
    parts.emplace_back();
    for (int i = begin; i < end; ++i) {
        // Only separators at this level split; commas inside a group stay in it. Two in a row
        // leave an empty part: A,,B gives A, nothing and B.
        if (items[i].kind == separator)
            parts.emplace_back();
        else
            parts.back().push_back(items[i]);
    }
    return parts;
}

// Does not look into groups, so the FROM of a subquery is not found.
int FindWord(const Items& items, int begin, int end, const char* word)
{
    for (int i = begin; i < end; ++i)
        if (items[i].IsWord(word))
            return i;
    return -1;
}

Item MakeWord(const QString& word, int pos, int end)
{
    Item it;
    it.kind = Tok::Ident;
    it.text = word;
    it.pos = pos;
    it.end = end;
    return it;
}

Item MakeGroup(Items sub, int pos, int end)
{
    Item it;
    it.kind = Tok::Group;
    it.sub = std::move(sub);
    it.pos = pos;
    it.end = end;
    return it;
}

Item MakeTok(Tok kind, const QString& text, int pos, int end)
{
    Item it;
    it.kind = kind;
    it.text = text;
    it.pos = pos;
    it.end = end;
    return it;
}

// Gives names a form that can be compared: tab becomes TAB, and "My""Col" becomes My"Col.
QString PartName(const Item& it)
{
    if (it.kind == Tok::QuotedIdent)
        return it.text.mid(1, it.text.size() - 2)
            .replace(QLatin1String("\"\""), QLatin1String("\""));
    if (it.kind == Tok::Raw)
        return it.text;
    return it.text.toUpper();
}

std::vector<Items> AndConditions(const Items& where)
{
    // Starts with one list, so an empty clause gives one empty condition, not none.
    std::vector<Items> conditions(1);
    bool betweenPending = false;
    for (const Item& it : where) {
        if (it.IsWord("BETWEEN"))
            betweenPending = true;
        if (it.IsWord("AND")) {
            // The first AND after a BETWEEN belongs to it: A BETWEEN 1 AND 2 AND B = 3 gives two
            // conditions, split at the second AND.
            if (betweenPending) {
                betweenPending = false;
            } else {
                conditions.emplace_back();
                continue;
            }
        }
        conditions.back().push_back(it);
    }
    return conditions;
}

// Grouping keeps an OR inside its own condition: A OR B joined with C becomes (A OR B) AND (C). An
// empty list appends nothing.
void AppendJoined(Items& out, const std::vector<Items>& conditions, bool grouped)
{
    for (size_t c = 0; c < conditions.size(); ++c) {
        if (c > 0)
            out.push_back(MakeWord(QStringLiteral("AND")));
        if (grouped)
            out.push_back(MakeGroup(conditions[c]));
        else
            out.insert(out.end(), conditions[c].begin(), conditions[c].end());
    }
}

// The set is built on the first call and shared afterwards. Lookups are case-sensitive, so a word
// must be upper-cased before it is tested.
const QSet<QString>& ClauseWords()
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),    QStringLiteral("FROM"),    QStringLiteral("WHERE"),
        QStringLiteral("AND"),       QStringLiteral("OR"),      QStringLiteral("NOT"),
        QStringLiteral("IN"),        QStringLiteral("IS"),      QStringLiteral("NULL"),
        QStringLiteral("LIKE"),      QStringLiteral("BETWEEN"), QStringLiteral("EXISTS"),
        QStringLiteral("AS"),        QStringLiteral("ON"),      QStringLiteral("JOIN"),
        QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),   QStringLiteral("INNER"),
        QStringLiteral("OUTER"),     QStringLiteral("FULL"),    QStringLiteral("CROSS"),
        QStringLiteral("USING"),     QStringLiteral("GROUP"),   QStringLiteral("BY"),
        QStringLiteral("HAVING"),    QStringLiteral("ORDER"),   QStringLiteral("ASC"),
        QStringLiteral("DESC"),      QStringLiteral("UNION"),   QStringLiteral("ALL"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),   QStringLiteral("EXCEPT"),
        QStringLiteral("DISTINCT"),  QStringLiteral("UNIQUE"),  QStringLiteral("CASE"),
        QStringLiteral("WHEN"),      QStringLiteral("THEN"),    QStringLiteral("ELSE"),
        QStringLiteral("END"),       QStringLiteral("SET"),     QStringLiteral("VALUES"),
        QStringLiteral("INTO"),      QStringLiteral("WITH"),    QStringLiteral("CONNECT"),
        QStringLiteral("NULLS"),     QStringLiteral("FOR"),
    };
    return words;
}

} // namespace oracle::sql
