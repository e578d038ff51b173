#pragma once

#include "../support/EachEngine.h"
#include "../support/ErpTestDatabase.h"
#include "../support/ServerTestDatabase.h"

#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The seeded ERP database with a small table of items, "Data_Base" connected through the layer,
// an application object and a scripted person at the screen.
class LookupFixture : public ::testing::Test
{
protected:
    // The engine the test runs on; fixtures run on both through OnEachEngine.
    virtual Engine engine() const { return Engine::Embedded; }
    bool onServer() const { return engine() == Engine::Server; }

    void SetUp() override
    {
        if (onServer() && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(engine());
        execRaw("CREATE TABLE LOOKUP_ITEM(CODIGO NUMBER, DESCRICAO VARCHAR2(60), ATIVO NUMBER)",
                "CREATE TABLE public.lookup_item(codigo numeric, descricao varchar(60), "
                "ativo numeric)");
        execRaw("INSERT INTO LOOKUP_ITEM VALUES(1, 'AÇÃO SOCIAL', 1);"
                "INSERT INTO LOOKUP_ITEM VALUES(2, 'ÁGUA MINERAL', 1);"
                "INSERT INTO LOOKUP_ITEM VALUES(3, 'D''ÁGUA FRESCA', 0);"
                "INSERT INTO LOOKUP_ITEM VALUES(4, 'BANANA', 1);"
                "INSERT INTO LOOKUP_ITEM VALUES(5, 'abacaxi', 0);");
        db = erp->Connect();
        app.OnException = [this](const std::exception& e) { caught.append(ExceptionMessage(e)); };
    }

    void TearDown() override { db.reset(); }

    // Runs statements on a connection of its own, outside the layer: the engine's own SQL, one
    // text for each engine where they differ (the layer takes no DDL).
    void execRaw(const char* embeddedSql, const char* serverSql)
    {
        if (onServer()) {
            servertest::ServerConnection(erp->server->name()).exec(QString::fromUtf8(serverSql));
            return;
        }
        execRaw(embeddedSql);
    }
    void execRaw(const char* sql)
    {
        if (onServer()) {
            execRaw(sql, sql);
            return;
        }
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(erp->path.toUtf8().constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    }

    // Makes the shown dialog the active window, as a person's click on it would.
    static void activate(QWidget* form)
    {
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Lets the views fetch and lay out what they show, as the event loop does between key presses.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Types text as a person would, accented letters included.
    static void type(QWidget* control, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128 && c.isPrint())
                QTest::keyClick(control, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    // Clicks a cell of a grid (a pointer or a form's control member).
    template <class Grid> static void clickCell(const Grid& grid, int row, int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Saves a picture of the form when ERP_SNAPSHOT_DIR names a folder (for a person to look at).
    static void snapshot(QWidget* form, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ERP_SNAPSHOT_DIR");
        if (!dir.isEmpty())
            form->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
    TApplication app;
    ui::testing::ScriptedDialogs dialogs;
    QStringList caught;
};

// The items statement of the tests: code and description, ordered by code.
inline const QString kItems = QStringLiteral(
    "select CODIGO \"Código\", DESCRICAO \"Descrição\" from LOOKUP_ITEM order by CODIGO");
