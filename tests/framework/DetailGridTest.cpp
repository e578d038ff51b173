// The detail form through the demo register: new, change, look and delete; the save transaction
// and its failures (nothing lost); the exit rule before a save; the close question; the
// lock-down without the update right.
#include "FrameworkFixture.h"

#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QProcess>

namespace {

// True for both states that hold unsaved input, for checks where it does not matter which of the
// two it is.
bool Editing(const TDataSet& d)
{
    return d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert;
}

} // namespace

// The members are public because the functions in the save-fault list work on the fixture from
// outside the class.
class DetailGridFixture : public FrameworkFixture
{
public:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        // After a skip in the base set-up there may be nothing to show, and the pointers below
        // stay null.
        if (IsSkipped())
            return;
        ShowList();
        detalhe = lista->F_Detalhe;
        table = lista->MainTable;
    }

    // Opens the record screen with "&Novo" of the list and runs `act` on it while it is shown.
    void OnDetail(std::function<void(TF_DemoDetalhe&)> act)
    {
        // Only registers the script. The screen opens later, when the test clicks a button of the
        // list or calls a method of detalhe. `act` is copied into the handler because this
        // function has returned by then. The cast relies on the next modal form being the record
        // screen.
        person.OnModal([act](TForm& form) {
            auto& detail = static_cast<TF_DemoDetalhe&>(form);
            Activate(detail);
            act(detail);
            return mrNone;
        });
    }

    // Goes to the row of `code` in the list.
    void Locate(const QString& code)
    {
        // Walks the rows from the first one, so the search does not depend on where the previous
        // step left the cursor.
        table->First();
        while (!table->Eof() &&
               table->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString() != code)
            table->Next();
        // Ends Locate but not the calling test, which then goes on from the end of the table.
        ASSERT_FALSE(table->Eof()) << code.toStdString();
    }

    TF_DemoDetalhe* detalhe = nullptr;
    TQuery* table = nullptr;
};

using DetailGridTest = OnEachEngine<DetailGridFixture>;
using FileDetailGridTest = DetailGridFixture; // another process locking the file

TEST_P(DetailGridTest, ANewRecordTypedAndSavedIsStoredAndTheScreenCloses)
{
    const int rows = table->RecordCount();
    // Starts as true so that the test also fails if the handler never ran.
    bool stillShown = true;
    OnDetail([&](TF_DemoDetalhe& d) {
        EXPECT_EQ(table->State(), TDataSetState::dsInsert);
        EXPECT_EQ(d.focusWidget(), d.DBEdit1); // FirstTabField
        Type(d.DBEdit1, QStringLiteral("X1"));
        Type(d.DBEdit2, QStringLiteral("Situação nova"));
        Type(d.edtAliquota, QStringLiteral("1.65"));
        // on its circle, as a person clicks a radio button
        QAbstractButton* saidas = d.rgOperacao->Button(1);
        QTest::mouseClick(saidas, Qt::LeftButton, {}, QPoint(7, saidas->height() / 2));
        EXPECT_EQ(d.rgOperacao->ItemIndex(), 1);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        stillShown = d.isVisible();
    });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);

    EXPECT_FALSE(stillShown);
    EXPECT_EQ(StoredDescription(QStringLiteral("X1")), QStringLiteral("Situação nova"));
    // Reads both columns past the dataset, in one string. A null becomes '-', since joining a null
    // would make the whole result null. trim_scale drops trailing zeros, so a server value of
    // 1.6500 compares equal to the 1.65 of the embedded file.
    EXPECT_EQ(
        Raw(QStringLiteral(
                "SELECT ifnull(OPERACAO, '-') || ' ' || ifnull(ALIQ_PIS_CUMULATIVO, '-') FROM "
                "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS WHERE "
                "CODIGO_SITUACAO_PIS_COFINS = 'X1'"),
            QStringLiteral("SELECT coalesce(operacao, '-') || ' ' || "
                           "coalesce(trim_scale(aliq_pis_cumulativo)::text, '-') FROM "
                           "valmo_fis.situacao_tributaria_pis_cofins WHERE "
                           "codigo_situacao_pis_cofins = 'X1'"))
            .toString(),
        QStringLiteral("S 1.65"));
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    // No change may be left waiting in the dataset, or the next save would send this record again.
    EXPECT_FALSE(table->UpdatesPending());
    EXPECT_EQ(table->RecordCount(), rows + 1);
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_P(DetailGridTest, AChangeSavedWithCtrlSIsStored)
{
    Locate(QStringLiteral("01"));
    OnDetail([&](TF_DemoDetalhe& d) {
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("01"));
        Type(d.DBEdit2, QStringLiteral("Descrição alterada"));
        // The shortcut arrives while the edit still has the focus, so the save must collect the
        // pending text itself.
        QTest::keyClick(d.DBEdit2, Qt::Key_S, Qt::ControlModifier);
    });
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    EXPECT_EQ(StoredDescription(QStringLiteral("01")), QStringLiteral("Descrição alterada"));
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

