// The parameter lookup driven as a person drives it: match modes, the word, title clicks.
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal.h"
#include "platform/core/Exception.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drives the lookup whose caller supplies a whole statement with a :WordSearch parameter, and
// checks the parameter's value, the rows and the rewritten ordering. A test sets the statement,
// WordSearch and ResultField, queues a handler with dialogs.OnModal and then calls Open, which
// runs the dialog while the handler works it. After that the picked row is read from Open's value
// and from GetResults. Refused sorts are expected in dialogs.Messages, other errors in caught.
class PesquisaGlobalFixture : public LookupFixture
{
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        form = app.CreateForm<TF_PesquisaGlobal>();
    }

    // Replaces the whole statement with a single line, to be done before Open. Clearing first
    // matters, since Add would otherwise append to what the query already holds.
    void setStatement(const QString& sql)
    {
        form->Query->SQL().Clear();
        form->Query->SQL().Add(sql);
    }

    void clickTitle(int column)
    {
        QHeaderView* header = form->DBGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    QList<int> codes()
    {
        settle();
        QList<int> result;
        for (int row = 0; row < form->DBGrid1->Model()->rowCount(); ++row)
            result.append(form->DBGrid1->Model()->CellText(row, 0).toInt());
        return result;
    }

    TF_PesquisaGlobal* form = nullptr;
};

using PesquisaGlobalTest = OnEachEngine<PesquisaGlobalFixture>;

// The percent signs and the capitals are left to the dialog: the column is raised with Upper, so a
// word passed in small letters would find nothing. The alias NOME is what the grid's second title
// shows and what a sort on it must name.
const QString kFiltered = QStringLiteral(
    "select CODIGO, DESCRICAO NOME from LOOKUP_ITEM where Upper(DESCRICAO) like :WordSearch");

TEST_P(PesquisaGlobalTest, MatchModesFillTheParameterFromTheTrimmedWord)
{
    setStatement(kFiltered);
    form->WordSearch = true;
    form->ResultField = 2;
    struct Step
    {
        QRadioButton* mode;
        QString word;
        QString parameter;
        QList<int> codes;
    };
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        // An empty word still fills the parameter, with '%%', so the dialog starts with the
        // complete list.
        EXPECT_EQ(form->Query->ParamByName("WordSearch").AsString(), "%%");
        EXPECT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5}));
        // The modes differ in where the percent sign goes: RadioButton2 puts it after the word,
        // RadioButton3 before it and RadioButton1 on both sides. "  ab  " is trimmed and raised to
        // "AB%". The quote in "d'água" stays single, because the word travels as a parameter and
        // is not written into the SQL.
        const Step steps[] = {
            {form->RadioButton2, "  ab  ", "AB%", {5}},
            {form->RadioButton1, "ação", "%AÇÃO%", {1}},
            {form->RadioButton3, "água", "%ÁGUA", {}},
            {form->RadioButton1, "d'água", "%D'ÁGUA%", {3}},
        };
        for (const Step& step : steps) {
            QTest::mouseClick(step.mode, Qt::LeftButton);
            form->Word_Search->clear();
            type(form->Word_Search, step.word);
            QTest::mouseClick(form->B_Pesquisa, Qt::LeftButton);
            EXPECT_EQ(form->Query->ParamByName("WordSearch").AsString(), step.parameter);
            EXPECT_EQ(codes(), step.codes) << step.word.toStdString();
        }
        QTest::keyClick(form->Word_Search, Qt::Key_Return); // searches, then the grid has the focus
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    // ResultField counts from 1, so 2 returns NOME. The last step left code 3 as the one row, and
    // GetResults(1) gives that code from the same row.
    EXPECT_EQ(form->Open().toString(), "D'ÁGUA FRESCA");
    EXPECT_EQ(form->GetResults(1).toInt(), 3);
    EXPECT_FALSE(form->Query->Active());
}

