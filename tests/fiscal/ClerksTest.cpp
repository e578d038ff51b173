// Clerks side by side: another clerk's session runs in a process of its own, between this
// clerk's reading of the list and its save.
#include "FiscalTestSupport.h"

#include <QProcess>

namespace {

// Looked for within the error text, not compared with the whole of it, so whatever surrounds it
// may vary.
const QString kUpdateFailed =
    QStringLiteral("Update failed: another user changed or deleted the record");
const QString kDuplicate =
    QStringLiteral("Essa Situação Tributária Pis/Cofins já está cadastrada. Por favor verifique!");
// The description of situation 50 as seeded. The case that renames the code expects to find it
// unchanged under 59.
const QString kDescricao50 = QStringLiteral(
    "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado "
    "Interno");

// Shows the list before the test body starts, so whatever `OtherClerk` commits afterwards is newer
// than the rows this session has already read.
class Clerks : public FiscalTest
{
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // A skip raised in the base `SetUp` returns from that function only, so this override has
        // to check for it before it touches the list.
        if (IsSkipped())
            return;
        ShowList();
    }

    // Another clerk commits `statements` (Oracle SQL) from a process of its own.
    void OtherClerk(const QStringList& statements) const
    {
        // The program receives the database path and then one argument per statement. It counts as
        // successful only if it ends within 20 seconds with exit code 0 and prints "done", so a
        // statement that failed to commit is not mistaken for a lost race.
        QProcess other;
        other.start(QStringLiteral(OTHER_CLERK), QStringList{erp->path} + statements);
        ASSERT_TRUE(other.waitForFinished(20000));
        EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        EXPECT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("done"));
    }
};

// What the other clerk did to situation 50 after this clerk opened it, and how to see it.
struct OtherChange
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores. The value "code" is also compared in the test body.
    const char* name;
    QStringList statements;
    const char* column; // the column the other clerk changed, as it must stay stored
    QVariant stored;    // its stored value afterwards (an invalid one: no row 50)
};

using ClerksTest = RunOnEngines<Clerks>;
using LostUpdateTest = RunOnEngines<Clerks, std::tuple<Engine, OtherChange>>;

TEST_P(LostUpdateTest, TheSecondSaveFailsAndKeepsWhatTheClerkTyped)
{
    const OtherChange change = std::get<1>(GetParam());
    GoTo(QStringLiteral("50"));
    // Registered now and run when the click on `B_Altera` further down opens the detail screen.
    // The other clerk's commit therefore falls between the opening of the record and its save.
    dialogs.OnModal([&](TForm& form) {
        Activate(&form);
        TF_SituacaoTributariaPisCofinsDetalhe& d = Detalhe();
        OtherClerk(change.statements);
        Type(d.DBEdit2, QStringLiteral("Minha descrição"));
        Click(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        // After the refused save the record is still being edited and both the box and the field
        // hold the typed text, so the clerk loses nothing.
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
        EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("Minha descrição"));
        EXPECT_EQ(MainTable().FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                  QStringLiteral("Minha descrição"));
        // The answer has to be waiting before the click, because leaving with unsaved changes asks
        // a question while the click is still running.
        dialogs.Answer(mrNo);
        Click(d.B_Sair);
        return mrNone;
    });
    ExpectErrorDialog();
    Click(lista->B_Altera);
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_TRUE(errorDialogs[0].contains(kUpdateFailed)) << errorDialogs[0].toStdString();
    // In the "code" case row 50 has become row 59, so its stored values must be looked up under
    // the new code.
    const QString code = QString::fromLatin1(change.name) == QLatin1String("code")
                             ? QStringLiteral("59")
                             : QStringLiteral("50");
    // A null column is given as the text "<null>" and an absent row as an invalid variant, so
    // "rateToNull" and "deleted" cannot be taken for each other.
    EXPECT_EQ(Stored(code, QString::fromLatin1(change.column)), change.stored);
    EXPECT_FALSE(Table().join(u'\n').contains(QStringLiteral("Minha descrição")));
}

// `%1` takes the SET clause, so the cases built on it differ only in the column they change.
const QString kUpdate50 = QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET %1 "
                                         "WHERE CODIGO_SITUACAO_PIS_COFINS = '50'");

