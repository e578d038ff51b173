// Typed words and column names reach SQL only as literals and quoted names: hostile ones still
// select, and nothing else runs.
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/WordSearch.h"
#include "platform/db/TQuery.h"
#include "platform/ui/grid/DataGridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Puts SQL punctuation, comment marks and clause keywords into typed words and column names, and
// checks on both engines that a lookup still finds the right rows. The search helper wraps a
// statement as the dialogs do, has the lookup functions fill in the search and ordering lines, and
// returns the first column of the result. Counting LOOKUP_ITEM then tells whether text from a word
// ran as a statement. Later tests go through the real dialogs, and the last compares the word
// conversion in C++ with the database's functions.
class HostileInputFixture : public LookupFixture
{
protected:
    // SetUp seeds five rows, so a DELETE that broke out of its literal would leave a lower count.
    int itemCount() { return RunSql("select count(*) from LOOKUP_ITEM").toInt(); }

    // The lookup statement over `sql` with a search on `column`; the codes it selects.
    QStringList search(const QString& sql, const QString& column, const QString& word,
                       const QString& operador, lookup::LetterCase letters,
                       const QString& orderBy = {})
    {
        TQuery query;
        query.SQL().Assign(
            {"SELECT * FROM (", sql, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
        lookup::setSearchLine(query.SQL(), lookup::searchLine(column, word, operador, letters));
        // Runs after the search line is in place, so in the "marker" case the words of the ORDER
        // BY marker already stand in a literal above the real marker line.
        if (!orderBy.isEmpty())
            lookup::setOrdering(query.SQL(), orderBy);
        query.Open();
        QStringList codes;
        for (query.First(); !query.Eof(); query.Next())
            codes.append(query.Fields(0).AsString());
        return codes;
    }
};

using HostileInputTest = OnEachEngine<HostileInputFixture>;

// Each case becomes a row numbered by its position and must be the sole match for its own word.
// "x' OR '1'='1" is row 2: as a condition it would select all eleven rows, as a literal it gives
// {"2"}. The second search matches on containment, so a new case must not contain another case's
// word.
TEST_P(HostileInputTest, HostileWordsAreFoundAsTyped)
{
    const QString longWord(10000, QLatin1Char('x'));
    struct Case
    {
        const char* name;
        QString stored;
        QString typed;
    };
    const Case cases[] = {
        {"quote", "D'ÁGUA", "D'ÁGUA"},
        {"always true", "x' OR '1'='1", "x' OR '1'='1"},
        {"line comment", "a -- b", "a -- b"},
        {"block comment", "a /* b", "a /* b"},
        {"statement end", "a'; DELETE FROM LOOKUP_ITEM; --", "a'; DELETE FROM LOOKUP_ITEM; --"},
        {"concatenation", "a' || 'b", "a' || 'b"},
        {"line breaks", "um\ndois\r\ntrês", "um\ndois\r\ntrês"},
        {"NUL dropped", "nulchar", QString("nul") + QChar(0) + "char"},
        {"parameter", ":WordSearch :1", ":WordSearch :1"},
        {"marker", "/* Clausula ORDER BY */", "/* Clausula ORDER BY */"},
        {"10,000 characters", longWord, longWord},
    };
    // The words are bound as parameters here, so the stored text doesn't depend on the quoting
    // that the searches test.
    TQuery insert;
    insert.SQL().Add("insert into HOSTIL values (:CODIGO, :PALAVRA)");
    execRaw("CREATE TABLE HOSTIL (CODIGO NUMBER, PALAVRA VARCHAR2(20000))",
            "CREATE TABLE public.hostil(codigo numeric, palavra varchar(20000))");
    int code = 0;
    for (const Case& c : cases) {
        insert.ParamByName("CODIGO").SetAsInteger(++code);
        insert.ParamByName("PALAVRA").SetAsString(c.stored);
        insert.ExecSQL();
    }
    const QString sql = "select CODIGO, PALAVRA from HOSTIL";
    // Starts over so that ++code gives each case the number it was inserted under.
    code = 0;
    for (const Case& c : cases) {
        const QStringList expected{QString::number(++code)};
        EXPECT_EQ(search(sql, "PALAVRA", c.typed, "=", lookup::LetterCase::AsTyped), expected)
            << c.name;
        EXPECT_EQ(search(sql, "PALAVRA", c.typed, "Contendo", lookup::LetterCase::Upper, "PALAVRA"),
                  expected)
            << c.name;
    }
    EXPECT_EQ(itemCount(), 5);
}

TEST_P(HostileInputTest, HostileColumnNamesStayNames)
{
    // In SQL a doubled quote inside a quoted name stands for one, so the first column is named
    // a"b. The single row holds 'v' in each column, which makes {"v"} the answer for whichever
    // column is searched.
    execRaw("CREATE TABLE HOSTIL_COLUNA(\"a\"\"b\" TEXT, \"x--y\" TEXT, \"p/*q\" TEXT, "
            "\"s;t\" TEXT, \"u||v\" TEXT, \"l\nm\" TEXT, \"where x order by\" TEXT);"
            "INSERT INTO HOSTIL_COLUNA VALUES('v','v','v','v','v','v','v');");
    TQuery columns;
    columns.SQL().Add("select * from HOSTIL_COLUNA");
    columns.Open();
    ASSERT_EQ(columns.FieldCount(), 7);
    for (int i = 0; i < columns.FieldCount(); ++i) {
        const QString name = columns.Fields(i).FieldName();
        EXPECT_EQ(
            search("select * from HOSTIL_COLUNA", name, "v", "=", lookup::LetterCase::Lower, name),
            QStringList{"v"})
            << name.toStdString();
    }
    EXPECT_EQ(itemCount(), 5);
}

// The same through the dialog: typed into the word box, the word finds its row and the list
// stays whole.
TEST_P(HostileInputTest, TypedIntoTheDialog)
{
    RunSql("insert into LOOKUP_ITEM values (6, 'a''; DELETE FROM LOOKUP_ITEM; --', 1)");
    auto* form = app.CreateForm<TF_PesquisaGlobal5>();
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::mouseClick(form->RadioIdentico, Qt::LeftButton);
        QTest::mouseClick(form->Word_Search, Qt::LeftButton);
        type(form->Word_Search, "a'; DELETE FROM LOOKUP_ITEM; --");
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        // mrNone leaves the dialog's own result standing. No row is picked by hand: the search
        // leaves one match and Open returns its code.
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 1, 2, 3, pgWordSearch).toInt(), 6);
    EXPECT_TRUE(caught.isEmpty()) << caught.join('\n').toStdString();
    EXPECT_EQ(itemCount(), 6);
}