// The first click on a title sorts upwards, a second one on the same title downwards, and a click
// on another title starts upwards again. The word "A" stays in force throughout, so codes 1 and 5
// remain in each list.
TEST_P(PesquisaGlobalTest, TitleClicksToggleTheDirectionAndKeepTheFilter)
{
    setStatement(kFiltered);
    form->WordSearch = true;
    QStringList statements;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        type(form->Word_Search, QStringLiteral("A"));
        QTest::mouseClick(form->B_Pesquisa, Qt::LeftButton);
        clickTitle(1);
        statements.append(form->Query->SQL().Text());
        EXPECT_EQ(codes(), (QList<int>{1, 5})) << "AÇÃO before abacaxi";
        clickTitle(1);
        statements.append(form->Query->SQL().Text());
        EXPECT_EQ(codes(), (QList<int>{5, 1}));
        clickTitle(0);
        statements.append(form->Query->SQL().Text());
        EXPECT_EQ(codes(), (QList<int>{1, 5}));
        return int(mrCancel);
    });
    form->Open();
    // The direction is also written as a comment after the ordering. Each statement has one order
    // by, so a new sort replaces the one before.
    const QString head =
        "select CODIGO, DESCRICAO NOME from LOOKUP_ITEM  where Upper(DESCRICAO) like :WordSearch";
    EXPECT_EQ(statements, (QStringList{head + " order by \"NOME\" ASC /* ORDER ASC */\n",
                                       head + " order by \"NOME\" DESC /* ORDER DESC */\n",
                                       head + " order by \"CODIGO\" ASC /* ORDER ASC */\n"}));
    EXPECT_TRUE(caught.isEmpty()) << caught.join('\n').toStdString();
}

TEST_P(PesquisaGlobalTest, RefusedSortShowsTheMessageAndPutsTheStatementBack)
{
    // The dataset names the second CODIGO column CODIGO_1, a name the database does not know.
    const QString sql = "select CODIGO, CODIGO from LOOKUP_ITEM where CODIGO < 3";
    setStatement(sql);
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        // Sorts by CODIGO_1, which the database refuses. The statement must be back as it was and
        // its rows 1 and 2 listed again, with one message for the user and nothing in caught.
        clickTitle(1);
        EXPECT_EQ(form->Query->SQL().Lines(), QStringList{sql});
        EXPECT_EQ(codes(), (QList<int>{1, 2}));
        return int(mrCancel);
    });
    form->Open();
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(dialogs.LastMessage().text, "Erro no filtro!");
    EXPECT_EQ(dialogs.LastMessage().type, mtError);
    EXPECT_TRUE(caught.isEmpty()) << "the refusal ends silently";
}

TEST_P(PesquisaGlobalTest, PlainListLeavesTheParameterAloneAndCancelKeepsTheLastRow)
{
    setStatement("select CODIGO, DESCRICAO from LOOKUP_ITEM order by CODIGO");
    form->WordSearch = false;
    form->ResultField = 1;
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        EXPECT_FALSE(form->Panel1->isVisible());
        EXPECT_FALSE(form->Pesquisar1->isEnabled());
        settle();
        // Rows count from 0, so row 3 holds code 4, "BANANA".
        clickCell(form->DBGrid1, 3, 1);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        return mrNone;
    });
    EXPECT_EQ(form->Open().toInt(), 4);
    dialogs.OnModal([&](TForm& f) {
        activate(&f);
        QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
        return mrNone;
    });
    EXPECT_TRUE(variant::IsNull(form->Open()));
    // The cancelled Open returned null but did not clear the row picked the time before. The
    // statement has two columns, so asking for a third raises an exception.
    EXPECT_EQ(form->GetResults(2).toString(), "BANANA");
    EXPECT_THROW(form->GetResults(3), Exception);
    EXPECT_TRUE(caught.isEmpty()) << caught.join('\n').toStdString();
}

// The dialog wants to fill a parameter that the statement does not have. The error goes to caught
// and names the parameter, while Open itself returns normally.
TEST_P(PesquisaGlobalTest, WordSearchWithoutTheParameterReachesTheErrorRoute)
{
    setStatement("select CODIGO from LOOKUP_ITEM");
    form->WordSearch = true;
    dialogs.OnModal([&](TForm&) { return int(mrCancel); });
    form->Open();
    ASSERT_EQ(caught.size(), 1);
    EXPECT_TRUE(caught[0].contains("WordSearch")) << caught[0].toStdString();
}

} // namespace

namespace {
INSTANTIATE_ON_EACH_ENGINE(PesquisaGlobalTest);
} // namespace
