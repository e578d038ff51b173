/*
 * Runs Oracle statements against a real SQLite database so that tests can check values, column
 * descriptions and error texts. A test opens a Connection, fills it with engine SQL through Exec()
 * or CreateCatalog(), calls Install(), and then passes Oracle text to Run(). Run() translates the
 * text, binds, steps and converts each resulting statement, and returns a Result. Engine failures
 * leave Run() as EDatabaseError carrying the profile's wording, whereas mistakes in the fixture
 * are recorded as test failures. Install() has to precede Run() and Profile(), since both
 * dereference the profile it creates.
 */
#pragma once

#include "platform/core/Exception.h"
#include "platform/db/oracle/SqliteProfile.h"
#include "tests/support/TestTempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <sqlite3.h>

// A real SQLite connection prepared as the dataset layer prepares it, and a runner that executes
// Oracle text through the profile the same way (translate, bind by name, describe, convert).
namespace oracletest {

// The names and types run parallel to the columns of each row, and are filled even when the
// statement returns no rows.
struct Result
{
    QStringList names;
    QList<oracle::ColumnType> types;
    QList<QVariantList> rows;

    // A position past the end gives an invalid QVariant, which callers can't tell from a null
    // value by isNull() alone. Negative positions are not checked.
    QVariant Value(int row = 0, int column = 0) const
    {
        return row < rows.size() && column < rows[row].size() ? rows[row][column] : QVariant();
    }
};

// Gives 64 upper-case hexadecimal digits, computed over the UTF-8 bytes of the text.
inline QString Sha256Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

// Owns the SQLite handle and the profile working on it.
class Connection
{
public:
    // With the default path every Connection gets a private database that disappears when it
    // closes.
    explicit Connection(const QString& path = QStringLiteral(":memory:"))
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    // A copy would close the same handle a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Db() const { return m_db; }

    // Raw engine text, for fixtures.
    void Exec(const QString& sql) const
    {
        char* error = nullptr;
        // sqlite3_exec runs all statements in the text and stops at the first error; those already
        // run keep their effect unless the text opened a transaction.
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << error << "\n" << sql.toStdString();
            // The message was allocated by SQLite and has to be released by its own function.
            sqlite3_free(error);
        }
    }

    // Installs the profile and reads the catalog, as a new connection of the dataset layer.
    void Install()
    {
        oracle::SqliteProfile::InstallConnection(m_db);
        // Catalog rows are expected to be in place by now, which is why the tests call
        // CreateCatalog() first.
        m_profile = std::make_unique<oracle::SqliteProfile>(m_db);
    }
    // Valid only after Install(); before that the pointer is null.
    oracle::SqliteProfile& Profile() const { return *m_profile; }

    // Runs Oracle text; the parameters are looked up by upper-case name.
    Result Run(const QString& oracleSql, const QVariantMap& params = {}) const
    {
        const oracle::Translation tr = m_profile->Translate(oracleSql);
        // Reset for each statement below, so a text that translates into several returns the
        // columns and rows of the last one. Without statements it stays empty.
        Result result;
        for (const oracle::Statement& st : tr.statements) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray sql = st.sql.toUtf8();
            if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) !=
                SQLITE_OK)
                Fail(stmt, st.sql);
            // Holds the bytes of bound texts and blobs until the statement is finalized, because
            // SQLite is given pointers to them and makes no copy. Growth of the list moves the
            // QByteArray objects but not the data they point to.
            QList<QByteArray> keep;
            for (int i = 0; i < st.params.size(); ++i) {
                // A missing parameter fails the test, but the run goes on with an invalid QVariant
                // in its place.
                if (!params.contains(st.params[i]))
                    ADD_FAILURE() << "no value for :" << st.params[i].toStdString();
                // SQLite numbers its parameters from 1, the list from 0.
                Bind(stmt, i + 1, oracle::SqliteProfile::ToEngine(params.value(st.params[i])),
                     keep);
            }
            // Described before the first row, as the dataset layer does.
            result = {};
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const oracle::ColumnInfo info = m_profile->Describe(stmt, c, st);
                result.names << info.name;
                result.types << info.type;
            }
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                QVariantList row;
                // The described type steers the conversion, as the storage class of a SQLite value
                // alone doesn't tell, for instance, a date from plain text.
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    row << oracle::SqliteProfile::FromEngine(ColumnValue(stmt, c), result.types[c]);
                result.rows << row;
            }
            // The loop ends on any code but SQLITE_ROW, so an error in the middle of the rows is
            // told apart from the normal end here.
            if (rc != SQLITE_DONE)
                Fail(stmt, st.sql);
            sqlite3_finalize(stmt);
        }
        return result;
    }

    // The message of the failure of `oracleSql` (empty when it succeeds).
    QString ErrorOf(const QString& oracleSql, const QVariantMap& params = {}) const
    {
        try {
            Run(oracleSql, params);
        } catch (const EDatabaseError& e) {
            // Only database errors are turned into text; another exception passes through to the
            // test.
            return e.Message();
        }
        return {};
    }

