/*
 * Runs the session's data module against a test database and checks connecting, the session
 * company, the connection parameters, the grid texts and the styles. The fixture passes the
 * settings through environment variables, and a test may change them before it calls create(),
 * which builds the module. The connection opens on first use or through Open, and the steps that
 * follow it set the role, the NLS values and the company. RunSql and EmpresaAtual take no module
 * as argument, so one module at a time should exist when they are called.
 */
#include "../support/ErpTestDatabase.h"
#include "platform/core/Exception.h"
#include "platform/ui/TLangDispatcher.h"
#include "session/RotinasBanco.h"
#include "session/TDataModule_Library.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The module's settings point at a fresh database; each test makes its own data module.
class DataModuleTest : public ::testing::Test
{
protected:
    // The variables have to be in place before create(), which is why the module isn't built here:
    // a test can still replace one of them first. The default company is removed so that a value
    // from the caller's environment can't change the expected 1.
    void SetUp() override
    {
        qputenv("VALMO_SETTINGS", erp.dir->filePath(QStringLiteral("valmo.ini")).toUtf8());
        qputenv("VALMO_SECRETS", erp.dir->filePath(QStringLiteral("secrets")).toUtf8());
        qputenv("VALMO_SERVER_NAME", erp.path.toUtf8());
        qputenv("VALMO_ROLE_PASSWORD", erp.rolePassword.toUtf8());
        qunsetenv("VALMO_DEFAULT_COMPANY");
    }
    void TearDown() override
    {
        // The module goes first, while its database and settings still exist. This also covers
        // tests that ended early with a module in place.
        module.reset();
        for (const char* name : {"VALMO_SETTINGS", "VALMO_SECRETS", "VALMO_SERVER_NAME",
                                 "VALMO_ROLE_PASSWORD", "VALMO_DEFAULT_COMPANY"})
            qunsetenv(name);
    }

    // The new module is built before the old one is released by the assignment. Tests that create
    // several therefore call module.reset() first.
    void create() { module = std::make_unique<TDataModule_Library>(); }

    ErpTestDatabase erp;
    std::unique_ptr<TDataModule_Library> module;
};

TEST_F(DataModuleTest, ConnectingByItselfRunsTheAfterConnectStepsWithTheDefaultCompany)
{
    struct Case
    {
        const char* setting; // null: absent from the parameter list
        qint64 company;
    };
    // A usable number is taken over, so "12" gives company 12; an absent setting and the word
    // "doze" both fall back to 1.
    for (const Case& c : {Case{nullptr, 1}, Case{"12", 12}, Case{"doze", 1}, Case{"", 1}}) {
        create();
        QStringList params = module->Database1->Params().Lines();
        // The list already has a default company from the settings. It is removed first, so that
        // the case's own value is the one entry, or there is none.
        params.removeIf(
            [](const QString& line) { return line.startsWith(QLatin1String("DEFAULT COMPANY=")); });
        if (c.setting)
            params.append(QStringLiteral("DEFAULT COMPANY=") + QString::fromLatin1(c.setting));
        module->Database1->SetParams(params);
        // No Open is called before this. Asking for the company is what makes the connection open,
        // so the parameters must be set by now.
        EXPECT_EQ(EmpresaAtual().toLongLong(), c.company) << (c.setting ? c.setting : "(absent)");
        EXPECT_TRUE(module->Database1->Connected());
        EXPECT_FALSE(module->Database1->Adopted());
        EXPECT_EQ(
            RunSql(QStringLiteral(
                       "SELECT VALOR_TEXTO FROM VALMO.SESSAO_PACOTE WHERE NOME = 'NLS_TERRITORY'"))
                .toString(),
            QStringLiteral("BRAZIL"));
        // Closes this case's session before the next one, which must connect anew for its own
        // company to be set.
        module.reset();
    }
}

// The role step comes after the connection is made, so its failure stops the later steps but
// doesn't close the connection.
TEST_F(DataModuleTest, AWrongRolePasswordFailsWithoutShowingItAndLeavesTheConnectionOpen)
{
    const QByteArray wrong = "WRONGPASSWORD1234567890ABCDE";
    qputenv("VALMO_ROLE_PASSWORD", wrong);
    create();
    try {
        module->Database1->Open();
        FAIL() << "a wrong role password must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-01979")))
            << e.Message().toStdString();
        // The password is part of the statement that sets the role, so both the message and the
        // statement text carried by the exception are searched for it.
        EXPECT_FALSE(e.Message().contains(QString::fromLatin1(wrong)));
        EXPECT_FALSE(e.Statement().contains(QString::fromLatin1(wrong)));
    }
    EXPECT_TRUE(module->Database1->Connected());
    // The later steps did not run: no NLS settings, no company.
    EXPECT_TRUE(
        RunSql(QStringLiteral(
                   "SELECT VALOR_TEXTO FROM VALMO.SESSAO_PACOTE WHERE NOME = 'NLS_TERRITORY'"))
            .isNull());
    // 0 means that no company was set; a completed connection would give the default 1.
    EXPECT_EQ(EmpresaAtual().toLongLong(), 0);
}

