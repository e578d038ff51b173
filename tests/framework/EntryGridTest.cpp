// The browse form through the demo register: rights and the enabling of the toolbar, title-click
// sorting (statement rewriting, hostile column names), the Enter rule, translations, the screen
// as a person sees it.
#include "FrameworkFixture.h"
#include "platform/ui/Dialogs.h"

#include "../report/PdfProbe.h"
#include "framework/Clausulas.h"
#include "framework/TF_FiltroGlobal2.h"
#include "framework/U_Listagem5.h"
#include "platform/report/Dialogs.h"
#include "platform/ui/TLangDispatcher.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QScopeGuard>
#include <QToolBar>

// Drives the browse form by mouse and keys and checks what a person would notice: which buttons
// are enabled, which rows come back in which order, and which messages appear. The helpers work on
// the fixture's lista, so a test calls ShowList() or creates the form before using them. Scripted
// answers are handed to person before the click that opens a dialog, because that click returns
// only when the dialog has closed. Most checks read the effect from MainTable, either its
// statement text or its rows, and from errors, which has to stay empty unless the test provokes a
// failure. The marker rules are tested apart, on plain lists of lines without a form.
class EntryGridFixture : public FrameworkFixture
{
public:
    // Clicks a column title of the list's table view.
    void ClickTitle(int column)
    {
        // The position is in viewport coordinates and 5 pixels in from the section's left edge, so
        // the column must be scrolled into view for the click to hit its title.
        QHeaderView* header = lista->cxGrid1DBTableView1->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    // Reads one field from all rows in the order the open table delivers them, so the result shows
    // sorting as well as filtering. It moves the cursor and leaves it at the end of the table.
    QStringList Column(const QString& field)
    {
        QStringList values;
        TQuery* table = lista->MainTable;
        for (table->First(); !table->Eof(); table->Next())
            values << table->FieldByName(field).AsString();
        return values;
    }

    // One type serves the toolbar and the menu, so a single expected value can be compared with
    // both. The values are given by position: new, change, delete, print.
    struct Buttons
    {
        bool novo, altera, exclui, print;
        bool operator==(const Buttons&) const = default;
    };
    Buttons ButtonStates() const
    {
        return {lista->B_Novo->isEnabled(), lista->B_Altera->isEnabled(),
                lista->B_Exclui->isEnabled(), lista->B_Print->isEnabled()};
    }
    // Same order as ButtonStates(), since the menu has to mirror the toolbar entry by entry.
    Buttons MenuStates() const
    {
        return {lista->Novo1->isEnabled(), lista->Altera1->isEnabled(), lista->Exclui1->isEnabled(),
                lista->Imprime1->isEnabled()};
    }
};

using EntryGridTest = OnEachEngine<EntryGridFixture>;
using EntryGridWidgetTest = EntryGridFixture; // widgets only: run once

// Rights as the database gives them (1 denies, null allows) and an empty or filled list.
TEST_P(EntryGridTest, TheToolbarFollowsTheRightsAndWhetherTheListIsEmpty)
{
    struct Case
    {
        // Pasted unquoted into a SELECT, so each entry must be a valid SQL expression; the CAST
        // gives the null a type.
        const char* rights; // NO_INSERT, NO_UPDATE, NO_DELETE as SQL values
        bool empty;
        Buttons expected;
    };
    // Read together, the cases give the rule: new depends only on NO_INSERT, delete needs both a
    // row and the right, change and print need only a row. Hence "0, 1, 0" on a filled list still
    // leaves the change button enabled, and "1, 0, 0" on an empty list disables all four.
    const Case cases[] = {
        {"0, 0, 0", false, {true, true, true, true}},
        {"CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER)",
         false,
         {true, true, true, true}},
        {"1, 1, 1", false, {false, true, false, true}},
        {"0, 1, 0", false, {true, true, true, true}},
        {"0, 0, 1", false, {true, true, false, true}},
        {"0, 0, 0", true, {true, false, false, false}},
        {"1, 0, 0", true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + (c.empty ? " empty" : " filled"));
        // All three rights are overwritten on every pass, so no case inherits a value from the one
        // before. This has to come before ShowList(), as the new form must find the rights already
        // in place.
        Raw(QStringLiteral("UPDATE %1 SET (NO_INSERT, NO_UPDATE, NO_DELETE) = (SELECT %2) WHERE "
                           "USUARIO = 'DEMO'")
                .arg(RightsTable(), QLatin1String(c.rights)));
        auto& form = ShowList();
        // The list is emptied through its statement, not by deleting rows, so the later cases
        // still find the data. Appending a bare WHERE works only while the list's statement has no
        // WHERE or ORDER BY of its own.
        if (c.empty) {
            form.MainTable->Close();
            form.MainTable->SQL().Add(QStringLiteral(" WHERE 1 = 0"));
            form.MainTable->Open();
        }
        EXPECT_EQ(ButtonStates(), c.expected);
        EXPECT_EQ(MenuStates(), c.expected);
        // The next pass needs a new form that takes up the changed rights; clearing the pointer
        // keeps the fixture from holding a deleted form.
        delete lista;
        lista = nullptr;
    }
}

TEST_F(EntryGridWidgetTest, AHiddenButtonKeepsItsStateAndItsShortcutDoesNothing)
{
    // Created without ShowList() so that the button can be disabled and hidden before the form is
    // first shown; showing it must not switch the button on again.
    lista = app.CreateForm<TF_DemoLista>();
    lista->B_Print->setEnabled(false);
    lista->SetButtonVisible(lista->B_Print, false);
    lista->show();
    Activate(*lista);
    EXPECT_FALSE(lista->B_Print->isEnabled());
    // Only B_Print was disabled, so this shows the menu entry taking its state from the button.
    EXPECT_FALSE(lista->Imprime1->isEnabled());
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    EXPECT_FALSE(lista->B_Print->isVisible());
    // Ctrl+P is sent to the form itself, with the print button both hidden and disabled.
    QTest::keyClick(lista, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(person.Forms().isEmpty());
}

TEST_P(EntryGridTest, AFailedRightsQueryLeavesTheListClosedWithOneMessage)
{
    // With the table gone under its usual name, the rights query fails in the database itself,
    // which is a different case from a right that is null.
    Raw(QStringLiteral("ALTER TABLE %1 RENAME TO DEMO_SEM_DIREITOS").arg(RightsTable()));
    ShowList();
    EXPECT_FALSE(lista->MainTable->Active());
    // Both counts matter: one error recorded and one dialog shown, so the failure is neither
    // swallowed nor reported twice.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ErrorDialogsShown(), 1);
}

TEST_P(EntryGridTest, ButtonsFollowPostsAndDeletes)
{
    auto& form = ShowList();
    form.MainTable->Close();
    // Narrows the list to a single row, so that one delete takes it from filled to empty and the
    // buttons have to change.
    form.MainTable->SQL().Add(QStringLiteral(" WHERE CODIGO_SITUACAO_PIS_COFINS = '01'"));
    form.MainTable->Open();
    EXPECT_TRUE(form.B_Exclui->isEnabled());
    // The answer must be waiting before the click, because the confirmation is asked while the
    // click is still being handled.
    person.Answer(mrYes);
    QTest::mouseClick(form.B_Exclui, Qt::LeftButton);
    EXPECT_TRUE(form.MainTable->IsEmpty());
    EXPECT_EQ(ButtonStates(), (Buttons{true, false, false, false}));
    EXPECT_EQ(MenuStates(), (Buttons{true, false, false, false}));
}

TEST_P(EntryGridTest, ATitleClickSortsByTheColumnAndTogglesTheDirection)
{
    auto& form = ShowList();
    // Taken before the first click, as the sort rewrites the statement in place.
    const QStringList original = form.MainTable->SQL().Lines();
    ClickTitle(1);
    // The statement starts without markers, so the first sort adds exactly three lines: both
    // markers and the ORDER BY. Later sorts must replace the last line, which is why the count
    // stays at original.size() + 3.
    const QStringList appended{QStringLiteral("/* Clausula WHERE */"),
                               QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"DESCRICAO\" ASC")};
    EXPECT_EQ(form.MainTable->SQL().Lines(), original + appended);
    EXPECT_TRUE(form.MainTable->Active());
    EXPECT_EQ(form.MainTable->RecNo(), 1);
    QStringList descriptions = Column(QStringLiteral("DESCRICAO"));
    ASSERT_GT(descriptions.size(), 3);
    // Only the two ends are compared, which does not require the database to order text exactly as
    // QString does in between.
    EXPECT_LE(descriptions.first(), descriptions.last());

    ClickTitle(1);
    EXPECT_EQ(form.MainTable->SQL().Lines().constLast(),
              QStringLiteral("ORDER BY \"DESCRICAO\" DESC"));
    EXPECT_EQ(form.MainTable->SQL().Count(), original.size() + 3);
    // The descending order must be the exact mirror of the ascending one. Rows with the same
    // description cannot upset this, since their texts are equal.
    std::reverse(descriptions.begin(), descriptions.end());
    EXPECT_EQ(Column(QStringLiteral("DESCRICAO")), descriptions);

    // Another column starts again at ASC although the previous sort was DESC, so the direction is
    // not carried over between columns.
    ClickTitle(0);
    EXPECT_EQ(form.MainTable->SQL().Lines().constLast(),
              QStringLiteral("ORDER BY \"CODIGO_SITUACAO_PIS_COFINS\" ASC"));
    EXPECT_EQ(form.MainTable->SQL().Count(), original.size() + 3);
    EXPECT_TRUE(errors.isEmpty());
}

// A classic grid with default columns sorts by a clicked title on both forms; the forms differ
// only in when the WHERE marker is added. A title click neither selects the column nor moves
// the current record.
TEST_P(EntryGridTest, ATitleClickSortsAClassicGridWithDefaultColumnsOnBothForms)
{
    auto& form = ShowList();
    // Never shown; it is needed only for its own title-click rule.
    TF_DemoDetalhe detalhe(&form);
    const QString select = QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS, DESCRICAO FROM "
                                          "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS");
    const QString W = QStringLiteral("/* Clausula WHERE */");
    const QString O = QStringLiteral("/* Clausula ORDER BY */");
    struct Case
    {
        const char* name;
        QWidget* form;
        QStringList statement;
        QStringList expected;
    };
    // A classic grid's ORDER BY carries no direction word. In the last case the lines from the
    // marker on are replaced, so "ORDER BY 1" gives way to the new order and no WHERE marker is
    // added. In the third no ORDER BY marker is found, so the detail form adds a second WHERE
    // marker.
    const Case cases[] = {
        {"browse form, no markers", &form, {select}, {select, W, O, "ORDER BY \"DESCRICAO\""}},
        {"browse form, WHERE marker kept once",
         &form,
         {select, W},
         {select, W, O, "ORDER BY \"DESCRICAO\""}},
        {"detail form, WHERE marker added though the text has one",
         &detalhe,
         {select, W},
         {select, W, W, O, "ORDER BY \"DESCRICAO\""}},
        {"detail form, ORDER BY marker found",
         &detalhe,
         {select, O, "ORDER BY 1"},
         {select, O, "ORDER BY \"DESCRICAO\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Query and source live on the stack, so the grid that uses them is deleted by hand at the
        // end of the pass, before they go out of scope.
        TQuery query;
        query.DatabaseName = QStringLiteral("Data_Base");
        query.SQL().Assign(c.statement);
        query.Open();
        TDataSource source;
        source.SetDataSet(&query);
        auto* grid = new TDBGrid; // shown on its own: the detail form is not showing
        grid->SetDataSource(&source);
        grid->setGeometry(0, 0, 400, 200);
        grid->show();
        // Each form connects the clicks to its own rule. The case holds only a QWidget pointer, so
        // the form is recognised by address and called through its real type.
        if (c.form == &form)
            form.ConnectTitleClicks(grid);
        else
            detalhe.ConnectTitleClicks(grid);
        // Column 0 is selected and column 1 is clicked, so a click that moved the selection would
        // show up in the check of SelectedIndex() below.
        grid->SetSelectedIndex(0);
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        EXPECT_EQ(query.SQL().Lines(), c.expected);
        EXPECT_TRUE(query.Active());
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << query.FieldByName(QStringLiteral("DESCRICAO")).AsString();
        ASSERT_GT(values.size(), 3);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(grid->SelectedIndex(), 0);
        EXPECT_TRUE(grid->selectionModel()->selectedColumns().isEmpty());
        delete grid;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The rewriting of the ORDER BY part, by the marker rules: the last marker counts, a marker on
// the first line does not, and the WHERE marker is added by each form's rule.
TEST(OrderedStatementTest, MarkerRules)
{
    using framework::WhereMarkerRule;
    struct Case
    {
        const char* name;
        QStringList lines;
        WhereMarkerRule rule;
        QStringList expected;
    };
    const QString W = QStringLiteral("/* Clausula WHERE */");
    const QString O = QStringLiteral("/* Clausula ORDER BY */");
    const QString by = QStringLiteral("ORDER BY \"X\"");
    const Case cases[] = {
        {"no markers",
         {"select x from t"},
         WhereMarkerRule::WhenTextHasNone,
         {"select x from t", W, O, by}},
        {"filtered and ordered",
         {"select x from t", W, "WHERE ", "  \"X\" = 1", O, "ORDER BY \"Y\""},
         WhereMarkerRule::WhenTextHasNone,
         {"select x from t", W, "WHERE ", "  \"X\" = 1", O, by}},
        {"marker on the first line only",
         {O + " select x", "from t"},
         WhereMarkerRule::WhenTextHasNone,
         {O + " select x", "from t", W, O, by}},
        {"two markers: the last counts",
         {"select x", O, "from t", O, "order by y"},
         WhereMarkerRule::WhenTextHasNone,
         {"select x", O, "from t", W, O, by}},
        {"marker within a line",
         {"select x from t", "-- " + O + " --", "order by y"},
         WhereMarkerRule::WhenTextHasNone,
         {"select x from t", W, O, by}},
        {"detail form: WHERE marker added though the text has one",
         {"select x", W, "from t"},
         WhereMarkerRule::WhenNoOrderByMarker,
         {"select x", W, "from t", W, O, by}},
        {"detail form: no WHERE marker when an ORDER BY marker was found",
         {"select x from t", O, "order by y"},
         WhereMarkerRule::WhenNoOrderByMarker,
         {"select x from t", O, by}},
    };
    // The empty direction must leave nothing behind the name: the result is ORDER BY "X" without a
    // trailing blank.
    for (const Case& c : cases)
        EXPECT_EQ(framework::OrderedStatement(c.lines, QStringLiteral("X"), {}, c.rule), c.expected)
            << c.name;
    // A quote inside the name is doubled, so a"b becomes "a""b" and the identifier cannot end
    // early; the direction follows the closing quote.
    EXPECT_EQ(framework::OrderedStatement({"select 1"}, QStringLiteral("a\"b"),
                                          QStringLiteral("DESC"), WhereMarkerRule::WhenTextHasNone)
                  .constLast(),
              QStringLiteral("ORDER BY \"a\"\"b\" DESC"));
}

// Column names come from the statement's aliases; whatever they hold, the sort names the column
// as an identifier and cannot change what the statement does.
TEST_P(EntryGridTest, HostileColumnNamesSortAsPlainColumns)
{
    // Compared again at the end, which would reveal a DELETE from the second name having run.
    const QString before = Stored();
    // The names are spelled as they appear between double quotes in SQL, so a quote in them is
    // already doubled. One of them contains the ORDER BY marker itself.
    const QStringList hostile = {
        QStringLiteral("a\"\" DESC, 1 --"),
        QStringLiteral("b'; DELETE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS; --"),
        QStringLiteral("c /* Clausula ORDER BY */ d"),
        QStringLiteral("e || (SELECT 1)"),
        QStringLiteral("f) UNION SELECT (1"),
    };
    auto& form = ShowList();
    form.MainTable->Close();
    QStringList select;
    // Every alias names the same DESCRICAO column, so each sort must give ordered descriptions
    // whichever name is used.
    for (int i = 0; i < hostile.size(); ++i)
        select << QStringLiteral("DESCRICAO \"%1\"").arg(hostile[i]);
    // The aliases are joined without line breaks, so the marker text inside the third name stays
    // on the first line, where the marker rules do not count it.
    form.MainTable->SQL().SetText(
        QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
        QStringLiteral("\n  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
    // The view's configured columns are dropped before the new statement opens, so that column i
    // of the view stands for field i of the query.
    form.cxGrid1DBTableView1->SetColumns({});
    form.MainTable->Open();
    const int rows = form.MainTable->RecordCount();
    for (int i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        QString field = hostile[i];
        // Turns the SQL spelling into the real field name: a"" DESC, 1 -- in the statement is a"
        // DESC, 1 -- as a field.
        field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        ASSERT_EQ(form.MainTable->Fields(i).FieldName(), field);
        // The handler is called with the column number, so the title need not be in view as it
        // must for ClickTitle().
        form.CliqueTituloCxGrid(form.cxGrid1DBTableView1, i);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // The doubled spelling is expected here, since the sort has to quote the field name again.
        // The unchanged row count below shows that no name altered the query's result.
        EXPECT_EQ(form.MainTable->SQL().Lines().constLast(),
                  QStringLiteral("ORDER BY \"%1\" ASC").arg(hostile[i]));
        EXPECT_EQ(form.MainTable->RecordCount(), rows);
        const QStringList values = Column(field);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    }
    EXPECT_EQ(Stored(), before);
}

TEST_P(EntryGridTest, ASortTheDatabaseRefusesIsReportedAndTheCursorRestored)
{
    auto& form = ShowList();
    form.MainTable->Close();
    // This ORDER BY has no marker before it, so the sort does not find it and appends its own. The
    // statement then has two ORDER BY clauses, which the database rejects.
    form.MainTable->SQL().SetText(QStringLiteral(
        "SELECT DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS ORDER BY 1"));
    form.cxGrid1DBTableView1->SetColumns({});
    form.MainTable->Open();
    ClickTitle(0);
    EXPECT_EQ(errors.size(), 1);
    // After the refusal the table stays closed and the rejected statement stays in SQL(); nothing
    // is rolled back.
    EXPECT_FALSE(form.MainTable->Active());
    EXPECT_EQ(form.MainTable->SQL().Lines().constLast(),
              QStringLiteral("ORDER BY \"DESCRICAO\" ASC"));
    // Qt returns null here only when no override cursor is set, so a busy cursor left behind by
    // the failed sort would be caught.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EntryGridWidgetTest, EnterInTheGridMovesToTheNextColumnAndWraps)
{
    auto& form = ShowList();
    form.SetKeyPreview(true);
    Activate(form);
    TcxGridDBTableView* view = form.cxGrid1DBTableView1;
    auto* classic = new TDBGrid(&form);
    classic->SetDataSource(form.DS_MainTable);
    form.ClientLayout()->addWidget(classic);
    classic->show();
    classic->setFocus();
    // Starts at the last column but one, so the first Enter reaches the last column and the second
    // wraps to 0. With 5 columns the index goes 3, 4, 0, while the focus stays in the grid.
    classic->SetSelectedIndex(classic->FieldCount() - 2);
    QTest::keyClick(classic, Qt::Key_Return);
    EXPECT_EQ(classic->SelectedIndex(), classic->FieldCount() - 1);
    QTest::keyClick(classic, Qt::Key_Return);
    EXPECT_EQ(classic->SelectedIndex(), 0);
    EXPECT_EQ(form.focusWidget(), classic);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return); // not a classic grid: the focus moves on
    EXPECT_NE(form.focusWidget(), view);
}

TEST_F(EntryGridWidgetTest, TheToolbarAndMenuFollowTheLanguage)
{
    auto& form = ShowList();
    TLangDispatcher languages;
    languages.SetActiveLanguage(TLangDispatcher::Spanish);
    // Lets pending events from the language change be delivered before the texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.B_Novo->Caption(), QStringLiteral("&Nuevo"));
    EXPECT_EQ(form.B_Localiza->Caption(), QStringLiteral("En&contra"));
    EXPECT_EQ(form.Sair1->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(form.IDS_0(), QStringLiteral("Listado"));
    // The detail screen has not been opened at this point, yet its texts must have changed too.
    EXPECT_EQ(form.F_Detalhe->IDS_1(), QStringLiteral("Desea gravar el registro?"));
    EXPECT_EQ(form.F_Detalhe->Adiciona1->text(), QStringLiteral("&Añade"));
    EXPECT_EQ(form.F_Detalhe->B_Grava->Caption(),
              QStringLiteral("&Grava")); // Portuguese in every language
    EXPECT_EQ(form.B_Filtro->Hint(), QStringLiteral("Filtra los datos"));
    languages.SetActiveLanguage(TLangDispatcher::English);
    QCoreApplication::processEvents();
    // Every tooltip follows the language as well.
    EXPECT_EQ(form.B_Novo->Hint(), QStringLiteral("Creates a new record"));
    EXPECT_EQ(form.B_Sair->Hint(), QStringLiteral("Close the window"));
    EXPECT_EQ(form.F_Detalhe->B_Grava->Hint(), QStringLiteral("Save and close the screen"));
    EXPECT_EQ(form.F_Detalhe->B_Novo->Hint(), QStringLiteral("Save and insert a record"));
    EXPECT_EQ(form.B_Sair->Caption(), QStringLiteral("E&xit"));
    EXPECT_EQ(form.B_Print->Caption(), QStringLiteral("&Print"));
    EXPECT_EQ(form.IDS_0(), QStringLiteral("Report"));
    EXPECT_EQ(form.F_Detalhe->IDS_0(), QStringLiteral("Do you delete record?"));
    // The title is still Portuguese while the buttons are in English, as the caption is not among
    // the translated texts.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Situações de teste"));
    languages.SetActiveLanguage(TLangDispatcher::Portuguese);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.B_Novo->Caption(), QStringLiteral("&Novo"));
    // The trailing blank is part of the text. The printed title in the listing test reads
    // "Listagem Situações de teste", with the caption after it.
    EXPECT_EQ(form.IDS_0(), QStringLiteral("Listagem "));
}

// Every visible control of both screens has the name a person reads; both screens are drawn
// for a look.
TEST_F(EntryGridWidgetTest, BothScreensAsAPersonSeesThem)
{
    auto& form = ShowList();
    const QString dir = qEnvironmentVariable("ERP_TEST_TMP", QDir::tempPath());
    // Returns nothing because ASSERT_NE leaves the enclosing function with a plain return; a
    // missing interface therefore ends the check of that screen only.
    auto checkNames = [](QWidget& screen) {
        for (QWidget* w : screen.findChildren<QWidget*>()) {
            // Covers the controls reached by Tab. isVisibleTo() asks whether a control would be
            // visible once the screen is shown, so controls on hidden panels are passed over.
            if (!w->isVisibleTo(&screen) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
                << screen.objectName().toStdString() << ": " << w->objectName().toStdString() << " "
                << w->metaObject()->className();
        }
    };
    checkNames(form);
    EXPECT_TRUE(form.grab().save(dir + QStringLiteral("/demo-lista.png")));
    // Set up before the click below, which blocks while the detail screen is open. Answering
    // mrCancel closes the screen again after the check.
    person.OnModal([&](TForm& detail) {
        checkNames(detail);
        EXPECT_TRUE(detail.grab().save(dir + QStringLiteral("/demo-detalhe.png")));
        return mrCancel;
    });
    QTest::mouseClick(form.B_Altera, Qt::LeftButton);
}

// The filter sequence: criteria the person confirmed come back in the next filter; a cancelled
// or refused filter keeps the earlier ones; closing the screen drops them.
class FilterSequenceFixture : public EntryGridFixture
{
public:
    // Runs the filter dialog from the list's button: the person finds `expected` criteria
    // already there, adds `criterion` (CAMPO, OPERADOR, VALOR1) unless empty, and answers.
    void Filter(const QStringList& criterion, int answer, int expected)
    {
        person.OnModal([=](TForm& form) {
            // The cast is unchecked and holds only because the click on B_Filtro opens this
            // dialog.
            auto& dialog = static_cast<TF_FiltroGlobal2&>(form);
            EXPECT_EQ(dialog.Q_Criterio->RecordCount(), expected);
            if (!criterion.isEmpty()) {
                dialog.Q_Criterio->Append();
                dialog.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).SetAsString(criterion[0]);
                dialog.Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))
                    .SetAsString(criterion[1]);
                dialog.Q_Criterio->FieldByName(QStringLiteral("VALOR1")).SetAsString(criterion[2]);
                // The row has to be posted before a button is clicked, otherwise the new criterion
                // would still be an unfinished edit.
                dialog.Q_Criterio->Post();
            }
            // The dialog is closed by its own button, so its confirm or cancel code really runs;
            // mrNone then adds no second answer.
            QTest::mouseClick(answer == mrOk ? dialog.B_OK : dialog.B_Cancela, Qt::LeftButton);
            return mrNone;
        });
        QTest::mouseClick(lista->B_Filtro, Qt::LeftButton);
        // By now the click has returned, so the dialog has been opened, answered and released, and
        // the next call starts with a new one.
        EXPECT_EQ(lista->F_FiltroGlobal2(), nullptr); // released
    }
};

using FilterSequenceTest = OnEachEngine<FilterSequenceFixture>;

TEST_P(FilterSequenceTest, ConfirmedCriteriaAreRememberedUntilTheScreenCloses)
{
    auto& form = ShowList();
    const int all = form.MainTable->RecordCount();
    // A new screen remembers nothing, hence 0 expected criteria. The next calls expect 1, because
    // neither the cancelled nor the refused filter adds to what was confirmed.
    Filter({QStringLiteral("OPERACAO"), QStringLiteral("IGUAL"), QStringLiteral("E")}, mrOk, 0);
    const QStringList entradas = Column(QStringLiteral("OPERACAO"));
    ASSERT_FALSE(entradas.isEmpty());
    // Fewer rows than before shows that the filter removed some; the count of "E" below shows that
    // it kept no wrong ones.
    EXPECT_LT(entradas.size(), all);
    EXPECT_EQ(entradas.count(QStringLiteral("E")), entradas.size());
    EXPECT_EQ(form.Q_Criterio_Filtro2->RecordCount(), 1);

    // Cancelled: nothing changes, the criterion stays remembered.
    Filter({QStringLiteral("DESCRICAO"), QStringLiteral("CONTENDO"), QStringLiteral("x")}, mrCancel,
           1);
    EXPECT_EQ(form.Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(Column(QStringLiteral("OPERACAO")), entradas);

    // Refused (text for a number): one message, nothing changes.
    Filter({QStringLiteral("ALIQ_PIS_CUMULATIVO"), QStringLiteral("MAIOR"), QStringLiteral("1;")},
           mrOk, 1);
    EXPECT_TRUE(
        person.LastMessage().text.startsWith(QStringLiteral("Erro no Critério de Seleção!\n")));
    EXPECT_TRUE(person.LastMessage().text.endsWith(
        QStringLiteral("(ALIQ_PIS_CUMULATIVO): \"1;\" não é um número (algarismos, com ponto antes "
                       "dos decimais: 10.5)")))
        << person.LastMessage().text.toStdString();
    EXPECT_EQ(form.Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(Column(QStringLiteral("OPERACAO")), entradas);

    // A sort keeps the filter; the filter keeps the sort.
    ClickTitle(1);
    EXPECT_EQ(Column(QStringLiteral("OPERACAO")),
              QStringList(entradas.size(), QStringLiteral("E")));
    // The dialog brings back the first criterion and a second is added. The two are combined with
    // AND, so no row can match, and the sort set by the title click is still the last line of the
    // statement.
    Filter({QStringLiteral("OPERACAO"), QStringLiteral("DIFERENTE"), QStringLiteral("E")}, mrOk, 1);
    EXPECT_TRUE(form.MainTable->IsEmpty()); // E and not E
    EXPECT_EQ(form.MainTable->SQL().Lines().constLast(),
              QStringLiteral("ORDER BY \"DESCRICAO\" ASC"));
    EXPECT_EQ(ButtonStates(), (Buttons{true, false, false, false}));

    // The form object survives Close() and is shown again, so the 0 expected here comes from
    // closing the screen and not from a new form.
    form.Close();
    form.show();
    Filter({}, mrCancel, 0);
    // The refused criterion was reported as a message to the person and does not count as an
    // error.
    EXPECT_TRUE(errors.isEmpty());
}

// A listing of the list's grid, saved from the print preview as a PDF.
TEST_P(EntryGridTest, PrintingListsTheGridTitledByTheCaption)
{
    auto& form = ShowList();
    const auto folder = MakeTestTempDir(QStringLiteral("listing"));
    const QString dir = folder->path();
    const QString pdf = dir + QStringLiteral("/listagem.pdf");
    // The chooser stands in for the file dialog and refers to the local pdf, so it must not
    // outlive this test. The guard below is declared after pdf and thus removes the chooser before
    // that string is destroyed.
    report::SetSavePathChooser([&](QWidget*, const QString&) { return pdf; });
    auto restore = qScopeGuard([] { report::SetSavePathChooser({}); });
    int previews = 0;
    person.OnDialog([&](QDialog& dialog) {
        ++previews;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visualização"));
        // The listing form exists while the preview is open and must be gone again after the
        // click.
        EXPECT_NE(F_Listagem5, nullptr);
        if (auto* save = dialog.findChild<QAction*>(QStringLiteral("actionSavePdf")))
            save->trigger();
        // Rejecting only closes the preview; the PDF was already written by the save action.
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(form.B_Print, Qt::LeftButton);
    EXPECT_EQ(person.ShownDialogs(), QStringList{QStringLiteral("QPrintPreviewDialog")});
    EXPECT_EQ(F_Listagem5, nullptr);
    const QString text = pdfprobe::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem Situações de teste")));
    EXPECT_TRUE(text.contains(QStringLiteral("Operação Tributável com Alíquota Básica")));
    EXPECT_TRUE(text.contains(QStringLiteral("Situação")));
    EXPECT_TRUE(errors.isEmpty());

    // Without a grid named for printing, nothing happens.
    form.cxGridTV = nullptr;
    QTest::mouseClick(form.B_Print, Qt::LeftButton);
    // Still the one dialog from the first print, so the second click opened nothing.
    EXPECT_EQ(person.ShownDialogs().size(), 1);
}

// Suites written with TEST_P run only once they are instantiated; the widget tests use TEST_F and
// need no such line.
INSTANTIATE_ON_EACH_ENGINE(EntryGridTest);
INSTANTIATE_ON_EACH_ENGINE(FilterSequenceTest);
