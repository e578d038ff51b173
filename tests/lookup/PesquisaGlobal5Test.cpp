// The word-search lookup driven as a person drives it: keys, clicks, title clicks, the word box
// and the radio buttons.
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "lookup/WordSearchDialog.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TLangDispatcher.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// Drives the word-search dialog through mouse and key events and checks the lines of its SQL
// statement, the rows in its grid and the value that Open returns. A test first queues a handler
// with dialogs.OnModal and then calls Open; the handler acts on the dialog while it is up, and
// what it captured can be checked once Open has returned. Errors raised on the way collect in
// caught, which tests compare with what they expect. The tests on hidden buttons, languages,
// destruction and first-need building concern widgets alone, so they run once instead of on each
// engine.
class PesquisaGlobal5Fixture : public LookupFixture
{
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        form = app.CreateForm<TF_PesquisaGlobal5>();
    }

    // Aims at the middle of the column's title. The position is relative to the header's viewport,
    // so it follows horizontal scrolling, and the click goes to the viewport because that is the
    // widget which receives a header's mouse events.
    void clickTitle(int column)
    {
        QHeaderView* header = form->DBGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Search and ordering sit at the end of the statement, after the caller's text, so a test can
    // check them by counting back from the last line.
    QStringList tail(int count) const
    {
        const QStringList& lines = form->Query->SQL().Lines();
        return lines.mid(lines.size() - count);
    }

    // The codes of the rows in the grid, in its order.
    QList<int> codes()
    {
        // Lets pending work finish first, so that the grid is read after the last search or title
        // click has taken effect. The codes come from grid column 0, so this serves statements
        // whose first column is the code.
        settle();
        QList<int> result;
        for (int row = 0; row < form->DBGrid1->Model()->rowCount(); ++row)
            result.append(form->DBGrid1->Model()->CellText(row, 0).toInt());
        return result;
    }

    TF_PesquisaGlobal5* form = nullptr;
};

using PesquisaGlobal5Test = OnEachEngine<PesquisaGlobal5Fixture>;
using PesquisaGlobal5Widgets = PesquisaGlobal5Fixture; // widgets only: run once

TEST_P(PesquisaGlobal5Test, OrderFieldAndTitleClicksRewriteOnlyTheOrdering)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        // The caller's statement stays one entry inside the wrapper, and the two marker lines
        // stand even while no search has been made. The ordering field was passed to Open as "
        // Descrição " and arrives here without its outer blanks.
        EXPECT_EQ(form->Query->SQL().Lines(),
                  (QStringList{"SELECT * FROM (", kItems, ")", "/* Clausula WHERE */",
                               "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
        // Small letters have higher byte values than capitals, so code 5, "abacaxi", comes after
        // "BANANA" (4) and "D'ÁGUA FRESCA" (3).
        EXPECT_EQ(codes(), (QList<int>{1, 4, 3, 5, 2})) << "byte order of the descriptions";
        clickTitle(0);
        EXPECT_EQ(tail(2), (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
        EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5}));
        type(form->Word_Search, QStringLiteral("a"));
        form->ComboBox2->setCurrentIndex(2); // Contendo
        // "Idêntico" compares the letters as typed, so '%a%' finds the small a of "abacaxi" and
        // passes over descriptions written in capitals. That is why code 5 is the one row left.
        QTest::mouseClick(form->RadioIdentico, Qt::LeftButton);
        QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
        // Two clicks on the same title must leave one ordering line, not two, and must not touch
        // the search line above it.
        clickTitle(1);
        clickTitle(1);
        EXPECT_EQ(tail(4), (QStringList{"/* Clausula WHERE */", "WHERE \"Descrição\" LIKE '%a%' ",
                                        "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
        // Six lines at the start plus the search line make seven; an ordering that was appended
        // instead of replaced would show up here as eight or more.
        EXPECT_EQ(form->Query->SQL().Count(), 7);
        EXPECT_EQ(codes(), (QList<int>{5}));
        form->ComboBox2->setCurrentIndex(0);
        clickTitle(0);
        snapshot(&f, QStringLiteral("F_PesquisaGlobal5"));
        return int(mrCancel);
    });
    form->Open(kItems, 1, 2, 1, pgWordSearch, QStringLiteral(" Descrição "));
    EXPECT_TRUE(caught.isEmpty()) << caught.join('\n').toStdString();
}

// The handler returns mrNone, which sets no result of its own, so the mrOk checked at the end must
// come from the dialog. "ÁGUA" finds two rows and the dialog waits, with the focus still in the
// word box and the first row current. "MINERAL" finds one row, code 2, and that closes the dialog
// with its code.
TEST_P(PesquisaGlobal5Test, OneHitConfirmsAtOnceTwoHitsKeepTheDialogOpen)
{
    bool stillOpen = false;
    QWidget* focusAfterTwo = nullptr;
    int currentAfterTwo = 0;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        form->ComboBox2->setCurrentIndex(2); // Contendo
        type(form->Word_Search, QStringLiteral("ÁGUA"));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        stillOpen = f.isVisible();
        focusAfterTwo = QApplication::focusWidget();
        currentAfterTwo = form->Query->RecNo();
        // Selects the old word so that typing replaces it. Without this the second search would
        // look for both words run together and find nothing.
        QTest::keyClick(form->Word_Search, Qt::Key_A, Qt::ControlModifier);
        type(form->Word_Search, QStringLiteral("MINERAL"));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 1, 2, 1, pgWordSearch).toInt(), 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focusAfterTwo, form->Word_Search);
    EXPECT_EQ(currentAfterTwo, 1);
    EXPECT_EQ(dialogs.Forms().constLast().result, mrOk);
    EXPECT_TRUE(caught.isEmpty());
}

