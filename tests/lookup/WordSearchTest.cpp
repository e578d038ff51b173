// The search mechanism shared by the lookups: markers, search line, predicate, hits.
#include "lookup/WordSearch.h"

#include "platform/core/TStringList.h"

#include <gtest/gtest.h>

namespace {

TEST(WordSearch, PredicateByMatchMode)
{
    struct Case
    {
        const char* operador;
        QString valor;
        const char* expected;
    };
    const Case cases[] = {
        {"Contendo", "ab", "LIKE '%ab%' "},  {"Iniciado", "  ab\t", "LIKE 'ab%' "},
        {"Finalizado", "ab", "LIKE '%ab' "}, {"=", "10", "= '10' "},
        {"<>", "D'ÁGUA", "<> 'D''ÁGUA' "},   {">=", "5", ">= '5' "},
        {"Contendo", "", "LIKE '%%' "},      {"Contendo", "50%_x", "LIKE '%50%_x%' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup::Predicado(c.operador, c.valor), c.expected) << c.operador;
}

} // namespace
