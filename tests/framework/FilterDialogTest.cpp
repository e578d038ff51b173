// The criteria filter on the embedded database: the statement it writes, the rows it leaves, the
// refusals, and the dialog driven as a person drives it.
#include "../support/EachEngine.h"
#include "../support/ErpTestDatabase.h"

#include "framework/TF_FiltroGlobal2.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TLangDispatcher.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TDBCtrlGrid.h"
#include "platform/ui/grid/TDBNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Puts criteria into the filter dialog and checks three results: the statement text it leaves in
// MainTable, the keys of the rows that statement returns, and the messages shown. SetUp fills a
// table with five rows and opens MainTable over it. Run then copies criteria into a dialog,
// scripts the click on OK or Cancel and calls Filtro, after which Criteria and Keys read the
// outcome back. MainTable and the recorded messages outlive each dialog, so later blocks of a test
// start from what earlier ones left. The TEST_P cases run through OnEachEngine, the TEST_F ones
// once. PrintTo lets gtest show a QString as readable text when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// One criterion as texts, in the order Run writes them to fields 0 to 4. Values stay unparsed
// here, so a test can pass a malformed number or date exactly as it would be typed.
struct Criterio
{
    // conector is E or OU and has no effect on the first criterion. valor2 matters for ENTRE
    // alone; the other cases leave it empty.
    QString conector, campo, operador, valor1, valor2;
};

class FilterDialogFixture : public ::testing::Test
{
protected:
    // The engine the test runs on; fixtures run on both through OnEachEngine.
    virtual Engine engine() const { return Engine::Embedded; }

