// The search mechanism shared by the lookups: markers, search line, predicate, ordering.
#include "lookup/WordSearch.h"

#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"

#include <gtest/gtest.h>

namespace {

// Checks the SQL text behind the lookups without a dialog or a database. A word and an operator
// become a predicate, the predicate ends a search line for one column, and that line and the
// ordering are placed in the statement by its marker lines. The tests follow that path and compare
// whole strings, so blanks count too.
TEST(WordSearch, PredicateByMatchMode)
{
    struct Case
    {
        const char* operador;
        QString valor;
        const char* expected;
    };
    // The word is trimmed and its quotes are doubled, so D'ÁGUA becomes 'D''ÁGUA'. Percent signs
    // and underscores inside it stay as typed and act as wildcards. The comparison operators quote
    // numbers as well: 10 becomes '10'.
    const Case cases[] = {
        {"Contendo", "ab", "LIKE '%ab%' "},  {"Iniciado", "  ab\t", "LIKE 'ab%' "},
        {"Finalizado", "ab", "LIKE '%ab' "}, {"=", "10", "= '10' "},
        {"<>", "D'ÁGUA", "<> 'D''ÁGUA' "},   {">=", "5", ">= '5' "},
        {"Contendo", "", "LIKE '%%' "},      {"Contendo", "50%_x", "LIKE '%50%_x%' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup::Predicado(c.operador, c.valor), c.expected) << c.operador;
    // The words compare exactly; what is neither a word nor an operator never reaches SQL.
    for (const char* other : {"contendo", "= 1 OR 1 =", ""})
        EXPECT_THROW(lookup::Predicado(other, "x"), Exception) << other;
}

TEST(WordSearch, SearchLineByLetterCase)
{
    struct Case
    {
        lookup::LetterCase letters;
        QString column;
        QString word;
        const char* expected;
    };
    // AsTyped leaves both sides alone, without a function around the column. A double quote in a
    // column name is doubled, so that a"b stays one identifier.
    const Case cases[] = {
        {lookup::LetterCase::Upper, "Descrição", "ab",
         "WHERE UNACCENT_UPPER(\"Descrição\") LIKE '%AB%' "},
        // Every letter converts, as the database's Upper does, and both sides lose their
        // accents: ação finds AÇÃO, and so does acao.
        {lookup::LetterCase::Upper, "D", "ação", "WHERE UNACCENT_UPPER(\"D\") LIKE '%ACAO%' "},
        {lookup::LetterCase::Lower, "D", "ÁGUA", "WHERE UNACCENT_LOWER(\"D\") LIKE '%agua%' "},
        {lookup::LetterCase::AsTyped, "D", "ÁguA", "WHERE \"D\" LIKE '%ÁguA%' "},
        {lookup::LetterCase::AsTyped, "a\"b", "x", "WHERE \"a\"\"b\" LIKE '%x%' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup::searchLine(c.column, c.word, "Contendo", c.letters), c.expected)
            << c.word.toStdString();
}

// The statement lines after a search and after a title click, from the lines before.
TEST(WordSearch, MarkerLines)
{
    const QString W = "/* Clausula WHERE */";
    const QString O = "/* Clausula ORDER BY */";
    const QString search = "WHERE \"X\" LIKE 'a%' ";
    struct Case
    {
        const char* name;
        QStringList before;
        QStringList afterSearch;
        QStringList afterTitle; // title click on N after the search
    };
    // A search replaces what stands between the two markers and keeps the ordering; a title click
    // replaces what follows the ordering marker and keeps the search. A missing search marker is
    // added before the ordering marker, or at the end if there is none. Markers inside the
    // caller's statement belong to one longer entry and are left alone, while a marker with blanks
    // around it still counts.
    const Case cases[] = {
        {"fresh layout",
         {"SELECT * FROM (", "s", ")", W, O},
         {"SELECT * FROM (", "s", ")", W, search, O},
         {"SELECT * FROM (", "s", ")", W, search, O, "ORDER BY \"N\""}},
        {"earlier search and ordering",
         {"SELECT * FROM (", "s", ")", W, "WHERE old", O, "ORDER BY \"Y\""},
         {"SELECT * FROM (", "s", ")", W, search, O, "ORDER BY \"Y\""},
         {"SELECT * FROM (", "s", ")", W, search, O, "ORDER BY \"N\""}},
        {"the caller's statement holds markers too: the last ones count",
         {"SELECT * FROM (", "a\n" + W + "\nb\n" + O, ")", "  " + W + " ", O},
         {"SELECT * FROM (", "a\n" + W + "\nb\n" + O, ")", W, search, O},
         {"SELECT * FROM (", "a\n" + W + "\nb\n" + O, ")", W, search, O, "ORDER BY \"N\""}},
        {"no search marker",
         {"s", O, "ORDER BY \"Y\""},
         {"s", W, search, O, "ORDER BY \"Y\""},
         {"s", W, search, O, "ORDER BY \"N\""}},
        {"no marker at all", {"s"}, {"s", W, search}, {"s", W, search, O, "ORDER BY \"N\""}},
    };
    for (const Case& c : cases) {
        TStringList sql(c.before);
        lookup::setSearchLine(sql, search);
        EXPECT_EQ(sql.Lines(), c.afterSearch) << c.name;
        // Searching again with the same line must change nothing: the old search line is replaced
        // and no second marker appears.
        lookup::setSearchLine(sql, search);
        EXPECT_EQ(sql.Lines(), c.afterSearch) << c.name << ": a second search";
        lookup::setOrdering(sql, "N");
        EXPECT_EQ(sql.Lines(), c.afterTitle) << c.name;
    }
    // The column title goes into the ordering as a quoted identifier, so a double quote in it is
    // doubled here too.
    TStringList quoted({O});
    lookup::setOrdering(quoted, "a\"b");
    EXPECT_EQ(quoted.Lines(), (QStringList{O, "ORDER BY \"a\"\"b\""}));
}

} // namespace
