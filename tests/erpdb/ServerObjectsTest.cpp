// The catalog's functions, procedures and triggers run on plain SQLite connections: the logon
// statements are run and the bodies are called with their arguments bound, as the profile
// substitutes them.
#include "ErpdbTestSupport.h"

#include "erpdb/ErpDatabase.h"

#include <QDateTime>

using namespace erpdb::test;

namespace {

// A connection prepared as a login session of `user`.
class Session
{
public:
    // SQLite temp tables belong to one connection, so each Session carries its own user name and
    // package state even when several open the same file. The user row is in place before the
    // logon statements run, and those run in SEQ order so that a later one can build on an earlier
    // one.
    Session(const QString& path, const QString& user) : m_db(path)
    {
        Must(m_db.get(), "CREATE TEMP TABLE ORA_SESSION(USER_NAME TEXT)");
        Must(m_db.get(), "INSERT INTO temp.ORA_SESSION(USER_NAME) VALUES (?1)", {user});
        for (const auto& row :
             Must(m_db.get(), "SELECT STATEMENT FROM ORA_LOGON ORDER BY SEQ").rows)
            Must(m_db.get(), row[0].toString());
    }

    // The connection stays owned by the Session; callers use the handle for direct statements and
    // must not keep it longer than the object.
    sqlite3* get() const { return m_db.get(); }

    // Reads the stored body and rewrites the Oracle-style placeholder, so a body using :1 takes
    // the first entry of the argument list through ?1. The replacement is plain text and covers
    // that one placeholder; :2 would stay as it is.
    QString Body(const char* owner, const char* name) const
    {
        return Must(m_db.get(),
                    "SELECT BODY FROM ORA_CATALOG WHERE OWNER = ?1 AND OBJECT_NAME = ?2",
                    {QString::fromLatin1(owner), QString::fromLatin1(name)})
            .value()
            .toString()
            .replace(QStringLiteral(":1"), QStringLiteral("?1"));
    }

    // Puts the body behind SELECT, so this works for bodies that form an expression. The result is
    // the single value of the query, and a null result stays distinguishable from 0 through
    // isNull().
    QVariant Call(const char* owner, const char* name, const QVariantList& args = {}) const
    {
        return Must(m_db.get(), "SELECT " + Body(owner, name), args).value();
    }

    // Runs a procedure; returns the first error, empty on success.
    QString Exec(const char* owner, const char* name, const QVariantList& args = {}) const
    {
        // The split is made at every semicolon, so a body run this way can't hold one inside a
        // text literal. The list owns copies of the pieces and outlives the temporary body string.
        // Each statement gets the same arguments, and those before a failing one have already
        // taken effect when the error is returned.
        for (const QString& statement : Body(owner, name).split(';', Qt::SkipEmptyParts)) {
            const Result r = Query(m_db.get(), statement, args);
            if (!r.error.isEmpty())
                return r.error;
        }
        return {};
    }

private:
    // Held by value, so the connection and its temp tables last exactly as long as the Session.
    Db m_db;
};

// GoogleTest builds a new fixture object for each test, so every test starts from a newly created
// database and may change catalog data freely.
class ServerObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        path = dir->filePath(QStringLiteral("erp.db"));
        erpdb::CreateDatabase(path);
    }

    // Sessions are locals of the test bodies and close before this member is destroyed, so the
    // database file is no longer held open by them when the directory is removed.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

TEST_F(ServerObjects, CurrentCompanyBelongsToEachSession)
{
    // Both sessions use the same file and the same user, so a difference between them can come
    // only from the connection.
    Session a(path, QStringLiteral("DEMO"));
    Session b(path, QStringLiteral("DEMO"));
    EXPECT_TRUE(a.Call("VALMO", "PKG_VALMO.GET_EMPRESA").isNull());

    EXPECT_EQ(QString(), a.Exec("VALMO", "PKG_VALMO.SET_EMPRESA", {5.0}));
    EXPECT_EQ(5, a.Call("VALMO", "PKG_VALMO.GET_EMPRESA").toInt());
    EXPECT_TRUE(b.Call("VALMO", "PKG_VALMO.GET_EMPRESA").isNull());

    EXPECT_EQ(QString(), b.Exec("VALMO", "PKG_VALMO.SET_EMPRESA", {12.0}));
    // The second call in session a replaces its 5 with 1, while session b keeps 12: setting the
    // company overwrites the session's value and reaches no other connection.
    EXPECT_EQ(QString(), a.Exec("VALMO", "PKG_VALMO.SET_EMPRESA", {1.0}));
    EXPECT_EQ(1, a.Call("VALMO", "PKG_VALMO.GET_EMPRESA").toInt());
    EXPECT_EQ(12, b.Call("VALMO", "PKG_VALMO.GET_EMPRESA").toInt());

    // A fresh session starts without a company.
    Session c(path, QStringLiteral("DEMO"));
    EXPECT_TRUE(c.Call("VALMO", "PKG_VALMO.GET_EMPRESA").isNull());
}