    // Gives each test the same five rows and a statement with both marker lines. The expected key
    // lists in the tests are worked out from these rows, so a changed or added row changes many of
    // them.
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so nothing below
        // tries to connect to a server that is not there.
        if (engine() == Engine::Server && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(engine());
        db = erp->Connect();
        // Each row serves an edge: 3 has an apostrophe and a negative number, 4 a null text and a
        // null number, 5 a null date and a text that looks like SQL. With the doubled quotes
        // undone, the text of row 5 is x' OR '1'='1.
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
        // The markers stand on adjacent lines, so there is no filter yet. ORDER BY CHAVE makes the
        // key lists comparable in order.
        SetStatement({QStringLiteral("select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA"),
                      QStringLiteral("  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA"),
                      QStringLiteral("/* Clausula WHERE */"),
                      QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY CHAVE")});
    }

    void SetStatement(const QStringList& lines)
    {
        // Closed before its text is replaced and opened again at once, so a statement the database
        // refuses fails here and not later inside the dialog.
        MainTable.Close();
        MainTable.SQL().Assign(lines);
        MainTable.Open();
    }

    // The keys of the rows MainTable shows, in order.
    QList<int> Keys()
    {
        // Walks the open query from first to last and leaves its cursor at the end. The list keeps
        // the row order, which lets tests check the ordering as well as the filter.
        QList<int> keys;
        for (MainTable.First(); !MainTable.Eof(); MainTable.Next())
            keys << static_cast<int>(MainTable.FieldByName(QStringLiteral("CHAVE")).AsInteger());
        return keys;
    }

    // Hands the criteria to the dialog as a browse form does, and confirms with OK.
    void Run(TF_FiltroGlobal2& dialog, const QList<Criterio>& criteria, int answer = mrOk)
    {
        TQuery saved;
        TUpdateSQL updates;
        // saved has no statement of its own, so it is set up here before Open. The rows are then
        // written by field position, which ties this loop to the order of the members of Criterio.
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
        // The dialog works on its own Q_Criterio, so the rows must be copied before Filtro shows
        // it.
        TF_FiltroGlobal2::CopiaCriterios(saved, *dialog.Q_Criterio);
        // Registered before Filtro, which does not return until the dialog is closed. Tests that
        // register a handler of their own before calling Run count on theirs meeting the dialog
        // first.
        dialogs.OnModal([answer](TForm& form) {
            auto* button = form.findChild<TSpeedButton*>(
                answer == mrOk ? QStringLiteral("B_OK") : QStringLiteral("B_Cancela"));
            QTest::mouseClick(button, Qt::LeftButton);
            // A refused OK leaves ModalResult at mrNone and the dialog open. Without this second
            // click the modal loop would not end and the test would hang.
            if (form.ModalResult() == mrNone) // refused: the person gives up
                QTest::mouseClick(form.findChild<TSpeedButton*>(QStringLiteral("B_Cancela")),
                                  Qt::LeftButton);
            // The click has already set the form's result, so the handler adds none. Handlers that
            // click neither button return mrOk instead.
            return mrNone;
        });
        dialog.Filtro(MainTable);
    }

    // The lines of MainTable's statement between its WHERE marker and its ordering part.
    QStringList Criteria() const
    {
        const QStringList lines = MainTable.SQL().Lines();
        // Only a line that is exactly the marker is found. With one criterion the marker is at 2
        // and the ordering marker at 5, so mid(3, 2) gives "WHERE " and the criterion; with none
        // they are at 2 and 3 and mid(3, 0) is empty.
        const qsizetype where = lines.indexOf(QStringLiteral("/* Clausula WHERE */"));
        const qsizetype order = lines.lastIndexOf(QStringLiteral("/* Clausula ORDER BY */"));
        // An empty list means either that the WHERE marker is gone or that nothing follows it. A
        // test that must tell these apart compares the whole statement.
        return where < 0 ? QStringList() : lines.mid(where + 1, order - where - 1);
    }

    // Counts with a statement of its own, past any filter on MainTable, so a result of 5 shows
    // that no row was deleted or added.
    int TableRows()
    {
        return RunSql(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.CTB_ONLINE_INCONSISTENCIA"))
            .toInt();
    }

    // Members are destroyed in reverse order, so MainTable goes before the connection and the
    // connection before the test database. Keep this order when adding members.
    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
    TQuery MainTable;
    // Records messages across the dialogs of a test. A test that counts them calls Clear first if
    // an earlier block may have produced some.
    ui::testing::ScriptedDialogs dialogs;
};

using FilterDialogTest = OnEachEngine<FilterDialogFixture>;
using FilterDialogWidgetTest = FilterDialogFixture; // widgets only: run once

TEST_P(FilterDialogTest, OneCriterionGoesBetweenTheMarkersAndKeepsTheOrdering)
{
    TF_FiltroGlobal2 dialog;
    // The E of a first criterion is not written: the line starts with two blanks where a later one
    // would have AND or OR.
    Run(dialog, {{"E", "ESPECIE", "IGUAL", "BETA", ""}});
    EXPECT_TRUE(dialog.OK);
    // Compares the whole text, including the blank after WHERE and the quoted column name. The
    // ordering marker must survive, because the next filter uses it to find where the old criteria
    // end.
    EXPECT_EQ(
        MainTable.SQL().Lines(),
        QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                     "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */", "WHERE ",
                     "  \"ESPECIE\" = 'BETA'", "/* Clausula ORDER BY */", "ORDER BY CHAVE"}));
    EXPECT_TRUE(MainTable.Active());
    EXPECT_EQ(Keys(), QList<int>({2}));
    // The trial ends with its false condition before the ordering part.
    EXPECT_EQ(dialog.QryTeste->SQL().Lines().mid(dialog.QryTeste->SQL().Lines().size() - 3),
              QStringList({"AND 1 = 0", "/* Clausula ORDER BY */", "ORDER BY CHAVE"}));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// A criterion, the exact line it must become, and the keys it must leave. The text alone would not
// prove that the database reads the literal as meant.
struct LiteralCase
{
    Criterio criterio;
    QString line;
    QList<int> keys;
};

TEST_P(FilterDialogTest, EachOperatorWritesItsValueAsALiteralOfTheFieldsType)
{
    // Outer blanks and tabs are dropped, apostrophes doubled and dates padded, so 1/3/2024 becomes
    // 01/03/2024. In a DENTRO list a comma separates items unless it is inside quotes: 'A,B',BETA
    // is two items and finds row 2 only. Nulls match no comparison, which is why DIFERENTE ALFA
    // gives 2, 3 and 5 without row 4, and MENOR IGUAL +10.5 gives 1, 3 and 5.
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
    // The cases share MainTable, so each one also shows that its criterion replaces the previous
    // one and is not added to it.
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

TEST_P(FilterDialogTest, FirstFilterOnAStatementWithoutMarkersAppendsAndTheNextReplacesIt)
{
    // No markers at all: the dialog has to add the WHERE marker itself at the end. No ordering
    // marker is added, as the expected text below shows.
    SetStatement({QStringLiteral("select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA"),
                  QStringLiteral("  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA")});
    {
        TF_FiltroGlobal2 dialog;
        // An empty connector passes on the first criterion, since it is ignored there. OU on the
        // second becomes OR.
        Run(dialog, {{"", "CHAVE", "MENOR", "3", ""}, {"OU", "ESPECIE", "IGUAL", "O'BRIEN", ""}});
        ASSERT_TRUE(dialog.OK);
    }
    EXPECT_EQ(MainTable.SQL().Lines(),
              QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                           "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */",
                           "WHERE ", "  \"CHAVE\" < 3", "OR  \"ESPECIE\" = 'O''BRIEN'"}));
    // Keys 1 and 2 come from CHAVE < 3, key 3 from the name with the apostrophe.
    EXPECT_EQ(Keys(), QList<int>({1, 2, 3}));
    {
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "CHAVE", "MAIOR", "1", ""}, {"E", "CHAVE", "MENOR", "4", ""}});
        ASSERT_TRUE(dialog.OK);
    }
    // The marker written by the first filter is what lets the second replace both old lines.
    // Without it a second WHERE would be appended and the statement would not parse.
    EXPECT_EQ(MainTable.SQL().Lines(),
              QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                           "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */",
                           "WHERE ", "  \"CHAVE\" > 1", "AND  \"CHAVE\" < 4"}));
    EXPECT_EQ(Keys(), QList<int>({2, 3}));
}