private:
    [[noreturn]] void Fail(sqlite3_stmt* stmt, const QString& sql) const
    {
        // The code and message are read before the statement is finalized, since they belong to
        // the connection and later calls on it may replace them.
        const QString message = oracle::SqliteProfile::ErrorText(
            sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
        // After a failed prepare the pointer is null, which sqlite3_finalize accepts as a no-op.
        sqlite3_finalize(stmt);
        throw EDatabaseError(message, sql);
    }

    static void Bind(sqlite3_stmt* stmt, int index, const QVariant& v, QList<QByteArray>& keep)
    {
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(stmt, index);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            return;
        case QMetaType::Double:
            sqlite3_bind_double(stmt, index, v.toDouble());
            return;
        case QMetaType::QByteArray:
            // Stored first and then bound from the list, so the pointer given to SQLite refers to
            // the kept bytes and not to a temporary.
            keep << v.toByteArray();
            sqlite3_bind_blob(stmt, index, keep.last().constData(), int(keep.last().size()),
                              SQLITE_STATIC);
            return;
        // Types without a case of their own go to the engine as UTF-8 text.
        default:
            keep << v.toString().toUtf8();
            sqlite3_bind_text(stmt, index, keep.last().constData(), int(keep.last().size()),
                              SQLITE_STATIC);
        }
    }

    static QVariant ColumnValue(sqlite3_stmt* stmt, int c)
    {
        // The storage class belongs to the value, not the column, so it is asked anew for every
        // row.
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(stmt, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, c);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                              sqlite3_column_bytes(stmt, c));
        case SQLITE_NULL:
            return {};
        default:
            // Passing the byte count keeps text whole even when it contains a zero character.
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                     sqlite3_column_bytes(stmt, c));
        }
    }

    sqlite3* m_db = nullptr;
    // Null until Install().
    std::unique_ptr<oracle::SqliteProfile> m_profile;
};