// Two engines times six changes make twelve tests, named like "rate_" followed by the engine. The
// "deleted" case first clears the reverse code of 01, which names 50, and then deletes 50.
INSTANTIATE_TEST_SUITE_P(
    AnotherClerkChanged, LostUpdateTest,
    ::testing::Combine(
        ::testing::Values(Engine::Embedded, Engine::Server),
        ::testing::Values(
            OtherChange{"description",
                        {kUpdate50.arg(QStringLiteral("DESCRICAO = 'Do outro'"))},
                        "DESCRICAO",
                        QStringLiteral("Do outro")},
            OtherChange{"rate",
                        {kUpdate50.arg(QStringLiteral("ALIQ_PIS_CUMULATIVO = 0.7"))},
                        "ALIQ_PIS_CUMULATIVO",
                        0.7},
            OtherChange{"rateToNull",
                        {kUpdate50.arg(QStringLiteral("ALIQ_PIS_CUMULATIVO = NULL"))},
                        "ALIQ_PIS_CUMULATIVO",
                        QStringLiteral("<null>")},
            OtherChange{"kindToNull",
                        {kUpdate50.arg(QStringLiteral("CODIGO_TIPO_TRIBUTACAO = NULL"))},
                        "CODIGO_TIPO_TRIBUTACAO",
                        QStringLiteral("<null>")},
            OtherChange{"code",
                        {kUpdate50.arg(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS = '59'"))},
                        "DESCRICAO",
                        kDescricao50},
            OtherChange{
                "deleted",
                {QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET "
                                "CODIGO_SIT_PIS_COFINS_REVERSA = NULL WHERE "
                                "CODIGO_SITUACAO_PIS_COFINS = '01'"),
                 QStringLiteral("DELETE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                                "CODIGO_SITUACAO_PIS_COFINS = '50'")},
                "DESCRICAO",
                QVariant()})),
    [](const ::testing::TestParamInfo<LostUpdateTest::ParamType>& info) {
        return std::string(std::get<1>(info.param).name) + '_' +
               EngineName(std::get<0>(info.param));
    });

TEST_P(ClerksTest, ADeleteFailsWhenAnotherClerkChangedTheRow)
{
    GoTo(QStringLiteral("99"));
    // Comes after the list was read, so the delete below is sent with the old description and no
    // longer matches the stored row.
    OtherClerk({QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = "
                               "'Do outro' WHERE CODIGO_SITUACAO_PIS_COFINS = '99'")});
    dialogs.Answer(mrYes);
    ExpectErrorDialog();
    Click(lista->B_Exclui);
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_TRUE(errorDialogs[0].contains(kUpdateFailed)) << errorDialogs[0].toStdString();
    EXPECT_EQ(Stored(QStringLiteral("99"), QStringLiteral("DESCRICAO")),
              QVariant(QStringLiteral("Do outro")));
    // The refused delete must also leave the row in the list, which keeps all 33 situations.
    EXPECT_EQ(MainTable().RecordCount(), 33);
}

// Situation 01 is of exits: opening it saves it at once without rates. That save must start
// from the row as stored, not from the list's older copy.
TEST_P(ClerksTest, OpeningReadsTheStoredRowSoItsOpeningSaveKeepsAnotherClerksChange)
{
    // The list still holds the old description when row 01 is opened. If the opening save used
    // that copy, it would write the old text over "Do outro".
    OtherClerk({QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = "
                               "'Do outro' WHERE CODIGO_SITUACAO_PIS_COFINS = '01'")});
    GoTo(QStringLiteral("01"));
    QString shown;
    dialogs.OnModal([&](TForm& form) {
        Activate(&form);
        shown = Detalhe().DBEdit2->text();
        Click(Detalhe().B_Sair);
        return mrNone;
    });
    ExpectErrorDialog();
    Click(lista->B_Altera);
    EXPECT_TRUE(errorDialogs.isEmpty()) << errorDialogs.join(u'\n').toStdString();
    EXPECT_EQ(shown, QStringLiteral("Do outro"));
    EXPECT_EQ(Stored(QStringLiteral("01"), QStringLiteral("DESCRICAO")),
              QVariant(QStringLiteral("Do outro")));
    // The null rate proves that the opening save really took place. Without it, the kept
    // description would show nothing.
    EXPECT_EQ(Stored(QStringLiteral("01"), QStringLiteral("ALIQ_PIS_CUMULATIVO")),
              QVariant(QStringLiteral("<null>")));
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("Do outro"));
}