TEST_P(FilterDialogTest, NoCriteriaRemovesTheFilterAndTheTrialUsesWhere)
{
    {
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "CHAVE", "IGUAL", "1", ""}});
        ASSERT_EQ(Keys(), QList<int>({1}));
    }
    TF_FiltroGlobal2 dialog;
    // With no criteria the WHERE marker goes as well as the lines after it, while the ordering
    // part stays in place.
    Run(dialog, {});
    EXPECT_TRUE(dialog.OK);
    EXPECT_EQ(MainTable.SQL().Lines(), QStringList({"select CHAVE, ESPECIE, DATA, CODIGO_EMPRESA",
                                                    "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA",
                                                    "/* Clausula ORDER BY */", "ORDER BY CHAVE"}));
    // With a criterion present the trial's false condition is joined by AND; here nothing precedes
    // it, so it has to bring its own WHERE. Either way the trial returns no rows.
    EXPECT_EQ(dialog.QryTeste->SQL().Lines().mid(dialog.QryTeste->SQL().Lines().size() - 3),
              QStringList({"WHERE 1 = 0", "/* Clausula ORDER BY */", "ORDER BY CHAVE"}));
    EXPECT_EQ(Keys(), QList<int>({1, 2, 3, 4, 5}));
}

TEST_P(FilterDialogTest, MarkersOnTheFirstLineCountAsAbsentAndTheLastMarkerLineCounts)
{
    SetStatement({"select CHAVE, ESPECIE /* Clausula WHERE */ /* Clausula ORDER BY */",
                  "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA", "/* Clausula WHERE */ -- first",
                  "/* Clausula WHERE */", "WHERE CHAVE = 1", "/* Clausula ORDER BY */ -- first",
                  "-- /* Clausula ORDER BY */", "ORDER BY CHAVE DESC"});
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
    // The descending order shows that the ordering part after the last marker still takes effect.
    EXPECT_EQ(Keys(), QList<int>({5, 4, 3, 2}));
}

TEST_P(FilterDialogTest, ParametersKeepTheirValuesByPosition)
{
    // SetStatement is not used because it opens at once, and here the parameter needs its value
    // between the new text and Open.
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
    // Filtering rewrites the statement text, so the value has to be carried over to the new one.
    // CHAVE >= 3 gives 3, 4 and 5, and the criterion then removes 4.
    EXPECT_EQ(MainTable.ParamByName(QStringLiteral("MINIMO")).Value().toInt(), 3);
    EXPECT_EQ(Keys(), QList<int>({3, 5}));
}

TEST_P(FilterDialogTest, RefusalsChangeNothing)
{
    {
        TF_FiltroGlobal2 dialog;
        // Starts from a filtered statement, so that a refusal which dropped the old filter would
        // show up as well as one which applied the new criterion.
        Run(dialog, {{"E", "CHAVE", "MENOR", "3", ""}});
        ASSERT_TRUE(dialog.OK);
    }
    const QStringList before = MainTable.SQL().Lines();
    // Run after each refusal. The text alone is not enough: the query must also still be open and
    // return its two rows.
    auto unchanged = [&] {
        EXPECT_EQ(MainTable.SQL().Lines(), before);
        EXPECT_TRUE(MainTable.Active());
        EXPECT_EQ(Keys(), QList<int>({1, 2}));
    };

    { // a number that is not one
        TF_FiltroGlobal2 dialog;
        // The decimal sign is a point. A comma is refused here, while in a DENTRO list it
        // separates the numbers.
        Run(dialog, {{"E", "CHAVE", "IGUAL", "1,5", ""}});
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(dialogs.LastMessage().text,
                  "Erro no Critério de Seleção!\nCritério 1 (CHAVE): \"1,5\" não é um número "
                  "(algarismos, com ponto antes dos decimais: 10.5)");
        EXPECT_EQ(dialogs.LastMessage().type, mtError);
        EXPECT_EQ(dialogs.LastMessage().buttons, mbOK);
        unchanged();
    }
    { // a pattern on a number
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "CHAVE", "INICIADO", "1", ""}});
        EXPECT_FALSE(dialog.OK);
        unchanged();
    }
    { // an invalid date: its own message, naming the criterion
        TF_FiltroGlobal2 dialog;
        // Messages of the refusals above are still recorded, and the count below must see this one
        // alone.
        dialogs.Clear();
        // The text has the right shape but names a day that February does not have, so the check
        // has to know the calendar and not just the pattern.
        Run(dialog, {{"E", "DATA", "IGUAL", "31/02/2024", ""}});
        EXPECT_FALSE(dialog.OK);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_EQ(dialogs.LastMessage().text, "Data Inválida!\n\rFormato válido : DD/MM/AAAA\n"
                                              "Critério 1 (DATA): \"31/02/2024\" não é uma data");
        EXPECT_EQ(dialogs.LastMessage().type, mtError);
        unchanged();
    }
    { // a pattern on a date
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "DATA", "CONTENDO", "2024", ""}});
        EXPECT_TRUE(dialogs.LastMessage().text.startsWith("Data Inválida!"));
        unchanged();
    }
    { // a column the query does not have
        TF_FiltroGlobal2 dialog;
        // NULO takes no value, which leaves the unknown column as the one reason to refuse.
        Run(dialog, {{"E", "NAO_EXISTE", "NULO", "", ""}});
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(dialogs.LastMessage().text, "Erro no Critério de Seleção!\nCritério 1 "
                                              "(NAO_EXISTE): a consulta não tem este campo");
        unchanged();
    }
    { // cancel
        TF_FiltroGlobal2 dialog;
        dialogs.Clear();
        // The criterion itself is valid and would leave row 5, so an unchanged statement can only
        // come from the cancel.
        Run(dialog, {{"E", "CHAVE", "IGUAL", "5", ""}}, mrCancel);
        EXPECT_FALSE(dialog.OK);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        unchanged();
    }
}

