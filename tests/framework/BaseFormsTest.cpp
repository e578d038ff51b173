// The base forms on the offscreen platform: the toolbar template, Enter moving between controls,
// and Esc closing through B_Sair.
#include "../support/ErpTestDatabase.h"

#include "framework/C_Form5.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A simple screen with the kinds of control the Enter rule tells apart, in this tab order:
// two edits, a classic grid, a table view of the grid toolkit, a memo, a last edit.
class EntryForm : public TF_Single_Form5
{
public:
    explicit EntryForm(TDataSource* source)
    {
        setObjectName(QStringLiteral("F_Entrada"));
        // Qt's default tab order is the order of creation, so these lines fix the path that Enter
        // takes. Moving one changes the next control the tests expect.
        E_Um = addEdit("E_Um");
        E_Dois = addEdit("E_Dois");
        DBGrid1 = new TDBGrid(this);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->SetDataSource(source);
        ClientLayout()->addWidget(DBGrid1);
        cxGrid1 = new TcxGrid(this);
        cxGrid1->View()->SetDataSource(source);
        ClientLayout()->addWidget(cxGrid1);
        Memo1 = new TMemo(this);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        ClientLayout()->addWidget(Memo1);
        E_Ultimo = addEdit("E_Ultimo");
    }

    QLineEdit* E_Um;
    QLineEdit* E_Dois;
    TDBGrid* DBGrid1;
    TcxGrid* cxGrid1;
    TMemo* Memo1;
    QLineEdit* E_Ultimo;

    // A screen that refuses to close while this is set.
    bool podeFechar = true;
    // Counts the requests to close, refused or granted, so a test can tell that a key press went
    // through the close handling.
    int closeQueries = 0;
    void FormCloseQuery(bool& canClose) override
    {
        ++closeQueries;
        // podeFechar is passed on as it is: true lets the screen close, false keeps it open.
        canClose = podeFechar;
    }

private:
    QLineEdit* addEdit(const char* name)
    {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        ClientLayout()->addWidget(edit);
        return edit;
    }
};

class BaseFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The connection comes first because the query opens on it. The source receives the query
        // already open, so the grids of a form made later find its three columns at once.
        db = erp.Connect();
        query.SQL().Add(QStringLiteral("select CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO"));
        query.SQL().Add(QStringLiteral("  from VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
        query.Open();
        source.SetDataSet(&query);
    }

    // The form shown and active, so that focus and window shortcuts work as for a person.
    EntryForm& ShownForm()
    {
        form = app.CreateForm<EntryForm>(&source);
        form->show();
        form->activateWindow();
        // EXPECT and not ASSERT, because ASSERT can be used only in a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return *form;
    }

    // Needs ShownForm to have run, as it reads `form`. A failed ASSERT here ends Focus but not the
    // test that called it.
    void Focus(QWidget* control)
    {
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(form->focusWidget(), control);
    }

    // Destruction runs backwards through these members: the application goes before the source and
    // the query, and the connection before the database it came from.
    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TQuery query;
    TDataSource source;
    TApplication app;
    ui::testing::ScriptedDialogs dialogs;
    EntryForm* form = nullptr;
};