// The button is enabled while the box holds text, but F3 does not depend on it. With an empty word
// the pattern becomes '%%', which matches any description that is not null, so the search brings
// back all five rows.
TEST_P(PesquisaGlobal5Test, SearchButtonFollowsTheWordButF3SearchesAnyway)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_FALSE(form->B_Localiza->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), form->Word_Search);
        type(form->Word_Search, QStringLiteral("x"));
        EXPECT_TRUE(form->B_Localiza->isEnabled());
        QTest::keyClick(form->Word_Search, Qt::Key_Backspace);
        EXPECT_FALSE(form->B_Localiza->isEnabled());
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        EXPECT_EQ(form->Query->SQL()[4], "WHERE UNACCENT_UPPER(\"Descrição\") LIKE '%%' ");
        EXPECT_EQ(codes().size(), 5);
        return int(mrCancel);
    });
    form->Open(kItems, 1, 2, 3, pgWordSearch);
}

// A word typed without accents finds accented text, and accented words find text written
// without them, in capitals and in small letters; "Idêntico" compares as typed.
TEST_P(PesquisaGlobal5Test, AWordWithoutAccentsFindsAccentedText)
{
    struct Case
    {
        const char* word;
        // A pointer to member, because the table names a button of the class and not of one
        // dialog; form->*c.letters picks the real one in the loop.
        DeferredControl<QRadioButton> TF_PesquisaGlobal5::*letters;
        QList<int> codes;
    };
    // In the capital and small-letter modes both the word and the column lose their accents:
    // "abácaxi" is searched as abacaxi and finds code 5. In "Idêntico" nothing is converted, so
    // "AGUA" misses the texts written with Á and its list is empty.
    const Case cases[] = {
        {"agua", &TF_PesquisaGlobal5::RadioMaiuscula, {2, 3}},
        {"acao social", &TF_PesquisaGlobal5::RadioMaiuscula, {1}},
        {"ÁGUA", &TF_PesquisaGlobal5::RadioMinuscula, {2, 3}},
        {"abácaxi", &TF_PesquisaGlobal5::RadioMinuscula, {5}},
        {"AGUA", &TF_PesquisaGlobal5::RadioIdentico, {}},
        {"ÁGUA", &TF_PesquisaGlobal5::RadioIdentico, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        QList<int> found;
        dialogs.OnModal([&](TForm& f) {
            activate(&f);
            QTest::mouseClick(form->*c.letters, Qt::LeftButton);
            // The same form serves all the cases and keeps the previous word, so the old text must
            // be selected for typing to replace it.
            form->Word_Search->selectAll();
            type(form->Word_Search, QString::fromUtf8(c.word));
            QTest::keyClick(form->Word_Search, Qt::Key_F3);
            if (f.ModalResult() == mrOk) // one row found is taken at once
                return int(mrNone);
            // Reached when the search did not end the dialog, that is with no row or several. For
            // a single hit found stays empty and the value returned by Open is checked instead.
            found = codes();
            return int(mrCancel);
        });
        const Variant chosen = form->Open(kItems, 1, 2, 3, pgWordSearch);
        if (c.codes.size() == 1)
            EXPECT_EQ(chosen.toInt(), c.codes.first());
        else
            EXPECT_EQ(found, c.codes);
    }
    EXPECT_TRUE(caught.isEmpty());
}

// Every lookup keeps its "&Tabela" button hidden, the tool bar closing the gap.
TEST_F(PesquisaGlobal5Widgets, EveryLookupHidesItsTableButton)
{
    auto* older = app.CreateForm<TF_PesquisaGlobal2>();
    auto* oldest = app.CreateForm<TF_PesquisaGlobal>();
    auto* report = app.CreateForm<TF_PesquisaGlobal5Report>();
    const QList<QPair<QWidget*, TSpeedButton*>> lookups = {{form, form->B_Tabela},
                                                           {older, older->B_Tabela},
                                                           {oldest, oldest->B_Tabela},
                                                           {report, report->B_Tabela}};
    for (const auto& [dialog, button] : lookups) {
        dialog->show();
        // isVisibleTo looks at the button and at the parents between it and the dialog, so a false
        // here means that the button is hidden in its own right and not merely because the dialog
        // is not on screen.
        EXPECT_FALSE(button->isVisibleTo(dialog)) << dialog->objectName().toStdString();
        dialog->hide();
    }
}

// The lookups' own buttons follow the session's language, the cancel button included.
TEST_F(PesquisaGlobal5Widgets, TheButtonsSpeakTheSessionsLanguage)
{
    auto* older = app.CreateForm<TF_PesquisaGlobal2>();
    // The dispatcher is handed to neither form, yet their captions must follow it: the change has
    // to reach dialogs that already exist.
    TLangDispatcher languages;
    languages.SetActiveLanguage(TLangDispatcher::Spanish);
    EXPECT_EQ(form->B_Cancela->Caption(), "&Cancelar");
    EXPECT_EQ(older->B_Cancela->Caption(), "&Cancelar");
    languages.SetActiveLanguage(TLangDispatcher::English);
    EXPECT_EQ(form->B_Cancela->Caption(), "&Cancel");
    EXPECT_EQ(older->B_Cancela->Caption(), "&Cancel");
    // Portuguese comes last, which brings the caption back to "&Cancela", the text that
    // AControlReadBeforeShowingComesWithTheWholeDialog expects of a new dialog.
    languages.SetActiveLanguage(TLangDispatcher::Portuguese);
    EXPECT_EQ(form->B_Cancela->Caption(), "&Cancela");
}

// The first lookup is cancelled, and even so its word and letter case are there in the next one.
// The word comes back selected, so typing replaces it and F3 repeats the search. In small letters
// "ação" becomes the pattern '%acao%', which finds one row, so the second lookup ends by itself
// with code 1.
TEST_P(PesquisaGlobal5Test, WordAndLetterCaseCarryOverToTheNextLookup)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        type(form->Word_Search, QStringLiteral("ação"));
        QTest::mouseClick(form->RadioMinuscula, Qt::LeftButton);
        return int(mrCancel);
    });
    form->Open(kItems, 1, 2, 3, pgWordSearch);
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_EQ(form->Word_Search->text(), "ação");
        EXPECT_EQ(form->Word_Search->selectedText(), "ação");
        EXPECT_TRUE(form->RadioMinuscula->isChecked());
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 1, 2, 3, pgWordSearch).toInt(), 1);
    EXPECT_EQ(form->Query->SQL()[4], "WHERE UNACCENT_LOWER(\"Descrição\") LIKE '%acao%' ");
}

