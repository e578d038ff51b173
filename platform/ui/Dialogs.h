#pragma once

#include "platform/ui/ModalResult.h"

#include <QString>
#include <functional>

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
// (QMessageBox; QDialog::exec). Each setter returns the route it replaces.
using MessageDriver = std::function<int(const MessageRequest&)>;
using ModalDriver = std::function<int(TForm*)>;
MessageDriver setMessageDriver(MessageDriver driver);
ModalDriver setModalDriver(ModalDriver driver);
const ModalDriver& modalDriver();

// The production message box.
int showMessageBox(const MessageRequest& request);

} // namespace ui