TEST_P(FilterDialogTest, AStatementThatPassesTheTrialButFailsOnItsRowsLeavesTheOldOne)
{
    // CHAVE + ESPECIE works on row 4, where the text is null, so the statement opens as it stands.
    // The criterion replaces the IS NULL line and brings in row 1, where the sum is 1 + 'ALFA'.
    const QStringList before = {"select CHAVE, ESPECIE, CHAVE + ESPECIE SOMA",
                                "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA",
                                "/* Clausula WHERE */",
                                "WHERE ESPECIE IS NULL",
                                "/* Clausula ORDER BY */",
                                "ORDER BY CHAVE"};
    SetStatement(before);
    ASSERT_EQ(Keys(), QList<int>({4}));
    TF_FiltroGlobal2 dialog;
    // Adding a text to a number fails on the first row, not in the trial that returns none.
    EXPECT_THROW(Run(dialog, {{"E", "CHAVE", "IGUAL", "1", ""}}), EDatabaseError);
    EXPECT_FALSE(dialog.OK);
    // The error reaches the caller, but by then the old text must be back and the query open
    // again, because the calling form goes on showing it.
    EXPECT_EQ(MainTable.SQL().Lines(), before);
    EXPECT_TRUE(MainTable.Active());
    EXPECT_EQ(Keys(), QList<int>({4}));
}

// Hostile text on a text column is a value: the statement runs and compares it as it stands.
TEST_P(FilterDialogTest, HostileTextIsOnlyEverAValue)
{
    // Several values would give themselves away if read as SQL: x' OR '1'='1 would match every
    // row, AL' || 'FA would join to ALFA and find row 1, and "ESPECIE" would compare the column
    // with itself.
    const QString hostile[] = {
        "x' OR '1'='1", "'; DELETE FROM VALMO_FIS.CTB_ONLINE_INCONSISTENCIA; --",
        "ALFA' --",     "ALFA' /*",
        "AL' || 'FA",   "ALFA') OR ('1'='1",
        "\"ESPECIE\"",
    };
    for (const QString& value : hostile) {
        SCOPED_TRACE(value.toStdString());
        // These operators write the value in three different ways, as a plain literal, as an item
        // of a list and between the % signs of a pattern, so each needs the check.
        for (const char* operador : {"IGUAL", "DENTRO", "CONTENDO"}) {
            TF_FiltroGlobal2 dialog;
            Run(dialog, {{"E", "ESPECIE", operador, value, ""}});
            EXPECT_TRUE(dialog.OK);
            // The first value is exactly the text of row 5, so as a value it finds that row. The
            // others stand in no row.
            const QList<int> expected = value == "x' OR '1'='1" ? QList<int>({5}) : QList<int>();
            EXPECT_EQ(Keys(), expected) << operador;
        }
    }
    EXPECT_EQ(TableRows(), 5);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// What cannot be a literal of its column, a line break, a marker line's text, an operator or a
// connector outside the lists: refused with the criterion message.
TEST_P(FilterDialogTest, HostileInputIsRefused)
{
    // A number must be the whole text, so even (1) and 1||2 are refused, and ENTRE has its second
    // value checked too. Marker text is refused because the last marker line counts: inside a
    // criterion it would move the boundary that the next filter relies on. Line breaks are refused
    // even within a quoted list item.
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
        dialogs.Clear();
        Run(dialog, {c});
        EXPECT_FALSE(dialog.OK);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        // The reason after the colon differs from case to case, so only the heading, the
        // criterion's number and its column are compared.
        EXPECT_TRUE(dialogs.LastMessage().text.startsWith(
            "Erro no Critério de Seleção!\nCritério 1 (" + c.campo + "): "))
            << dialogs.LastMessage().text.toStdString();
        EXPECT_EQ(Criteria(), QStringList());
        EXPECT_EQ(Keys(), QList<int>({1, 2, 3, 4, 5}));
    }
    { // a connector other than E or OU
        TF_FiltroGlobal2 dialog;
        dialogs.Clear();
        // The odd connector is on the second criterion because that of the first is ignored.
        Run(dialog, {{"E", "CHAVE", "IGUAL", "1", ""}, {"OR 1=1 OR", "CHAVE", "IGUAL", "2", ""}});
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(dialogs.LastMessage().text,
                  "Erro no Critério de Seleção!\nCritério 2 (CHAVE): o conector deve ser E ou OU");
    }
    { // a column written to break out of its quotes is no column of the query
        TF_FiltroGlobal2 dialog;
        // Set between quotes, this name would read "ESPECIE" = 'x' OR "CHAVE" = 1. It is refused
        // because the name is looked up whole among the query's columns.
        Run(dialog, {{"E", "ESPECIE\" = 'x' OR \"CHAVE", "IGUAL", "1", ""}});
        EXPECT_FALSE(dialog.OK);
        EXPECT_TRUE(dialogs.LastMessage().text.endsWith("a consulta não tem este campo"));
    }
    EXPECT_EQ(TableRows(), 5);
}

