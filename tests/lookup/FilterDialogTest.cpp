// The criteria filter on the embedded database: the statement it writes, the rows it leaves, the
// refusals, and the dialog driven as a person drives it.
#include "../support/ErpTestDatabase.h"

#include "lookup/TF_FiltroGlobal2.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TDBCtrlGrid.h"
#include "platform/ui/grid/TDBNavigator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Passes filter criteria through the dialog to a query on a five-row table, then compares the
// rewritten SQL lines and the keys of the rows left. Run is the common path: it stores the
// criteria in a dataset, copies them into the dialog, prepares a click on OK or Cancel and calls
// Filtro, which rewrites MainTable's statement. MainTable keeps its filter from one run to the
// next, so a second run within a test also shows how earlier criteria are replaced. The recorded
// messages pile up as well, which is why tests that count them clear them first.
struct Criterio
{
    // In the order of the criteria dataset's fields 0 to 4, which Run relies on. The second value
    // serves ENTRE; the other operators leave it empty.
    QString conector, campo, operador, valor1, valor2;
};

class FilterDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = erp.Connect();
        // The rows cover the edge cases: row 3 has a quote in its text and a negative number, row
        // 4 has no ESPECIE and no CODIGO_EMPRESA, row 5 has no DATA. With the doubled quotes
        // undone, the text of row 5 is x' OR '1'='1, which a later test searches for as a plain
        // value.
        const char* rows[] = {"1, 'ALFA', TO_DATE('01/02/2024','DD/MM/YYYY'), 10.5",
                              "2, 'BETA', TO_DATE('15/02/2024','DD/MM/YYYY'), 20",
                              "3, 'O''BRIEN', TO_DATE('29/02/2024','DD/MM/YYYY'), -3.25",
                              "4, NULL, TO_DATE('01/03/2024','DD/MM/YYYY'), NULL",
                              "5, 'x'' OR ''1''=''1', NULL, 0"};
        for (const char* row : rows)
            RunSql(QStringLiteral("INSERT INTO VALMO_FIS.CTB_ONLINE_INCONSISTENCIA "
                                  "(CHAVE, ESPECIE, DATA, CODIGO_EMPRESA) VALUES (%1)")
                       .arg(QLatin1String(row)));
        MainTable.Name = QStringLiteral("MainTable");
        // The criteria belong between the two marker lines. The ordering after them makes the key
        // lists compared below predictable.
        SetStatement({QStringLiteral("select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA"),
                      QStringLiteral("  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA"),
                      QStringLiteral("/* Clausula WHERE */"),
                      QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY CHAVE")});
    }

    // Opens the query at once, so it does not suit a statement whose parameters need a value
    // first.
    void SetStatement(const QStringList& lines)
    {
        MainTable.Close();
        MainTable.SQL().Assign(lines);
        MainTable.Open();
    }

    // The keys of the rows MainTable shows, in order.
    QList<int> Keys()
    {
        // Walks the dataset itself, so MainTable is left at its end and any earlier position is
        // lost.
        QList<int> keys;
        for (MainTable.First(); !MainTable.Eof(); MainTable.Next())
            keys << static_cast<int>(MainTable.FieldByName(QStringLiteral("CHAVE")).AsInteger());
        return keys;
    }

    // Hands the criteria to the dialog as a browse form does, and confirms with OK.
    void Run(TF_FiltroGlobal2& dialog, const QList<Criterio>& criteria, int answer = mrOk)
    {
        // The criteria take the way of a saved filter: SetupCriteria prepares the dataset, each
        // criterion becomes one posted record, and CopiaCriterios moves them to the dialog.
        TQuery saved;
        TUpdateSQL updates;
        TF_FiltroGlobal2::SetupCriteria(saved, updates);
        saved.Open();
        for (const Criterio& c : criteria) {
            saved.Append();
            saved.Fields(0).SetAsString(c.conector);
            saved.Fields(1).SetAsString(c.campo);
            saved.Fields(2).SetAsString(c.operador);
            saved.Fields(3).SetAsString(c.valor1);
            saved.Fields(4).SetAsString(c.valor2);
            saved.Post();
        }
        TF_FiltroGlobal2::CopiaCriterios(saved, *dialog.Q_Criterio);
        // Registered before Filtro, which shows the dialog modally and comes back only after it
        // closes. Returning mrNone leaves the closing to the clicked button, so the button's own
        // handler is tested too. Any answer but mrOk presses Cancel.
        dialogs.OnModal([answer](TForm& form) {
            auto* button = form.findChild<TSpeedButton*>(
                answer == mrOk ? QStringLiteral("B_OK") : QStringLiteral("B_Cancela"));
            QTest::mouseClick(button, Qt::LeftButton);
            return mrNone;
        });
        dialog.Filtro(MainTable);
    }

    // The lines of MainTable's statement between its WHERE marker and its ordering part.
    QStringList Criteria() const
    {
        // Compares whole lines. With the WHERE marker at index 2 and the ORDER BY marker at index
        // 5, mid(3, 2) returns the "WHERE " line and one criterion. The result is empty both
        // without a WHERE marker and with nothing between the two.
        const QStringList lines = MainTable.SQL().Lines();
        const qsizetype where = lines.indexOf(QStringLiteral("/* Clausula WHERE */"));
        const qsizetype order = lines.lastIndexOf(QStringLiteral("/* Clausula ORDER BY */"));
        return where < 0 ? QStringList() : lines.mid(where + 1, order - where - 1);
    }

    // Counts in the table itself, past any filter on MainTable, to show that no criterion deleted
    // rows.
    int TableRows()
    {
        return RunSql(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.CTB_ONLINE_INCONSISTENCIA"))
            .toInt();
    }

    // Members are destroyed in reverse order, so MainTable goes before the connection and the
    // connection before the test database. Keep this order.
    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TQuery MainTable;
    ui::testing::ScriptedDialogs dialogs;
};

TEST_F(FilterDialogTest, OneCriterionGoesBetweenTheMarkersAndKeepsTheOrdering)
{
    TF_FiltroGlobal2 dialog;
    Run(dialog, {{"E", "ESPECIE", "IGUAL", "BETA", ""}});
    EXPECT_TRUE(dialog.OK);
    // The first criterion's connector is not written: two spaces stand in its place after the
    // "WHERE " line.
    EXPECT_EQ(
        MainTable.SQL().Lines(),
        QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                     "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */", "WHERE ",
                     "  \"ESPECIE\" = 'BETA'", "/* Clausula ORDER BY */", "ORDER BY CHAVE"}));
    EXPECT_TRUE(MainTable.Active());
    EXPECT_EQ(Keys(), QList<int>({2}));
    // The trial statement ends in a condition that is false for every row, so it can yield none.
    // It is joined with AND because the criterion already brought a WHERE.
    EXPECT_EQ(dialog.QryTeste->SQL().Lines().last(), "AND 1 = 0");
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// One criterion, the exact line it must produce below "WHERE ", and the keys of the rows it must
// leave.
struct LiteralCase
{
    Criterio criterio;
    QString line;
    QList<int> keys;
};

