#pragma once

// The demo register on a fresh ERP database, with the error dialog as the application's
// exception route and a scripted person at the screen.
#include "../support/ErpTestDatabase.h"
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
    void SetUp() override
    {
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
        database->SetParams({QStringLiteral("SERVER NAME=") + erp.path,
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

    // Runs a statement on the embedded file directly (fixture set-up, reading the stored rows).
    QVariant Raw(const QString& sql)
    {
        QSqlQuery query(db->Connection());
        if (!query.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query.next() ? query.value(0) : QVariant();
    }

    void SetRights(int noInsert, int noUpdate, int noDelete)
    {
        Raw(QStringLiteral("UPDATE VALMO_USUARIO_DIREITO SET NO_INSERT = %1, NO_UPDATE = %2, "
                           "NO_DELETE = %3 WHERE USUARIO = 'DEMO'")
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
                       "CODIGO_SITUACAO_PIS_COFINS)"))
            .toString();
    }
    QString StoredDescription(const QString& code)
    {
        return Raw(QStringLiteral("SELECT DESCRICAO FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                                  "WHERE CODIGO_SITUACAO_PIS_COFINS = '%1'")
                       .arg(code))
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

    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TApplication app;
    ui::testing::ScriptedDialogs person;
    TF_Erro* erro = nullptr;
    TF_DemoLista* lista = nullptr;
    QStringList errors;           // messages that reached the exception route
    QStringList errorDialogTexts; // what the error dialog showed for each
};
