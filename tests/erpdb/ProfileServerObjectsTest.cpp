// The ERP database's objects reached with the module's own Oracle statements through the
// Oracle profile, on real connections to one file.
#include "ErpdbTestSupport.h"

#include "erpdb/ErpDatabase.h"
#include "platform/core/Exception.h"
#include "platform/db/oracle/SqliteProfile.h"

#include <QImage>

using namespace erpdb::test;

namespace {

// One database session as the module sees it: a connection prepared by the profile, logged in
// as `user`.
class OracleSession
{
public:
    // The steps depend on each other: the profile prepares the connection, then the user is
    // recorded in a temporary table, then the translator is built. Being temporary, the table is
    // private to this connection, so two sessions on one file can have different users.
    OracleSession(const QString& path, const QString& user) : m_db(path)
    {
        oracle::SqliteProfile::InstallConnection(m_db.get());
        Must(m_db.get(), "CREATE TEMP TABLE ORA_SESSION(USER_NAME TEXT)");
        Must(m_db.get(), "INSERT INTO temp.ORA_SESSION(USER_NAME) VALUES (?1)", {user});
        m_profile = std::make_unique<oracle::SqliteProfile>(m_db.get());
    }

    sqlite3* get() const { return m_db.get(); }

    // Runs an Oracle statement with named parameters; rows of the last statement that returns
    // some, or the Oracle-style error text.
    Result Exec(const QString& oracleSql, const QVariantMap& params = {}) const
    {
        // One Oracle text can become several SQLite statements, for example a BEGIN ... END block
        // with two calls. They run in order and stop at the first error. Exec itself opens no
        // transaction, so it does not undo what earlier statements did.
        Result result;
        oracle::Translation translation;
        try {
            translation = m_profile->Translate(oracleSql);
        } catch (const EDatabaseError& e) {
            // A refusal by the translator is put in the same field as an engine error, so tests
            // check a single place for both.
            result.error = e.Message();
            return result;
        }
        for (const oracle::Statement& statement : translation.statements) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(m_db.get(), statement.sql.toUtf8().constData(), -1, &stmt,
                                   nullptr) != SQLITE_OK) {
                result.error = ErrorText();
                return result;
            }
            // Values are found by name and bound by position: params[i] names the parameter at i +
            // 1. The lookup is case-sensitive and the tests give upper-case keys even for
            // ":empresa". A name that is not supplied yields a null variant.
            for (int i = 0; i < statement.params.size(); ++i)
                Bind(stmt, i + 1,
                     oracle::SqliteProfile::ToEngine(params.value(statement.params[i])));
            // Rows are collected separately so that a statement without columns, such as an
            // UPDATE, leaves the rows of an earlier query in place. A query that finds nothing
            // does replace them with an empty set.
            std::vector<std::vector<QVariant>> rows;
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                std::vector<QVariant> row;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    row.push_back(ColumnValue(stmt, c));
                rows.push_back(std::move(row));
            }
            if (rc != SQLITE_DONE)
                result.error = ErrorText();
            if (sqlite3_column_count(stmt) > 0)
                result.rows = std::move(rows);
            sqlite3_finalize(stmt);
            if (!result.error.isEmpty())
                return result;
        }
        return result;
    }

private:
    QString ErrorText() const
    {
        // The extended code is needed because the basic one is the same for all constraint
        // failures; the extended one separates a primary key from another unique key or a foreign
        // key.
        return oracle::SqliteProfile::ErrorText(sqlite3_extended_errcode(m_db.get()),
                                                QString::fromUtf8(sqlite3_errmsg(m_db.get())));
    }

    // Works like the binding in Query but also passes byte arrays as blobs, which would otherwise
    // be converted to text. Null is tested first so that a typed null does not become 0 or an
    // empty string.
    static void Bind(sqlite3_stmt* stmt, int index, const QVariant& value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(stmt, index);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, index, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, index, value.toLongLong());
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
    }

    // Members are destroyed in reverse order, so the profile, which was given this connection's
    // handle, goes before the connection closes.
    Db m_db;
    std::unique_ptr<oracle::SqliteProfile> m_profile;
};

