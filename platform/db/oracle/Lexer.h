#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <vector>

// Tokens and the parenthesis tree that the statement rewriting works on.
namespace oracle::sql {

struct BlockInfo; // result columns of a query block (Translator.h)

enum class Tok
{
    Ident,       // unquoted word (keywords included)
    QuotedIdent, // "Name" (text holds the whole quoted form)
    String,      // 'text' (text holds the value, quotes removed and unescaped)
    Number,
    Param, // :name (text holds the name as written)
    Op,    // operators: || <= >= <> != = < > + - * / etc.
    Comma,
    Semicolon,
    Dot,
    Group, // a parenthesised list; the items are in `sub`
    Raw,   // text emitted unchanged
};

struct Item
{
    Tok kind = Tok::Raw;
    QString text;
    int pos = 0;                     // offset in the source text
    bool verbatim = false;           // engine text: never upper-cased or rewritten
    int end = 0;                     // offset just past the item in the source text
    std::vector<Item> sub;           // Group only
    std::shared_ptr<BlockInfo> info; // Group holding a query: its result columns

    bool Is(Tok k) const { return kind == k; }
    bool IsOp(const char* op) const { return kind == Tok::Op && text == QLatin1String(op); }
    // An unquoted word equal (ignoring case) to `word`.
    bool IsWord(const char* word) const
    {
        return kind == Tok::Ident && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

using Items = std::vector<Item>;

// Deepest nesting of parentheses (and of calls the rewriting makes) a statement may have; deeper
// statements fail with NestingError() instead of exhausting the stack.
constexpr int kMaxNesting = 100;
QString NestingError();

// Splits text into items: comments and blanks dropped, parentheses nested into groups.
// Raises EDatabaseError (ORA-01756, ORA-00907 ...) on malformed text.
Items Parse(const QString& text, bool verbatim = false);

// True when the text holds nothing but blanks and comments.
bool IsBlank(const QString& text);

// Engine text of the items; `params` receives the name of each '?' written.
QString Render(const Items& items, QStringList* params);

// Quotes `value` as an SQL string literal.
QString QuoteString(const QString& value);

// A SELECT (or WITH) statement.
bool IsQuery(const Items& items);
// The "(+)" of an Oracle outer join.
bool IsOuterMarker(const Item& it);
// The items of [begin, end) split at each `separator` item; none for an empty range.
std::vector<Items> SplitBy(const Items& items, int begin, int end, Tok separator);
// Index of the first item of [begin, end) that is the word, or -1.
int FindWord(const Items& items, int begin, int end, const char* word);

// Upper-case words of the SQL grammar that neither target takes for a name or an alias.
const QSet<QString>& ClauseWords();

// Items made by the rewriting; `pos` and `end` place them in the source text when they stand
// for something written there.
Item MakeWord(const QString& word, int pos = 0, int end = 0);
Item MakeGroup(Items sub, int pos = 0, int end = 0);
Item MakeTok(Tok kind, const QString& text, int pos = 0, int end = 0);

// The text of a name part: unquoted upper case, quoted as written (quotes removed), raw as is.
QString PartName(const Item& it);

// Conditions joined by AND at the top of a WHERE clause (the AND of a BETWEEN stays inside).
std::vector<Items> AndConditions(const Items& where);
// Appends the conditions joined by AND, each in parentheses when `grouped`.
void AppendJoined(Items& out, const std::vector<Items>& conditions, bool grouped);

} // namespace oracle::sql