// Each database step of the save fails once; the table stays as it was, the record stays in its
// state with the person's values, the screen stays open, one message shows; then the person
// mends the cause and the same record is saved.
struct SaveFault
{
    const char* name;
    // True starts from "&Novo" and types the key X1; false changes the existing row 01.
    bool newRecord;
    std::function<void(DetailGridFixture&)> inject; // set up the failure
    std::function<void(DetailGridFixture&)> mend;   // take the cause away
    // Looked for as a part of the message, so the database's own wording around it may differ
    // between engines.
    const char* expectedInMessage;
};

// The second parameter is an index into saveFaults() and not the fault itself, which keeps it
// printable and usable in the test's name.
class SaveFaultTest : public DetailGridFixture,
                      public ::testing::WithParamInterface<std::tuple<Engine, int>>
{
public:
    Engine engine() const override { return std::get<0>(GetParam()); }
};

// The instantiation below runs indexes 0 to 4, one for each entry. An entry added here is run only
// when that range grows with it.
static std::vector<SaveFault> saveFaults()
{
    return {
        {"post refused by the list's check", true,
         [](DetailGridFixture& t) {
             // An exception from the before-post hook refuses the record before it is even posted,
             // the earliest of the five failures.
             t.lista->beforePost = [](TDataSet&) {
                 throw Exception(QStringLiteral("Código reservado"));
             };
         },
         [](DetailGridFixture& t) { t.lista->beforePost = nullptr; }, "Código reservado"},
        {"insert statement refused (duplicate key)", true,
         [](DetailGridFixture& t) {
             // Puts X1 into the table beforehand, so the X1 typed on the screen breaks the unique
             // key. The mend deletes this row and frees the code.
             t.Raw(QStringLiteral("INSERT INTO %1(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) "
                                  "VALUES ('X1', 'outro')")
                       .arg(t.RegisterTable()));
         },
         [](DetailGridFixture& t) {
             t.Raw(QStringLiteral("DELETE FROM %1 WHERE CODIGO_SITUACAO_PIS_COFINS = 'X1'")
                       .arg(t.RegisterTable()));
         },
         "ORA-00001"},
        {"modify statement refused (trigger)", false,
         [](DetailGridFixture& t) {
             // The server's trigger needs a function to call, so that is created first. SQLite
             // holds the body in the trigger and skips this step.
             if (t.onServer())
                 t.Raw(QStringLiteral("CREATE FUNCTION public.demo_no_update() RETURNS trigger "
                                      "LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'ORA-20001: "
                                      "alteração bloqueada'; END$$"));
             t.Raw(QStringLiteral(
                       "CREATE TRIGGER DEMO_NO_UPDATE BEFORE UPDATE ON "
                       "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS BEGIN SELECT RAISE(ABORT, "
                       "'ORA-20001: alteração bloqueada'); END"),
                   QStringLiteral("CREATE TRIGGER demo_no_update BEFORE UPDATE ON "
                                  "valmo_fis.situacao_tributaria_pis_cofins FOR EACH ROW EXECUTE "
                                  "FUNCTION public.demo_no_update()"));
         },
         [](DetailGridFixture& t) {
             t.Raw(QStringLiteral("DROP TRIGGER DEMO_NO_UPDATE"),
                   QStringLiteral("DROP TRIGGER demo_no_update ON "
                                  "valmo_fis.situacao_tributaria_pis_cofins"));
         },
         "ORA-20001"},
        {"commit hook fails", true,
         [](DetailGridFixture& t) {
             // Runs as part of the save. The database refuses to clear DESCRICAO, and the insert
             // of the new record must then be undone along with the hook's own statement.
             t.detalhe->OnCommit = [](bool) {
                 TQuery hook;
                 hook.SQL().Add(QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                               "SET DESCRICAO = NULL"));
                 hook.ExecSQL();
             };
         },
         [](DetailGridFixture& t) { t.detalhe->OnCommit = [](bool) {}; }, "ORA-"},
        {"commit refused (deferred reference)", false,
         [](DetailGridFixture& t) {
             t.Raw(QStringLiteral("CREATE TABLE DEMO_VINCULO(CODIGO TEXT REFERENCES %1("
                                  "CODIGO_SITUACAO_PIS_COFINS) DEFERRABLE INITIALLY DEFERRED)")
                       .arg(t.RegisterTable()));
             // No register row has the code ZZZ, but the reference is deferred: the insert passes
             // and the database objects only at the commit. Both engines use the word "constraint"
             // in that refusal, which is all the check looks for.
             t.detalhe->OnCommit = [](bool) {
                 TQuery hook;
                 hook.SQL().Add(QStringLiteral("INSERT INTO DEMO_VINCULO(CODIGO) VALUES ('ZZZ')"));
                 hook.ExecSQL();
             };
         },
         [](DetailGridFixture& t) { t.detalhe->OnCommit = [](bool) {}; }, "constraint"},
    };
}