// Where a test leaves the pictures of the screens it shows.
QString ScreenshotPath(const QString& name)
{
    const QString dir = qEnvironmentVariable("ERP_TEST_TMP", QDir::tempPath());
    // Saving a picture does not create its directory, so it is made here; one that already exists
    // does no harm.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Picks an item with key presses, so the change reaches the dialog as a person's would and not as
// a direct setting of the index.
void Choose(QComboBox* combo, const QString& item)
{
    combo->setFocus();
    // A person opens the list with the keyboard and picks the item.
    QTest::keyClick(combo, Qt::Key_Home);
    // Down only moves forward, hence the Home above. The second condition ends the loop at the
    // last item, which stays selected if the wanted one is not in the list.
    while (combo->currentText() != item && combo->currentIndex() < combo->count() - 1)
        QTest::keyClick(combo, Qt::Key_Down);
}

TEST_P(FilterDialogTest, APersonEntersCriteriaWithTheNavigatorTheListsAndTheKeyboard)
{
    TF_FiltroGlobal2 dialog;
    // The checks run inside Filtro, while the dialog is open. Filtro is called directly and not
    // through Run, so the dialog starts without criteria.
    dialogs.OnModal([&](TForm& form) {
        form.activateWindow();
        // Focus decides when the value boxes become read-only, and focus events need an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(form.windowTitle(), "Filtro");
        EXPECT_EQ(dialog.DBCtrlGrid1->RowCount(), 8);
        QToolButton* insert = dialog.DBNavigator1->Button(TDBNavigator::nbInsert);
        EXPECT_TRUE(insert->isVisible());
        EXPECT_FALSE(dialog.DBNavigator1->Button(TDBNavigator::nbFirst)->isVisible());

        // A new criterion: "E", the query's first column, "IGUAL".
        QTest::mouseClick(insert, Qt::LeftButton);
        EXPECT_EQ(dialog.DBComboBox3->currentText(), "E");
        EXPECT_EQ(dialog.DBComboBox1->currentText(), "CHAVE");
        EXPECT_EQ(dialog.DBComboBox2->currentText(), "IGUAL");
        Choose(dialog.DBComboBox2, "MAIOR");
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        EXPECT_FALSE(dialog.DBEdit1->isReadOnly());
        QTest::keyClicks(dialog.DBEdit1, "1");
        QTest::mouseClick(dialog.DBEdit2, Qt::LeftButton);
        EXPECT_TRUE(dialog.DBEdit2->isReadOnly()); // only "ENTRE" takes a second value
        Choose(dialog.DBComboBox2, "ENTRE");
        dialog.DBEdit1->setFocus();
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Tab); // entering the box is enough
        EXPECT_FALSE(dialog.DBEdit2->isReadOnly());
        QTest::keyClicks(dialog.DBEdit2, "3");
        EXPECT_EQ(dialog.DBEdit2->text(), "3");
        // The typed text is already in the record, although nothing has been posted and the box
        // still has the focus.
        EXPECT_EQ(dialog.Q_Criterio->FieldByName("VALOR2").AsString(), "3");
        Choose(dialog.DBComboBox2, "MAIOR"); // any other operator empties the second value
        EXPECT_EQ(dialog.DBEdit2->text(), "");
        EXPECT_EQ(dialog.DBEdit1->text(), "1");

        // A second one (inserted before the current), as ESPECIE NULO: both values empty, the
        // first box read-only.
        QTest::mouseClick(insert, Qt::LeftButton);
        Choose(dialog.DBComboBox1, "ESPECIE");
        // keyClicks sends the keys straight to the box, so no click is needed. The text is there
        // for NULO to empty.
        QTest::keyClicks(dialog.DBEdit1, "abc");
        Choose(dialog.DBComboBox2, "NULO");
        EXPECT_EQ(dialog.DBEdit1->text(), "");
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        EXPECT_TRUE(dialog.DBEdit1->isReadOnly());
        QTest::keyClicks(dialog.DBEdit1, "x");
        EXPECT_EQ(dialog.DBEdit1->text(), "");
        Choose(dialog.DBComboBox3, "OU");

        // The other criterion is painted in the panel below.
        EXPECT_EQ(dialog.DBCtrlGrid1->PanelIndex(), 0);
        // The real controls stand in the current panel alone; other panels are painted. PanelText
        // therefore reads what is drawn for a control in a given panel.
        EXPECT_EQ(dialog.DBCtrlGrid1->PanelText(1, dialog.DBComboBox2), "MAIOR");
        EXPECT_EQ(dialog.DBCtrlGrid1->PanelText(1, dialog.DBEdit1), "1");

        // A third, deleted again without a question.
        QTest::mouseClick(insert, Qt::LeftButton);
        // The new criterion counts before it is posted.
        EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 3);
        QTest::mouseClick(dialog.DBNavigator1->Button(TDBNavigator::nbDelete), Qt::LeftButton);
        EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 2);

        form.grab().save(ScreenshotPath("filtro.png"));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        return mrNone;
    });
    dialog.Filtro(MainTable);
    EXPECT_TRUE(dialog.OK);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    // The first criterion's connector is ignored; the second keeps its "E".
    EXPECT_EQ(Criteria(), QStringList({"WHERE ", "  \"ESPECIE\" IS NULL ", "AND  \"CHAVE\" > 1"}));
    // Row 4 is the one with a null text, and its key is above 1. The OU chosen on the first
    // criterion changes nothing.
    EXPECT_EQ(Keys(), QList<int>({4}));
}

