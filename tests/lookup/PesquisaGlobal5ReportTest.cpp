// The report lookup driven as a person drives it: active boxes, ticks, marking buttons, keys.
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Drives TF_PesquisaGlobal5Report: a test fills parametrosPesquisa, hands a script to
// dialogs.OnModal and calls Open, which returns a list of values, or nothing when the lookup is
// cancelled or refused. Open puts the arguments back to their defaults, so they are set again
// before a second lookup on the same form. Column 0 of the view is the tick column even when the
// statement has no SEL, so CODIGO is read from column 1. The helpers let pending events run first,
// as rows and cell positions are read from the live view.
class PesquisaGlobal5ReportFixture : public LookupFixture
{
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        form = app.CreateForm<TF_PesquisaGlobal5Report>();
        view = form->cxGrid1DBTableView1;
    }

    QStringList cells(int column)
    {
        settle();
        QStringList result;
        for (int row = 0; row < view->Model()->rowCount(); ++row)
            result.append(view->Model()->CellText(row, column));
        return result;
    }

    void tick(int row)
    {
        settle();
        clickCell(view, row, 0);
    }

    TF_PesquisaGlobal5Report* form = nullptr;
    TcxGridDBTableView* view = nullptr;
};

using PesquisaGlobal5ReportTest = OnEachEngine<PesquisaGlobal5ReportFixture>;
using PesquisaGlobal5ReportWidgets = PesquisaGlobal5ReportFixture; // widgets only: run once

// SEL is the column that holds the ticks. The range keeps codes 1 and 2, which are active, and 3,
// which is not, so the third row appears once chkInativos is on.
const QString kMulti = QStringLiteral(
    "select 0 SEL, CODIGO, DESCRICAO, ATIVO from LOOKUP_ITEM where CODIGO <= 3 order by CODIGO");

TEST_P(PesquisaGlobal5ReportTest, ActiveBoxesFilterAndInactiveRowsAreRed)
{
    form->parametrosPesquisa.Sql =
        "select CODIGO, DESCRICAO, ATIVO from LOOKUP_ITEM order by CODIGO";
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_TRUE(form->pnlAtivo->isVisible());
        EXPECT_FALSE(form->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(form->ComboBox1->count(), 2) << "the active column is not searchable";
        EXPECT_EQ(form->ComboBox1->currentText(), "DESCRICAO");
        EXPECT_EQ(form->ComboBox2->currentText(), "Contendo");
        // The form starts with active rows alone: codes 1, 2 and 4. Ticking chkInativos as well
        // brings 3 and 5, and then clearing chkAtivos leaves just those two.
        EXPECT_EQ(cells(1), (QStringList{"1", "2", "4"}));
        EXPECT_EQ(form->Query->SQL().Lines().constLast(), " AND \"ATIVO\" = 1 ");
        QTest::mouseClick(form->chkInativos, Qt::LeftButton);
        EXPECT_EQ(cells(1), (QStringList{"1", "2", "3", "4", "5"}));
        // Row 2 is code 3, inactive, so red; row 1 is code 2, active, so black. With true as the
        // second argument the inactive row is white instead.
        EXPECT_EQ(form->CellTextColor(2, false), QColor(Qt::red));
        EXPECT_EQ(form->CellTextColor(1, false), QColor(Qt::black));
        EXPECT_EQ(form->CellTextColor(2, true), QColor(Qt::white));
        snapshot(&f, QStringLiteral("F_PesquisaGlobal5Report"));
        QTest::mouseClick(form->chkAtivos, Qt::LeftButton);
        EXPECT_EQ(form->Query->SQL().Lines().constLast(), " AND \"ATIVO\" = 0 ");
        EXPECT_EQ(cells(1), (QStringList{"3", "5"}));
        // This would leave both boxes off: the form answers with a message and keeps the list, so
        // the row clicked next is still code 5.
        QTest::mouseClick(form->chkInativos, Qt::LeftButton);
        EXPECT_EQ(cells(1), (QStringList{"3", "5"})) << "the list stays as it was";
        settle();
        clickCell(view, 1, 2);
        QTest::keyClick(view, Qt::Key_Return);
        return mrNone;
    });
    const auto list = form->Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Lines(), QStringList{"5"});
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(dialogs.LastMessage().text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    EXPECT_EQ(dialogs.LastMessage().type, mtInformation);
    EXPECT_TRUE(form->parametrosPesquisa.Sql.isEmpty()) << "back at the defaults";
}

