// The data-aware controls on a real dataset of the embedded database: what they show, how the
// person's input reaches the record, and input they must refuse.
#include "../support/ErpTestDatabase.h"
#include "UiTestSupport.h"

#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLangDispatcher.h"

#include <cmath>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class DataControlsTest : public UiTest
{
protected:
    void SetUp() override
    {
        db = erp.Connect();
        query.CachedUpdates = true; // edits stay in memory
        query.SQL().SetText(QStringLiteral(
            "SELECT CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, ALIQ_PIS_CUMULATIVO, "
            "TRIBUTADO_ALIQUOTA_ZERO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
            "WHERE CODIGO_SITUACAO_PIS_COFINS IN ('01', '50') ORDER BY 1"));
        query.Open();
        source.SetDataSet(&query);
        form = new TForm;
        form->setLayout(new QVBoxLayout);
        RecordExceptions();
    }
    void TearDown() override { delete form; }

    template <class Control> Control* Add(const char* field)
    {
        auto* control = new Control(form);
        control->SetDataSource(&source);
        control->SetDataField(QString::fromLatin1(field));
        form->layout()->addWidget(control);
        return control;
    }
    void Show()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    TField& Field(const char* name) { return query.FieldByName(QString::fromLatin1(name)); }

    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TQuery query;
    TDataSource source;
    TForm* form = nullptr;
};

TEST_F(DataControlsTest, AnEditShowsItsFieldAndWritesWhatWasTypedOnLeaving)
{
    auto* codigo = Add<TDBEdit>("CODIGO_SITUACAO_PIS_COFINS");
    auto* aliquota = Add<TDBEdit>("ALIQ_PIS_CUMULATIVO");
    Field("ALIQ_PIS_CUMULATIVO").DisplayFormat = QStringLiteral("#,##0.0000");
    Show();
    EXPECT_EQ(codigo->text(), QStringLiteral("01"));
    query.Next();
    EXPECT_EQ(codigo->text(), QStringLiteral("50"));

    int exits = 0;
    aliquota->OnExit = [&](QObject* sender) {
        EXPECT_EQ(sender, aliquota);
        EXPECT_DOUBLE_EQ(Field("ALIQ_PIS_CUMULATIVO").AsFloat(), 2.5); // written before
        ++exits;
    };
    aliquota->setFocus();
    aliquota->selectAll();
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);
    QTest::keyClicks(aliquota, QStringLiteral("2.5"));
    EXPECT_EQ(query.State(), TDataSetState::dsEdit); // typing started the edit
    EXPECT_TRUE(Field("ALIQ_PIS_CUMULATIVO").AsFloat() != 2.5);
    QTest::keyClick(aliquota, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(aliquota->text(), QStringLiteral("2,5000")); // shown formatted once left

    // Pending text reaches the record when the dataset posts.
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, QStringLiteral("99"));
    query.Post();
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString(),
              QStringLiteral("99"));
    EXPECT_TRUE(caught.isEmpty());
}

TEST_F(DataControlsTest, AnEditRefusesWhatItCannotWrite)
{
    auto* aliquota = Add<TDBEdit>("ALIQ_PIS_CUMULATIVO");
    auto* descricao = Add<TDBEdit>("DESCRICAO");
    auto* outro = Add<TDBEdit>("OPERACAO");
    Show();

    // Text that is no number: one message, the text and the focus stay, the field keeps its value.
    aliquota->setFocus();
    aliquota->selectAll();
    QTest::keyClicks(aliquota, QStringLiteral("1,2,x"));
    QTest::keyClick(aliquota, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(caught.size(), 1);
    EXPECT_EQ(aliquota->text(), QStringLiteral("1,2,x"));
    EXPECT_EQ(form->focusWidget(), aliquota);
    EXPECT_TRUE(Field("ALIQ_PIS_CUMULATIVO").IsNull());
    EXPECT_THROW(query.Post(), std::exception); // nor does a post take it
    query.Cancel();

    // Read-only: keys do nothing and the dataset stays browsing.
    descricao->SetReadOnly(true);
    const QString before = descricao->text();
    descricao->setFocus();
    QTest::keyClicks(descricao, QStringLiteral("zz"));
    EXPECT_EQ(descricao->text(), before);
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);

    // A closed dataset: empty and refusing.
    query.Close();
    EXPECT_TRUE(outro->text().isEmpty());
    outro->setFocus();
    QTest::keyClicks(outro, QStringLiteral("E"));
    EXPECT_TRUE(outro->text().isEmpty());
}