TEST_P(ClerksTest, OpeningASituationDeletedMeanwhileSaysSoAndItLeavesTheList)
{
    OtherClerk({QStringLiteral("DELETE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                               "CODIGO_SITUACAO_PIS_COFINS = '99'")});
    GoTo(QStringLiteral("99"));
    Click(lista->B_Altera);
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Essa Situação Tributária Pis/Cofins foi "
                                                     "excluída por outro usuário e saiu da "
                                                     "lista.")});
    EXPECT_TRUE(dialogs.Forms().isEmpty());
    EXPECT_EQ(MainTable().State(), TDataSetState::dsBrowse);
    // The row goes from 33 to 32 in the list without becoming a pending delete, so there is
    // nothing left to send to the database.
    EXPECT_EQ(MainTable().RecordCount(), 32);
    EXPECT_FALSE(MainTable().UpdatesPending());
}

// The other clerk's "20" lands between this clerk's check and its insert of "020".
TEST_P(ClerksTest, AnInsertThatLosesTheRaceShowsTheDuplicateMessageOnTheCode)
{
    // The first text is for the embedded engine, the list of statements for the server. The
    // trigger's own insert has the code '20', which does not meet its condition '020', so it does
    // not fire itself again.
    Native(
        "CREATE TRIGGER OUTRO_CAIXA BEFORE INSERT ON VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
        "WHEN NEW.CODIGO_SITUACAO_PIS_COFINS = '020' BEGIN "
        "INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
        "DESCRICAO) VALUES ('20', 'Do outro'); END;",
        {QStringLiteral("CREATE FUNCTION valmo_fis.outro_caixa() RETURNS trigger LANGUAGE "
                        "plpgsql AS $$ BEGIN INSERT INTO valmo_fis.situacao_tributaria_pis_cofins"
                        "(codigo_situacao_pis_cofins, descricao) VALUES ('20', 'Do outro'); "
                        "RETURN NEW; END $$"),
         QStringLiteral("CREATE TRIGGER outro_caixa BEFORE INSERT ON "
                        "valmo_fis.situacao_tributaria_pis_cofins FOR EACH ROW WHEN "
                        "(NEW.codigo_situacao_pis_cofins = '020') EXECUTE FUNCTION "
                        "valmo_fis.outro_caixa()")});
    const QStringList before = Table();
    QWidget* focused = nullptr;
    dialogs.OnModal([&](TForm& form) {
        Activate(&form);
        TF_SituacaoTributariaPisCofinsDetalhe& d = Detalhe();
        Type(d.DBEdit1, QStringLiteral("020"));
        Type(d.DBEdit2, QStringLiteral("Minha nova"));
        Click(d.B_Grava);
        // Taken while the screen is still open, because closing it moves the focus. It is compared
        // after the modal call has ended.
        focused = QApplication::focusWidget();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);
        EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("020"));
        EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("Minha nova"));
        dialogs.Answer(mrNo);
        Click(d.B_Sair);
        return mrNone;
    });
    ExpectErrorDialog();
    Click(lista->B_Novo);
    EXPECT_EQ(Warnings(), QStringList{kDuplicate});
    EXPECT_TRUE(errorDialogs.isEmpty()) << errorDialogs.join(u'\n').toStdString();
    EXPECT_EQ(focused, Detalhe().DBEdit1);
    // Equal to the snapshot, so the row added by the trigger was undone together with the refused
    // insert.
    EXPECT_EQ(Table(), before);
}

TEST_P(ClerksTest, DeletingASituationOthersNameAsReverseIsRefusedNamingThem)
{
    // Situation 01 already names 50, and this adds 02. The list was read before this update, so
    // finding 02 in the message shows that the check does not rely on the list's older copy.
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_SIT_PIS_COFINS_REVERSA = '50' "
        "WHERE CODIGO_SITUACAO_PIS_COFINS = '02'");
    const QStringList before = Table();
    GoTo(QStringLiteral("50"));
    Click(lista->B_Exclui);
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_EQ(Warnings()[0],
              QStringLiteral("Essa Situação Tributária Pis/Cofins é a Situação Tributária Reversa "
                             "de:\n01 - Operação Tributável com Alíquota Básica\n02 - Operação "
                             "Tributável com Alíquota Diferenciada\nPor favor verifique!"));
    EXPECT_EQ(dialogs.Messages().size(), 1); // no question before the refusal
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MainTable().RecordCount(), 33);
    EXPECT_FALSE(MainTable().UpdatesPending());
}

// Runs the tests of this suite once on each engine. The lost-update suite has its own
// instantiation above, since it also varies the change.
INSTANTIATE_TEST_SUITE_P(OnEngine, ClerksTest, ::testing::Values(Engine::Embedded, Engine::Server),
                         EngineParamName);

} // namespace
