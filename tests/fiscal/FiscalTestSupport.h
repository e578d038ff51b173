#pragma once

#include "errors/TF_Erro.h"
#include "fiscal/TF_SituacaoTributariaPisCofins.h"
#include "fiscal/TF_SituacaoTributariaPisCofinsDetalhe.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/erpdb/ErpdbTestSupport.h"
#include "tests/support/ErpTestDatabase.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

// The register on a freshly seeded database, as the module runs it: the connection "Data_Base"
// of a user, the current company set, the error dialog as the exception route, the shared
// word-search lookup and the list screen created by the application object. A scripted person
// answers the dialogs.
class FiscalTest : public ::testing::Test
{
protected:
    // The login user; DEMO may do everything, CONSULTA may only look.
    virtual QString User() const { return QStringLiteral("DEMO"); }

    void SetUp() override
    {
        database = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        database->SetParams({QStringLiteral("SERVER NAME=") + erp.path,
                             QStringLiteral("USER NAME=") + User(),
                             QStringLiteral("BUSY TIMEOUT=200")});
        database->Open();
        RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(1); END;"));
        F_Erro = app.CreateForm<TF_Erro>();
        app.OnException = [](const std::exception& e) { F_Erro->Translate(nullptr, e); };
        F_PesquisaGlobal2 = app.CreateForm<TF_PesquisaGlobal2>();
        lista = app.CreateForm<TF_SituacaoTributariaPisCofins>();
        F_SituacaoTributariaPisCofins = lista;
    }

    void TearDown() override
    {
        if (lista && lista->isVisible())
            lista->hide();
    }

    // Shows the list screen (rights read, MainTable opened) without a modal loop.
    void ShowList()
    {
        lista->show();
        QApplication::setActiveWindow(lista);
        QApplication::processEvents();
    }
    // Reads the list again (after the test changed the file behind it).
    void Reopen()
    {
        MainTable().Close();
        MainTable().Open();
    }
    TF_SituacaoTributariaPisCofinsDetalhe& Detalhe() const { return *lista->Detalhe(); }
    TQuery& MainTable() const { return *lista->MainTable; }

    // Moves the list to the row of `code`.
    void GoTo(const QString& code)
    {
        MainTable().First();
        while (!MainTable().Eof() &&
               MainTable().FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString() !=
                   code)
            MainTable().Next();
        ASSERT_FALSE(MainTable().Eof()) << code.toStdString();
    }

    // The next error dialog: records the user message it shows.
    void ExpectErrorDialog()
    {
        dialogs.OnModal([this](TForm& form) {
            errorDialogs.append(static_cast<TF_Erro&>(form).Memo1->toPlainText());
            return mrOk;
        });
    }

    // The warnings the screens showed (their own title), in order.
    QStringList Warnings() const
    {
        QStringList texts;
        for (const ui::MessageRequest& m : dialogs.Messages())
            if (m.title == QStringLiteral(".:: Advertência ::."))
                texts << m.text;
        return texts;
    }

    // The stored table as another session reads it: one line per row, every column.
    QStringList Table() const
    {
        erpdb::test::Db db(erp.path);
        QStringList lines;
        for (const auto& row :
             erpdb::test::Must(db.get(), "SELECT * FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                                         "ORDER BY CODIGO_SITUACAO_PIS_COFINS")
                 .rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    }
    // One stored value; an invalid QVariant when there is no such row.
    QVariant Stored(const QString& code, const QString& column) const
    {
        erpdb::test::Db db(erp.path);
        const erpdb::test::Result result = erpdb::test::Must(
            db.get(),
            QStringLiteral("SELECT %1, 1 FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                           "WHERE CODIGO_SITUACAO_PIS_COFINS = ?1")
                .arg(column),
            {code});
        if (result.rows.empty())
            return {};
        return result.value().isValid() ? result.value() : QVariant(QStringLiteral("<null>"));
    }
    // Runs SQLite statements on the file from another connection (test set-up only).
    void Raw(const char* sql) const
    {
        erpdb::test::Db db(erp.path);
        char* error = nullptr;
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << " -> " << (error ? error : "");
            sqlite3_free(error);
        }
    }

    static void Activate(QWidget* window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    // Gives `widget` the focus as a click or a Tab would.
    static void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Types `text` into an edit field, replacing what it shows.
    static void Type(QLineEdit* edit, const QString& text)
    {
        Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar ch : text) // any character, accented ones included
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Clicks a button where a person would: on the box of a check box or radio button.
    static void Click(QAbstractButton* button)
    {
        const bool box = button->inherits("QCheckBox") || button->inherits("QRadioButton");
        QTest::mouseClick(button, Qt::LeftButton, {},
                          box ? QPoint(6, button->height() / 2) : button->rect().center());
    }

    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> database;
    TApplication app;
    ui::testing::ScriptedDialogs dialogs;
    QPointer<TF_SituacaoTributariaPisCofins> lista;
    QStringList errorDialogs;
};

class FiscalReadOnlyUserTest : public FiscalTest
{
protected:
    QString User() const override { return QStringLiteral("CONSULTA"); }
};

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << (value.isValid() ? value.toString().toStdString() : std::string("<no row>"));
}
inline void PrintTo(const QStringList& lines, std::ostream* os)
{
    *os << lines.join(QLatin1Char('\n')).toStdString();
}
