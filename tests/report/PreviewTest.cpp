// The print preview, driven through the modal seam instead of a person.
#include "PdfProbe.h"
#include "QtPrinters.h"

#include "platform/report/MemoryCursor.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace report;

namespace {

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto rows = std::make_unique<MemoryCursor>();
        for (int i = 1; i <= 80; ++i)
            rows->Append({{QStringLiteral("N"), QStringLiteral("linha%1").arg(i)}});
        report.SetCursor(std::move(rows));
        report.SetTitle(QStringLiteral("Situações"));
        report.PageHeader().AddLabel(QStringLiteral("QRLabel1"),
                                     QStringLiteral("Título do Relatório"), 0, 0);
        report.Detail().SetHeight(5);
        report.Detail().AddDataText(QStringLiteral("dtN"), QStringLiteral("N"), 0, 0, 40);
    }
    void TearDown() override
    {
        SetModalExec({});
        SetSavePathChooser({});
    }

    Report report;
    pdfprobe::ScratchDir dir;
};

TEST_F(PreviewTest, ShowsMaximisedFittedAndCaptioned)
{
    report.SetPreviewCaption(QStringLiteral("Visualização"));
    const int pages = report.Layout().PageCount();
    ASSERT_GT(pages, 1);

    int shown = 0;
    SetModalExec([&](QDialog& dialog) {
        ++shown;
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
        EXPECT_NE(preview, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
            view->updatePreview(); // paints the pages into the preview
            EXPECT_EQ(view->pageCount(), pages);
        }
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(report.Preview());
    EXPECT_EQ(shown, 1);

    // The caption falls back to the title; Print() on the screen device is the preview.
    report.SetPreviewCaption(QString());
    QString caption;
    SetModalExec([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    report.SetDevice(OutputDevice::Screen);
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(caption, QStringLiteral("Situações"));
}

TEST_F(PreviewTest, SaveActionWritesThePreviewedPdf)
{
    const QString path = dir.File(QStringLiteral("salvo.pdf"));
    QString suggested;
    QString chooserAnswer = path;
    SetSavePathChooser([&](QWidget*, const QString& name) {
        suggested = name;
        return chooserAnswer;
    });
    SetModalExec([&](QDialog& dialog) {
        auto* save = dialog.findChild<QAction*>(QStringLiteral("actionSavePdf"));
        EXPECT_NE(save, nullptr);
        if (!save)
            return int(QDialog::Rejected);
        // Reachable from the preview's tool bar.
        auto* toolBar = dialog.findChild<QToolBar*>();
        EXPECT_TRUE(toolBar && toolBar->actions().contains(save));
        save->trigger();
        chooserAnswer.clear(); // a second save the person cancels
        save->trigger();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(report.Preview());

    EXPECT_EQ(suggested, QStringLiteral("Situações.pdf"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(pdfprobe::ReadInfo(path).pages, report.PageCount());
    const QString text = pdfprobe::Text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Título do Relatório")));
    EXPECT_TRUE(text.contains(QStringLiteral("linha80")));
}

TEST_F(PreviewTest, FailedSaveIsReportedInsideThePreview)
{
    SetSavePathChooser(
        [&](QWidget*, const QString&) { return dir.File(QStringLiteral("falta/x.pdf")); });
    QStringList shown;
    SetModalExec([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown << QStringLiteral("box:") + box->text();
            return int(QMessageBox::Ok);
        }
        shown << QStringLiteral("preview");
        dialog.findChild<QAction*>(QStringLiteral("actionSavePdf"))->trigger();
        return int(QDialog::Rejected);
    });
    EXPECT_NO_THROW(report.Preview());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), QStringLiteral("preview"));
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("box:")));
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("falta/x.pdf")));
}

TEST_F(PreviewTest, CancelledReportShowsNoPreview)
{
    report.SetBeforePrint([](Report&, bool& printIt) { printIt = false; });
    bool shown = false;
    SetModalExec([&](QDialog&) {
        shown = true;
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(report.Preview());
    EXPECT_FALSE(shown);
}

TEST_F(PreviewTest, ReportSeamTakesPrecedenceOverTheGlobalOne)
{
    QStringList calls;
    SetModalExec([&](QDialog&) {
        calls << QStringLiteral("global");
        return int(QDialog::Rejected);
    });
    report.SetModalExec([&](QDialog&) {
        calls << QStringLiteral("report");
        return int(QDialog::Rejected);
    });
    report.Preview();
    EXPECT_EQ(calls, QStringList{QStringLiteral("report")});
}

} // namespace
