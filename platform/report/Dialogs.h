#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Seams for the modal dialogs the report engine shows (print preview, print dialog, message
// boxes), so that tests and automation can drive them without a person.
namespace report {

// Runs a dialog modally and returns its result (QDialog::Accepted, QDialog::Rejected, or a
// message box button).
using ModalExec = std::function<int(QDialog& dialog)>;
// Asks where to save a PDF; returns the path, or empty to cancel.
using SavePathChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

// Replaces the process-wide runner; an empty function restores QDialog::exec().
void SetModalExec(ModalExec exec);
int ExecModal(QDialog& dialog);

// Replaces the process-wide chooser; an empty function restores the file dialog.
void SetSavePathChooser(SavePathChooser chooser);
QString ChooseSavePath(QWidget* parent, const QString& suggestedName);

} // namespace report