TEST_F(FilterDialogTest, EachOperatorWritesItsValueAsALiteralOfTheFieldsType)
{
    // Spaces and tabs around a value are trimmed, dates are padded to two digits, and the column
    // name comes out in upper case. Within DENTRO a comma separates items unless it stands in
    // quotes: 'A,B',BETA is two items, not three. Rows with NULL drop out of comparisons, so
    // DIFERENTE ALFA leaves 2, 3 and 5 but not 4. ENTRE includes both ends, which keeps row 3 with
    // its date of 29/02/2024.
    const LiteralCase cases[] = {
        {{"E", "ESPECIE", "IGUAL", "O'BRIEN", ""}, "  \"ESPECIE\" = 'O''BRIEN'", {3}},
        {{"E", "ESPECIE", "DIFERENTE", " ALFA ", ""}, "  \"ESPECIE\" <> 'ALFA'", {2, 3, 5}},
        {{"E", "CHAVE", "MAIOR", "3", ""}, "  \"CHAVE\" > 3", {4, 5}},
        {{"E", "CHAVE", "MAIOR IGUAL", " 3\t", ""}, "  \"CHAVE\" >= 3", {3, 4, 5}},
        {{"E", "CODIGO_EMPRESA", "MENOR", "0", ""}, "  \"CODIGO_EMPRESA\" < 0", {3}},
        {{"E", "CODIGO_EMPRESA", "MENOR IGUAL", "+10.5", ""},
         "  \"CODIGO_EMPRESA\" <= +10.5",
         {1, 3, 5}},
        {{"E", "ESPECIE", "INICIADO", "B", ""}, "  \"ESPECIE\" LIKE 'B%'", {2}},
        {{"E", "ESPECIE", "FINALIZADO", "FA ", ""}, "  \"ESPECIE\" LIKE '%FA'", {1}},
        {{"E", "ESPECIE", "CONTENDO", "RIE", ""}, "  \"ESPECIE\" LIKE '%RIE%'", {3}},
        {{"E", "DATA", "ENTRE", "01/02/2024", "29/02/2024"},
         "  \"DATA\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
         "TO_DATE('29/02/2024', 'DD-MM-YYYY')",
         {1, 2, 3}},
        {{"E", "DATA", "IGUAL", "1/3/2024", ""},
         "  \"DATA\" = TO_DATE('01/03/2024', 'DD-MM-YYYY')",
         {4}},
        {{"E", "CHAVE", "DENTRO", "1, 2,3", ""}, "  \"CHAVE\" IN (1,2,3)", {1, 2, 3}},
        {{"E", "ESPECIE", "DENTRO", "ALFA,BETA", ""}, "  \"ESPECIE\" IN ('ALFA','BETA')", {1, 2}},
        {{"E", "ESPECIE", "DENTRO", "'ALFA', 'O''BRIEN'", ""},
         "  \"ESPECIE\" IN ('ALFA','O''BRIEN')",
         {1, 3}},
        {{"E", "ESPECIE", "DENTRO", "'A,B',BETA", ""}, "  \"ESPECIE\" IN ('A,B','BETA')", {2}},
        {{"E", "ESPECIE", "NULO", "", ""}, "  \"ESPECIE\" IS NULL ", {4}},
        {{"E", "especie", "IGUAL", "ALFA", ""}, "  \"ESPECIE\" = 'ALFA'", {1}},
    };
    // The dialog is new for each case but MainTable is not, so finding exactly two lines also
    // proves that the previous case's criterion was replaced and not added to.
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TF_FiltroGlobal2 dialog;
        Run(dialog, {c.criterio});
        EXPECT_TRUE(dialog.OK);
        EXPECT_EQ(Criteria(), QStringList({"WHERE ", c.line}));
        EXPECT_EQ(Keys(), c.keys);
    }
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(FilterDialogTest, FirstFilterOnAStatementWithoutMarkersAppendsAndTheNextReplacesIt)
{
    SetStatement({QStringLiteral("select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA"),
                  QStringLiteral("  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA")});
    {
        TF_FiltroGlobal2 dialog;
        // An empty connector is accepted on the first criterion, where none is written; OU becomes
        // OR on the second. Rows 1 and 2 meet the first condition, row 3 the second.
        Run(dialog, {{"", "CHAVE", "MENOR", "3", ""}, {"OU", "ESPECIE", "IGUAL", "O'BRIEN", ""}});
        ASSERT_TRUE(dialog.OK);
    }
    // The WHERE marker is added along with the criteria. No ORDER BY marker appears, as the
    // statement has no ordering part.
    EXPECT_EQ(MainTable.SQL().Lines(),
              QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                           "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */",
                           "WHERE ", "  \"CHAVE\" < 3", "OR  \"ESPECIE\" = 'O''BRIEN'"}));
    EXPECT_EQ(Keys(), QList<int>({1, 2, 3}));
    {
        TF_FiltroGlobal2 dialog;
        // This run finds the marker written by the first one and, without an ORDER BY marker,
        // replaces everything after it. E becomes AND.
        Run(dialog, {{"E", "CHAVE", "MAIOR", "1", ""}, {"E", "CHAVE", "MENOR", "4", ""}});
        ASSERT_TRUE(dialog.OK);
    }
    EXPECT_EQ(MainTable.SQL().Lines(),
              QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                           "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */",
                           "WHERE ", "  \"CHAVE\" > 1", "AND  \"CHAVE\" < 4"}));
    EXPECT_EQ(Keys(), QList<int>({2, 3}));
}

