/*
 * Tests how TForm closes, returns modal results, previews keys, moves the focus and serves menu
 * shortcuts, mostly with key events sent by QTest. EditForm counts the calls of its hooks and lets
 * a test decide whether it may close and what becomes of a key. Modal tests go through ExecWith,
 * which removes the scripted driver so that the real modal loop blocks, and act from a timer
 * inside that loop. Tests that expect a reported exception call RecordExceptions() before causing
 * it and read caught afterwards.
 */
#include "UiTestSupport.h"

#include "platform/core/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// A form with three edits and a close rule that the test controls.
class EditForm : public TForm
{
public:
    EditForm()
    {
        setObjectName(QStringLiteral("F_Edicao"));
        auto* layout = new QVBoxLayout(this);
        // The order of creation sets Qt's tab order, so SelectNext goes from E_Um to E_Dois to
        // E_Tres and round again.
        for (const char* name : {"E_Um", "E_Dois", "E_Tres"}) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            layout->addWidget(edit);
            edits.append(edit);
        }
    }

    // Both stay empty unless a test sets them. The overrides check first, as calling an empty
    // std::function throws.
    std::function<void(QChar&)> onKeyPress;
    std::function<void(int&)> onKeyDown;
    bool allowClose = true;
    TCloseAction closeAction = caHide;
    int keyPresses = 0, closeQueries = 0, shows = 0, destroys = 0;
    QList<QLineEdit*> edits;

    void FormKeyPress(QChar& key) override
    {
        // Counted before the hook runs, so a key whose hook throws is counted too.
        ++keyPresses;
        if (onKeyPress)
            onKeyPress(key);
    }
    void FormKeyDown(int& key, Qt::KeyboardModifiers) override
    {
        if (onKeyDown)
            onKeyDown(key);
    }
    void FormCloseQuery(bool& canClose) override
    {
        ++closeQueries;
        canClose = allowClose;
    }
    void FormClose(TCloseAction& action) override { action = closeAction; }
    void FormShow() override { ++shows; }
    void FormDestroy() override { ++destroys; }
};

// The Enter rule of the simple screens: Enter outside a memo moves to the next field.
void enterMovesToNextField(TForm& form, QChar& key)
{
    // Return and the keypad's Enter both arrive here as character 13.
    if (key != QChar(13))
        return;
    // In a memo Enter has to remain a line break, so the key is passed on unchanged.
    if (qobject_cast<QPlainTextEdit*>(form.focusWidget()))
        return;
    // Zero tells the form to drop the key. Without it the edit would still receive Return after
    // the focus had moved.
    key = QChar(0);
    form.SelectNext();
}

} // namespace

class FormTest : public UiTest
{
protected:
    // Shows the form modally through the production route (QDialog::exec), acting on it once the
    // modal loop runs.
    int ExecWith(TForm& form, std::function<void()> act)
    {
        // An empty driver makes ShowModal run the real loop. The scripted one is kept and put back
        // afterwards, so that later dialogs of the test are answered again.
        ui::ModalDriver scripted = ui::setModalDriver({});
        // The form is the timer's context object: if it is destroyed before the timer fires, act
        // is not called.
        QTimer::singleShot(0, &form, [act = std::move(act)] { act(); });
        const int result = app.ShowModal(&form);
        ui::setModalDriver(std::move(scripted));
        return result;
    }
};