// Numbers are typed and edited in the Brazilian format: comma decimals, dot thousands, no
// exponent; a plain decimal point is still read.
TEST_F(DataControlsTest, ANumberIsTypedAndEditedInTheNumberFormat)
{
    auto* aliquota = Add<TDBEdit>("ALIQ_PIS_CUMULATIVO");
    auto* outro = Add<TDBEdit>("DESCRICAO");
    Field("ALIQ_PIS_CUMULATIVO").DisplayFormat = QStringLiteral("#,##0.0000");
    Show();
    struct Case
    {
        const char* typed;
        double stored;
        const char* editing; // shown while the field has the focus again
        const char* shown;   // shown once left (null: not checked)
    };
    const Case cases[] = {
        {"1,65", 1.65, "1,65", "1,6500"},
        {"1.234,5", 1234.5, "1234,5", "1.234,5000"},
        {"2.5", 2.5, "2,5", "2,5000"},
        {" -0,25 ", -0.25, "-0,25", "-0,2500"},
        {"12.345,678", 12345.678, "12345,678", "12.345,6780"},
        {"123456789012345678", 123456789012345678.0, "123456789012345680", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        aliquota->setFocus();
        aliquota->selectAll();
        QTest::keyClicks(aliquota, QString::fromUtf8(c.typed));
        QTest::keyClick(aliquota, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(Field("ALIQ_PIS_CUMULATIVO").AsFloat(), c.stored);
        if (c.shown)
            EXPECT_EQ(aliquota->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(aliquota->text().contains(QLatin1Char('e')));
        aliquota->setFocus();
        EXPECT_EQ(aliquota->text(), QString::fromUtf8(c.editing));
        outro->setFocus();
    }
    EXPECT_TRUE(caught.isEmpty()) << caught.join('\n').toStdString();
}

// Text that is no number is refused with the field's name as the person sees it, in the
// session's language; "nan" and "inf" are no numbers and never reach the record as empty.
TEST_F(DataControlsTest, ARefusedNumberIsNamedByItsCaptionInTheSessionsLanguage)
{
    auto* aliquota = Add<TDBEdit>("ALIQ_PIS_CUMULATIVO");
    aliquota->setAccessibleName(QStringLiteral("Alíquota PIS cumulativo"));
    auto* outro = Add<TDBEdit>("DESCRICAO");
    Show();
    query.Edit();
    Field("ALIQ_PIS_CUMULATIVO").SetAsFloat(1.65);
    TLangDispatcher languages;
    struct Case
    {
        int language;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {TLangDispatcher::Portuguese, "abc",
         "'abc' não é um valor válido para o campo 'Alíquota PIS cumulativo'"},
        {TLangDispatcher::Portuguese, "nan",
         "'nan' não é um valor válido para o campo 'Alíquota PIS cumulativo'"},
        {TLangDispatcher::Portuguese, "inf", nullptr},
        {TLangDispatcher::Portuguese, "-Infinity", nullptr},
        {TLangDispatcher::Portuguese, "1e3", nullptr},
        {TLangDispatcher::Portuguese, "1,2,3", nullptr},
        {TLangDispatcher::Spanish, "abc",
         "'abc' no es un valor válido para el campo 'Alíquota PIS cumulativo'"},
        {TLangDispatcher::English, "abc",
         "'abc' is not a valid value for the field 'Alíquota PIS cumulativo'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        languages.SetActiveLanguage(c.language);
        caught.clear();
        aliquota->setFocus();
        aliquota->selectAll();
        QTest::keyClicks(aliquota, QString::fromUtf8(c.typed));
        QTest::keyClick(aliquota, Qt::Key_Tab);
        QTest::qWait(20);
        ASSERT_EQ(caught.size(), 1);
        if (c.message)
            EXPECT_EQ(caught.first(), QString::fromUtf8(c.message));
        EXPECT_EQ(aliquota->text(), QString::fromUtf8(c.typed)); // the text stays to be corrected
        EXPECT_DOUBLE_EQ(Field("ALIQ_PIS_CUMULATIVO").AsFloat(), 1.65);
        EXPECT_THROW(query.Post(), std::exception);
        EXPECT_FALSE(Field("ALIQ_PIS_CUMULATIVO").IsNull());
        aliquota->Reset();
        outro->setFocus();
    }
    // Nor does a program write them.
    EXPECT_THROW(Field("ALIQ_PIS_CUMULATIVO").SetAsString(QStringLiteral("nan")), EVariantError);
    EXPECT_THROW(Field("ALIQ_PIS_CUMULATIVO").SetAsFloat(std::nan("")), EVariantError);
    EXPECT_DOUBLE_EQ(Field("ALIQ_PIS_CUMULATIVO").AsFloat(), 1.65);
    languages.SetActiveLanguage(TLangDispatcher::Portuguese);
}

TEST_F(DataControlsTest, CheckBoxRadioGroupAndComboWriteAtOnce)
{
    auto* zero = Add<TDBCheckBox>("TRIBUTADO_ALIQUOTA_ZERO");
    zero->SetCaption(QStringLiteral("&Tributado com Alíquota Zero"));
    auto* operacao = Add<TDBRadioGroup>("OPERACAO");
    operacao->SetItems(
        {QStringLiteral("Entradas"), QStringLiteral("Saídas"), QStringLiteral("Outras")});
    operacao->SetValues({QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")});
    auto* combo = Add<TDBComboBox>("OPERACAO");
    combo->SetItems({QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")});
    auto* texto = Add<TDBText>("DESCRICAO");
    Show();
    QSignalSpy changed(operacao, &TDBRadioGroup::Changed);

    EXPECT_EQ(zero->accessibleName(), QStringLiteral("Tributado com Alíquota Zero"));
    EXPECT_EQ(operacao->ItemIndex(), 1); // "01" is of exits
    EXPECT_EQ(combo->currentText(), QStringLiteral("S"));
    EXPECT_FALSE(texto->text().isEmpty());
    query.Next();
    EXPECT_EQ(operacao->ItemIndex(), 0);
    EXPECT_EQ(changed.count(), 1); // the shown value changed with the record

    // Null shows unticked and no item.
    query.Edit();
    Field("TRIBUTADO_ALIQUOTA_ZERO").Clear();
    Field("OPERACAO").Clear();
    EXPECT_FALSE(zero->isChecked());
    EXPECT_EQ(operacao->ItemIndex(), -1);
    query.Cancel();

    QTest::mouseClick(zero, Qt::LeftButton, {}, QPoint(6, zero->height() / 2));
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Field("TRIBUTADO_ALIQUOTA_ZERO").AsInteger(), zero->isChecked() ? 1 : 0);
    const int ticked = zero->isChecked();
    QTest::mouseClick(zero, Qt::LeftButton, {}, QPoint(6, zero->height() / 2));
    EXPECT_EQ(Field("TRIBUTADO_ALIQUOTA_ZERO").AsInteger(), 1 - ticked);
    zero->SetChecked(true);
    EXPECT_EQ(Field("TRIBUTADO_ALIQUOTA_ZERO").Value(), QVariant(1));

    QAbstractButton* outras = operacao->Button(2);
    QTest::mouseClick(outras, Qt::LeftButton, {}, QPoint(6, outras->height() / 2));
    EXPECT_EQ(Field("OPERACAO").AsString(), QStringLiteral("O"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("O"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(Field("OPERACAO").AsString(), QStringLiteral("S"));
    EXPECT_EQ(operacao->ItemIndex(), 1);

    // Read-only controls leave the record alone.
    query.Cancel();
    operacao->SetReadOnly(true);
    zero->SetReadOnly(true);
    QTest::mouseClick(operacao->Button(1), Qt::LeftButton, {},
                      QPoint(6, operacao->Button(1)->height() / 2));
    QTest::mouseClick(zero, Qt::LeftButton, {}, QPoint(6, zero->height() / 2));
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(operacao->ItemIndex(), 0);
    EXPECT_TRUE(caught.isEmpty());
}

// A radio group is worked by keyboard as a person expects of radio buttons, and a screen reader
// sees radio buttons with their state, also while the group is disabled.
TEST_F(DataControlsTest, ARadioGroupIsWorkedByKeysAndReadAsRadioButtons)
{
    auto* before = Add<TDBEdit>("DESCRICAO");
    auto* operacao = Add<TDBRadioGroup>("OPERACAO");
    operacao->SetCaption(QStringLiteral("&Operação"));
    operacao->SetColumns(3);
    operacao->SetItems(
        {QStringLiteral("Entradas"), QStringLiteral("Saídas"), QStringLiteral("Outras")});
    operacao->SetValues({QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")});
    auto* after = Add<TDBCheckBox>("TRIBUTADO_ALIQUOTA_ZERO");
    Show();
    ASSERT_EQ(operacao->ItemIndex(), 1); // "01" is of exits

    // Tab enters at the checked item, the arrows move and choose (wrapping), Tab leaves.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), operacao->Button(1));
    const struct
    {
        Qt::Key key;
        int index;
        const char* value;
    } steps[] = {
        {Qt::Key_Right, 2, "O"}, {Qt::Key_Right, 0, "E"}, {Qt::Key_Left, 2, "O"},
        {Qt::Key_Up, 1, "S"},    {Qt::Key_Down, 2, "O"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), operacao->Button(step.index)) << step.value;
        EXPECT_EQ(operacao->ItemIndex(), step.index) << step.value;
        EXPECT_EQ(Field("OPERACAO").AsString(), QString::fromLatin1(step.value));
    }
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), operacao->Button(2)); // back at the checked item

    // Space chooses the focused item.
    operacao->Button(0)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(operacao->Button(0), Qt::Key_Space);
    EXPECT_EQ(Field("OPERACAO").AsString(), QStringLiteral("E"));

    // Read as radio buttons under their captions, the chosen one checked; a disabled group
    // still lists its items.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        operacao->setEnabled(enabled);
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(operacao);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Operação"));
        QStringList items;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* item = group->child(i);
            if (item->role() != QAccessible::RadioButton)
                continue;
            items << item->text(QAccessible::Name);
            EXPECT_EQ(item->state().checked, i == 0) << i;
            EXPECT_EQ(item->state().disabled, !enabled) << i;
        }
        EXPECT_EQ(items, (QStringList{QStringLiteral("Entradas"), QStringLiteral("Saídas"),
                                      QStringLiteral("Outras")}));
    }

    // A value of no item checks none, and Tab then enters at the first item.
    operacao->setEnabled(true);
    Field("OPERACAO").SetAsString(QStringLiteral("X"));
    EXPECT_EQ(operacao->ItemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(operacao->Button(i)->isChecked()) << i;
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), operacao->Button(0));

    // Read-only: the arrows move the focus and leave the record alone.
    query.Cancel();
    operacao->SetReadOnly(true);
    operacao->Button(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(operacao->Button(1), Qt::Key_Right);
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Field("OPERACAO").AsString(), QStringLiteral("S"));
    EXPECT_EQ(operacao->ItemIndex(), 1);
    EXPECT_TRUE(caught.isEmpty());
}

// A data text gives a screen reader the whole text it shows, also when the label elides it.
TEST_F(DataControlsTest, ADataTextIsReadWholeAndElidedWhenNarrow)
{
    auto* texto = Add<TDBText>("DESCRICAO");
    texto->setAccessibleName(QStringLiteral("Descrição"));
    Show();
    const QString shortText = query.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    ASSERT_FALSE(shortText.isEmpty());

    const QString longText = QStringLiteral("Operação tributável com alíquota diferenciada, ") +
                             QStringLiteral("longa o bastante para não caber na tela estreita");
    query.Edit();
    Field("DESCRICAO").SetAsString(longText);
    texto->setFixedWidth(120);
    QApplication::processEvents();

    EXPECT_EQ(texto->Text(), longText);
    EXPECT_TRUE(texto->text().endsWith(QChar(0x2026))) << texto->text().toStdString();
    EXPECT_LE(texto->fontMetrics().horizontalAdvance(texto->text()), 120);
    EXPECT_EQ(texto->toolTip(), longText);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(texto);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Descrição"));
    EXPECT_EQ(accessible->text(QAccessible::Value), longText);
    EXPECT_EQ(accessible->text(QAccessible::Description), longText);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), longText.size());
    EXPECT_EQ(text->text(0, text->characterCount()), longText);

    // Wide enough: shown whole, no tooltip; an empty field reads empty.
    texto->setFixedWidth(2000);
    QApplication::processEvents();
    EXPECT_EQ(texto->text(), longText);
    EXPECT_TRUE(texto->toolTip().isEmpty());
    Field("DESCRICAO").Clear();
    EXPECT_TRUE(texto->text().isEmpty());
    EXPECT_TRUE(accessible->text(QAccessible::Value).isEmpty());
    EXPECT_EQ(text->characterCount(), 0);
    query.Cancel();
    EXPECT_EQ(accessible->text(QAccessible::Value), shortText);
}
