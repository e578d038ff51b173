#pragma once

// The demo register on a fresh ERP database, with the error dialog as the application's
// exception route and a scripted person at the screen.
#include "../support/EachEngine.h"
#include "../support/ErpTestDatabase.h"
#include "../support/ServerTestDatabase.h"
#include "DemoScreens.h"

#include "errors/TF_Erro.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& lines, std::ostream* os)
{
    *os << "[\n  " << lines.join(QStringLiteral("\n  ")).toStdString() << "\n]";
}

class FrameworkFixture : public ::testing::Test
{
public:
    // The engine the test runs on; fixtures run on both through OnEachEngine.
    virtual Engine engine() const { return Engine::Embedded; }
    bool onServer() const { return engine() == Engine::Server; }

    void SetUp() override
    {
        if (onServer() && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(engine());
        db = Connect(QStringLiteral("DEMO"));
        erro = app.CreateForm<TF_Erro>();
        app.OnException = [this](const std::exception& e) {
            errors << ExceptionMessage(e);
            erro->Translate(nullptr, e);
            errorDialogTexts << erro->Memo1->toPlainText();
        };
    }

    void TearDown() override
    {
        delete lista;
        lista = nullptr;
        db.reset();
    }

    std::unique_ptr<TDatabase> Connect(const QString& user)
    {
        auto database = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        database->SetParams({QStringLiteral("SERVER NAME=") + erp->path,
                             QStringLiteral("USER NAME=") + user,
                             QStringLiteral("BUSY TIMEOUT=200")});
        database->Open();
        return database;
    }

    // The list screen shown as the entry point shows it.
    TF_DemoLista& ShowList()
    {
        lista = app.CreateForm<TF_DemoLista>();
        lista->show();
        return *lista;
    }

    // Runs a statement on the connection directly, outside the layer (fixture set-up, reading
    // the stored rows): the engine's own SQL, one text for each engine where they differ. On the
    // server the lists open on the connection are read to their end first, as any statement
    // there does.
    QVariant Raw(const QString& embeddedSql, const QString& serverSql)
    {
        const QString& sql = onServer() ? serverSql : embeddedSql;
        if (onServer())
            db->releaseReadSnapshots();
        QSqlQuery query(db->Connection());
        if (!query.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query.next() ? query.value(0) : QVariant();
    }
    QVariant Raw(const QString& sql) { return Raw(sql, sql); }

    // The rights table, as the engine names it.
    QString RightsTable() const
    {
        return onServer() ? QStringLiteral("valmo.usuario_direito")
                          : QStringLiteral("VALMO_USUARIO_DIREITO");
    }
    // The register's table, as the engine names it.
    QString RegisterTable() const
    {
        return onServer() ? QStringLiteral("valmo_fis.situacao_tributaria_pis_cofins")
                          : QStringLiteral("VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS");
    }

    void SetRights(int noInsert, int noUpdate, int noDelete)
    {
        Raw(QStringLiteral("UPDATE %1 SET NO_INSERT = %2, NO_UPDATE = %3, NO_DELETE = %4 WHERE "
                           "USUARIO = 'DEMO'")
                .arg(RightsTable())
                .arg(noInsert)
                .arg(noUpdate)
                .arg(noDelete));
    }

    // Every stored row of the demo columns, in code order.
    QString Stored()
    {
        return Raw(QStringLiteral(
                       "SELECT group_concat(r, ';') FROM (SELECT CODIGO_SITUACAO_PIS_COFINS || '|' "
                       "|| DESCRICAO || '|' || ifnull(OPERACAO, '') || '|' || "
                       "ifnull(ALIQ_PIS_CUMULATIVO, '') r FROM "
                       "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS ORDER BY "
                       "CODIGO_SITUACAO_PIS_COFINS)"),
                   QStringLiteral(
                       "SELECT string_agg(codigo_situacao_pis_cofins || '|' || descricao || '|' "
                       "|| coalesce(operacao, '') || '|' || coalesce(aliq_pis_cumulativo::text, "
                       "''), ';' ORDER BY codigo_situacao_pis_cofins) FROM "
                       "valmo_fis.situacao_tributaria_pis_cofins"))
            .toString();
    }
    QString StoredDescription(const QString& code)
    {
        return Raw(QStringLiteral(
                       "SELECT DESCRICAO FROM %1 WHERE CODIGO_SITUACAO_PIS_COFINS = '%2'")
                       .arg(RegisterTable(), code))
            .toString();
    }

    static void Activate(QWidget& form)
    {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Types into a field as a person does: focus, select all, type.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            for (const QChar ch : text) // accents included, as a keyboard types them
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(ch.toUpper().unicode()),
                                    QString(ch), Qt::NoModifier);
    }

    int ErrorDialogsShown() const
    {
        int count = 0;
        for (const auto& shown : person.Forms())
            count += shown.objectName == QLatin1String("F_Erro");
        return count;
    }

    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
    TApplication app;
    ui::testing::ScriptedDialogs person;
    TF_Erro* erro = nullptr;
    TF_DemoLista* lista = nullptr;
    QStringList errors;           // messages that reached the exception route
    QStringList errorDialogTexts; // what the error dialog showed for each
};
