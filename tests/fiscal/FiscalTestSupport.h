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
#include "tests/support/EachEngine.h"
#include "tests/support/ErpTestDatabase.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>
#include <type_traits>

// The register on a freshly seeded database, as the module runs it: the connection "Data_Base"
// of a user, the current company set, the error dialog as the exception route, the shared
// word-search lookup and the list screen created by the application object. A scripted person
// answers the dialogs. The database is an embedded file unless the fixture runs on each engine
// (RunOnEngines); a server case is skipped when there is no test server.
class FiscalTest : public ::testing::Test
{
protected:
    // The login user; DEMO may do everything, CONSULTA may only look.
    virtual QString User() const { return QStringLiteral("DEMO"); }
    virtual Engine TestEngine() const { return Engine::Embedded; }
    bool OnServer() const { return TestEngine() == Engine::Server; }

    // Fixtures that extend SetUp return at once when it skipped the test.
    void SetUp() override
    {
        if (OnServer() && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(TestEngine());
        database = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        database->SetParams({QStringLiteral("SERVER NAME=") + erp->path,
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
        QStringList lines;
        for (const QVariantList& row :
             Native(QStringLiteral("SELECT * FROM %1 ORDER BY CODIGO_SITUACAO_PIS_COFINS"))) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    }
    // One stored value; an invalid QVariant when there is no such row.
    QVariant Stored(const QString& code, const QString& column) const
    {
        const QList<QVariantList> rows =
            Native(QStringLiteral("SELECT %1, 1 FROM %2 WHERE CODIGO_SITUACAO_PIS_COFINS = ?")
                       .arg(column, QStringLiteral("%1")),
                   {code});
        if (rows.isEmpty())
            return {};
        return rows[0][0].isNull() ? QVariant(QStringLiteral("<null>")) : rows[0][0];
    }
    // Runs Oracle statements from another session of the dataset layer (test set-up only).
    void Raw(const QString& sql) const
    {
        const std::unique_ptr<TDatabase> other = erp->Connect(QStringLiteral("Raw_Base"));
        RunSql(sql, QStringLiteral("Raw_Base"));
    }
    // Runs the engine's own statements from a connection of their own (test set-up only): the
    // SQLite text on the file, the PostgreSQL statements on the server.
    void Native(const char* embedded, const QStringList& server) const
    {
        if (OnServer()) {
            servertest::ServerConnection db(erp->server->name());
            for (const QString& sql : server)
                db.exec(sql);
            return;
        }
        erpdb::test::Db db(erp->path);
        char* error = nullptr;
        if (sqlite3_exec(db.get(), embedded, nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << embedded << " -> " << (error ? error : "");
            sqlite3_free(error);
        }
    }
    // The rows of a query on the register's table, named %1, with `?` bound to `args` in order,
    // read by the engine itself.
    QList<QVariantList> Native(const QString& query, const QVariantList& args = {}) const
    {
        QList<QVariantList> rows;
        if (OnServer()) {
            servertest::ServerConnection db(erp->server->name());
            QSqlQuery q(db.db());
            q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            q.prepare(query.arg(QStringLiteral("valmo_fis.situacao_tributaria_pis_cofins")));
            for (const QVariant& arg : args)
                q.addBindValue(arg);
            if (!q.exec()) {
                ADD_FAILURE() << query.toStdString() << ": " << q.lastError().text().toStdString();
                return rows;
            }
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                rows << row;
            }
            return rows;
        }
        erpdb::test::Db db(erp->path);
        for (const auto& row :
             erpdb::test::Must(
                 db.get(), query.arg(QStringLiteral("VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS")),
                 args)
                 .rows)
            rows << QVariantList(row.begin(), row.end());
        return rows;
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

    std::unique_ptr<ErpTestDatabase> erp;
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

// `Fixture` on each engine: a test parameter of its own, or the first of a tuple.
template <class Fixture, class Param = Engine>
class RunOnEngines : public Fixture, public ::testing::WithParamInterface<Param>
{
protected:
    Engine TestEngine() const override
    {
        if constexpr (std::is_same_v<Param, Engine>)
            return this->GetParam();
        else
            return std::get<0>(this->GetParam());
    }
};

// The user who may only look, on each engine.
using ReadOnlyUserTest = RunOnEngines<FiscalReadOnlyUserTest>;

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