TEST_F(ServerObjects, NlsParametersAreRecordedForTheSession)
{
    Session a(path, QStringLiteral("DEMO"));
    EXPECT_EQ(QString(), a.Exec("VALMO", "SET_NLS_PARAMETERS"));
    EXPECT_EQ(QString(), a.Exec("VALMO", "SET_NLS_PARAMETERS")); // repeatable
    // The parameters are stored as name and text rows in a temp table, which is why the check has
    // to use the connection that ran the procedure.
    EXPECT_EQ(QStringLiteral("DD/MM/YYYY"),
              Must(a.get(), "SELECT VALOR_TEXTO FROM temp.VALMO_SESSAO_PACOTE "
                            "WHERE NOME = 'NLS_DATE_FORMAT'")
                  .value()
                  .toString());
    // In Oracle's NLS_NUMERIC_CHARACTERS the first character is the decimal mark and the second
    // the group separator, so this value writes 1.234,56.
    EXPECT_EQ(QStringLiteral(",."),
              Must(a.get(), "SELECT VALOR_TEXTO FROM temp.VALMO_SESSAO_PACOTE "
                            "WHERE NOME = 'NLS_NUMERIC_CHARACTERS'")
                  .value()
                  .toString());
}

TEST_F(ServerObjects, RightsFollowTheLoginUserWithTheDefaultRowAsFallback)
{
    // The three flags are prohibitions in the order insert, update, delete: true forbids. This
    // user may therefore insert but neither update nor delete, which the table below expects as 0,
    // 1, 1.
    erpdb::SetUserRights(path, QStringLiteral("consulta"), false, true, true);
    erpdb::SetUserRights(path, QStringLiteral("Ana"), true, false, false);

    struct Case
    {
        const char* user;
        // 1 means the action is forbidden, 0 that it is allowed.
        int noInsert, noUpdate, noDelete;
    };
    // DEMO has its rights from the newly created database. The names written above in mixed case
    // are found under their upper-case login, and both an unknown and an empty user name get the
    // default row, which forbids everything.
    const Case cases[] = {
        {"DEMO", 0, 0, 0}, {"CONSULTA", 0, 1, 1}, // stored upper case
        {"ANA", 1, 0, 0},  {"OUTRO", 1, 1, 1},    // default row
        {"", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        Session s(path, QString::fromLatin1(c.user));
        EXPECT_EQ(c.noInsert, s.Call("VALMO", "PKG_VALMO.GET_NO_INSERT").toInt());
        EXPECT_EQ(c.noUpdate, s.Call("VALMO", "PKG_VALMO.GET_NO_UPDATE").toInt());
        EXPECT_EQ(c.noDelete, s.Call("VALMO", "PKG_VALMO.GET_NO_DELETE").toInt());
    }

    // Without a default row an unknown user gets null, which callers read as allowed.
    {
        // The default row is stored under the user name '*'. The inner scope closes this
        // connection before the next session opens.
        Db db(path);
        Must(db.get(), "DELETE FROM VALMO_USUARIO_DIREITO WHERE USUARIO = '*'");
    }
    Session unknown(path, QStringLiteral("OUTRO"));
    // Checked with isNull() because toInt() would turn a missing row into 0 and make it look like
    // an explicit permission.
    EXPECT_TRUE(unknown.Call("VALMO", "PKG_VALMO.GET_NO_INSERT").isNull());
    EXPECT_TRUE(unknown.Call("VALMO", "PKG_VALMO.GET_NO_DELETE").isNull());
}

TEST_F(ServerObjects, ErrorMessagesByCode)
{
    Session s(path, QStringLiteral("DEMO"));
    // The fallback text is read from its '*' row, so the cases below depend only on its {CODIGO}
    // placeholder and not on its wording.
    const QString fallback =
        Must(s.get(), "SELECT MENSAGEM FROM VALMO_ERRO_MENSAGEM WHERE CODIGO = '*'")
            .value()
            .toString();
    struct Case
    {
        const char* raw; // null: a null argument
        QString expected;
    };
    // The first ORA code decides, even after leading text: the ORA-01722 case ignores the
    // ORA-06512 that follows. A name in parentheses is added to the message without its quotes,
    // and the brackets disappear when there is no name. Codes from 20000 to 20999 give their own
    // text, or the bare code if that text is empty, so ORA-21000 already takes the fallback. ORA-1
    // lacks the five digits and passes unchanged. Blank or null input gives the fallback without
    // its code part.
    const Case cases[] = {
        {"ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated",
         QStringLiteral("Registro já cadastrado: já existe um registro com esta chave "
                        "(VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS).")},
        {"ORA-00001: unique constraint violated",
         QStringLiteral("Registro já cadastrado: já existe um registro com esta chave.")},
        {"ORA-01400: cannot insert NULL into "
         "(\"VALMO_FIS\".\"SITUACAO_TRIBUTARIA_PIS_COFINS\".\"DESCRICAO\")",
         QStringLiteral("Campo obrigatório não informado "
                        "(VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS.DESCRICAO).")},
        {"ORA-00942: table or view does not exist",
         QStringLiteral(
             "Tabela ou visão inexistente no banco de dados. Informe o suporte técnico.")},
        {"Erro de banco: ORA-01722: invalid number\nORA-06512: at line 1",
         QStringLiteral("Número inválido. Verifique os valores numéricos informados.")},
        {"ORA-12899: value too large for column \"VALMO_FIS\".\"X\".\"Y\" (actual: 4, maximum: 3)",
         QStringLiteral("Valor maior que o tamanho permitido para o campo.")},
        {"ORA-01979: missing or invalid password for role 'VALMO_USER'",
         QStringLiteral("Senha do papel (role) de acesso ausente ou inválida. Verifique a "
                        "configuração de acesso ao banco de dados.")},
        // Application errors give their own text, up to the end of their line.
        {"ORA-20001: Código de situação inválido", QStringLiteral("Código de situação inválido")},
        {"ORA-20100: CTB_ONLINE - Falha (lote 7)\r\nORA-06512: at \"VALMO.PKG\", line 10",
         QStringLiteral("CTB_ONLINE - Falha (lote 7)")},
        {"ORA-20999:", QStringLiteral("ORA-20999")},
        // Unknown codes fall back, naming the code.
        {"ORA-12345: something odd (X)", QString(fallback).replace("{CODIGO}", "ORA-12345")},
        {"ORA-21000: outside the application range",
         QString(fallback).replace("{CODIGO}", "ORA-21000")},
        // Texts without an Oracle code are already user messages.
        {"Campo 'CODIGO' não encontrado", QStringLiteral("Campo 'CODIGO' não encontrado")},
        {"ORA-1 malformed", QStringLiteral("ORA-1 malformed")},
        {"   ", QString(fallback).replace(" ({CODIGO})", "")},
        {nullptr, QString(fallback).replace(" ({CODIGO})", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw ? c.raw : "<null>");
        // The literals hold accented letters, so they are decoded as UTF-8; Latin-1 would garble
        // them and the comparison would fail. An empty QVariant stands for SQL NULL.
        const QVariant arg = c.raw ? QVariant(QString::fromUtf8(c.raw)) : QVariant();
        EXPECT_EQ(c.expected, s.Call("VALMO", "PKG_ERRO.MENSAGEM_ERRO", {arg}).toString());
    }
    // The expected fallback texts above replace only {CODIGO}. An object placeholder in that row
    // would need a value too, for example the X of the ORA-12345 case.
    EXPECT_FALSE(fallback.contains(QStringLiteral("{OBJETO}")));
}

// Oracle's texts for the rules of the tax-situation table.
TEST_F(ServerObjects, TaxSituationRulesFailWithOracleTexts)
{
    // A plain connection without the logon statements is enough here: the table's rules work
    // without any session state.
    Db db(path);
    const QString insert = QStringLiteral(
        "INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
        "DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES (?1, ?2, ?3, ?4)");
    // The row to change is fixed at '99', and the four arguments keep the order of the insert, so
    // both statements share one table of cases.
    const QString update = QStringLiteral(
        "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_SITUACAO_PIS_COFINS = ?1, "
        "DESCRICAO = ?2, OPERACAO = ?3, CODIGO_TIPO_TRIBUTACAO = ?4 "
        "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'");
    // A default-constructed QVariant is bound as NULL.
    const QVariant null;
    struct Case
    {
        const char* what;
        const QString* sql;
        QVariantList args;
        QString error; // empty: accepted
    };
    // The cases run in this order on one connection, and accepted rows stay. A null operation or
    // kind passes the checks, while X and 4 are refused. '1234' has four characters against a
    // maximum of three. A missing description gives ORA-01400 on insert but ORA-01407 on update.
    // The duplicate update tries to move '99' onto the existing '98'.
    const Case cases[] = {
        {"new code", &insert, {"100", "Nova", "E", 1}, {}},
        {"null operation and kind", &insert, {"101", "Nova", null, null}, {}},
        {"duplicate code",
         &insert,
         {"01", "Dup", "S", 1},
         "ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated"},
        {"null code",
         &insert,
         {null, "Sem código", "S", 1},
         "ORA-01400: cannot insert NULL into "
         "(\"VALMO_FIS\".\"SITUACAO_TRIBUTARIA_PIS_COFINS\".\"CODIGO_SITUACAO_PIS_COFINS\")"},
        {"null description",
         &insert,
         {"102", null, "S", 1},
         "ORA-01400: cannot insert NULL into "
         "(\"VALMO_FIS\".\"SITUACAO_TRIBUTARIA_PIS_COFINS\".\"DESCRICAO\")"},
        {"code too long",
         &insert,
         {"1234", "Longo", "S", 1},
         "ORA-12899: value too large for column "
         "\"VALMO_FIS\".\"SITUACAO_TRIBUTARIA_PIS_COFINS\".\"CODIGO_SITUACAO_PIS_COFINS\" "
         "(maximum: 3)"},
        {"unknown operation",
         &insert,
         {"103", "Op", "X", 1},
         "ORA-02290: check constraint (VALMO_FIS.CK_SITUACAO_PC_OPERACAO) violated"},
        {"unknown kind",
         &insert,
         {"104", "Tipo", "S", 4},
         "ORA-02290: check constraint (VALMO_FIS.CK_SITUACAO_PC_TIPO_TRIBUTACAO) violated"},
        {"update keeping the key", &update, {"99", "Outras", "O", 3}, {}},
        {"update onto an existing key",
         &update,
         {"98", "Outras", "O", 3},
         "ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated"},
        {"update to a null description",
         &update,
         {"99", null, "O", 3},
         "ORA-01407: cannot update "
         "(\"VALMO_FIS\".\"SITUACAO_TRIBUTARIA_PIS_COFINS\".\"DESCRICAO\") to NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted statement leaves the error empty, so one comparison covers both outcomes.
        EXPECT_EQ(c.error, Query(db.get(), *c.sql, c.args).error);
    }
    // The 33 rows of a new database plus the accepted codes 100 and 101; refused inserts and
    // updates add nothing.
    EXPECT_EQ(35, Must(db.get(), "SELECT COUNT(*) FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS")
                      .value()
                      .toInt());
}

TEST_F(ServerObjects, AccountingFailureAndItsInconsistencies)
{
    Session a(path, QStringLiteral("DEMO"));
    Session b(path, QStringLiteral("DEMO"));
    // The first inconsistency below names no company, so the recorded row takes this one.
    ASSERT_EQ(QString(), a.Exec("VALMO", "PKG_VALMO.SET_EMPRESA", {1.0}));

    // Each entry leaves out what the other sets. This one has no company and takes the session's;
    // the second has no date and no key, so it gets today's date and a null key.
    erpdb::AccountingInconsistency first;
    first.data = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    first.chave = 1001;
    first.especie = QStringLiteral("Nota Fiscal de Entrada");
    first.documento = QStringLiteral("NF 123");
    first.descricaoErro = QStringLiteral("Conta contábil não informada para a operação");
    erpdb::AccountingInconsistency second;
    second.codigoEmpresa = 2;
    // Long enough to show that the error text is stored at full length.
    second.descricaoErro = QString(600, QLatin1Char('x'));
    // Both sessions are already open at this point. The switch lives in the database file, so it
    // applies to them without a new logon.
    erpdb::SetAccountingFailure(path, true, {first, second});

    // Only this prefix is compared; the rest of the message is left open.
    const char* ctbError = "ORA-20100: CTB_ONLINE - ";
    struct Write
    {
        const char* what;
        const char* sql;
    };
    const Write writes[] = {
        {"insert", "INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS"
                   "(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) VALUES ('100', 'Nova')"},
        {"update", "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = 'Mudou' "
                   "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'"},
        {"delete", "DELETE FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                   "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_TRUE(Query(a.get(), w.sql).error.startsWith(ctbError));
    }
    // The failed statements changed nothing.
    EXPECT_EQ(QStringLiteral("Outras Operações"),
              Must(a.get(), "SELECT DESCRICAO FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                            "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'")
                  .value()
                  .toString());
    // Still the initial 33 rows: neither the refused insert nor the refused delete changed the
    // count.
    EXPECT_EQ(33, Must(a.get(), "SELECT COUNT(*) FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS")
                      .value()
                      .toInt());

    // Recording fills only this session's table; twice records the same rows once.
    const QString inconsistencies = QStringLiteral(
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
        "FROM temp.VALMO_FIS_INCONSISTENCIA_CONTABILIZACAO ORDER BY CHAVE IS NULL, CHAVE");
    EXPECT_EQ(QString(), a.Exec("VALMO_FIS", "PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    EXPECT_EQ(QString(), a.Exec("VALMO_FIS", "PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    // SQLite sorts nulls first, so the query orders by CHAVE IS NULL before the key: 0 for key
    // 1001, 1 for the missing key. Row 0 is therefore the first inconsistency and row 1 the
    // second.
    const Result rows = Must(a.get(), inconsistencies);
    ASSERT_EQ(2u, rows.rows.size());
    EXPECT_EQ(1, rows.value(0, 0).toInt()); // the session's company
    EXPECT_EQ(QStringLiteral("2026-12-14 00:00:00"), rows.value(0, 1).toString());
    EXPECT_EQ(1001, rows.value(0, 2).toInt());
    EXPECT_EQ(first.especie, rows.value(0, 3).toString());
    EXPECT_EQ(first.documento, rows.value(0, 4).toString());
    EXPECT_EQ(first.descricaoErro, rows.value(0, 5).toString());
    EXPECT_EQ(2, rows.value(1, 0).toInt());
    // The entry had no date, so the row carries the current day at midnight, in the same text form
    // as a given date.
    EXPECT_EQ(QDate::currentDate().toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00"),
              rows.value(1, 1).toString());
    EXPECT_EQ(600, rows.value(1, 5).toString().size());
    // Session b sees the same switch but an empty table, because recording wrote to the temp table
    // of session a.
    EXPECT_TRUE(Must(b.get(), inconsistencies).rows.empty());

    EXPECT_EQ(QString(), a.Exec("VALMO_FIS", "PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"));
    EXPECT_TRUE(Must(a.get(), inconsistencies).rows.empty());

    // Switched off, writes succeed again and there is nothing to record.
    erpdb::SetAccountingFailure(path, false);
    // Entry 1 is the update. Its row '99' still exists because the delete was refused earlier.
    EXPECT_EQ(QString(), Query(a.get(), writes[1].sql).error);
    // Recording without any inconsistencies is a success that leaves the table empty, not an
    // error.
    EXPECT_EQ(QString(), a.Exec("VALMO_FIS", "PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"));
    EXPECT_TRUE(Must(a.get(), inconsistencies).rows.empty());
}

TEST_F(ServerObjects, SessionTableIsPrivateAndEndsWithTheConnection)
{
    const QString insert = QStringLiteral(
        "INSERT INTO temp.VALMO_SESSION(NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM temp.VALMO_SESSION");
    // Declared outside the block so that it stays open while session a ends.
    Session b(path, QStringLiteral("DEMO"));
    {
        Session a(path, QStringLiteral("DEMO"));
        Must(a.get(), insert, {"*BDE*LANGUAGE", "2", 2});
        Must(a.get(), insert, {"*BDE*DEFAULT COMPANY", "5", 1});
        // The same name is already stored by session a with another value; the two rows don't
        // meet.
        Must(b.get(), insert, {"*BDE*LANGUAGE", "3", 1});
        EXPECT_EQ(2, Must(a.get(), count).value().toInt());
        EXPECT_EQ(1, Must(b.get(), count).value().toInt());
        EXPECT_EQ(QStringLiteral("3"),
                  Must(b.get(), "SELECT C_VALUE FROM temp.VALMO_SESSION").value().toString());
    }
    // Opened after session a has closed, with the same file and user, yet it finds none of a's two
    // rows.
    Session again(path, QStringLiteral("DEMO"));
    EXPECT_EQ(0, Must(again.get(), count).value().toInt());
    // Closing one connection leaves the rows of the other in place.
    EXPECT_EQ(1, Must(b.get(), count).value().toInt());
}

} // namespace
