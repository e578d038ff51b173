#include "FiscalTestSupport.h"

#include <QProcess>

namespace {

// How a failure is brought about at one database step of a save or a delete.
enum class Step
{
    Insert,  // the insert statement fails
    Modify,  // the modify statement fails
    Commit,  // every statement passes; the commit fails
    Delete,  // the delete statement fails
    Locked,  // another process holds the database's write lock
    ReadOnly // the database can be read but not written
};

const char* kInjectedMessage = "Falha injetada pelo teste";

class SaveFailureTest : public FiscalTest, public ::testing::WithParamInterface<Step>
{
protected:
    using Detalhe_t_ref = TF_SituacaoTributariaPisCofinsDetalhe&;

    void SetUp() override
    {
        FiscalTest::SetUp();
        ShowList();
    }
    void TearDown() override
    {
        if (lockHolder.state() != QProcess::NotRunning) {
            lockHolder.closeWriteChannel();
            lockHolder.waitForFinished(5000);
        }
        FiscalTest::TearDown();
    }

    // Brings the failure about; returns the message the person is to see.
    QString Inject(Step step)
    {
        switch (step) {
        case Step::Insert:
            Raw("CREATE TRIGGER FALHA_TESTE BEFORE INSERT ON "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                "BEGIN SELECT RAISE(ABORT, 'ORA-20001: Falha injetada pelo teste'); END;");
            return QString::fromUtf8(kInjectedMessage);
        case Step::Modify:
            Raw("CREATE TRIGGER FALHA_TESTE BEFORE UPDATE ON "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                "BEGIN SELECT RAISE(ABORT, 'ORA-20001: Falha injetada pelo teste'); END;");
            return QString::fromUtf8(kInjectedMessage);
        case Step::Delete:
            Raw("CREATE TRIGGER FALHA_TESTE BEFORE DELETE ON "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                "BEGIN SELECT RAISE(ABORT, 'ORA-20001: Falha injetada pelo teste'); END;");
            return QString::fromUtf8(kInjectedMessage);
        case Step::Commit:
            // A deferred reference to a missing row: statements pass, the commit is refused.
            Raw("CREATE TABLE FALHA_PAI(ID INTEGER PRIMARY KEY);"
                "CREATE TABLE FALHA_FILHO(ID INTEGER REFERENCES FALHA_PAI(ID) "
                "DEFERRABLE INITIALLY DEFERRED);"
                "CREATE TRIGGER FALHA_TESTE_I AFTER INSERT ON "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                "BEGIN INSERT INTO FALHA_FILHO VALUES (999); END;"
                "CREATE TRIGGER FALHA_TESTE_U AFTER UPDATE ON "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                "BEGIN INSERT INTO FALHA_FILHO VALUES (999); END;");
            sqlite3_exec(database->EmbeddedHandle(), "PRAGMA foreign_keys = ON", nullptr, nullptr,
                         nullptr);
            return {};
        case Step::Locked:
            lockHolder.start(QStringLiteral(LOCK_HOLDER), {erp.path});
            EXPECT_TRUE(lockHolder.waitForReadyRead(5000));
            EXPECT_EQ(lockHolder.readLine().trimmed(), QByteArray("locked"));
            return {};
        case Step::ReadOnly:
            // Running as root, file permissions would not stop the writes: the connection is
            // made read-only instead, which fails every write as a read-only file does.
            sqlite3_exec(database->EmbeddedHandle(), "PRAGMA query_only = ON", nullptr, nullptr,
                         nullptr);
            return {};
        }
        return {};
    }

    // Asserts what a failed save must leave: the screen open, the record still being edited with
    // the person's values, exactly one message.
    void ExpectKept(Detalhe_t_ref d, TDataSetState state, const QString& code,
                    const QString& description, const QString& message)
    {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(MainTable().State(), state);
        EXPECT_EQ(MainTable().FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString(),
                  code);
        EXPECT_EQ(MainTable().FieldByName(QStringLiteral("DESCRICAO")).AsString(), description);
        EXPECT_EQ(d.DBEdit2->text(), description);
        ASSERT_EQ(errorDialogs.size(), 1);
        EXPECT_FALSE(errorDialogs[0].isEmpty());
        if (!message.isEmpty())
            EXPECT_EQ(errorDialogs[0], message);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
    }

    QProcess lockHolder;
};

class NewSaveFailureTest : public SaveFailureTest
{
};
class ChangeSaveFailureTest : public SaveFailureTest
{
};
class DeleteFailureTest : public SaveFailureTest
{
};

TEST_P(NewSaveFailureTest, TheNewSituationStaysOnScreenAndTheTableUnchanged)
{
    const auto before = Table();
    const QString message = Inject(GetParam());
    dialogs.OnModal([&](TForm& form) {
        Activate(&form);
        TF_SituacaoTributariaPisCofinsDetalhe& d = Detalhe();
        Type(d.DBEdit1, QStringLiteral("20"));
        Type(d.DBEdit2, QStringLiteral("Nova com falha"));
        Click(d.B_Grava);
        ExpectKept(d, TDataSetState::dsInsert, QStringLiteral("20"),
                   QStringLiteral("Nova com falha"), message);
        dialogs.Answer(mrNo);
        Click(d.B_Sair);
        return mrNone;
    });
    ExpectErrorDialog();
    Click(lista->B_Novo);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MainTable().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(MainTable().RecordCount(), 33);
}

TEST_P(ChangeSaveFailureTest, TheChangeStaysOnScreenAndTheTableUnchanged)
{
    const auto before = Table();
    const QString message = Inject(GetParam());
    GoTo(QStringLiteral("50"));
    dialogs.OnModal([&](TForm& form) {
        Activate(&form);
        TF_SituacaoTributariaPisCofinsDetalhe& d = Detalhe();
        Type(d.DBEdit2, QStringLiteral("Descrição com falha"));
        Click(d.B_Grava);
        ExpectKept(d, TDataSetState::dsEdit, QStringLiteral("50"),
                   QStringLiteral("Descrição com falha"), message);
        dialogs.Answer(mrNo);
        Click(d.B_Sair);
        return mrNone;
    });
    ExpectErrorDialog();
    Click(lista->B_Altera);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("Operação com Direito a Crédito - Vinculada Exclusivamente a Receita "
                             "Tributada no Mercado Interno"));
}

TEST_P(DeleteFailureTest, TheRowComesBack)
{
    const auto before = Table();
    Inject(GetParam());
    GoTo(QStringLiteral("99"));
    dialogs.Answer(mrYes);
    ExpectErrorDialog();
    Click(lista->B_Exclui);
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MainTable().RecordCount(), 33);
    EXPECT_FALSE(MainTable().UpdatesPending());
    GoTo(QStringLiteral("99"));
}

std::string StepName(const ::testing::TestParamInfo<Step>& info)
{
    static const char* const names[] = {"Insert", "Modify", "Commit",
                                        "Delete", "Locked", "ReadOnly"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachStep, NewSaveFailureTest,
                         ::testing::Values(Step::Insert, Step::Commit, Step::Locked,
                                           Step::ReadOnly),
                         StepName);
INSTANTIATE_TEST_SUITE_P(EachStep, ChangeSaveFailureTest,
                         ::testing::Values(Step::Modify, Step::Commit, Step::Locked,
                                           Step::ReadOnly),
                         StepName);
INSTANTIATE_TEST_SUITE_P(EachStep, DeleteFailureTest,
                         ::testing::Values(Step::Delete, Step::Locked, Step::ReadOnly), StepName);

} // namespace