TEST_P(PesquisaGlobal5Test, RowIdIsHiddenAndNotSearchableButCounts)
{
    if (onServer())
        GTEST_SKIP() << "The server has no ROWID (ORA-00904: \"ROWID\": invalid identifier)";
    const QString sql = QStringLiteral(
        "select CODIGO, ROWID, DESCRICAO from LOOKUP_ITEM where CODIGO in (4, 5) order by 1");
    QStringList columns;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            columns.append(form->ComboBox1->itemText(i));
        EXPECT_TRUE(form->DBGrid1->isColumnHidden(1));
        EXPECT_FALSE(form->DBGrid1->isColumnHidden(2));
        EXPECT_EQ(form->ComboBox1->currentText(), "DESCRICAO");
        settle();
        // Row and column count from 0 and the hidden column keeps its place: row 1 is code 5 and
        // column 2 is DESCRICAO.
        clickCell(form->DBGrid1, 1, 2);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    // The column numbers given to Open count from 1 and include ROWID. Column 3 is therefore
    // DESCRICAO, both as the field returned and as the one preselected for searching, although it
    // is the second entry in the combo box.
    EXPECT_EQ(form->Open(sql, 3, 3, 1, pgWordSearch).toString(), "abacaxi");
    EXPECT_EQ(columns, (QStringList{"CODIGO", "DESCRICAO"}));
}

