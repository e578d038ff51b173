#pragma once

#include <QString>
#include <functional>

class QWidget;

// The question where to save a PDF, replaceable so that tests and automation can answer it. The
// report engine's modal dialogs (print dialog, preview) and message boxes go through the form
// toolkit's seams (ui::execModal, MessageDlg).
namespace report {

// Asks where to save a PDF; returns the path, or empty to cancel.
using SavePathChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

// Replaces the process-wide chooser; an empty function restores the file dialog.
void SetSavePathChooser(SavePathChooser chooser);
QString ChooseSavePath(QWidget* parent, const QString& suggestedName);

} // namespace report