// The ERP's objects in small: two schemas, a per-session table, packages and a role.
inline void CreateCatalog(const Connection& c)
{
    // TARGET names the SQLite table behind an Oracle object, so VALMO_FIS.EMPRESA stands for
    // VALMO_FIS_EMPRESA. BODY holds the SQL of a routine with its arguments as :1, :2 and so on:
    // the body of SOMA, ':1 + :2', gives 5 for 2 and 3. VALMO_SESSION lives in the temp schema,
    // which each SQLite connection has for itself, and is created by the statement stored in
    // ORA_LOGON. Quotes inside a body are doubled because it is itself an SQL literal.
    c.Exec(QStringLiteral(R"(
CREATE TABLE ORA_CATALOG(OWNER TEXT NOT NULL, OBJECT_NAME TEXT NOT NULL, OBJECT_TYPE TEXT NOT NULL,
  TARGET TEXT, BODY TEXT, PRIMARY KEY(OWNER, OBJECT_NAME));
CREATE TABLE ORA_LOGON(SEQ INTEGER PRIMARY KEY, STATEMENT TEXT);
CREATE TABLE ORA_ROLE(ROLE TEXT PRIMARY KEY, SALT TEXT NOT NULL, PASSWORD_HASH TEXT NOT NULL);

CREATE TABLE VALMO_FIS_EMPRESA(CODIGO_EMPRESA NUMBER(6) PRIMARY KEY,
  RAZAO_SOCIAL VARCHAR2(60) NOT NULL, LOGOTIPO BLOB, DEDUZ_ICMS_PIS NUMBER(1));
CREATE TABLE VALMO_FIS_SITUACAO(CODIGO_SITUACAO_PIS_COFINS VARCHAR2(3) PRIMARY KEY,
  DESCRICAO VARCHAR2(200), OPERACAO CHAR(1) CONSTRAINT CK_OPERACAO CHECK (OPERACAO IN ('E','S','O')),
  CODIGO_TIPO_TRIBUTACAO NUMBER(1), CODIGO_SIT_PIS_COFINS_REVERSA VARCHAR2(3),
  DEDUZ_ICMS_BASE_PIS NUMBER(1), ALIQ_PIS NUMBER(7,4));
CREATE TABLE VALMO_FIS_INCONSISTENCIA(CODIGO_EMPRESA NUMBER, DATA DATE, CHAVE NUMBER,
  ESPECIE VARCHAR2(30), DESCRICAO_ERRO VARCHAR2(4000));
CREATE TABLE VALMO_FIS_NOTA(NUMERO NUMBER PRIMARY KEY,
  CODIGO_EMPRESA NUMBER REFERENCES VALMO_FIS_EMPRESA(CODIGO_EMPRESA));
CREATE TABLE ERRO_MENSAGEM(CODIGO TEXT, MENSAGEM TEXT);

INSERT INTO ORA_CATALOG VALUES
 ('VALMO_FIS','EMPRESA','TABLE','VALMO_FIS_EMPRESA',NULL),
 ('VALMO_FIS','SITUACAO_TRIBUTARIA_PIS_COFINS','TABLE','VALMO_FIS_SITUACAO',NULL),
 ('VALMO_FIS','INCONSISTENCIA_CONTABILIZACAO','TABLE','VALMO_FIS_INCONSISTENCIA',NULL),
 ('VALMO_FIS','NOTA','TABLE','VALMO_FIS_NOTA',NULL),
 ('VALMO','VALMO_SESSION','TABLE','temp.VALMO_SESSION',NULL),
 ('VALMO','PKG_VALMO.GET_EMPRESA','FUNCTION',NULL,
  '(SELECT N_VALUE FROM temp.VALMO_SESSION WHERE NAME = ''EMPRESA'')'),
 ('VALMO','PKG_VALMO.SET_EMPRESA','PROCEDURE',NULL,
  'DELETE FROM temp.VALMO_SESSION WHERE NAME = ''EMPRESA''; INSERT INTO temp.VALMO_SESSION(NAME, N_VALUE) VALUES (''EMPRESA'', :1)'),
 ('VALMO','PKG_VALMO.GET_NO_INSERT','FUNCTION',NULL,'NULL'),
 ('VALMO','PKG_VALMO.SOMA','FUNCTION',NULL,':1 + :2'),
 ('VALMO','PKG_VALMO.FALHA','PROCEDURE',NULL,'SELECT RAISE_APPLICATION_ERROR(-20001, ''Falha '' || :1)'),
 ('VALMO','SET_NLS_PARAMETERS','PROCEDURE',NULL,''),
 ('VALMO','PKG_ERRO.MENSAGEM_ERRO','FUNCTION',NULL,
  'COALESCE((SELECT MENSAGEM FROM ERRO_MENSAGEM WHERE INSTR(:1, CODIGO) > 0), ''Erro: '' || :1)'),
 ('VALMO_FIS','PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA','PROCEDURE',NULL,
  'INSERT INTO VALMO_FIS_INCONSISTENCIA(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE) VALUES (1, ''2024-03-01 10:00:00'', 7, ''NF'')'),
 ('VALMO_FIS','PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA','PROCEDURE',NULL,
  'UPDATE VALMO_FIS_INCONSISTENCIA SET CHAVE = 0');
INSERT INTO ORA_LOGON VALUES (1,
  'CREATE TEMP TABLE IF NOT EXISTS VALMO_SESSION(NAME TEXT, C_VALUE TEXT, N_VALUE NUMBER)');
INSERT INTO ERRO_MENSAGEM VALUES ('ORA-00001', 'Registro duplicado');
)"));
    // The stored hash covers the salt directly followed by the password, with no separator;
    // changing either means computing it again.
    c.Exec(QStringLiteral("INSERT INTO ORA_ROLE VALUES ('VALMO_USER', 's4lt', '%1')")
               .arg(Sha256Hex(QStringLiteral("s4ltS3cret-Pass"))));
}

// A temporary folder under ERP_TEST_TMP when set.
inline std::unique_ptr<QTemporaryDir> MakeTempDir()
{
    return MakeTestTempDir(QStringLiteral("oracle"));
}

} // namespace oracletest
