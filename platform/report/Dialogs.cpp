/*
 * Answers where to save a PDF, through the installed chooser if there is one and the Qt file
 * dialog otherwise. A chooser's answer is returned as it is.
 */
#include "platform/report/Dialogs.h"

#include "platform/ui/TLangDispatcher.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace report {
namespace {

SavePathChooser& CurrentChooser()
{
    // Created on first use, so a chooser can be installed even during static initialisation.
    static SavePathChooser chooser;
    return chooser;
}

} // namespace

void SetSavePathChooser(SavePathChooser chooser)
{
    CurrentChooser() = std::move(chooser);
}

QString ChooseSavePath(QWidget* parent, const QString& suggestedName)
{
    if (const SavePathChooser& chooser = CurrentChooser())
        return chooser(parent, suggestedName);
    const ui::QtTextScope qtTexts;
    QString path = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("report", "Salvar PDF"), suggestedName,
        QCoreApplication::translate("report", "Documento PDF (*.pdf)"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace report
