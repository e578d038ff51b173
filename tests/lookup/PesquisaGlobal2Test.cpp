// The older word-search lookup driven as a person drives it.
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal2.h"
#include "platform/core/Exception.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TLangDispatcher.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PesquisaGlobal2Fixture : public LookupFixture
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in the base SetUp returns from that function alone, so the form is still
        // created when the server is not available.
        LookupFixture::SetUp();
        form = app.CreateForm<TF_PesquisaGlobal2>();
    }

    TF_PesquisaGlobal2* form = nullptr;
};

using PesquisaGlobal2Test = OnEachEngine<PesquisaGlobal2Fixture>;
using PesquisaGlobal2Widgets = PesquisaGlobal2Fixture; // widgets only: run once

TEST_P(PesquisaGlobal2Test, OpenShowsTheWrappedStatementAndReturnsTheChosenCode)
{
    QStringList lines;
    QString comparison;
    QString column;
    dialogs.OnModal([&](TForm& f) {
        lines = form->Query->SQL().Lines();
        column = form->ComboBox1->currentText();
        comparison = form->ComboBox2->currentText();
        activate(&f);
        settle();
        EXPECT_EQ(form->DBGrid1->Model()->rowCount(), 5);
        // Row and column count from 0: this is the third row, code 3. The first number passed to
        // Open picks the column whose value is returned, counted from 1.
        clickCell(form->DBGrid1, 2, 1);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    const Variant result = form->Open(kItems, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", kItems, ")", "/* Clausula WHERE */",
                                  "/* Clausula ORDER BY */"}));
    EXPECT_EQ(column, "Descrição");
    EXPECT_EQ(comparison, "Contendo");
    EXPECT_EQ(result.toInt(), 3);
    EXPECT_FALSE(form->Query->Active());
}

TEST_P(PesquisaGlobal2Test, CancelAndEscReturnNull)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::keyClick(form->Word_Search, Qt::Key_Escape);
        return mrNone;
    });
    EXPECT_TRUE(variant::IsNull(form->Open(kItems, 1, 2, 1, pgWordSearch)));
    dialogs.OnModal([&](TForm&) {
        QTest::mouseClick(form->B_Cancela, Qt::LeftButton);
        return mrNone;
    });
    EXPECT_TRUE(variant::IsNull(form->Open(kItems, 1, 2, 1, pgWordSearch)));
    // Both openings of the one form are recorded; entry 0 is the one closed with Esc.
    EXPECT_EQ(dialogs.Forms().size(), 2);
    EXPECT_EQ(dialogs.Forms()[0].result, mrCancel);
}

TEST_P(PesquisaGlobal2Test, EnterInTheWordBoxSearchesAndMovesToTheGrid)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_EQ(QApplication::focusWidget(), form->Word_Search);
        type(form->Word_Search, QStringLiteral("água"));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        // The line goes in after the WHERE marker at index 3. "água" loses its accent and case to
        // become AGUA, which finds codes 2 and 3; Down then moves from the first to the second, so
        // Open returns 3.
        EXPECT_EQ(form->Query->SQL()[4], "WHERE UNACCENT_UPPER(\"Descrição\") LIKE '%AGUA%' ");
        EXPECT_EQ(form->DBGrid1->Model()->rowCount(), 2);
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        settle();
        snapshot(&f, QStringLiteral("F_PesquisaGlobal2"));
        QTest::keyClick(form->DBGrid1, Qt::Key_Down);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 1, 2, 1, pgWordSearch).toInt(), 3);
    EXPECT_TRUE(caught.isEmpty()) << caught.join('\n').toStdString();
}

TEST_P(PesquisaGlobal2Test, SingleStyleHidesTheSearchAndDoubleClickPicks)
{
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_FALSE(form->Panel1->isVisible());
        EXPECT_FALSE(form->Pesquisar1->isEnabled());
        // F3 is pressed with the search action disabled; the double click below still finds code 2
        // at row 1, and its second column is returned.
        QTest::keyClick(form->DBGrid1, Qt::Key_F3);
        settle();
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->Model()->index(1, 0));
        QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 2, 2, 1, pgSingle).toString(), "ÁGUA MINERAL");
}

// The texts follow the language; the match mode searches the same whatever its caption.
TEST_F(PesquisaGlobal2Widgets, SpeaksTheChosenLanguage)
{
    TLangDispatcher languages;
    languages.SetActiveLanguage(TLangDispatcher::English);
    settle();
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_EQ(f.windowTitle(), "Lookup ");
        EXPECT_EQ(form->B_Pesquisa->text(), "&Search");
        EXPECT_EQ(form->B_Cancela->Caption(), "&Cancel");
        EXPECT_EQ(form->ComboBox2->currentText(), "Containing");
        type(form->Word_Search, "banana");
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        EXPECT_EQ(form->Query->SQL()[4], "WHERE UNACCENT_UPPER(\"Descrição\") LIKE '%BANANA%' ");
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    EXPECT_EQ(form->Open(kItems, 1, 2, 1, pgWordSearch).toInt(), 4);
    languages.SetActiveLanguage(TLangDispatcher::Spanish);
    settle();
    EXPECT_EQ(form->B_Pesquisa->text(), "&Buscar");
    // Ends on Portuguese, whose captions the other tests expect; the texts are read after settle
    // has processed pending events.
    languages.SetActiveLanguage(TLangDispatcher::Portuguese);
    settle();
    EXPECT_EQ(form->ComboBox2->itemText(0), "Contendo");
}

TEST_P(PesquisaGlobal2Test, RejectedStatementRaisesBeforeShowing)
{
    // Open runs the statement before showing the form, so the error reaches the caller as an
    // exception and no script is queued here.
    EXPECT_THROW(form->Open("select nada from TABELA_QUE_NAO_EXISTE", 1, 1, 1, pgWordSearch),
                 EDatabaseError);
    EXPECT_TRUE(dialogs.Forms().isEmpty());
}

} // namespace

namespace {
INSTANTIATE_ON_EACH_ENGINE(PesquisaGlobal2Test);
} // namespace