TEST_F(FilterDialogTest, NoCriteriaRemovesTheFilterAndTheTrialUsesWhere)
{
    {
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "CHAVE", "IGUAL", "1", ""}});
        ASSERT_EQ(Keys(), QList<int>({1}));
    }
    TF_FiltroGlobal2 dialog;
    // Confirming without criteria is a valid answer that takes out the old filter.
    Run(dialog, {});
    EXPECT_TRUE(dialog.OK);
    // The WHERE marker goes together with the criteria, while the ordering part stays.
    EXPECT_EQ(MainTable.SQL().Lines(), QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                                                    "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA",
                                                    "/* Clausula ORDER BY */", "ORDER BY CHAVE"}));
    // With no criterion there is no WHERE to extend, so the trial condition has to open one
    // itself.
    EXPECT_EQ(dialog.QryTeste->SQL().Lines().last(), "WHERE 1 = 0");
    EXPECT_EQ(Keys(), QList<int>({1, 2, 3, 4, 5}));
}

TEST_F(FilterDialogTest, MarkersOnTheFirstLineCountAsAbsentAndTheLastMarkerLineCounts)
{
    // A marker counts when a line contains it, even behind "--", but not on the first line, and of
    // several the last one counts. Here those are the fourth and the seventh line, so the two
    // between them are replaced: the old condition and the first ORDER BY marker.
    SetStatement({"select CHAVE, ESPECIE /* Clausula WHERE */ /* Clausula ORDER BY */",
                  "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */ -- first",
                  "/* Clausula WHERE */", "WHERE CHAVE = 1", "/* Clausula ORDER BY */ -- first",
                  "-- /* Clausula ORDER BY */", "ORDER BY CHAVE DESC"});
    // The old condition is in force before the run, so the change to four rows below comes from
    // the dialog.
    ASSERT_EQ(Keys(), QList<int>({1}));
    TF_FiltroGlobal2 dialog;
    Run(dialog, {{"E", "CHAVE", "MAIOR", "1", ""}});
    ASSERT_TRUE(dialog.OK);
    EXPECT_EQ(
        MainTable.SQL().Lines(),
        QStringList({"select CHAVE, ESPECIE /* Clausula WHERE */ /* Clausula ORDER BY */",
                     "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */ -- first",
                     "/* Clausula WHERE */", "WHERE ", "  \"CHAVE\" > 1",
                     "-- /* Clausula ORDER BY */", "ORDER BY CHAVE DESC"}));
    // The descending order shows that the ordering line after the last marker still takes effect.
    EXPECT_EQ(Keys(), QList<int>({5, 4, 3, 2}));
}