TEST_F(FilterDialogWidgetTest, ClickingAnotherPanelMakesItsCriterionCurrent)
{
    TF_FiltroGlobal2 dialog;
    dialogs.OnModal([&](TForm& form) {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        TDBCtrlGrid* grid = dialog.DBCtrlGrid1;
        EXPECT_EQ(grid->PanelIndex(), 0);
        // Click the value box of the third panel: its criterion becomes current and the value
        // box has the focus.
        const QPoint at(dialog.DBEdit1->geometry().center().x(),
                        2 * grid->PanelHeight() + dialog.DBEdit1->geometry().center().y());
        // The click goes to the grid because the third panel has no real box to hit. The point is
        // the middle of the box in panel 0 moved down by two panel heights, which holds while
        // panel 0 is the current one.
        QTest::mouseClick(grid, Qt::LeftButton, {}, at);
        // Panels count from 0 and records from 1, so panel 2 is record 3.
        EXPECT_EQ(grid->PanelIndex(), 2);
        EXPECT_EQ(dialog.Q_Criterio->RecNo(), 3);
        EXPECT_EQ(dialog.DBEdit1->text(), "3");
        EXPECT_TRUE(dialog.DBEdit1->hasFocus());
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Up);
        EXPECT_EQ(dialog.Q_Criterio->RecNo(), 2);
        // Moving with the arrow key leaves the text unselected, so the 0 is added after the 2 and
        // the criterion becomes 20. OK must take this edit although no one posted it.
        QTest::keyClicks(dialog.DBEdit1, "0");
        form.grab().save(ScreenshotPath("filtro-paineis.png"));
        return mrOk;
    });
    Run(dialog, {{"E", "CHAVE", "DIFERENTE", "1", ""},
                 {"E", "CHAVE", "DIFERENTE", "2", ""},
                 {"E", "CHAVE", "DIFERENTE", "3", ""}});
    EXPECT_EQ(Criteria(), QStringList({"WHERE ", "  \"CHAVE\" <> 1", "AND  \"CHAVE\" <> 20",
                                       "AND  \"CHAVE\" <> 3"}));
}

TEST_F(FilterDialogWidgetTest, EightCriteriaShowAndMoreScrollWithTheKeyboard)
{
    TF_FiltroGlobal2 dialog;
    dialogs.OnModal([&](TForm& form) {
        TDBCtrlGrid* grid = dialog.DBCtrlGrid1;
        EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 10);
        // Panels 0 to 7 are on view. Index 8 lies below the last one and gives an empty text, even
        // though a ninth criterion exists.
        EXPECT_EQ(grid->PanelText(7, dialog.DBEdit1), "8");
        EXPECT_EQ(grid->PanelText(8, dialog.DBEdit1), "");
        QTest::keyClick(dialog.DBEdit1, Qt::Key_PageDown);
        // A page is eight records, so 1 becomes 9. The grid scrolls only as far as needed: top row
        // 1 plus panel 7 is index 8, the ninth record.
        EXPECT_EQ(dialog.Q_Criterio->RecNo(), 9);
        EXPECT_EQ(grid->TopRow(), 1);
        EXPECT_EQ(grid->PanelIndex(), 7);
        EXPECT_EQ(dialog.DBEdit1->text(), "9");
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Down);
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Down); // the last stays the last
        EXPECT_EQ(dialog.Q_Criterio->RecNo(), 10);
        EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 10);
        // Record 10 in the last panel puts the top row at 2, so the first panel shows the third
        // criterion.
        EXPECT_EQ(grid->PanelText(0, dialog.DBEdit1), "3");
        // Ctrl+Del deletes the criterion, Ins starts a new one where the focus is.
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 9);
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Home);
        QTest::keyClick(dialog.DBEdit1, Qt::Key_PageUp);
        QTest::keyClick(dialog.DBEdit1, Qt::Key_PageUp);
        // The second PageUp has nowhere further to go and must stay on the first record.
        EXPECT_EQ(dialog.Q_Criterio->RecNo(), 1);
        EXPECT_EQ(grid->TopRow(), 0);
        QTest::keyClick(dialog.DBEdit1, Qt::Key_Insert);
        EXPECT_EQ(dialog.Q_Criterio->State(), TDataSetState::dsInsert);
        QTest::keyClicks(dialog.DBEdit1, "0");
        form.grab().save(ScreenshotPath("filtro-rolagem.png"));
        return mrOk;
    });
    QList<Criterio> criteria;
    for (int i = 1; i <= 10; ++i)
        criteria.append({"E", "CHAVE", "DIFERENTE", QString::number(i), ""});
    Run(dialog, criteria);
    ASSERT_TRUE(dialog.OK);
    const QStringList lines = Criteria();
    // Ten criteria, less the deleted one, plus the inserted one, make ten lines, and "WHERE " is
    // the eleventh.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], "  \"CHAVE\" = 0"); // a new criterion: "E", first column, "IGUAL"
    // The tenth criterion was the one deleted, so the list ends with 9.
    EXPECT_EQ(lines[10], "AND  \"CHAVE\" <> 9");
}