TEST_P(PesquisaGlobal5ReportTest, TickedRowsComeBackInDatasetOrder)
{
    form->parametrosPesquisa.Sql = kMulti;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    form->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::mouseClick(form->chkInativos, Qt::LeftButton);
        EXPECT_TRUE(form->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(view->isColumnHidden(0));
        EXPECT_EQ(form->ComboBox1->count(), 2) << "neither SEL nor the active column";
        tick(2);
        tick(0);
        EXPECT_EQ(cells(0), (QStringList{"1", "0", "1"}));
        snapshot(&f, QStringLiteral("F_PesquisaGlobal5Report-multi"));
        QTest::mouseClick(form->B_OK, Qt::LeftButton);
        return mrNone;
    });
    auto list = form->Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Lines(), (QStringList{"1", "3"}));

    // The first Open has reset the arguments. This time nothing is ticked and Enter in the grid
    // stands for OK, whose result must stay distinct from the null a cancel returns.
    form->parametrosPesquisa.Sql = kMulti;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::mouseClick(form->chkInativos, Qt::LeftButton);
        QTest::keyClick(view, Qt::Key_Return);
        return mrNone;
    });
    list = form->Open();
    ASSERT_TRUE(list) << "OK with nothing ticked is an empty list, not none";
    EXPECT_TRUE(list->Lines().isEmpty());
}

TEST_P(PesquisaGlobal5ReportTest, MarkingButtonsAndANewSearchResetTheTicks)
{
    form->parametrosPesquisa.Sql = kMulti;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::mouseClick(form->chkInativos, Qt::LeftButton);
        tick(1);
        settle();
        // A click outside column 0 moves the current row without changing its tick. With row 1
        // ticked, inverting turns 0, 1, 0 into 1, 0, 1, and RecNo, which counts from 1, must still
        // be 3.
        clickCell(view, 2, 2);
        QTest::mouseClick(form->b_InverterSelecao, Qt::LeftButton);
        EXPECT_EQ(cells(0), (QStringList{"1", "0", "1"}));
        EXPECT_EQ(form->Query->RecNo(), 3) << "back on the row it was on";
        QTest::mouseClick(form->b_DesmarcarTodos, Qt::LeftButton);
        EXPECT_EQ(cells(0), (QStringList{"0", "0", "0"}));
        QTest::mouseClick(form->b_SelecionarTodos, Qt::LeftButton);
        EXPECT_EQ(cells(0), (QStringList{"1", "1", "1"}));
        // F3 searches again, and the statement selects 0 as SEL, so the fresh rows come without
        // ticks.
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        EXPECT_EQ(cells(0), (QStringList{"0", "0", "0"}));
        settle();
        clickCell(view, 1, 2);
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_EQ(cells(0), (QStringList{"0", "1", "0"}));
        return int(mrCancel);
    });
    EXPECT_FALSE(form->Open());
}

TEST_P(PesquisaGlobal5ReportTest, OneRowIsAcceptedWithoutAChoice)
{
    form->parametrosPesquisa.Sql =
        "select 0 SEL, CODIGO, DESCRICAO from LOOKUP_ITEM where CODIGO = 4";
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Starts as true so that the test fails if the script never runs. The script presses nothing:
    // the form takes the single row and hides by itself.
    bool shownAfterwards = true;
    dialogs.OnModal([&](TForm& f) {
        settle();
        shownAfterwards = f.isVisible();
        return mrNone;
    });
    const auto list = form->Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Lines(), QStringList{"4"}) << "never ticked, still returned";
    EXPECT_FALSE(shownAfterwards);
}

TEST_P(PesquisaGlobal5ReportTest, CancelResetsTheArgumentsSoTheNextOpenFails)
{
    form->parametrosPesquisa.Sql = kItems;
    // Differs from the default of 2, so the check after the cancel shows a reset and not an
    // untouched value.
    form->parametrosPesquisa.DefaultField = 1;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::keyClick(form->Word_Search, Qt::Key_Escape);
        return mrNone;
    });
    EXPECT_FALSE(form->Open());
    EXPECT_TRUE(form->parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(form->parametrosPesquisa.DefaultField.toInt(), 2);
    // Sql is still empty from the reset, so Open gives up before showing the form and the count of
    // shown forms stays 1.
    EXPECT_FALSE(form->Open()) << "empty statement";
    EXPECT_EQ(dialogs.Forms().size(), 1) << "not shown the second time";
}