// In the single style there is no word to search, so F3 must leave the statement at its five
// lines: three of wrapper and two markers. Down moves from the first row to the second, and Enter
// returns its code, 2.
TEST_P(PesquisaGlobal5Test, SingleStyleFocusesTheGridAndEnterPicks)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_FALSE(form->Panel1->isVisible());
        EXPECT_FALSE(form->B_Localiza->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        QTest::keyClick(form->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(form->Query->SQL().Count(), 5);
        settle();
        QTest::keyClick(form->DBGrid1, Qt::Key_Down);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 1, 2, 1, pgSingle).toInt(), 2);
}

// No row is not a single hit, so the search leaves the dialog open and OK has to be clicked. The
// modal result is mrOk while the value is null, so a null value alone does not tell a caller that
// the user cancelled.
TEST_P(PesquisaGlobal5Test, OkOnAnEmptyListReturnsNull)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        type(form->Word_Search, QStringLiteral("nada disso"));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        EXPECT_EQ(form->DBGrid1->Model()->rowCount(), 0);
        QTest::mouseClick(form->B_OK, Qt::LeftButton);
        return mrNone;
    });
    EXPECT_TRUE(variant::IsNull(form->Open(kItems, 1, 2, 3, pgWordSearch)));
    EXPECT_EQ(dialogs.Forms().constLast().result, mrOk);
}

TEST_P(PesquisaGlobal5Test, FailedSearchShowsTheErrorAndKeepsTheDialogOpen)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        // The search takes its column name from the text of the combo box, so renaming the
        // preselected entry makes the database refuse the statement. Putting the name back shows
        // that the dialog still searches after the failure.
        form->ComboBox1->setItemText(1, QStringLiteral("SEM_COLUNA"));
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        EXPECT_EQ(caught.size(), 1);
        EXPECT_FALSE(form->Query->Active());
        EXPECT_EQ(form->DBGrid1->Model()->rowCount(), 0);
        EXPECT_TRUE(f.isVisible());
        form->ComboBox1->setItemText(1, QStringLiteral("Descrição"));
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        EXPECT_EQ(codes().size(), 5);
        return int(mrCancel);
    });
    form->Open(kItems, 1, 2, 3, pgWordSearch);
    // Still one error, so the second search raised none. It is an ASSERT because the next line
    // reads caught[0].
    ASSERT_EQ(caught.size(), 1);
    EXPECT_TRUE(caught[0].contains("ORA-00904")) << caught[0].toStdString();
}