// The dialog reopened on a remembered criterion shows the column that criterion keeps, and a new
// criterion keeps the column it shows.
TEST_P(FilterDialogTest, TheColumnShownIsTheColumnKept)
{
    TF_FiltroGlobal2 dialog;
    dialogs.OnModal([&](TForm& form) {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(dialog.DBComboBox1->currentText(), "ESPECIE");
        EXPECT_EQ(dialog.DBComboBox2->currentText(), "DIFERENTE");

        QTest::mouseClick(dialog.DBNavigator1->Button(TDBNavigator::nbInsert), Qt::LeftButton);
        EXPECT_EQ(dialog.DBComboBox1->currentText(), "CHAVE");
        // The record is checked as well as the list, because a list box can show its first item
        // while the field behind it is still empty.
        EXPECT_EQ(dialog.Q_Criterio->FieldByName("CAMPO").AsString().trimmed(), "CHAVE");
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        QTest::keyClicks(dialog.DBEdit1, "2");
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        return mrNone;
    });
    Run(dialog, {{"E", "ESPECIE", "DIFERENTE", "ALFA", ""}});
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    ASSERT_TRUE(dialog.OK);
    // The new criterion is inserted before the remembered one, so it comes first and the old one
    // takes the AND.
    EXPECT_EQ(Criteria(), QStringList({"WHERE ", "  \"CHAVE\" = 2", "AND  \"ESPECIE\" <> 'ALFA'"}));
    EXPECT_EQ(Keys(), QList<int>({2}));
}

// A refused criterion leaves the dialog open with everything typed, on the refused criterion,
// and the message, shown over the dialog, says which criterion and why; corrected, OK applies.
TEST_P(FilterDialogTest, ARefusedCriterionKeepsTheDialogOpenAndSaysWhich)
{
    TF_FiltroGlobal2 dialog;
    bool openWhileTold = false;
    QWidget* activeWhileTold = nullptr;
    // Setting a driver returns the previous one. This call is how the test gets hold of the
    // scripted driver, which the wrapper below then calls so that messages are still recorded and
    // answered.
    ui::MessageDriver scripted = ui::setMessageDriver(nullptr);
    ui::setMessageDriver([&](const ui::MessageRequest& request) {
        openWhileTold = dialog.isVisible();
        activeWhileTold = QApplication::activeWindow();
        return scripted(request);
    });
    // The wrapper refers to local variables, so it must be taken out again however the test ends.
    // Declared after them, the guard runs before they are destroyed.
    auto restore = qScopeGuard([&] { ui::setMessageDriver(scripted); });
    dialogs.OnModal([&](TForm& form) {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 3);
        // The dialog moves to the criterion it refused, the second, so that the person can correct
        // it at once.
        EXPECT_EQ(dialog.Q_Criterio->RecNo(), 2);
        EXPECT_EQ(dialog.DBEdit1->text(), "abc");
        EXPECT_EQ(dialog.DBCtrlGrid1->PanelText(2, dialog.DBEdit1), "O'BRIEN");

        dialog.DBEdit1->setFocus();
        // Selecting the old text makes the typed 3 replace abc instead of following it.
        dialog.DBEdit1->selectAll();
        QTest::keyClicks(dialog.DBEdit1, "3");
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        return mrNone;
    });
    Run(dialog, {{"E", "CHAVE", "MAIOR", "1", ""},
                 {"E", "CHAVE", "MENOR", "abc", ""},
                 {"OU", "ESPECIE", "IGUAL", "O'BRIEN", ""}});
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(dialogs.LastMessage().text,
              "Erro no Critério de Seleção!\nCritério 2 (CHAVE): \"abc\" não é um número "
              "(algarismos, com ponto antes dos decimais: 10.5)");
    EXPECT_TRUE(openWhileTold);
    EXPECT_EQ(activeWhileTold, &dialog); // the box stands over the dialog
    ASSERT_TRUE(dialog.OK);
    // AND binds before OR: CHAVE > 1 AND CHAVE < 3 gives row 2, and the OU criterion adds row 3.
    EXPECT_EQ(Keys(), QList<int>({2, 3}));
}

