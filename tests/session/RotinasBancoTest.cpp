/*
 * Runs the session's database helpers against a test database: company name and logo, single-value
 * lookup, current company, record changes, server clock and the host's parameters; IIF is tested
 * without one. SetUp opens the connection, and the helpers take no connection argument, so a test
 * imitates a lost database by resetting db. setCompany stores the company in the database session,
 * from where the logo and company helpers read it back.
 */
#include "session/RotinasBanco.h"
#include "../support/ErpTestDatabase.h"
#include "platform/core/Exception.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each has its own ErpTestDatabase and
// connection, and no company set by an earlier test.
class RotinasBancoTest : public ::testing::Test
{
protected:
    void SetUp() override { db = erp.Connect(); }
    // The company is kept by a package in the database session, so this needs the connection that
    // SetUp opened.
    void setCompany(int code)
    {
        RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(%1); END;").arg(code));
    }

    // Declared before db because members are destroyed in reverse order: the connection goes
    // first, then the database it belongs to.
    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
};

TEST_F(RotinasBancoTest, NomeEmpresaUpperCasesOnlyAsciiLettersAndNeedsNoQueryForAllCompanies)
{
    RunSql(QStringLiteral(
        "INSERT INTO VALMO_FIS.EMPRESA(CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (77, 'Ação Ltda')"));
    // Only a to z change: in "Ação" the o becomes O while ç and ã stay small, and "Ltda" becomes
    // "LTDA".
    EXPECT_EQ(NomeEmpresa(77), QStringLiteral("AçãO LTDA"));
    EXPECT_EQ(NomeEmpresa(9999), QString());

    db.reset(); // no connection at all: the "all companies" answer runs no query
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-1), QStringLiteral("<Todas>"));
    // A real company code does need the query, so the same missing connection that 0 and -1 never
    // noticed raises here.
    EXPECT_THROW(NomeEmpresa(1), EDatabaseError);
}

TEST_F(RotinasBancoTest, LogotipoEmpresaGivesTheBitmapOrNoneButNeverRaises)
{
    EXPECT_EQ(LogotipoEmpresa(), nullptr); // no current company yet
    setCompany(1);
    auto logo = LogotipoEmpresa();
    // An assertion rather than an expectation, since the next line dereferences the pointer.
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isNull());

    setCompany(4242); // no such company
    EXPECT_EQ(LogotipoEmpresa(), nullptr);
    // The row now exists with a null logo, which is a different path from the missing row just
    // above.
    RunSql(QStringLiteral("INSERT INTO VALMO_FIS.EMPRESA(CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                          "VALUES (4242, 'X', NULL)"));
    EXPECT_EQ(LogotipoEmpresa(), nullptr); // null logo
    TQuery notABitmap;
    notABitmap.SQL().Add(
        QStringLiteral("UPDATE VALMO_FIS.EMPRESA SET LOGOTIPO = :b WHERE CODIGO_EMPRESA = 4242"));
    // Bytes that cannot be read as an image must end in a null pointer too, not in an exception.
    notABitmap.ParamByName(QStringLiteral("b")).SetValue(QByteArray("not a bitmap"));
    notABitmap.ExecSQL();
    EXPECT_EQ(LogotipoEmpresa(), nullptr);

    db.reset(); // database failure
    EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

TEST_F(RotinasBancoTest, BuscaValorFindsTheFirstRowWithOptionalCondition)
{
    const QString table = QStringLiteral("VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS");
    EXPECT_EQ(BuscaValor(table, QStringLiteral("OPERACAO"),
                         QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), {}, QStringLiteral("50"))
                  .toString(),
              QStringLiteral("E"));
    // Code 50 has operation E, as the first lookup shows, so the extra condition removes its only
    // row and the result is null.
    EXPECT_TRUE(BuscaValor(table, QStringLiteral("OPERACAO"),
                           QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"),
                           QStringLiteral("OPERACAO = 'S'"), QStringLiteral("50"))
                    .isNull());
    // A null key finds nothing, as a comparison with null is never true in SQL.
    EXPECT_TRUE(BuscaValor(table, QStringLiteral("DESCRICAO"),
                           QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), {}, QVariant())
                    .isNull());
    // Several rows: the first the server returns.
    const QVariant first =
        BuscaValor(table, QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), QStringLiteral("OPERACAO"),
                   QStringLiteral("1 = 1"), QStringLiteral("S"));
    // Neither statement has an ORDER BY, so the test compares the two first rows instead of naming
    // a code.
    EXPECT_EQ(
        first.toString(),
        RunSql(QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS FROM "
                              "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'S'"))
            .toString());
}