// The function is called without parentheses and in mixed case, as Oracle allows, so the
// translator has to recognise it in that form.
const QString kGetEmpresa = QStringLiteral("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual");
const QString kSetEmpresa = QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;");
// NVL turns a null flag into 0. The tests read the result by position: insert, update, delete.
const QString kRights = QStringLiteral("SELECT NVL(valmo.pkg_valmo.get_NO_INSERT,0) NO_INSERT, "
                                       "NVL(valmo.pkg_valmo.get_NO_UPDATE,0) NO_UPDATE, "
                                       "NVL(valmo.pkg_valmo.get_NO_DELETE,0) NO_DELETE from DUAL");
// The parameter is named by a number, so its value is passed under the key "1".
const QString kMensagemErro =
    QStringLiteral("select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual");

// Each test gets its own database file, so changed passwords, rights and failure switches do not
// reach other tests. The password is kept because the file holds just its hash.
class ThroughProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        path = dir->filePath(QStringLiteral("erp.db"));
        password = erpdb::CreateDatabase(path);
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QString password;
};

TEST_F(ThroughProfile, ConnectSequenceSetsTheCompanyPerSession)
{
    // Both sessions have the same user, so any difference between them comes from the connection
    // and not from the login.
    OracleSession a(path, QStringLiteral("DEMO"));
    OracleSession b(path, QStringLiteral("DEMO"));

    EXPECT_EQ(QString(),
              a.Exec(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY ") + password).error);
    EXPECT_EQ(QString(), a.Exec(QStringLiteral("BEGIN VALMO.SET_NLS_PARAMETERS; END;")).error);
    // Before a company is set the function gives null, not 0 or a default company.
    EXPECT_TRUE(a.Exec(kGetEmpresa).value().isNull());
    // The value is passed as a double and read back as the integer 12. Company 12 has no row in
    // the table, and setting it still succeeds.
    EXPECT_EQ(QString(), a.Exec(kSetEmpresa, {{"EMPRESA", 12.0}}).error);

    EXPECT_EQ(12, a.Exec(kGetEmpresa).value().toInt());
    EXPECT_TRUE(b.Exec(kGetEmpresa).value().isNull());
    EXPECT_EQ(QString(), b.Exec(kSetEmpresa, {{"EMPRESA", 1.0}}).error);
    // Reading the first session again after the second has set company 1 shows that neither value
    // overwrites the other.
    EXPECT_EQ(12, a.Exec(kGetEmpresa).value().toInt());
    EXPECT_EQ(1, b.Exec(kGetEmpresa).value().toInt());

    // The current company reaches the logo and the company's deductions.
    const Result logo =
        b.Exec(QStringLiteral("SELECT LOGOTIPO FROM VALMO_FIS.EMPRESA\n"
                              " WHERE CODIGO_EMPRESA = VALMO.PKG_VALMO.GET_EMPRESA"));
    ASSERT_EQ(QString(), logo.error);
    EXPECT_FALSE(QImage::fromData(logo.value().toByteArray()).isNull());
    // The same query finds nothing in the first session, because its current company is 12. This
    // shows that the filter uses the session's own value.
    EXPECT_TRUE(a.Exec(QStringLiteral("SELECT LOGOTIPO FROM VALMO_FIS.EMPRESA\n"
                                      " WHERE CODIGO_EMPRESA = VALMO.PKG_VALMO.GET_EMPRESA"))
                    .rows.empty());
    const Result name =
        b.Exec(QStringLiteral("select RAZAO_SOCIAL NOME from VALMO_FIS.EMPRESA WHERE "
                              "Codigo_Empresa=:empresa"),
               {{"EMPRESA", 1.0}});
    EXPECT_EQ(QStringLiteral("Comércio de Peças Ação Ltda"), name.value().toString());
}

TEST_F(ThroughProfile, RoleNeedsItsPassword)
{
    OracleSession s(path, QStringLiteral("DEMO"));
    EXPECT_EQ(QString(),
              s.Exec(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY ") + password).error);
    // Just the error code is compared, so the wording after it may change freely. The lower-case
    // password below gets the same code as a wrong one.
    EXPECT_TRUE(s.Exec(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY WRONG"))
                    .error.startsWith(QStringLiteral("ORA-01979")));
    EXPECT_TRUE(s.Exec(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY ") + password.toLower())
                    .error.startsWith(QStringLiteral("ORA-01979")));

    // The change is made outside any session, directly on the file. A new session accepts the new
    // password and refuses the one returned at creation.
    erpdb::SetRolePassword(path, QStringLiteral("OUTRASENHA"));
    OracleSession t(path, QStringLiteral("DEMO"));
    EXPECT_EQ(QString(),
              t.Exec(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY OUTRASENHA")).error);
    EXPECT_TRUE(t.Exec(QStringLiteral("SET ROLE VALMO_USER IDENTIFIED BY ") + password)
                    .error.startsWith(QStringLiteral("ORA-01979")));
}

TEST_F(ThroughProfile, RightsOfTheLoginUser)
{
    // The three flags are in the order insert, update, delete, and true means forbidden: false,
    // false, true comes back as 0, 0, 1.
    erpdb::SetUserRights(path, QStringLiteral("SEMEXCLUSAO"), false, false, true);
    struct Case
    {
        const char* user;
        int noInsert, noUpdate, noDelete;
    };
    // VISITANTE is given no rights by this test and comes back with all three operations
    // forbidden, so an unlisted user is not treated like DEMO.
    const Case cases[] = {
        {"DEMO", 0, 0, 0},
        {"SEMEXCLUSAO", 0, 0, 1},
        {"VISITANTE", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The user is fixed when a session is built, so each case opens a new one.
        OracleSession s(path, QString::fromLatin1(c.user));
        const Result r = s.Exec(kRights);
        ASSERT_EQ(QString(), r.error);
        EXPECT_EQ(c.noInsert, r.value(0, 0).toInt());
        EXPECT_EQ(c.noUpdate, r.value(0, 1).toInt());
        EXPECT_EQ(c.noDelete, r.value(0, 2).toInt());
    }
}

TEST_F(ThroughProfile, UserMessagesForRawErrors)
{
    OracleSession s(path, QStringLiteral("DEMO"));

    // A real failure of the engine, translated and then explained.
    const Result duplicate =
        s.Exec(QStringLiteral("INSERT /*PRG 8124*/ INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                              "(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) VALUES "
                              "(:CODIGO_SITUACAO_PIS_COFINS, :DESCRICAO)"),
               {{"CODIGO_SITUACAO_PIS_COFINS", "01"}, {"DESCRICAO", "Repetida"}});
    EXPECT_EQ(
        QStringLiteral(
            "ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated"),
        duplicate.error);

    struct Case
    {
        QString raw;
        QString expectedStart;
    };
    // Four routes through the function: a code with its own message, ORA-20001 whose text is shown
    // without the code, a code with no message of its own, which gets the general one, and a text
    // without any code, which is kept.
    const Case cases[] = {
        {duplicate.error, QStringLiteral("Registro já cadastrado")},
        {QStringLiteral("ORA-20001: Situação inválida"), QStringLiteral("Situação inválida")},
        {QStringLiteral("ORA-12345: unknown"), QStringLiteral("Ocorreu um erro inesperado")},
        {QStringLiteral("Sem código"), QStringLiteral("Sem código")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        const Result r = s.Exec(kMensagemErro, {{"1", c.raw}});
        ASSERT_EQ(QString(), r.error);
        EXPECT_TRUE(r.value().toString().startsWith(c.expectedStart))
            << r.value().toString().toStdString();
    }
}

TEST_F(ThroughProfile, FailedAccountingIsRecordedForTheSession)
{
    OracleSession a(path, QStringLiteral("DEMO"));
    OracleSession b(path, QStringLiteral("DEMO"));
    ASSERT_EQ(QString(), a.Exec(kSetEmpresa, {{"EMPRESA", 1.0}}).error);

    erpdb::AccountingInconsistency item;
    item.data = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    item.chave = 7;
    item.especie = QStringLiteral("Situação Tributária");
    item.documento = QStringLiteral("01");
    // Longer than the 250 characters the report shows, so the shortening can be observed: 600 go
    // in and 250 come out.
    item.descricaoErro = QString(600, QLatin1Char('e'));
    // The same item is passed twice on purpose: both have to be recorded, which gives the two rows
    // counted below.
    erpdb::SetAccountingFailure(path, true, {item, item});

    const Result update =
        a.Exec(QStringLiteral("UPDATE /*PRG 8124*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET "
                              "DESCRICAO = :DESCRICAO WHERE CODIGO_SITUACAO_PIS_COFINS    = "
                              ":OLD_CODIGO_SITUACAO_PIS_COFINS"),
               {{"DESCRICAO", "Nova"}, {"OLD_CODIGO_SITUACAO_PIS_COFINS", "01"}});
    // With the failure switched on, an otherwise valid update is refused.
    EXPECT_TRUE(update.error.contains(QStringLiteral("CTB_ONLINE"))) << update.error.toStdString();

    // The recording is called on the session whose update failed, because that is where the report
    // looks for the rows.
    ASSERT_EQ(QString(),
              a.Exec(QStringLiteral(
                         "BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"))
                  .error);
    const QString report = QStringLiteral("select i.*,\n"
                                          "       substr(i.descricao_erro, 1, 250) descricao\n"
                                          "  from valmo_fis.inconsistencia_contabilizacao i\n"
                                          "order by i.data,\n"
                                          "         i.especie\n ");
    const Result rows = a.Exec(report);
    ASSERT_EQ(QString(), rows.error);
    ASSERT_EQ(2u, rows.rows.size());
    EXPECT_EQ(1, rows.value(0, 0).toInt());
    // Column 6 is the shortened description, selected after the table's own columns.
    EXPECT_EQ(250, rows.value(0, 6).toString().size());
    // The other session reads the same table name and finds nothing, so the recorded rows are
    // private to the session that wrote them.
    EXPECT_TRUE(b.Exec(report).rows.empty());

    ASSERT_EQ(
        QString(),
        a.Exec(QStringLiteral("BEGIN  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                              "  DELETE VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"))
            .error);
    EXPECT_TRUE(a.Exec(report).rows.empty());

    // Switched on and off through SQL as well.
    ASSERT_EQ(QString(),
              b.Exec(QStringLiteral("UPDATE VALMO_FIS.CTB_ONLINE_CONFIG SET FALHAR = 0")).error);
    // Writing each description back to itself touches every row without changing the data, which
    // is enough to set off the check that failed before.
    EXPECT_EQ(QString(), a.Exec(QStringLiteral("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                               "SET DESCRICAO = DESCRICAO"))
                             .error);
}

TEST_F(ThroughProfile, SessionParametersArePrivateToTheHostsConnection)
{
    const QString insert = QStringLiteral(
        "INSERT INTO valmo.valmo_session(name, c_value, n_value) VALUES (:n, :c, :v)");
    // In LIKE the asterisks are ordinary characters and just the percent sign is a wildcard, so
    // the pattern matches names that begin with "*BDE*".
    const QString select = QStringLiteral(
        "select * from valmo.valmo_session where name like '*BDE*%' order by n_value");
    OracleSession host(path, QStringLiteral("DEMO"));
    OracleSession other(path, QStringLiteral("DEMO"));
    // The row with the higher n_value is inserted first. The query sorts by that column, so the
    // company row (1) must come out before the language row (2), which insertion order would not
    // give.
    ASSERT_EQ(QString(), host.Exec(insert, {{"N", "*BDE*LANGUAGE"}, {"C", "2"}, {"V", 2.0}}).error);
    ASSERT_EQ(QString(),
              host.Exec(insert, {{"N", "*BDE*DEFAULT COMPANY"}, {"C", "5"}, {"V", 1.0}}).error);

    const Result rows = host.Exec(select);
    ASSERT_EQ(2u, rows.rows.size());
    EXPECT_EQ(QStringLiteral("*BDE*DEFAULT COMPANY"), rows.value(0, 0).toString());
    // The other session has the same user and still sees no rows, so the parameters belong to the
    // connection.
    EXPECT_TRUE(other.Exec(select).rows.empty());

    EXPECT_EQ(
        QString(),
        host.Exec(QStringLiteral("delete valmo.valmo_session where name like '*BDE*%'")).error);
    EXPECT_TRUE(host.Exec(select).rows.empty());
}

} // namespace
