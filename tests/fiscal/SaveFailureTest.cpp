/*
 * Makes one database step of a save or a delete fail, on the embedded file and on the server, and
 * checks that neither the typed values nor the stored rows are lost. Each test copies the table
 * first, lets Inject set up the failure for its Step, and then drives the list and record screens
 * through scripted dialogs. The scripts must be registered before the click that opens the screen,
 * because the whole showing runs inside that click. Inject also returns the text the error dialog
 * must show, or an empty string where the wording is left to the database.
 */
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

// Has to match what the triggers of Refuse raise after their "ORA-20001: " prefix. ExpectKept
// compares the whole dialog text with it, so the prefix must be gone by the time the person sees
// the message.
const char* kInjectedMessage = "Falha injetada pelo teste";

class SaveFailureTest : public RunOnEngines<FiscalTest, std::tuple<Engine, Step>>
{
protected:
    using Detalhe_t_ref = TF_SituacaoTributariaPisCofinsDetalhe&;

    void SetUp() override
    {
        FiscalTest::SetUp();
        // GTEST_SKIP leaves just the function that calls it, so a skip inside the base set-up
        // still returns here and has to be checked before the list is shown.
        if (IsSkipped())
            return;
        ShowList();
    }
    void TearDown() override
    {
        // Closing the write channel gives the lock holder its end of input, on which it rolls back
        // and exits. This comes before the base tear-down so that the lock is gone when the
        // database is taken down. For the other steps the process was never started.
        if (lockHolder.state() != QProcess::NotRunning) {
            lockHolder.closeWriteChannel();
            lockHolder.waitForFinished(5000);
        }
        FiscalTest::TearDown();
    }

    // A trigger that refuses every `event` (INSERT, UPDATE or DELETE) on the register's table.
    void Refuse(const char* event) const
    {
        // With "INSERT" the text becomes CREATE TRIGGER FALHA_TESTE BEFORE INSERT ON and so on.
        // RAISE(ABORT) undoes the statement that fired the trigger but leaves the transaction
        // open, so rolling back remains the job of the code under test.
        const QString embedded =
            QStringLiteral(
                "CREATE TRIGGER FALHA_TESTE BEFORE %1 ON "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                "BEGIN SELECT RAISE(ABORT, 'ORA-20001: Falha injetada pelo teste'); END;")
                .arg(QLatin1String(event));
        // A PostgreSQL trigger can only call a function, so the server needs two statements where
        // SQLite keeps the body in the trigger.
        Native(embedded.toUtf8().constData(),
               {QStringLiteral("CREATE FUNCTION valmo_fis.falha_teste() RETURNS trigger LANGUAGE "
                               "plpgsql AS $$ BEGIN RAISE EXCEPTION 'ORA-20001: Falha injetada "
                               "pelo teste'; END $$"),
                QStringLiteral("CREATE TRIGGER falha_teste BEFORE %1 ON "
                               "valmo_fis.situacao_tributaria_pis_cofins FOR EACH ROW EXECUTE "
                               "FUNCTION valmo_fis.falha_teste()")
                    .arg(QLatin1String(event))});
    }

