/*
 * Tests that TLangDispatcher changes the language of forms, message titles and Qt's standard
 * buttons at run time. Switching installs other catalogues; an open form then renews its texts in
 * retranslateUi() once events are processed, while titles and button captions are looked up when
 * they are needed. The fixture builds a dispatcher for each test, and destroying it brings the
 * Portuguese source texts back.
 */
#include "UiTestSupport.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLangDispatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Texts from the tests' own catalogue (ui_tests_<lang>.qm).
class SampleForm : public TForm
{
    // Gives tr() the context "SampleForm" without Q_OBJECT. The entries in the catalogue must
    // stand under that same name to be found.
    Q_DECLARE_TR_FUNCTIONS(SampleForm)
public:
    SampleForm()
    {
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(this);
        button = new QPushButton(this);
        layout->addWidget(label);
        layout->addWidget(button);
        // Filling the texts through the method that a language change also calls keeps them in one
        // place.
        retranslateUi();
    }
    void retranslateUi() override
    {
        SetCaption(tr("Cadastro"));
        label->setText(tr("Nome"));
        button->setText(tr("Fechar"));
    }
    QLabel* label;
    QPushButton* button;
};

// Shows a real box with these buttons and reads the captions from a timer that fires in the box's
// loop. They come back sorted, so expected lists must be written in that order.
QStringList shownButtonsOf(TMsgDlgButtons buttons)
{
    QStringList captions;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* b : box->buttons())
                captions.append(ui::stripAccelerator(b->text()));
            // Which button is clicked does not matter, but without a click showMessageBox would
            // not return.
            box->buttons().constFirst()->click();
        }
    });
    ui::showMessageBox({QStringLiteral("?"), mtConfirmation, buttons, QStringLiteral("t")});
    captions.sort();
    return captions;
}

} // namespace

class LanguageTest : public UiTest
{
protected:
    // New for each test, so a language chosen in one test does not carry over to the next.
    TLangDispatcher dispatcher;
};

TEST_F(LanguageTest, KnowsItsThreeLanguagesAndStartsInPortuguese)
{
    EXPECT_EQ(dispatcher.LanguageCount(), 3);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(TLangDispatcher::LanguageName(1), QStringLiteral("Portuguese"));
    EXPECT_EQ(TLangDispatcher::LanguageName(2), QStringLiteral("Spanish"));
    EXPECT_EQ(TLangDispatcher::LanguageName(3), QStringLiteral("English"));
    EXPECT_EQ(dispatcher.objectName(), QStringLiteral("siLangDispatcher_Main"));
}

TEST_F(LanguageTest, ValuesOutsideTheLanguagesSelectPortuguese)
{
    for (int value : {0, -1, 4, 99}) {
        // Starting from English makes the fall back to 1 a real change; otherwise an ignored value
        // would pass as well.
        dispatcher.SetActiveLanguage(3);
        dispatcher.SetActiveLanguage(value);
        EXPECT_EQ(dispatcher.ActiveLanguage(), 1) << value;
    }
}

TEST_F(LanguageTest, SignalsOnlyRealChanges)
{
    QSignalSpy changed(&dispatcher, &TLangDispatcher::LanguageChanged);
    // 1 is already active and the second 2 changes nothing, so four calls give two signals,
    // carrying 2 and 3.
    dispatcher.SetActiveLanguage(1);
    dispatcher.SetActiveLanguage(2);
    dispatcher.SetActiveLanguage(2);
    dispatcher.SetActiveLanguage(3);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toInt(), 2);
    EXPECT_EQ(changed[1][0].toInt(), 3);
}

TEST_F(LanguageTest, SwitchRetranslatesAnOpenFormOnceEventsAreProcessed)
{
    SampleForm form;
    form.show();
    struct Case
    {
        int language;
        QString caption, label, button, errorTitle;
    };
    // Portuguese stands last so that it is tested as a switch back, not as the state the form
    // began in.
    const Case cases[] = {
        {2, "Registro", "Nombre", "Cerrar", "Error"},
        {3, "Register", "Name", "Close", "Error"},
        {1, "Cadastro", "Nome", "Fechar", "Erro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.SetActiveLanguage(c.language);
        // The change reaches the form as an event, so its labels can still hold the old texts
        // until this has run.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.Caption(), c.caption);
        EXPECT_EQ(form.label->text(), c.label);
        EXPECT_EQ(form.button->text(), c.button);
        EXPECT_EQ(ui::defaultMessageTitle(mtError), c.errorTitle);
    }
}

TEST_F(LanguageTest, QtStandardButtonsFollowTheLanguage)
{
    EXPECT_EQ(shownButtonsOf(mbYesNo), (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(
        shownButtonsOf(mbYesNoCancel),
        (QStringList{QStringLiteral("Cancelar"), QStringLiteral("No"), QStringLiteral("Sí")}));
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(shownButtonsOf(mbYesNo), (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
}

TEST(LanguageLifetimeTest, DestroyedDispatcherTakesItsTranslatorsAlong)
{
    {
        TLangDispatcher dispatcher;
        dispatcher.SetActiveLanguage(3);
        EXPECT_FALSE(dispatcher.InstalledCatalogs().isEmpty());
        EXPECT_EQ(ui::defaultMessageTitle(mtWarning), QStringLiteral("Warning"));
    }
    // The source texts are Portuguese, so this is the title when no catalogue is installed.
    EXPECT_EQ(ui::defaultMessageTitle(mtWarning), QStringLiteral("Aviso"));
}