TEST_F(BaseFormsTest, TemplateKeepsItsSizeWhileTheSimpleScreenIsSizeable)
{
    auto* bare = app.CreateForm<TF_Global_Form5>();
    bare->show();
    EXPECT_EQ(bare->windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(bare->size(), QSize(398, 210));
    // Both forms get the same resize call: the template must stay at 398 by 210, while the simple
    // screen below takes the 600 by 400.
    bare->resize(600, 400);
    EXPECT_EQ(bare->size(), QSize(398, 210));
    EXPECT_EQ(bare->Panel_ToolBar->geometry(), QRect(0, 0, 398, 37));

    auto* simple = app.CreateForm<TF_Single_Form5>();
    simple->show();
    simple->resize(600, 400);
    EXPECT_EQ(simple->size(), QSize(600, 400));
    EXPECT_FALSE(simple->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(simple->windowFlags() & Qt::WindowMinimizeButtonHint);
    // B_Sair follows the one-pixel spacer at the left of the tool bar.
    EXPECT_EQ(simple->B_Sair->parentWidget(), simple->ToolBar1);
    EXPECT_EQ(simple->B_Sair->x(), 1);
    EXPECT_EQ(simple->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(simple->B_Sair->accessibleName(), QStringLiteral("Sair"));
}

TEST_F(BaseFormsTest, EnterOutsideGridsAndMemosMovesOnWithoutReachingTheControl)
{
    EntryForm& f = ShownForm();
    struct Case
    {
        const char* name;
        QWidget* control;
        QWidget* next;
        QSignalSpy* reached; // what the control does when it gets Enter
    };
    QSignalSpy editGotEnter(f.E_Um, &QLineEdit::returnPressed);
    QSignalSpy viewGotEnter(f.cxGrid1->View(), &QAbstractItemView::activated);
    // An item view emits activated on Enter only when it has a current index. Without this line
    // the count of 0 would hold even if the key had reached the view.
    f.cxGrid1->View()->setCurrentIndex(f.cxGrid1->View()->model()->index(0, 0));
    const Case cases[] = {
        {"edit", f.E_Um, f.E_Dois, &editGotEnter},
        {"table view of the grid toolkit", f.cxGrid1->View(), f.Memo1, &viewGotEnter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(c.control);
        QTest::keyClick(c.control, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), c.next);
        EXPECT_EQ(c.reached->count(), 0);
    }

    // Other characters reach the control and leave the focus where it is.
    Focus(f.E_Um);
    QTest::keyClicks(f.E_Um, QStringLiteral("ab"));
    EXPECT_EQ(f.E_Um->text(), QStringLiteral("ab"));
    EXPECT_EQ(f.focusWidget(), f.E_Um);
}

TEST_F(BaseFormsTest, EnterInAClassicGridSelectsTheNextColumnAndWrapsToTheFirst)
{
    EntryForm& f = ShownForm();
    ASSERT_EQ(f.DBGrid1->FieldCount(), 3);
    Focus(f.DBGrid1);
    QSignalSpy gridGotEnter(f.DBGrid1, &QAbstractItemView::activated);
    // Columns run from 0 to 2, so the last pair is the wrap: Enter on column 2 selects column 0.
    const struct
    {
        int from;
        int to;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        f.DBGrid1->SetSelectedIndex(c.from);
        // The spy keeps counting over the rounds, so each round compares with its own starting
        // count.
        const int before = gridGotEnter.count();
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(f.DBGrid1->SelectedIndex(), c.to);
        EXPECT_EQ(f.focusWidget(), f.DBGrid1);
        ASSERT_EQ(gridGotEnter.count(), before + 1); // the grid still gets the key
        // The signal carries the new column, which shows that the selection moves before the grid
        // handles the key. Starting from column 2 it must report 0.
        EXPECT_EQ(gridGotEnter.last().at(0).value<QModelIndex>().column(), c.to);
    }
}

TEST_F(BaseFormsTest, EnterInAMemoBreaksTheLineAndKeepsTheFocus)
{
    EntryForm& f = ShownForm();
    Focus(f.Memo1);
    QTest::keyClicks(f.Memo1, QStringLiteral("um"));
    QTest::keyClick(f.Memo1, Qt::Key_Return);
    // keyClicks sends to Memo1 wherever the focus is, so the right text does not prove that the
    // focus stayed. That is checked on its own below.
    QTest::keyClicks(f.Memo1, QStringLiteral("dois"));
    EXPECT_EQ(f.Memo1->Text(), QStringLiteral("um\ndois"));
    EXPECT_EQ(f.focusWidget(), f.Memo1);
}

TEST_F(BaseFormsTest, EscAnywhereClosesThroughTheCloseButton)
{
    EntryForm& f = ShownForm();
    QSignalSpy sairClicked(f.B_Sair, &QAbstractButton::clicked);
    // The grid and the memo handle keys of their own, which makes them the likeliest places for
    // Esc to be swallowed.
    for (QWidget* control : {static_cast<QWidget*>(f.DBGrid1), static_cast<QWidget*>(f.Memo1)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Refusing keeps the form open for the next round and shows that Esc asks for permission
        // instead of just hiding the window.
        f.podeFechar = false;
        const int queries = f.closeQueries;
        Focus(control);
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_EQ(f.closeQueries, queries + 1); // the same close handling as a click
        EXPECT_TRUE(f.isVisible());
    }
    EXPECT_EQ(sairClicked.count(), 2);

    f.podeFechar = true;
    QTest::keyClick(f.E_Dois, Qt::Key_Escape);
    EXPECT_EQ(sairClicked.count(), 3);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(BaseFormsTest, EscEndsAModalShowingUnlessTheScreenRefuses)
{
    // Created without ShownForm, because ShowModal has to do the showing.
    form = app.CreateForm<EntryForm>(&source);
    form->podeFechar = false;
    bool openAfterRefusal = false;
    dialogs.OnModal([&](TForm& shown) {
        auto& f = static_cast<EntryForm&>(shown);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(f.E_Um, Qt::Key_Escape);
        // Both conditions matter: a refused close must neither hide the form nor end its modal
        // showing.
        openAfterRefusal = f.isVisible() && f.IsModalShowing();
        f.podeFechar = true;
        f.B_Sair->click();
        return mrNone;
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(openAfterRefusal);
    // One request came from Esc and was refused, the other from the click on B_Sair and was
    // granted.
    EXPECT_EQ(form->closeQueries, 2);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BaseFormsTest, CreationLetsPendingMessagesRunFirst)
{
    bool ran = false;
    // A queued call runs only when events are processed. Nothing else here does that before the
    // check, so `ran` can become true only inside CreateForm.
    QMetaObject::invokeMethod(
        &app, [&] { ran = true; }, Qt::QueuedConnection);
    app.CreateForm<TF_Single_Form5>();
    EXPECT_TRUE(ran);
}

} // namespace