TEST_F(FormTest, ModalShowingEndsWithTheResultThatEndedIt)
{
    struct Case
    {
        const char* name;
        std::function<void(EditForm&)> act;
        int expected;
    };
    // A result set directly is returned as given; accept() means mrOk, while reject(), Close() and
    // Esc all mean mrCancel.
    const Case cases[] = {
        {"modal result set", [](EditForm& f) { f.SetModalResult(mrYes); }, mrYes},
        {"accept", [](EditForm& f) { f.accept(); }, mrOk},
        {"reject", [](EditForm& f) { f.reject(); }, mrCancel},
        {"close request", [](EditForm& f) { f.Close(); }, mrCancel},
        {"Esc key", [](EditForm& f) { QTest::keyClick(f.edits[0], Qt::Key_Escape); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so that shows == 1 counts this showing alone.
        EditForm form;
        const int result = ExecWith(form, [&] { c.act(form); });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(form.ModalResult(), c.expected);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.IsModalShowing());
        EXPECT_EQ(form.shows, 1);
    }
}

TEST_F(FormTest, ModalResultOutsideAModalShowingIsOnlyStored)
{
    EditForm form;
    form.show();
    form.SetModalResult(mrOk);
    EXPECT_TRUE(form.isVisible());
    // Zero queries show that storing the result did not even start an attempt to close.
    EXPECT_EQ(form.closeQueries, 0);
}

TEST_F(FormTest, RefusedCloseKeepsTheModalShowingUntilAllowed)
{
    EditForm form;
    form.allowClose = false;
    // Taken inside the modal loop and checked after it, because the form's state changes again
    // before ExecWith returns.
    bool visibleAfterRefusal = false;
    int resultAfterRefusal = -1;
    const int result = ExecWith(form, [&] {
        form.SetModalResult(mrOk);
        visibleAfterRefusal = form.isVisible();
        resultAfterRefusal = form.ModalResult();
        // Esc goes through the same close query, so it is refused as well while allowClose is
        // false.
        QTest::keyClick(form.edits[0], Qt::Key_Escape);
        form.allowClose = true;
        form.SetModalResult(mrNo);
    });
    EXPECT_TRUE(visibleAfterRefusal);
    // The refused mrOk is taken back, so no stale result stays behind while the form is open.
    EXPECT_EQ(resultAfterRefusal, mrNone);
    EXPECT_EQ(result, mrNo);
    // Three attempts, three queries: mrOk and Esc refused, mrNo allowed.
    EXPECT_EQ(form.closeQueries, 3);
}

TEST_F(FormTest, CloseRequestOfAShownFormFollowsQueryAndAction)
{
    struct Case
    {
        const char* name;
        bool allow;
        TCloseAction action;
        bool closes, visible;
    };
    // closes is what Close() returns, visible the state right after it. The action counts only if
    // the query agrees, and caNone can still refuse then.
    const Case cases[] = {
        {"refused by query", false, caHide, false, true},
        {"refused by action", true, caNone, false, true},
        {"hidden", true, caHide, true, false},
        {"freed", true, caFree, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On the heap, since caFree makes the form delete itself. The QPointer turns null when
        // that happens, which is how the test sees it.
        QPointer<EditForm> form = new EditForm;
        form->allowClose = c.allow;
        form->closeAction = c.action;
        form->show();
        EXPECT_EQ(form->Close(), c.closes);
        EXPECT_EQ(form->isVisible(), c.visible);
        // The freed form is still alive right after Close(): its deletion is a posted event,
        // delivered by hand here because no event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form.isNull(), c.action == caFree);
        // Removes the form in the three cases that kept it; after caFree the pointer is null and
        // delete does nothing.
        delete form.data();
    }
}

TEST_F(FormTest, FailingCloseQueryIsReportedAndKeepsTheFormOpen)
{
    struct Throwing : EditForm
    {
        void FormCloseQuery(bool&) override { throw Exception(QStringLiteral("pendente")); }
    } form;
    RecordExceptions();
    form.show();
    // The exception does not reach the caller of Close(). It goes to app.OnException, and the
    // close counts as refused.
    EXPECT_FALSE(form.Close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(caught, QStringList{QStringLiteral("pendente")});
}

TEST_F(FormTest, KeyPreviewSwallowsEnterAndMovesToTheNextField)
{
    EditForm form;
    form.SetKeyPreview(true);
    form.onKeyPress = [&](QChar& key) { enterMovesToNextField(form, key); };
    form.show();
    form.edits[0]->setFocus();
    // A QLineEdit emits returnPressed when Return reaches it, so a count of 0 proves that the key
    // stopped at the form.
    QSignalSpy returnPressed(form.edits[0], &QLineEdit::returnPressed);

    QTest::keyClick(form.edits[0], Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.edits[1]);
    EXPECT_EQ(returnPressed.count(), 0) << "the edit never sees a swallowed key";
    EXPECT_EQ(form.keyPresses, 1);

    // The keypad's Enter is another Qt key code, yet the same rule has to catch it.
    QTest::keyClick(form.edits[1], Qt::Key_Enter);
    EXPECT_EQ(form.focusWidget(), form.edits[2]);
    QTest::keyClick(form.edits[2], Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.edits[0]) << "wraps to the first field";
}

TEST_F(FormTest, KeyPreviewSeesEachKeyOnceAndMayReplaceIt)
{
    EditForm form;
    form.SetKeyPreview(true);
    form.onKeyPress = [](QChar& key) { key = key.toUpper(); };
    form.show();
    QSignalSpy returnPressed(form.edits[0], &QLineEdit::returnPressed);

    QTest::keyClicks(form.edits[0], QStringLiteral("ab"));
    EXPECT_EQ(form.edits[0]->text(), QStringLiteral("AB"));
    // The edit ignores Return, so Qt hands it on to the parents: still one preview.
    QTest::keyClick(form.edits[0], Qt::Key_Return);
    EXPECT_EQ(returnPressed.count(), 1);
    // Two letters and one Return make 3. Previewing again at each parent that Return passes would
    // give more.
    EXPECT_EQ(form.keyPresses, 3);
}

TEST_F(FormTest, KeyDownMaySwallowAKeyBeforeKeyPress)
{
    EditForm form;
    form.SetKeyPreview(true);
    // A key set to zero here goes no further, so "axb" reaches FormKeyPress twice, not three
    // times.
    form.onKeyDown = [](int& key) {
        if (key == Qt::Key_X)
            key = 0;
    };
    form.show();
    QTest::keyClicks(form.edits[0], QStringLiteral("axb"));
    EXPECT_EQ(form.edits[0]->text(), QStringLiteral("ab"));
    EXPECT_EQ(form.keyPresses, 2);
}

TEST_F(FormTest, WithoutKeyPreviewTheFormDoesNotSeeKeys)
{
    EditForm form;
    form.show();
    QTest::keyClicks(form.edits[0], QStringLiteral("ab"));
    EXPECT_EQ(form.keyPresses, 0);
    EXPECT_EQ(form.edits[0]->text(), QStringLiteral("ab"));
}

TEST_F(FormTest, KeyPreviewCoversControlsAddedLaterAndExceptionsSwallowTheKey)
{
    EditForm form;
    form.SetKeyPreview(true);
    RecordExceptions();
    // The edit sits one level deeper and is created after SetKeyPreview, so preview cannot rest on
    // a list of controls taken when it was switched on.
    auto* panel = new QWidget(&form);
    auto* late = new QLineEdit(panel);
    form.onKeyPress = [](QChar& key) {
        if (key == u'!')
            throw Exception(QStringLiteral("caractere inválido"));
    };
    form.show();
    QTest::keyClicks(late, QStringLiteral("a!b"));
    EXPECT_EQ(late->text(), QStringLiteral("ab"));
    EXPECT_EQ(form.keyPresses, 3);
    EXPECT_EQ(caught, QStringList{QStringLiteral("caractere inválido")});
}

TEST_F(FormTest, SelectNextSkipsControlsThatCannotTakeTheFocus)
{
    EditForm form;
    // The button refuses the focus and E_Dois is disabled, so from E_Um the next candidate is
    // E_Tres.
    auto* button = new QPushButton(QStringLiteral("OK"), &form);
    button->setFocusPolicy(Qt::NoFocus);
    form.layout()->addWidget(button);
    form.edits[1]->setEnabled(false);
    form.show();
    form.edits[0]->setFocus();
    form.SelectNext();
    EXPECT_EQ(form.ActiveControl(), form.edits[2]);
    form.edits[0]->hide();
    form.SelectNext();
    EXPECT_EQ(form.ActiveControl(), form.edits[2]) << "no other control: focus stays";
    form.edits[1]->setEnabled(true);
    // false walks backwards: from E_Tres to E_Dois, which is enabled again.
    form.SelectNext(false);
    EXPECT_EQ(form.ActiveControl(), form.edits[1]);
}

TEST_F(FormTest, PopupMenuShortcutsWorkAnywhereOnTheForm)
{
    EditForm form;
    auto* menu = new QMenu(&form);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    form.SetPopupMenu(menu);
    QAction* sair = form.AddMenuItem(menu, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                     QKeySequence(Qt::Key_Escape));
    QSignalSpy triggered(sair, &QAction::triggered);
    form.show();
    form.activateWindow();
    // Qt runs shortcuts only in the active window, so nothing below would hold without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edits[1]->setFocus();

    QTest::keyClick(form.edits[1], Qt::Key_Escape);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(form.isVisible()) << "the item, not the dialog's own Esc, handles the key";
    // Being among the form's own actions is what lets the shortcut work while the menu is closed.
    EXPECT_TRUE(form.actions().contains(sair));
    EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("Sair1")), sair);
}

TEST_F(FormTest, LanguageChangeRetranslatesAndHooksRunAtTheirMoments)
{
    struct Texts : EditForm
    {
        int translations = 0;
        void retranslateUi() override { ++translations; }
    } form;
    // Sent straight to the form, so the test needs no translator.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&form, &change);
    EXPECT_EQ(form.translations, 1);

    // The same object is shown twice: FormShow runs for each showing, not once in the form's life.
    form.Show();
    form.hide();
    form.Show();
    EXPECT_EQ(form.shows, 2);
}