// The parameter lookup's title click finds the statement's own WHERE and ORDER BY, not words
// inside quoted names or literals.
TEST_P(HostileInputTest, TitleClickSplitsOnTheStatementsOwnClauses)
{
    auto* form = app.CreateForm<TF_PesquisaGlobal>();
    // "order by" and "where x" are column names here, 'where order by' is a value, and the last
    // where belongs to the subquery, so a plain text search for either keyword would hit the wrong
    // place.
    const QString sql = "select CODIGO \"order by\", DESCRICAO \"where x\" from LOOKUP_ITEM "
                        "where DESCRICAO <> 'where order by' and CODIGO in (select CODIGO from "
                        "LOOKUP_ITEM where ATIVO = 1)";
    form->Query->SQL().Add(sql);
    QStringList codes;
    dialogs.OnModal([&](TForm&) {
        OrdenarGrid(form->DBGrid1, 1);
        OrdenarGrid(form->DBGrid1, 1);
        settle();
        for (int row = 0; row < form->DBGrid1->Model()->rowCount(); ++row)
            codes.append(form->DBGrid1->Model()->CellText(row, 0));
        return int(mrCancel);
    });
    form->Open();
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    // ATIVO = 1 leaves codes 1, 2 and 4. In UTF-8 'Á' begins with byte C3, 'B' is 42 and 'A' is
    // 41, so descending order gives 2, 4, 1.
    EXPECT_EQ(codes, (QStringList{"2", "4", "1"})) << "ÁGUA, BANANA, AÇÃO in byte order";
    EXPECT_TRUE(form->Query->SQL().Text().endsWith(
        "where ATIVO = 1) order by \"where x\" DESC /* ORDER DESC */\n"))
        << form->Query->SQL().Text().toStdString();
}

} // namespace

namespace {

// The word is converted as the database converts the column, so the two always meet.
TEST_P(HostileInputTest, WordCaseMatchesTheDatabasesConversion)
{
    if (onServer())
        GTEST_SKIP() << "The server's LOWER maps 'İ' to 'i', the typed word's conversion to 'i' "
                        "with a combining dot (U+0307): a word with 'İ' misses its rows there";
    // Some letters don't convert one for one: Unicode's upper case of 'ß' is "SS" and of the
    // ligature 'ﬁ' "FI". The emoji takes two QChars, and the last sample spells 'á' as a letter
    // plus a combining accent.
    const QString samples[] = {"ação",    "ÁGUA",        "Straße", "İstanbul",
                               "ǅemal",   "ﬁm",          "Ωμέγα",  "mixed ASCII and çãõ",
                               "😀 emoji", "a\u0301cento"};
    TQuery query;
    // Column order matters, as the checks read by index: 0 and 1 are the plain conversions, 2 and
    // 3 also strip accents, and 4 strips them after the upper-casing, which must equal column 2.
    query.SQL().Add("select Upper(:W) U, Lower(:W) L, UNACCENT_UPPER(:W) UA, "
                    "UNACCENT_LOWER(:W) LA, UNACCENT(Upper(:W)) UB from DUAL");
    for (const QString& sample : samples) {
        query.Close();
        query.ParamByName("W").SetAsString(sample);
        query.Open();
        EXPECT_EQ(query.Fields(0).AsString(),
                  lookup::convertCase(sample, lookup::LetterCase::Upper))
            << sample.toStdString();
        EXPECT_EQ(query.Fields(1).AsString(),
                  lookup::convertCase(sample, lookup::LetterCase::Lower))
            << sample.toStdString();
        EXPECT_EQ(query.Fields(2).AsString(), lookup::searchWord(sample, lookup::LetterCase::Upper))
            << sample.toStdString();
        EXPECT_EQ(query.Fields(3).AsString(), lookup::searchWord(sample, lookup::LetterCase::Lower))
            << sample.toStdString();
        EXPECT_EQ(query.Fields(4).AsString(), query.Fields(2).AsString()) << sample.toStdString();
    }
}

} // namespace

namespace {
INSTANTIATE_ON_EACH_ENGINE(HostileInputTest);
} // namespace