// A long result shows its first rows without reading the rest.
TEST_P(PesquisaGlobal5Test, TheGridReadsOnlyWhatItShows)
{
    // Adds codes 6 to 20000, that is 19995 rows, far more than a grid can show at once.
    execRaw("WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO LOOKUP_ITEM SELECT i, 'ITEM ' || i, 1 FROM n;");
    int fetched = 0, shown = 0;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        settle();
        (void)form->DBGrid1->viewport()->grab();
        fetched = form->Query->FetchedCount();
        shown = form->DBGrid1->Model()->rowCount();
        return int(mrCancel);
    });
    form->Open(kItems, 1, 2, 3, pgWordSearch);
    // The lower bound matters as much as the upper one: a grid with nothing in it would also have
    // fetched fewer than 500 rows.
    EXPECT_GT(shown, 10);
    EXPECT_LT(fetched, 500);
}

// Open builds the dialog after opening the statement: the columns shown first are fitted to their
// contents as after any search.
TEST_P(PesquisaGlobal5Test, TheFirstListShownHasItsColumnsFitted)
{
    auto* older = app.CreateForm<TF_PesquisaGlobal2>();
    struct Widths
    {
        QList<int> first, again;
    };
    auto widths = [](TDBGrid* grid) {
        QList<int> result;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            result.append(grid->columnWidth(column));
        return result;
    };
    Widths here, there;
    auto record = [&](WordSearchDialog* dialog, Widths& seen) {
        // The handler runs after record has returned, so the parameter dialog is captured by copy.
        // seen refers to here or there, which live until the test ends.
        dialogs.OnModal([&, dialog](TForm&) {
            seen.first = widths(dialog->DBGrid1);
            // Closing and opening again fills the grid as a later search would, which gives the
            // widths to compare the first ones with.
            dialog->Query->Close();
            dialog->Query->Open();
            seen.again = widths(dialog->DBGrid1);
            return int(mrCancel);
        });
    };
    record(form, here);
    record(older, there);
    form->Open(kItems, 1, 2, 3, pgWordSearch);
    older->Open(kItems, 1, 2, 3, pgWordSearch);
    for (const Widths* seen : {&here, &there}) {
        ASSERT_EQ(seen->first.size(), 2);
        EXPECT_EQ(seen->first, seen->again);
        EXPECT_LT(seen->first.at(0), form->width() / 3) << "the code column fits its contents";
    }
}

// The same operator number means another match mode in the two dialogs.
TEST_P(PesquisaGlobal5Test, DefaultOperatorThreeDiffersBetweenTheDialogs)
{
    auto* older = app.CreateForm<TF_PesquisaGlobal2>();
    QString here, there;
    // The handlers are used in the order they were queued, so this one meets the first Open below
    // and the next one meets the second. The order of the two Open calls must match.
    dialogs.OnModal([&](TForm&) {
        here = form->ComboBox2->currentText();
        return int(mrCancel);
    });
    dialogs.OnModal([&](TForm&) {
        there = older->ComboBox2->currentText();
        return int(mrCancel);
    });
    form->Open(kItems, 1, 2, 3, pgWordSearch);
    older->Open(kItems, 1, 2, 3, pgWordSearch);
    EXPECT_EQ(here, "Contendo");
    EXPECT_EQ(there, "Finalizado");
}