TEST_F(DataModuleTest, ARolePasswordThatCouldAlterTheStatementIsRefused)
{
    qputenv("VALMO_ROLE_PASSWORD", "X; DROP TABLE DUAL");
    create();
    try {
        module->Database1->Open();
        FAIL() << "an unsafe role password must be refused";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("DROP")));
    }
    // DUAL still answers, so the second statement inside the password was not carried out.
    EXPECT_EQ(RunSql(QStringLiteral("SELECT DUMMY FROM DUAL")).toString(), QStringLiteral("X"));
}

TEST_F(DataModuleTest, SetEmpresaChangesTheSessionCompany)
{
    create();
    // Company 2 differs from the default 1, so the value read back can't come from the connection
    // steps alone.
    module->SetEmpresa(2);
    EXPECT_EQ(EmpresaAtual().toLongLong(), 2);
}

TEST_F(DataModuleTest, ParametersComeFromTheSettingsAndNeverHoldTheRolePassword)
{
    create();
    const TStringList& params = module->Database1->Params();
    EXPECT_EQ(params.Values(QStringLiteral("SERVER NAME")), erp.path);
    EXPECT_EQ(params.Values(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    EXPECT_EQ(params.Values(QStringLiteral("SQLPASSTHRU MODE")),
              QStringLiteral("SHARED AUTOCOMMIT"));
    // Searches the whole parameter text, so the password would be found under any key.
    EXPECT_FALSE(params.Text().contains(erp.rolePassword));
    EXPECT_EQ(module->siLangDispatcher_Main->ActiveLanguage(), 1);
}

// The grid texts are loaded when the module is built, so each case writes its file before
// create(). With three languages the second, Spanish, is taken; with a single one there is no
// second and the last, Portuguese, serves.
TEST_F(DataModuleTest, GridTranslationFileSelectsItsSecondLanguageOrTheLast)
{
    create();
    // Holds only while no translation file is left from another run, which is why the test removes
    // its own at the end.
    EXPECT_FALSE(module->cxLocalizer.Active); // no file beside the executable
    module.reset();

    struct Case
    {
        QString content;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("[Portuguese]\nNoDataInfoText=<Sem dados>\n[Spanish]\nNoDataInfoText=<Sin "
                        "datos>\n[English]\nNoDataInfoText=<No data>\n"),
         QStringLiteral("<Sin datos>")},
        {QStringLiteral("[Portuguese]\nNoDataInfoText=<Sem dados>\n"),
         QStringLiteral("<Sem dados>")},
    };
    const QString path = TDataModule_Library::GridTranslationFile();
    for (const Case& c : cases) {
        QFile file(path);
        // WriteOnly empties an existing file, so nothing of the longer first case remains behind
        // the shorter second one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content.toUtf8());
        // Closing writes out the buffered text; the module reads the file right after this.
        file.close();
        create();
        EXPECT_TRUE(module->cxLocalizer.Active);
        EXPECT_EQ(module->cxLocalizer.Text(TcxLocalizer::kNoDataInfoText), c.expected);
        module.reset();
    }
    QFile::remove(path);
}

TEST_F(DataModuleTest, StyleSheetsAssignTheRepositoryStyles)
{
    create();
    const TcxStyleRepository& repository = module->Main_StyleRepository;
    EXPECT_EQ(repository.Styles.size(), 23);
    const TcxStyleSheet* plain = repository.FindStyleSheet(QStringLiteral("Default"));
    const TcxStyleSheet* banded = repository.FindStyleSheet(QStringLiteral("Default2"));
    ASSERT_TRUE(plain && banded);
    EXPECT_EQ(plain->caption, QStringLiteral("Windows Standard"));
    EXPECT_EQ(plain->Style(GridStyleRole::Selection, repository)->background,
              QColor(0x0A, 0x24, 0x6A));
    // A sheet without a style for a role gives null, so callers must expect that. The banded sheet
    // does assign one for the same role.
    EXPECT_EQ(plain->Style(GridStyleRole::BandHeader, repository), nullptr);
    EXPECT_EQ(banded->Style(GridStyleRole::BandHeader, repository)->name,
              QStringLiteral("cxStyle12"));
    const TcxStyle* bold = repository.FindStyle(QStringLiteral("cxStyle18"));
    // Both the style and its optional font are dereferenced below, so both are required first.
    ASSERT_TRUE(bold && bold->font);
    EXPECT_TRUE(bold->font->bold());
    EXPECT_EQ(bold->font->pixelSize(), 13);
    // The text color is optional, and this style leaves it unset instead of holding some default
    // color.
    EXPECT_FALSE(repository.FindStyle(QStringLiteral("cxStyle7"))->textColor.has_value());
}

} // namespace