TEST_F(FilterDialogTest, ParametersKeepTheirValuesByPosition)
{
    // Done by hand because SetStatement would open the query before MINIMO has its value.
    MainTable.Close();
    MainTable.SQL().Assign({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                            "  from (select * from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA",
                            "         where CHAVE >= :MINIMO) X", "/* Clausula WHERE */",
                            "/* Clausula ORDER BY */", "ORDER BY CHAVE"});
    MainTable.ParamByName(QStringLiteral("MINIMO")).SetAsInteger(3);
    MainTable.Open();
    ASSERT_EQ(Keys(), QList<int>({3, 4, 5}));

    TF_FiltroGlobal2 dialog;
    Run(dialog, {{"E", "CHAVE", "DIFERENTE", "4", ""}});
    ASSERT_TRUE(dialog.OK);
    // Filtering rewrites the statement text, and the value set before must still be there
    // afterwards. Without it the inner CHAVE >= :MINIMO could not leave rows 3 and 5.
    EXPECT_EQ(MainTable.ParamByName(QStringLiteral("MINIMO")).Value().toInt(), 3);
    EXPECT_EQ(Keys(), QList<int>({3, 5}));
}

TEST_F(FilterDialogTest, RefusalsChangeNothing)
{
    {
        // An accepted filter comes first, so that a refusal has something to spoil: rows 1 and 2
        // must remain each time.
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "CHAVE", "MENOR", "3", ""}});
        ASSERT_TRUE(dialog.OK);
    }
    const QStringList before = MainTable.SQL().Lines();
    // A refusal must keep the text, the open dataset and the rows alike; a query left closed would
    // fail here too.
    auto unchanged = [&] {
        EXPECT_EQ(MainTable.SQL().Lines(), before);
        EXPECT_TRUE(MainTable.Active());
        EXPECT_EQ(Keys(), QList<int>({1, 2}));
    };

    { // a number that is not one
        TF_FiltroGlobal2 dialog;
        // The decimal sign is a point, as in the accepted +10.5, so a comma makes this no number.
        Run(dialog, {{"E", "CHAVE", "IGUAL", "1,5", ""}});
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(dialogs.LastMessage().text, "Erro no Critério de Seleção!");
        EXPECT_EQ(dialogs.LastMessage().type, mtError);
        EXPECT_EQ(dialogs.LastMessage().buttons, mbOK);
        unchanged();
    }
    { // a pattern on a number
        TF_FiltroGlobal2 dialog;
        // INICIADO writes a LIKE pattern, which is accepted for text columns but not for a numeric
        // one.
        Run(dialog, {{"E", "CHAVE", "INICIADO", "1", ""}});
        EXPECT_FALSE(dialog.OK);
        unchanged();
    }
    { // an invalid date: its own message, then a silent abort
        TF_FiltroGlobal2 dialog;
        dialogs.Clear();
        // February has no 31st. The exception passes through Filtro and Run, so OK is checked
        // after it and not through a return value.
        EXPECT_THROW(Run(dialog, {{"E", "DATA", "IGUAL", "31/02/2024", ""}}), EAbort);
        EXPECT_FALSE(dialog.OK);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_EQ(dialogs.LastMessage().text, "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
        EXPECT_EQ(dialogs.LastMessage().type, mtError);
        unchanged();
    }
    { // a pattern on a date
        TF_FiltroGlobal2 dialog;
        // Unlike the pattern on a number, which only leaves OK false, this one ends in EAbort.
        EXPECT_THROW(Run(dialog, {{"E", "DATA", "CONTENDO", "2024", ""}}), EAbort);
        unchanged();
    }
    { // a column the query does not have: the dataset's error goes on to the error dialog
        TF_FiltroGlobal2 dialog;
        // NULO needs no value, so the column name is the one thing that can fail here.
        EXPECT_THROW(Run(dialog, {{"E", "NAO_EXISTE", "NULO", "", ""}}), Exception);
        EXPECT_FALSE(dialog.OK);
        unchanged();
    }
    { // cancel
        TF_FiltroGlobal2 dialog;
        dialogs.Clear();
        // The criterion is valid and would leave row 5 alone, so rows 1 and 2 staying proves that
        // Cancel applied nothing.
        Run(dialog, {{"E", "CHAVE", "IGUAL", "5", ""}}, mrCancel);
        EXPECT_FALSE(dialog.OK);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        unchanged();
    }
}