TEST_F(RotinasBancoTest, EmpresaAtualReadsTheSessionCompany)
{
    EXPECT_EQ(EmpresaAtual().toLongLong(), 0); // null company
    setCompany(12);
    EXPECT_EQ(EmpresaAtual().toLongLong(), 12);
    // The company belongs to the database session: another connection has its own.
    auto other = erp.Connect(QStringLiteral("Other"));
    // The first connection still holds company 12 at this point, while the one named Other reads
    // null.
    EXPECT_TRUE(RunSql(QStringLiteral("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual"),
                       QStringLiteral("Other"))
                    .isNull());
}

TEST_F(RotinasBancoTest, RegistroAlteradoLooksAtTheChangesOfTheCurrentRecord)
{
    EXPECT_FALSE(RegistroAlterado(nullptr));
    TQuery q;
    q.CachedUpdates = true;
    q.SQL().Add(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM "
                               "VALMO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"));
    EXPECT_FALSE(RegistroAlterado(&q)); // closed
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q)); // browse

    q.Edit();
    EXPECT_FALSE(RegistroAlterado(&q));
    const QString name = q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
    // The check compares values and keeps no flag for plain fields: writing the old name back
    // makes the record unchanged again.
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).SetAsString(QStringLiteral("Outra"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).SetAsString(name); // set back to the old value
    EXPECT_FALSE(RegistroAlterado(&q));
    // The bytes written are the ones just read. For a blob the modified mark decides, not a
    // comparison of contents.
    q.FieldByName(QStringLiteral("LOGOTIPO"))
        .SetAsBytes(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes());
    EXPECT_TRUE(RegistroAlterado(&q)); // a written blob reports itself modified
    q.Cancel();

    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q)); // every field null
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(5);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();

    // Both edits were cancelled, so the dataset is browsing; the mark on the blob is enough in
    // that state too.
    q.FieldByName(QStringLiteral("LOGOTIPO")).SetModified(true);
    EXPECT_TRUE(RegistroAlterado(&q)); // browse, but a blob says it was modified
}

TEST(IIFTest, ReturnsACopyOfTheChosenArgumentAndRefusesNonBooleans)
{
    EXPECT_EQ(IIF(true, 1, QVariant()).toInt(), 1);
    EXPECT_TRUE(IIF(false, 1, QVariant()).isNull());
    EXPECT_EQ(IIF(QStringLiteral("True"), QStringLiteral("a"), QStringLiteral("b")).toString(),
              QStringLiteral("a"));
    EXPECT_EQ(IIF(0, QStringLiteral("a"), QStringLiteral("b")).toString(), QStringLiteral("b"));
    // Null is refused instead of being taken as false, and so is a text that names no boolean.
    EXPECT_THROW(IIF(QVariant(), 1, 2), EVariantError);
    EXPECT_THROW(IIF(QStringLiteral("talvez"), 1, 2), EVariantError);
}

TEST_F(RotinasBancoTest, DataHoraServidorIsTheServerClock)
{
    // A TDateTime counts days, so 5.0 / 86400 allows five seconds between the two clocks.
    EXPECT_NEAR(DataHoraServidor(), datetime::Now(), 5.0 / 86400);
}

TEST_F(RotinasBancoTest, CarregaParametrosSessaoConsumesTheMarkedRowsInOrder)
{
    // Inserted with n_value 2 before the row with 1, so the expected text proves the sorting:
    // DEFAULT COMPANY, LANGUAGE, then EMPTY.
    RunSql(QStringLiteral("insert into valmo.valmo_session(name, c_value, n_value) values "
                          "('*BDE*LANGUAGE', '2', 2)"));
    RunSql(QStringLiteral("insert into valmo.valmo_session(name, c_value, n_value) values "
                          "('*BDE*DEFAULT COMPANY', '5', 1)"));
    RunSql(QStringLiteral(
        "insert into valmo.valmo_session(name, c_value, n_value) values ('*BDE*EMPTY', NULL, 3)"));
    RunSql(QStringLiteral(
        "insert into valmo.valmo_session(name, c_value, n_value) values ('OTHER', 'kept', 4)"));
    // The mark *BDE* is cut from each name, and a null value still gives its line, "EMPTY=".
    EXPECT_EQ(CarregaParametrosSessao(), QStringLiteral("DEFAULT COMPANY=5\nLANGUAGE=2\nEMPTY=\n"));
    EXPECT_EQ(
        RunSql(QStringLiteral("select count(*) from valmo.valmo_session where name like '*BDE*%'"))
            .toInt(),
        0);
    EXPECT_EQ(RunSql(QStringLiteral("select count(*) from valmo.valmo_session")).toInt(), 1);
    // The first call deleted the marked rows, so a second one has nothing to report; the unmarked
    // row is still there.
    EXPECT_EQ(CarregaParametrosSessao(), QString());
}

} // namespace