// On a grouped statement the trial keeps the lines after the criteria: a criterion on the grouped
// column is accepted, and a refused statement names the first criterion that makes it fail.
TEST_P(FilterDialogTest, AStatementTheDatabaseRefusesNamesTheCriterion)
{
    // The grouping stands after the ordering marker. A trial that cut the statement off there
    // would select CHAVE beside count(*) without a group and refuse every criterion.
    SetStatement({"select CHAVE, count(*) N", "  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA",
                  "/* Clausula WHERE */", "/* Clausula ORDER BY */", "group by CHAVE",
                  "order by CHAVE"});
    {
        TF_FiltroGlobal2 dialog;
        Run(dialog, {{"E", "CHAVE", "MAIOR", "3", ""}});
        EXPECT_TRUE(dialog.OK);
        EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.LastMessage().text.toStdString();
        EXPECT_EQ(Keys(), QList<int>({4, 5}));
    }
    TF_FiltroGlobal2 dialog;
    // N counts rows: a WHERE cannot compare an aggregate.
    Run(dialog, {{"E", "CHAVE", "MAIOR", "1", ""}, {"E", "N", "MAIOR", "0", ""}});
    // N is a column of the query, so the check that refuses unknown names lets it through and the
    // refusal has to come from the database in the trial.
    EXPECT_FALSE(dialog.OK);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    // The first criterion is accepted on its own, so the message must name the second.
    EXPECT_EQ(dialogs.LastMessage().text, "Erro no Critério de Seleção!\nCritério 2 (N): o banco "
                                          "de dados não aceitou este critério")
        << dialogs.LastMessage().text.toStdString();
}

// The dialog's texts and its messages follow the session's language.
TEST_P(FilterDialogTest, TheDialogSpeaksTheSessionsLanguage)
{
    TLangDispatcher languages;
    struct Case
    {
        int language;
        QStringList texts; // caption, OK, Cancel, heading, Campo, Operador, Valor
        QString refusal;
    };
    const Case cases[] = {
        {TLangDispatcher::Spanish,
         {"Filtro", "&OK", "&Cancelar", "Criterio de selección", "Campo", "Operador", "Valor"},
         "¡Error en el criterio de selección!\nCriterio 1 (NAO_EXISTE): la consulta no tiene "
         "este campo"},
        {TLangDispatcher::English,
         {"Filter", "&OK", "&Cancel", "Selection criteria", "Field", "Operator", "Value"},
         "Error in the selection criteria!\nCriterion 1 (NAO_EXISTE): the query has no such "
         "field"},
    };
    for (const Case& c : cases) {
        // Set before the dialog is built, since its texts are read straight after construction.
        languages.SetActiveLanguage(c.language);
        TF_FiltroGlobal2 dialog;
        EXPECT_EQ(
            QStringList({dialog.windowTitle(), dialog.B_OK->Caption(), dialog.B_Cancela->Caption(),
                         dialog.Label5->text(), dialog.Label1->text(), dialog.Label2->text(),
                         dialog.Label3->text()}),
            c.texts);
        Run(dialog, {{"E", "NAO_EXISTE", "NULO", "", ""}});
        EXPECT_EQ(dialogs.LastMessage().text, c.refusal);
        // The language number in the name keeps the pictures from overwriting each other.
        dialog.grab().save(ScreenshotPath(QStringLiteral("filtro-%1.png").arg(c.language)));
    }
    // The dialogs are not handed this dispatcher, so the active language is shared state. Other
    // tests expect Portuguese messages; the loop uses EXPECT and not ASSERT, so a failed
    // comparison still gets here.
    languages.SetActiveLanguage(TLangDispatcher::Portuguese);
}

TEST_F(FilterDialogWidgetTest, EveryControlHasTheNameAPersonSees)
{
    TF_FiltroGlobal2 dialog;
    dialog.show();
    // Lets the pending show and layout events run before visibility and size are read.
    QTest::qWait(0);
    EXPECT_EQ(dialog.B_OK->accessibleName(), "OK");
    EXPECT_EQ(dialog.B_Cancela->accessibleName(), "Cancela");
    EXPECT_EQ(dialog.DBComboBox3->accessibleName(), "Conector");
    EXPECT_EQ(dialog.DBComboBox1->accessibleName(), "Campo");
    EXPECT_EQ(dialog.DBComboBox2->accessibleName(), "Operador");
    EXPECT_EQ(dialog.DBEdit1->accessibleName(), "Valor");
    EXPECT_EQ(dialog.DBEdit2->accessibleName(), "Segundo valor");
    EXPECT_EQ(dialog.DBNavigator1->Button(TDBNavigator::nbInsert)->accessibleName(),
              "Inserir registro");
    EXPECT_EQ(dialog.DBNavigator1->Button(TDBNavigator::nbDelete)->accessibleName(),
              "Excluir registro");
    // Catches controls added later that the list above does not name. Buttons count even when Tab
    // does not reach them, as a mouse user meets them too; hidden controls are passed over.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible() ||
            !(w->focusPolicy() & Qt::TabFocus || qobject_cast<QAbstractButton*>(w)))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(dialog.size(), QSize(602, 309));
}

} // namespace

// Without this the TEST_P cases would have no engine to run on. The widget tests are TEST_F and
// need no instantiation.
INSTANTIATE_ON_EACH_ENGINE(FilterDialogTest);