// Hostile text on a text column is a value: the statement runs and compares it as it stands.
TEST_F(FilterDialogTest, HostileTextIsOnlyEverAValue)
{
    // Each text would change the statement if it were pasted in without quoting: by closing the
    // literal, adding a condition, starting a second statement or opening a comment. None holds a
    // comma, so DENTRO takes each as a single item.
    const QString hostile[] = {
        "x' OR '1'='1", "'; DELETE FROM VALMO_FIS.CTB_ONLINE_INCONSISTENCIA; --",
        "ALFA' --",     "ALFA' /*",
        "AL' || 'FA",   "ALFA') OR ('1'='1",
        "\"ESPECIE\"",
    };
    for (const QString& value : hostile) {
        SCOPED_TRACE(value.toStdString());
        // These write the value in three ways, as a plain literal, as a list item and inside a
        // LIKE pattern, and each has to double the quotes.
        for (const char* operador : {"IGUAL", "DENTRO", "CONTENDO"}) {
            TF_FiltroGlobal2 dialog;
            Run(dialog, {{"E", "ESPECIE", operador, value, ""}});
            EXPECT_TRUE(dialog.OK);
            // Row 5 holds the first text word for word and must be found by it. Read as SQL, the
            // same text would match other rows as well; the remaining texts occur in no row.
            const QList<int> expected = value == "x' OR '1'='1" ? QList<int>({5}) : QList<int>();
            EXPECT_EQ(Keys(), expected) << operador;
        }
    }
    EXPECT_EQ(TableRows(), 5);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// What cannot be a literal of its column, a line break, a marker line's text, an operator or a
// connector outside the lists: refused with the criterion message.
TEST_F(FilterDialogTest, HostileInputIsRefused)
{
    // A numeric column takes plain numbers only, so even "(1)" is refused, and both ends of ENTRE
    // and each item of DENTRO are checked. Marker text is refused inside a value because the next
    // filtering would take that line for a marker, and a line break because it would split the
    // criterion's line.
    const Criterio hostile[] = {
        {"E", "CHAVE", "IGUAL", "1 OR 1=1", ""},
        {"E", "CHAVE", "IGUAL", "1; DELETE FROM VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", ""},
        {"E", "CHAVE", "IGUAL", "1 --", ""},
        {"E", "CHAVE", "IGUAL", "1 /* x */", ""},
        {"E", "CHAVE", "IGUAL", "(1)", ""},
        {"E", "CHAVE", "IGUAL", "1||2", ""},
        {"E", "CHAVE", "ENTRE", "1", "2 OR 1=1"},
        {"E", "CHAVE", "DENTRO", "1) OR (1=1", ""},
        {"E", "CHAVE", "DENTRO", "1,2) --", ""},
        {"E", "ESPECIE", "IGUAL", "ALFA\nBETA", ""},
        {"E", "ESPECIE", "DENTRO", "ALFA,'BE\r\nTA'", ""},
        {"E", "ESPECIE", "IGUAL", "x /* Clausula ORDER BY */", ""},
        {"E", "ESPECIE", "IGUAL", "x /* Clausula WHERE */", ""},
        {"E", "ESPECIE", "IGUAL; DELETE", "x", ""},
        {"E", "ESPECIE", "", "x", ""},
    };
    for (const Criterio& c : hostile) {
        SCOPED_TRACE((c.operador + " " + c.valor1).toStdString());
        TF_FiltroGlobal2 dialog;
        // Cleared for every case, so that exactly one message can be expected from each.
        dialogs.Clear();
        Run(dialog, {c});
        EXPECT_FALSE(dialog.OK);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_EQ(dialogs.LastMessage().text, "Erro no Critério de Seleção!");
        // No filter was accepted before, so the part between the markers is still empty and all
        // rows show.
        EXPECT_EQ(Criteria(), QStringList());
        EXPECT_EQ(Keys(), QList<int>({1, 2, 3, 4, 5}));
    }
    { // a connector other than E or OU
        TF_FiltroGlobal2 dialog;
        dialogs.Clear();
        // The first criterion is valid by itself, so the refusal must come from the second one's
        // connector.
        Run(dialog, {{"E", "CHAVE", "IGUAL", "1", ""}, {"OR 1=1 OR", "CHAVE", "IGUAL", "2", ""}});
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(dialogs.LastMessage().text, "Erro no Critério de Seleção!");
    }
    { // a column written to break out of its quotes is no column of the query
        TF_FiltroGlobal2 dialog;
        // The whole text is looked up as one column name, so it ends in an exception like the
        // unknown column above and not in the criterion message.
        EXPECT_THROW(Run(dialog, {{"E", "ESPECIE\" = 'x' OR \"CHAVE", "IGUAL", "1", ""}}),
                     Exception);
        EXPECT_FALSE(dialog.OK);
    }
    // The DELETE texts among the cases never ran: the table still has its five rows.
    EXPECT_EQ(TableRows(), 5);
}

} // namespace
