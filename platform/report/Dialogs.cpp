#include "platform/report/Dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace report {
namespace {

ModalExec& CurrentExec()
{
    static ModalExec exec;
    return exec;
}

SavePathChooser& CurrentChooser()
{
    static SavePathChooser chooser;
    return chooser;
}

} // namespace

void SetModalExec(ModalExec exec)
{
    CurrentExec() = std::move(exec);
}

int ExecModal(QDialog& dialog)
{
    if (const ModalExec& exec = CurrentExec())
        return exec(dialog);
    return dialog.exec();
}

void SetSavePathChooser(SavePathChooser chooser)
{
    CurrentChooser() = std::move(chooser);
}

QString ChooseSavePath(QWidget* parent, const QString& suggestedName)
{
    if (const SavePathChooser& chooser = CurrentChooser())
        return chooser(parent, suggestedName);
    QString path = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("report", "Salvar PDF"), suggestedName,
        QCoreApplication::translate("report", "Documento PDF (*.pdf)"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

} // namespace report
