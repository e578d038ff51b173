// The print preview, driven through the modal seam instead of a person.
#include "PdfProbe.h"
#include "QtPrinters.h"

#include "platform/core/Exception.h"
#include "platform/report/MemoryCursor.h"
#include "platform/report/Report.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TLangDispatcher.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Gives each test a report with a title, a page header and 80 numbered rows, a scripted person who
// answers the modal dialogs, and a scratch directory for saved files. A handler passed to OnDialog
// runs while the preview is open, so checks on the dialog's widgets belong inside it.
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
        // 80 rows of height 5 need 400 in all, which the first test relies on to get more than one
        // page.
        report.Detail().SetHeight(5);
        report.Detail().AddDataText(QStringLiteral("dtN"), QStringLiteral("N"), 0, 0, 40);
    }
    // The choosers set by the tests capture by reference, so one left installed would refer to
    // variables that are gone when another test saves.
    void TearDown() override { SetSavePathChooser({}); }

    Report report;
    ui::testing::ScriptedDialogs person;
    pdfprobe::ScratchDir dir;
};

TEST_F(PreviewTest, ShowsMaximisedFittedAndCaptioned)
{
    report.SetPreviewCaption(QStringLiteral("Visualização"));
    // Laid out before the preview opens, to have a count that the preview's own pages can be
    // compared with.
    const int pages = report.Layout().PageCount();
    ASSERT_GT(pages, 1);

    person.OnDialog([&](QDialog& dialog) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
        EXPECT_NE(preview, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(view, nullptr);
        // An ASSERT cannot be used here, because it returns nothing and the handler must return an
        // int. The failed EXPECT is recorded and this test avoids the null pointer.
        if (view) {
            EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
            view->updatePreview(); // paints the pages into the preview
            EXPECT_EQ(view->pageCount(), pages);
        }
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(report.Preview());
    EXPECT_EQ(person.ShownDialogs(), QStringList{QStringLiteral("QPrintPreviewDialog")});

    // The caption falls back to the title; Print() on the screen device is the preview.
    report.SetPreviewCaption(QString());
    QString caption;
    person.OnDialog([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        // Closing the preview with Rejected still counts as printed: Print() is expected to return
        // true below.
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
    // Captured by reference, so the dialog handler can change the answer between two saves.
    QString chooserAnswer = path;
    SetSavePathChooser([&](QWidget*, const QString& name) {
        suggested = name;
        return chooserAnswer;
    });
    person.OnDialog([&](QDialog& dialog) {
        auto* save = dialog.findChild<QAction*>(QStringLiteral("actionSavePdf"));
        EXPECT_NE(save, nullptr);
        if (!save)
            return int(QDialog::Rejected);
        // Reachable from the preview's tool bar.
        auto* toolBar = dialog.findChild<QToolBar*>();
        EXPECT_TRUE(toolBar && toolBar->actions().contains(save));
        save->trigger();
        // An empty path stands for cancelling. The file of the first save must survive it, as the
        // checks after the preview show.
        chooserAnswer.clear(); // a second save the person cancels
        save->trigger();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(report.Preview());

    // The suggested name is the report's title with ".pdf" added.
    EXPECT_EQ(suggested, QStringLiteral("Situações.pdf"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(pdfprobe::ReadInfo(path).pages, report.PageCount());
    const QString text = pdfprobe::Text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Título do Relatório")));
    // linha80 is the last row, so finding it shows that the file goes on to the end of the data.
    EXPECT_TRUE(text.contains(QStringLiteral("linha80")));
}

TEST_F(PreviewTest, FailedSaveIsReportedInsideThePreview)
{
    // The folder "falta" is never created, so the path cannot be opened for writing.
    SetSavePathChooser(
        [&](QWidget*, const QString&) { return dir.File(QStringLiteral("falta/x.pdf")); });
    person.OnDialog([&](QDialog& dialog) {
        dialog.findChild<QAction*>(QStringLiteral("actionSavePdf"))->trigger();
        return int(QDialog::Rejected);
    });
    // The save runs inside the modal dialog, so its failure must become a warning there and not an
    // exception out of Preview(). ExportPdf, called directly, does throw, as the language test
    // expects.
    EXPECT_NO_THROW(report.Preview());
    EXPECT_EQ(person.ShownDialogs(), QStringList{QStringLiteral("QPrintPreviewDialog")});
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.LastMessage().type, mtWarning);
    EXPECT_EQ(person.LastMessage().title, QStringLiteral("Situações"));
    EXPECT_TRUE(person.LastMessage().text.contains(QStringLiteral("falta/x.pdf")))
        << person.LastMessage().text.toStdString();
}

TEST_F(PreviewTest, CancelledReportShowsNoPreview)
{
    // Clearing printIt cancels the report before any dialog opens, and Preview() reports that with
    // false.
    report.SetBeforePrint([](Report&, bool& printIt) { printIt = false; });
    EXPECT_FALSE(report.Preview());
    EXPECT_TRUE(person.ShownDialogs().isEmpty());
}

TEST_F(PreviewTest, TheEnginesOwnTextsFollowTheLanguage)
{
    struct Case
    {
        int language;
        QString save;
        // Only the start of the message, since the text after it varies with the file.
        QString failure;
    };
    const Case cases[] = {
        {TLangDispatcher::Spanish, QStringLiteral("Guardar PDF"),
         QStringLiteral("No fue posible grabar el archivo ")},
        {TLangDispatcher::English, QStringLiteral("Save PDF"), QStringLiteral("The file ")},
        {TLangDispatcher::Portuguese, QStringLiteral("Salvar PDF"),
         QStringLiteral("Não foi possível gravar o arquivo ")},
    };
    TLangDispatcher dispatcher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before both the preview and the export, as each is expected to show its texts in the
        // language active at that moment.
        dispatcher.SetActiveLanguage(c.language);
        QString save;
        // Installed anew in each round, because it captures the save variable of that round.
        person.OnDialog([&save](QDialog& dialog) {
            save = dialog.findChild<QAction*>(QStringLiteral("actionSavePdf"))->text();
            return int(QDialog::Rejected);
        });
        report.Preview();
        EXPECT_EQ(save, c.save);
        try {
            report.ExportPdf(dir.File(QStringLiteral("falta/x.pdf")));
            // Records the failure without leaving the loop, so the other languages are still
            // checked.
            ADD_FAILURE() << "a PDF in a missing folder cannot be written";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(c.failure)) << e.Message().toStdString();
        }
    }
}

} // namespace