TEST_P(SaveFaultTest, AFailedSaveLosesNothingAndTheSameRecordSavesOnceMended)
{
    const SaveFault fault = saveFaults().at(std::get<1>(GetParam()));
    SCOPED_TRACE(fault.name);
    if (!fault.newRecord)
        Locate(QStringLiteral("01"));
    fault.inject(*this);
    // Read after the injection, because the duplicate-key case adds a row of its own and that row
    // belongs to the state a failed save must leave.
    const QString before = Stored();
    const QString description = QStringLiteral("Valor digitado");

    // The script must be registered before the button is clicked at the end, since that click
    // returns only when the screen has closed.
    OnDetail([&](TF_DemoDetalhe& d) {
        if (fault.newRecord)
            Type(d.DBEdit1, QStringLiteral("X1"));
        Type(d.DBEdit2, description);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);

        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Stored(), before);
        // A failed insert must stay an insert. If it fell into edit state, the repeated save would
        // send an update for a row that does not exist.
        EXPECT_EQ(table->State(),
                  fault.newRecord ? TDataSetState::dsInsert : TDataSetState::dsEdit);
        EXPECT_EQ(table->FieldByName(QStringLiteral("DESCRICAO")).AsString(), description);
        EXPECT_EQ(d.DBEdit2->text(), description);
        // A transaction left open would keep its locks and stand in the way of the mended save.
        EXPECT_FALSE(db->InTransaction());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(QString::fromUtf8(fault.expectedInMessage)))
            << errors.first().toStdString();
        EXPECT_EQ(ErrorDialogsShown(), 1);
        EXPECT_FALSE(errorDialogTexts.first().isEmpty());

        fault.mend(*this);
        // Nothing is retyped between the two clicks, so the second save can only store values that
        // survived the first.
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    if (fault.newRecord)
        QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    else
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);

    // Still the one error from the first attempt: the mended save must add none.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(StoredDescription(fault.newRecord ? QStringLiteral("X1") : QStringLiteral("01")),
              description);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(table->UpdatesPending());
}