// A dialog of the family that follows the grid's model as TF_PesquisaGlobal5 does (it hides a
// ROWID column on every reset), and counts the resets that reach it once its destructor has run.
class ResetFollower : public WordSearchDialog
{
public:
    ResetFollower()
    {
        connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this,
                &ResetFollower::modelReset);
    }
    // Set in the destructor's body, which runs before the base destructor, so a reset caused by
    // the base part finds it true.
    ~ResetFollower() override { gone = true; }

    // Static, because the test reads them after the object is deleted. They are not set back, so
    // the expected count of one reset rests on a single object that opens its query once.
    static inline bool gone = false;
    static inline int resets = 0;
    static inline int lateResets = 0;

protected:
    void searchClick() override {}

private:
    void modelReset()
    {
        ++resets;
        lateResets += gone ? 1 : 0;
    }
};

using WordSearchDialogTest = LookupFixture;

// The base destructor detaches the dataset, which resets the grid's model: the derived part is
// gone by then and must not hear of it.
TEST_F(WordSearchDialogTest, ModelResetsStopAtTheDerivedDestructor)
{
    auto* dialog = new ResetFollower;
    dialog->Query->SQL().Assign({kItems});
    dialog->Query->Open();
    EXPECT_EQ(ResetFollower::resets, 1);
    delete dialog;
    EXPECT_TRUE(ResetFollower::gone);
    EXPECT_EQ(ResetFollower::lateResets, 0);
}

// The lookups build their controls on first need: a control read from outside comes whole, with
// the rest of the dialog around it (the strip with its buttons, the menus, the texts).
TEST_F(WordSearchDialogTest, AControlReadBeforeShowingComesWithTheWholeDialog)
{
    struct Case
    {
        const char* name;
        std::function<LookupDialog*()> make;
        // Each dialog class has its own grid member, which the common base does not offer. The
        // downcast holds because make and grid in the same row name the same class.
        std::function<QWidget*(LookupDialog&)> grid;
    };
    const Case cases[] = {
        {"F_PesquisaGlobal", [] { return new TF_PesquisaGlobal; },
         [](LookupDialog& d) -> QWidget* { return static_cast<TF_PesquisaGlobal&>(d).DBGrid1; }},
        {"F_PesquisaGlobal2", [] { return new TF_PesquisaGlobal2; },
         [](LookupDialog& d) -> QWidget* { return static_cast<TF_PesquisaGlobal2&>(d).DBGrid1; }},
        {"F_PesquisaGlobal5", [] { return new TF_PesquisaGlobal5; },
         [](LookupDialog& d) -> QWidget* { return static_cast<TF_PesquisaGlobal5&>(d).DBGrid1; }},
        {"F_PesquisaGlobal5Report", [] { return new TF_PesquisaGlobal5Report; },
         [](LookupDialog& d) -> QWidget* {
             return static_cast<TF_PesquisaGlobal5Report&>(d).cxGrid1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<LookupDialog> dialog(c.make());
        EXPECT_EQ(dialog->objectName(), QLatin1String(c.name));
        // Must come before any control is read, since the first read builds them all.
        EXPECT_TRUE(dialog->findChildren<QWidget*>().isEmpty());

        QWidget* grid = c.grid(*dialog);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->window(), dialog.get());
        EXPECT_EQ(dialog->ClientLayout()->indexOf(dialog->Panel_ToolBar), 0);
        // indexOf gives -1 for a widget that is not in the layout, so a value above 0 shows both
        // that the grid is there and that it comes after the tool bar.
        EXPECT_GT(dialog->ClientLayout()->indexOf(grid), 0);
        EXPECT_EQ(dialog->findChild<TSpeedButton*>(QStringLiteral("B_Cancela")),
                  dialog->B_Cancela.get());
        EXPECT_EQ(dialog->B_Cancela->text(), QStringLiteral("&Cancela"));
        EXPECT_EQ(dialog->OK1->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog->PopupMenu(), dialog->PopupMenu1.get());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pesquisa "));
    }
}

} // namespace

namespace {
// TEST_P tests run just for the parameters instantiated here; the TEST_F tests in this file do not
// need it.
INSTANTIATE_ON_EACH_ENGINE(PesquisaGlobal5Test);
} // namespace
