#pragma once

#include "platform/ui/ModalResult.h"

#include <QPointer>
#include <QString>
#include <QWidget>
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
    // Shown beneath the text: what the question is about (a record's code and description).
    QString detail;
    // The answer that Enter gives (mrNone: the first button).
    int defaultResult = mrNone;
};

// Shows a message box as the request describes, through the message driver or the production
// box; returns the modal result of the button chosen. The focus returns to where it was.
int showMessage(MessageRequest request);

// Gives the focus back, when it goes, to the window and the control that had it when it was
// made: a dialog or message box that ends leaves the person where they were.
class FocusReturn
{
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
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