// Two engines by five faults make ten tests, each named after its engine and the fault's index.
INSTANTIATE_TEST_SUITE_P(EachStep, SaveFaultTest,
                         ::testing::Combine(::testing::Values(Engine::Embedded, Engine::Server),
                                            ::testing::Range(0, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<Engine, int>>& info) {
                             return std::string(EngineName(std::get<0>(info.param))) + '_' +
                                    std::to_string(std::get<1>(info.param));
                         });

// Another process holds the database's write lock: the save waits its busy time, fails with one
// message and keeps everything; once the lock is gone the same save goes through.
TEST_F(FileDetailGridTest, ASaveWhileAnotherProcessLocksTheFileLosesNothing)
{
    QProcess other;
    other.start(QStringLiteral("sqlite3"), {erp->path});
    ASSERT_TRUE(other.waitForStarted());
    // BEGIN IMMEDIATE takes the write lock at once but still lets others read, so the test can go
    // on reading the table. The SELECT is there for its output: once it arrives, the lock is held.
    other.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
    ASSERT_TRUE(other.waitForReadyRead(5000));
    ASSERT_TRUE(other.readAll().contains("locked"));

    Locate(QStringLiteral("01"));
    const QString before = Stored();
    OnDetail([&](TF_DemoDetalhe& d) {
        Type(d.DBEdit2, QStringLiteral("Durante o bloqueio"));
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("Durante o bloqueio"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(ErrorDialogsShown(), 1);

        // The rollback frees the lock. Waiting for the process to end keeps the second save from
        // racing against it.
        other.write("ROLLBACK;\n.quit\n");
        other.waitForFinished(5000);
        EXPECT_EQ(Stored(), before);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    EXPECT_EQ(StoredDescription(QStringLiteral("01")), QStringLiteral("Durante o bloqueio"));
}

TEST_P(DetailGridTest, AnAbortFromTheFieldsExitRuleStopsTheSaveSilently)
{
    // The rule refuses an empty edit by raising EAbort, the exception that ends an operation
    // without a message. Once the text is corrected the same rule lets the save pass.
    detalhe->DBEdit2->OnExit = [](QObject* sender) {
        if (static_cast<TDBEdit*>(sender)->text().isEmpty())
            throw EAbort();
    };
    Locate(QStringLiteral("01"));
    const QString before = Stored();
    OnDetail([&](TF_DemoDetalhe& d) {
        Type(d.DBEdit2, QString());
        // The rule belongs to the control that has the focus, so without the focus here the save
        // would not meet it.
        ASSERT_EQ(d.focusWidget(), d.DBEdit2);
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.DBEdit2);
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        // The pending text was written, without the exit rule, before the rule ran.
        EXPECT_TRUE(table->FieldByName(QStringLiteral("DESCRICAO")).IsNull());
        // The handler must still be attached after that write, or the next save would pass without
        // the rule.
        EXPECT_TRUE(static_cast<bool>(d.DBEdit2->OnExit));

        QTest::mouseClick(d.B_Novo, Qt::LeftButton); // "&Novo" is stopped as well
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        Type(d.DBEdit2, QStringLiteral("Corrigida"));
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
    });
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    // Two refusals took place on the screen, by "&Grava" and by "&Novo", and neither may have
    // shown an error or a message.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_NE(Stored(), before);
    EXPECT_EQ(StoredDescription(QStringLiteral("01")), QStringLiteral("Corrigida"));
}

TEST_P(DetailGridTest, NovoOnTheRecordScreenSavesAndStartsTheNextRecordInTheSameShowing)
{
    OnDetail([&](TF_DemoDetalhe& d) {
        EXPECT_EQ(d.showings, 1);
        Type(d.DBEdit1, QStringLiteral("X1"));
        Type(d.DBEdit2, QStringLiteral("Primeira"));
        // Insert is the keyboard way to "&Novo" on the record screen. It saves the first record
        // and begins the second.
        QTest::keyClick(d.DBEdit2, Qt::Key_Insert);
        // The show handler ran a second time, although a single modal showing and a single script
        // cover both records.
        EXPECT_EQ(d.showings, 2);
        EXPECT_EQ(table->State(), TDataSetState::dsInsert);
        EXPECT_TRUE(d.DBEdit1->text().isEmpty());
        Type(d.DBEdit1, QStringLiteral("X2"));
        Type(d.DBEdit2, QStringLiteral("Segunda"));
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
    });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    EXPECT_EQ(StoredDescription(QStringLiteral("X1")), QStringLiteral("Primeira"));
    EXPECT_EQ(StoredDescription(QStringLiteral("X2")), QStringLiteral("Segunda"));
}

TEST_P(DetailGridTest, WithoutTheInsertRightNovoOnTheRecordScreenDoesNothing)
{
    // A 1 takes a right away: the first argument is the insert right and the second the update
    // right. Here changes stay allowed and new records do not.
    SetRights(1, 0, 0);
    Locate(QStringLiteral("01"));
    const QString before = Stored();
    OnDetail([&](TF_DemoDetalhe& d) {
        Type(d.DBEdit2, QStringLiteral("Não gravar"));
        QTest::mouseClick(d.B_Novo, Qt::LeftButton);
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        EXPECT_EQ(Stored(), before);
        // A count of 2 would mean that a new record had been started in spite of the missing
        // right.
        EXPECT_EQ(d.showings, 1);
        // The typed text is still unsaved, so closing asks; No leaves the stored row as it was.
        person.Answer(mrNo);
        d.Close();
    });
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    EXPECT_EQ(Stored(), before);
}

// The close question by the person's answer: Cancel keeps the screen open as it was, No drops
// the change, Yes saves; a failed Yes keeps the screen open.
TEST_P(DetailGridTest, ClosingWithAChangeAsksAndFollowsTheAnswer)
{
    Locate(QStringLiteral("01"));
    const QString before = Stored();
    OnDetail([&](TF_DemoDetalhe& d) {
        Type(d.DBEdit2, QStringLiteral("Talvez"));
        // Each answer is queued before the action that brings up the question, because the dialog
        // is answered while that action is still running.
        person.Answer(mrCancel);
        QTest::keyClick(d.DBEdit2, Qt::Key_Escape);
        ASSERT_EQ(person.Messages().size(), 1);
        EXPECT_EQ(person.LastMessage().text,
                  QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(person.LastMessage().buttons, mbYesNoCancel);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("Talvez"));
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);

        // Answers Yes but makes the save fail, so the closing has to be called off and the typed
        // text kept.
        lista->beforePost = [](TDataSet&) { throw Exception(QStringLiteral("Recusado")); };
        person.Answer(mrYes);
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(errors, QStringList{QStringLiteral("Recusado")});
        EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("Talvez"));

        // With the refusal gone, the row stays unchanged below because of the answer No and not
        // because a save failed.
        lista->beforePost = nullptr;
        person.Answer(mrNo);
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(table->UpdatesPending());
    // The list's own copy of the row must be back to the stored text as well, not just the table.
    EXPECT_EQ(table->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              StoredDescription(QStringLiteral("01")));

    OnDetail([&](TF_DemoDetalhe& d) {
        Type(d.DBEdit2, QStringLiteral("Sim, gravar"));
        person.Answer(mrYes);
        d.Close();
        EXPECT_FALSE(d.isVisible());
    });
    QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    EXPECT_EQ(StoredDescription(QStringLiteral("01")), QStringLiteral("Sim, gravar"));
}

TEST_P(DetailGridTest, ANewRecordLeftUntouchedClosesWithoutAQuestionAndIsCancelled)
{
    const int rows = table->RecordCount();
    // No answer is queued here: an untouched record must close without asking.
    OnDetail([&](TF_DemoDetalhe& d) { QTest::mouseClick(d.B_Sair, Qt::LeftButton); });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table->RecordCount(), rows);

    // Defaults filled by the list's after-insert handler count as a change.
    table->AfterInsert = [](TDataSet& d) {
        d.FieldByName(QStringLiteral("OPERACAO")).SetAsString(QStringLiteral("E"));
    };
    // This time an answer is needed. The handler has already filled OPERACAO, so the record counts
    // as changed although nothing was typed.
    person.Answer(mrNo);
    OnDetail([&](TF_DemoDetalhe& d) { QTest::mouseClick(d.B_Sair, Qt::LeftButton); });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    // The total over both showings: none from the first and one from the second.
    EXPECT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(table->RecordCount(), rows);
}

TEST_P(DetailGridTest, DeletingAsksAndFollowsTheAnswer)
{
    Locate(QStringLiteral("01"));
    const int rows = table->RecordCount();
    // Window shortcuts work only in the active window, and the next step deletes by Ctrl+Delete.
    Activate(*lista);
    person.Answer(mrNo);
    QTest::keyClick(lista, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.LastMessage().text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(person.LastMessage().buttons, mbYesNo);
    // A description still comes back for 01, so the answer No kept the row. The same call is
    // expected to return an empty text after the Yes.
    EXPECT_FALSE(StoredDescription(QStringLiteral("01")).isEmpty());

    person.Answer(mrYes);
    QTest::mouseClick(lista->B_Exclui, Qt::LeftButton);
    EXPECT_TRUE(StoredDescription(QStringLiteral("01")).isEmpty());
    EXPECT_EQ(table->RecordCount(), rows - 1);
    EXPECT_FALSE(table->UpdatesPending());
    EXPECT_TRUE(person.Forms().isEmpty()); // the record screen is not shown
}

TEST_P(DetailGridTest, DeletingWithoutAskingTakesRetornoAsTheAnswer)
{
    // mrOk is among the values that must not delete: nothing short of mrYes counts as consent.
    for (int retorno : {0, mrNo, mrOk, mrCancel}) {
        // Goes back to the row in each round, because ExcluiRegistro works on the current row of
        // the table.
        Locate(QStringLiteral("01"));
        detalhe->ExcluiRegistro(table, false, retorno);
        EXPECT_FALSE(StoredDescription(QStringLiteral("01")).isEmpty()) << retorno;
    }
    detalhe->ExcluiRegistro(table, false, mrYes);
    EXPECT_TRUE(StoredDescription(QStringLiteral("01")).isEmpty());
    EXPECT_TRUE(person.Messages().isEmpty());
}

// A refused delete (the delete statement, the commit hook, the locked file) leaves the row in the
// table and in the list, with one message.
TEST_P(DetailGridTest, ARefusedDeleteBringsTheRowBack)
{
    // This reference is not deferred, so the row 01 that it points at makes the delete statement
    // itself fail, well before the commit.
    Raw(QStringLiteral(
            "CREATE TABLE DEMO_USO(CODIGO TEXT REFERENCES %1(CODIGO_SITUACAO_PIS_COFINS))")
            .arg(RegisterTable()));
    Raw(QStringLiteral("INSERT INTO DEMO_USO VALUES ('01')"));
    const QString before = Stored();
    const int rows = table->RecordCount();

    Locate(QStringLiteral("01"));
    person.Answer(mrYes);
    QTest::mouseClick(lista->B_Exclui, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1);

    Locate(QStringLiteral("02"));
    // The hook is told whether a delete or a save is under way. By refusing the delete it forces
    // the removal of row 02 to be undone.
    detalhe->OnCommit = [](bool deleting) {
        if (deleting)
            throw Exception(QStringLiteral("Gancho recusou"));
    };
    person.Answer(mrYes);
    QTest::mouseClick(lista->B_Exclui, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 2);
    // Taken off again, so that the next refusal comes from the lock and not from the hook.
    detalhe->OnCommit = [](bool) {};

    // Another process holding the file's write lock (a server waits for locks, as Oracle does).
    const int refusals = onServer() ? 2 : 3;
    if (!onServer()) {
        QProcess other;
        other.start(QStringLiteral("sqlite3"), {erp->path});
        ASSERT_TRUE(other.waitForStarted());
        other.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
        ASSERT_TRUE(other.waitForReadyRead(5000));
        // A third row, so each way of refusing meets a row that the earlier ones did not touch.
        Locate(QStringLiteral("03"));
        person.Answer(mrYes);
        QTest::mouseClick(lista->B_Exclui, Qt::LeftButton);
        other.write("ROLLBACK;\n.quit\n");
        other.waitForFinished(5000);
    }

    EXPECT_EQ(errors.size(), refusals);
    EXPECT_EQ(ErrorDialogsShown(), refusals);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(table->RecordCount(), rows);
    EXPECT_FALSE(table->UpdatesPending());
    EXPECT_FALSE(db->InTransaction());
    // Locate fails if the row cannot be found, so this also checks that 01 can be reached in the
    // list again.
    Locate(QStringLiteral("01"));
}

TEST_P(DetailGridTest, ALookAtARecordOffersNoSaveButClosingStillAsksAboutTyping)
{
    Locate(QStringLiteral("01"));
    OnDetail([&](TF_DemoDetalhe& d) {
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.B_Novo->isEnabled());
        EXPECT_FALSE(d.Grava1->isEnabled());
        EXPECT_FALSE(d.Novo1->isEnabled());
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
        Type(d.DBEdit2, QStringLiteral("Mudou"));
        // Typing starts an edit even though saving is disabled, which is why closing still has
        // something to ask about.
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        QTest::keyClick(d.DBEdit2, Qt::Key_S, Qt::ControlModifier); // disabled: nothing
        EXPECT_TRUE(d.isVisible());
        person.Answer(mrNo);
        d.Close();
    });
    // Called directly, as this view of a record is not opened by one of the list's buttons here.
    // It returns once the script has closed the screen.
    detalhe->ConsultaRegistro(table);
    EXPECT_EQ(person.Messages().size(), 1);
    // The buttons were disabled for that one showing and must work again afterwards.
    EXPECT_TRUE(detalhe->B_Grava->isEnabled());
    EXPECT_TRUE(detalhe->Novo1->isEnabled());
    EXPECT_NE(StoredDescription(QStringLiteral("01")), QStringLiteral("Mudou"));
}

// Without the update right a change is locked down: only "&Sair" and Esc work, grids refuse
// input, closing asks nothing and drops the change. A second locked change keeps what the first
// recorded, so the next NovoRegistro gives every control the state it had before both.
TEST_P(DetailGridTest, TheLockDownLastsUntilTheNextNewRecordAndRestoresTheStatesBeforeIt)
{
    auto* grade = new TDBGrid(detalhe);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    // Set to one particular trigger, so the check at the end can tell the grid's earlier setting
    // from a mere default.
    grade->setEditTriggers(QAbstractItemView::DoubleClicked);
    auto* desenhado =
        new TSpeedButton(QStringLiteral("B_Extra"), QStringLiteral("&Extra"), detalhe);
    // A control that was off before the lock-down must be off after it. Switching everything on at
    // the end would therefore fail the test; the recorded states have to be put back.
    desenhado->setEnabled(false); // disabled by design
    // The same check for a menu entry, whose state is held by an action and not by a widget.
    detalhe->PopupMenu2->actions().constFirst()->setEnabled(false);

    SetRights(0, 1, 0);
    Locate(QStringLiteral("01"));
    const QString before = Stored();
    auto lockedChange = [&] {
        OnDetail([&](TF_DemoDetalhe& d) {
            EXPECT_FALSE(d.B_Grava->isEnabled());
            EXPECT_FALSE(d.B_Novo->isEnabled());
            EXPECT_FALSE(d.Grava1->isEnabled());
            EXPECT_FALSE(d.Novo1->isEnabled());
            EXPECT_FALSE(d.Modifica1->isEnabled());
            EXPECT_TRUE(d.B_Sair->isEnabled());
            EXPECT_TRUE(d.Sair1->isEnabled());
            EXPECT_EQ(grade->editTriggers(), QAbstractItemView::NoEditTriggers);
            Type(d.DBEdit2, QStringLiteral("Sem direito"));
            QTest::keyClick(d.DBEdit2, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
    };
    lockedChange();
    // If this second run recorded the states afresh, it would find the buttons already off, and
    // the later restore would leave them off.
    lockedChange();
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(table->UpdatesPending());

    // Giving the rights back does not lift the lock-down by itself; the new record started below
    // does.
    SetRights(0, 0, 0);
    OnDetail([&](TF_DemoDetalhe& d) {
        EXPECT_TRUE(d.B_Grava->isEnabled());
        EXPECT_TRUE(d.B_Novo->isEnabled());
        EXPECT_TRUE(d.Grava1->isEnabled());
        EXPECT_TRUE(d.Modifica1->isEnabled());
        EXPECT_FALSE(desenhado->isEnabled());
        EXPECT_FALSE(d.PopupMenu2->actions().constFirst()->isEnabled());
        EXPECT_EQ(grade->editTriggers(), QAbstractItemView::DoubleClicked);
        EXPECT_EQ(d.showings, 3); // the show handler is back
        d.Close();
    });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    // The record of earlier states must be used up by the restore, so that a later lock-down
    // starts from the states of its own time.
    EXPECT_TRUE(detalhe->SavedObjects().empty());
}

TEST_P(DetailGridTest, WithoutTheUpdateRightANewRecordClosesWithoutAQuestion)
{
    SetRights(0, 1, 0);
    const int rows = table->RecordCount();
    OnDetail([&](TF_DemoDetalhe& d) {
        // The missing update right does not touch a new record: saving it is still offered, as the
        // insert right is there.
        EXPECT_TRUE(d.B_Grava->isEnabled());
        Type(d.DBEdit1, QStringLiteral("X9"));
        // Closes with X9 typed and no answer queued, so a question at this point would show up in
        // the message check below.
        d.Close();
    });
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(table->RecordCount(), rows);
    EXPECT_FALSE(Editing(*table));
}

TEST_P(DetailGridTest, AFailedRightsQueryEndsTheOperationBeforeShowing)
{
    // With its table renamed, the query for the rights fails, which is the error this test needs.
    Raw(QStringLiteral("ALTER TABLE %1 RENAME TO DEMO_SEM_DIREITOS").arg(RightsTable()));
    // Cleared so that the check below proves the table was assigned by this very call, before the
    // rights were read.
    detalhe->MainTable = nullptr;
    QTest::mouseClick(lista->B_Novo, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1);
    // The one form shown is the error dialog, so the record screen never opened.
    EXPECT_TRUE(person.Forms().size() == 1 && person.Forms().first().objectName == "F_Erro");
    EXPECT_EQ(detalhe->MainTable, table);
    // The failure must not leave an insert begun in the list, where the person would have no
    // screen to finish it.
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

// Covers the tests written for both engines. The save faults have an instantiation of their own,
// and the test with the locked file uses the plain fixture.
INSTANTIATE_ON_EACH_ENGINE(DetailGridTest);