    // Brings the failure about; returns the message the person is to see.
    QString Inject(Step step)
    {
        switch (step) {
        case Step::Insert:
            Refuse("INSERT");
            return QString::fromUtf8(kInjectedMessage);
        case Step::Modify:
            Refuse("UPDATE");
            return QString::fromUtf8(kInjectedMessage);
        case Step::Delete:
            Refuse("DELETE");
            return QString::fromUtf8(kInjectedMessage);
        // FALHA_PAI stays empty, so the 999 written by the trigger points at nothing. The trigger
        // covers insert and update because the new-record and the change test share this step.
        // RETURN NULL is harmless in the server's function, since PostgreSQL ignores the result of
        // an AFTER row trigger.
        case Step::Commit:
            // A deferred reference to a missing row: statements pass, the commit is refused.
            Native("CREATE TABLE FALHA_PAI(ID INTEGER PRIMARY KEY);"
                   "CREATE TABLE FALHA_FILHO(ID INTEGER REFERENCES FALHA_PAI(ID) "
                   "DEFERRABLE INITIALLY DEFERRED);"
                   "CREATE TRIGGER FALHA_TESTE_I AFTER INSERT ON "
                   "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                   "BEGIN INSERT INTO FALHA_FILHO VALUES (999); END;"
                   "CREATE TRIGGER FALHA_TESTE_U AFTER UPDATE ON "
                   "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                   "BEGIN INSERT INTO FALHA_FILHO VALUES (999); END;",
                   {QStringLiteral("CREATE TABLE valmo_fis.falha_pai(id integer PRIMARY KEY)"),
                    QStringLiteral("CREATE TABLE valmo_fis.falha_filho(id integer REFERENCES "
                                   "valmo_fis.falha_pai(id) DEFERRABLE INITIALLY DEFERRED)"),
                    QStringLiteral("CREATE FUNCTION valmo_fis.falha_teste() RETURNS trigger "
                                   "LANGUAGE plpgsql AS $$ BEGIN INSERT INTO valmo_fis.falha_filho "
                                   "VALUES (999); RETURN NULL; END $$"),
                    QStringLiteral("CREATE TRIGGER falha_teste AFTER INSERT OR UPDATE ON "
                                   "valmo_fis.situacao_tributaria_pis_cofins FOR EACH ROW "
                                   "EXECUTE FUNCTION valmo_fis.falha_teste()")});
            if (!OnServer())
                sqlite3_exec(database->EmbeddedHandle(), "PRAGMA foreign_keys = ON", nullptr,
                             nullptr, nullptr);
            return {};
        case Step::Locked:
            // The holder prints its line once it has the lock. Without waiting for it, the save
            // could run first and succeed.
            lockHolder.start(QStringLiteral(LOCK_HOLDER), {erp->path});
            EXPECT_TRUE(lockHolder.waitForReadyRead(5000));
            EXPECT_EQ(lockHolder.readLine().trimmed(), QByteArray("locked"));
            return {};
        case Step::ReadOnly:
            // Running as root, file permissions would not stop the writes: the connection is
            // made read-only instead, which fails every write as a read-only file does.
            if (OnServer())
                OnClerksConnection(
                    QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            else
                sqlite3_exec(database->EmbeddedHandle(), "PRAGMA query_only = ON", nullptr, nullptr,
                             nullptr);
            return {};
        }
        return {};
    }
    // A server setting of the clerk's own connection.
    void OnClerksConnection(const QString& sql) const
    {
        // Must be the connection the screens use: SET SESSION CHARACTERISTICS holds for one
        // session and takes effect from its next transaction.
        QSqlQuery query(database->Connection());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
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
        // Field and edit are compared separately, so a value kept in the dataset but wiped from
        // the screen is caught too.
        EXPECT_EQ(d.DBEdit2->text(), description);
        // A failed ASSERT leaves this function alone, before index 0 is read from an empty list;
        // the calling handler goes on and still closes the screen.
        ASSERT_EQ(errorDialogs.size(), 1);
        EXPECT_FALSE(errorDialogs[0].isEmpty());
        if (!message.isEmpty())
            EXPECT_EQ(errorDialogs[0], message);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
    }

    // A member and not a local of Inject, so that the lock outlives that call and lasts until
    // TearDown.
    QProcess lockHolder;
};

// The three empty subclasses give each operation a suite of its own, which can then be
// instantiated with the steps that apply to it.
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
    const QString message = Inject(std::get<1>(GetParam()));
    dialogs.OnModal([&](TForm& form) {
        Activate(&form);
        TF_SituacaoTributariaPisCofinsDetalhe& d = Detalhe();
        Type(d.DBEdit1, QStringLiteral("20"));
        Type(d.DBEdit2, QStringLiteral("Nova com falha"));
        Click(d.B_Grava);
        ExpectKept(d, TDataSetState::dsInsert, QStringLiteral("20"),
                   QStringLiteral("Nova com falha"), message);
        // The record still holds unsaved values, so leaving asks about them. The answer has to be
        // queued before the click; No drops the record.
        dialogs.Answer(mrNo);
        Click(d.B_Sair);
        return mrNone;
    });
    ExpectErrorDialog();
    Click(lista->B_Novo);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MainTable().State(), TDataSetState::dsBrowse);
    // 33 is the count without the new record: the row being inserted must leave the list as well.
    EXPECT_EQ(MainTable().RecordCount(), 33);
}

TEST_P(ChangeSaveFailureTest, TheChangeStaysOnScreenAndTheTableUnchanged)
{
    const auto before = Table();
    const QString message = Inject(std::get<1>(GetParam()));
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
    // The abandoned text must also be undone in the list's dataset, not merely kept out of the
    // table.
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("Operação com Direito a Crédito - Vinculada Exclusivamente a Receita "
                             "Tributada no Mercado Interno"));
}

TEST_P(DeleteFailureTest, TheRowComesBack)
{
    const auto before = Table();
    Inject(std::get<1>(GetParam()));
    GoTo(QStringLiteral("99"));
    dialogs.Answer(mrYes);
    ExpectErrorDialog();
    Click(lista->B_Exclui);
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(MainTable().RecordCount(), 33);
    // A delete still pending would be sent along with a later save, even though the row is back in
    // the list.
    EXPECT_FALSE(MainTable().UpdatesPending());
    GoTo(QStringLiteral("99"));
}

std::string StepName(const ::testing::TestParamInfo<SaveFailureTest::ParamType>& info)
{
    // Indexed by the numeric value of Step, so the order must follow the enum: Step::Locked is 4
    // and gives "Locked", then an underscore and the engine's name.
    static const char* const names[] = {"Insert", "Modify", "Commit",
                                        "Delete", "Locked", "ReadOnly"};
    return std::string(names[static_cast<int>(std::get<1>(info.param))]) + '_' +
           EngineName(std::get<0>(info.param));
}

const auto kEngines = ::testing::Values(Engine::Embedded, Engine::Server);

INSTANTIATE_TEST_SUITE_P(EachStep, NewSaveFailureTest,
                         ::testing::Combine(kEngines,
                                            ::testing::Values(Step::Insert, Step::Commit,
                                                              Step::Locked, Step::ReadOnly)),
                         StepName);
INSTANTIATE_TEST_SUITE_P(EachStep, ChangeSaveFailureTest,
                         ::testing::Combine(kEngines,
                                            ::testing::Values(Step::Modify, Step::Commit,
                                                              Step::Locked, Step::ReadOnly)),
                         StepName);
// Commit is left out because its trigger fires on insert and update, not on delete. Two engines by
// three steps make six tests.
INSTANTIATE_TEST_SUITE_P(EachStep, DeleteFailureTest,
                         ::testing::Combine(kEngines, ::testing::Values(Step::Delete, Step::Locked,
                                                                        Step::ReadOnly)),
                         StepName);

} // namespace