TEST_P(PesquisaGlobal5ReportTest, TooManyColumnsOrANullValueEndTheLookup)
{
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(QStringLiteral("CODIGO C%1").arg(i));
    form->parametrosPesquisa.Sql = "select " + twelve.join(", ") + " from LOOKUP_ITEM";
    EXPECT_FALSE(form->Open());
    EXPECT_TRUE(dialogs.Forms().isEmpty());

    // The second ticked row has no description: the list holds the first one only.
    execRaw("UPDATE LOOKUP_ITEM SET DESCRICAO = NULL WHERE CODIGO = 3");
    form->parametrosPesquisa.Sql = kMulti;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Picks DESCRICAO, although SEL stands before it in the statement. Codes 1, 2 and 3 are all
    // ticked; code 3 has no description, and Open still returns the two before it.
    form->parametrosPesquisa.ResultField = 2;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::mouseClick(form->chkInativos, Qt::LeftButton);
        QTest::mouseClick(form->b_SelecionarTodos, Qt::LeftButton);
        QTest::mouseClick(form->B_OK, Qt::LeftButton);
        return mrNone;
    });
    const auto list = form->Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Lines(), (QStringList{"AÇÃO SOCIAL", "ÁGUA MINERAL"}));
    EXPECT_FALSE(form->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_P(PesquisaGlobal5ReportTest, SevenColumnsAfterThreeAreAllShown)
{
    // Counts the visible columns. The form is used twice, with three columns and then seven, so
    // one left hidden from the first run would lower the second count.
    auto shownColumns = [&] {
        int shown = 0;
        for (int column = 0; column < view->Model()->columnCount(); ++column)
            shown += view->isColumnHidden(column) ? 0 : 1;
        return shown;
    };
    int first = 0, second = 0;
    form->parametrosPesquisa.Sql = "select CODIGO, DESCRICAO, CODIGO C3 from LOOKUP_ITEM";
    dialogs.OnModal([&](TForm&) {
        first = shownColumns();
        return int(mrCancel);
    });
    form->Open();
    form->parametrosPesquisa.Sql = "select CODIGO C1, CODIGO C2, CODIGO C3, CODIGO C4, "
                                   "CODIGO C5, CODIGO C6, DESCRICAO from LOOKUP_ITEM";
    dialogs.OnModal([&](TForm&) {
        second = shownColumns();
        return int(mrCancel);
    });
    form->Open();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 7);
}

} // namespace

#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>

namespace {

// Every control a person can reach has the name a person sees.
TEST_F(PesquisaGlobal5ReportWidgets, EveryReachableControlHasAnAccessibleName)
{
    form->parametrosPesquisa.Sql = kMulti;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    QList<TForm*> forms{app.CreateForm<TF_PesquisaGlobal>(), app.CreateForm<TF_PesquisaGlobal2>(),
                        app.CreateForm<TF_PesquisaGlobal5>()};
    dialogs.OnModal([&](TForm& shown) {
        // The other forms are shown without being modal, because isVisible is false for the
        // controls of a hidden form and the loop would pass them by.
        for (TForm* other : forms)
            other->show();
        settle();
        forms.append(&shown);
        int reachable = 0;
        for (TForm* f : forms) {
            for (QWidget* control : f->findChildren<QWidget*>()) {
                // Buttons count even without keyboard focus, as the mouse still reaches them.
                // Children of a scroll area are left out: its viewport is part of the view, not a
                // control of its own.
                const bool clickable = qobject_cast<QAbstractButton*>(control) != nullptr;
                if ((control->focusPolicy() == Qt::NoFocus && !clickable) ||
                    !control->isVisible() || control->isWindow() ||
                    qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
                    continue;
                ++reachable;
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << f->objectName().toStdString() << ": " << control->objectName().toStdString()
                    << " (" << control->metaObject()->className() << ")";
            }
        }
        // Guards against a filter that skips nearly everything, in which case hardly a name would
        // have been checked.
        EXPECT_GT(reachable, 30);
        return int(mrCancel);
    });
    form->Open();
}

} // namespace

namespace {
INSTANTIATE_ON_EACH_ENGINE(PesquisaGlobal5ReportTest);
} // namespace
