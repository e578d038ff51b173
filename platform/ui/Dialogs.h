#pragma once

#include "platform/ui/ModalResult.h"

#include <QString>
#include <functional>

class QDialog;
class TForm;

// Shows a message box and returns the modal result of the button chosen (mrOk, mrCancel, mrYes,
// mrNo). An empty title gives the kind's own title ("Erro", "Aviso", ...).
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const QString& title = {});

namespace ui {

// A message box as it is shown.
struct MessageRequest
{
    QString text;
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons = mbOK;
    QString title; // the title shown (never empty)
};

// The title a message box of this kind shows when none is given.
QString defaultMessageTitle(TMsgDlgType type);

// Seams for message boxes and modal showings. An empty function stands for the production route
// (QMessageBox; QDialog::exec). Each setter returns the route it replaces. The modal driver sees
// every modal showing: the toolkit's forms (TForm) and Qt's dialogs that the report engine shows.
using MessageDriver = std::function<int(const MessageRequest&)>;
using ModalDriver = std::function<int(QDialog*)>;
MessageDriver setMessageDriver(MessageDriver driver);
ModalDriver setModalDriver(ModalDriver driver);
const ModalDriver& modalDriver();

// Shows a dialog modally through the modal driver, or QDialog::exec with Qt's own texts in the
// module's language; returns what the driver or exec returns.
int execModal(QDialog& dialog);

// The production message box.
int showMessageBox(const MessageRequest& request);

} // namespace ui
