/*
 * Sends message boxes and modal dialogs either to an installed driver or to the Qt widgets.
 * MessageDlg packs its arguments into a request, showMessage fills in an empty title, and the
 * request ends in the message driver or in showMessageBox; execModal makes the same choice for a
 * dialog. Both drivers live in function-local statics that the setters swap and that are read
 * again at each showing. On both routes a FocusReturn is made before the showing, so its
 * destructor runs once the showing has ended.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/TApplication.h"
#include "platform/ui/TLangDispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

MessageDriver& messageDriverSlot()
{
    static MessageDriver driver;
    return driver;
}

ModalDriver& modalDriverSlot()
{
    static ModalDriver driver;
    return driver;
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Any other button counts as mrCancel, including the NoButton that standardButton gives for a
// button it does not know.
int resultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return mrCancel;
    }
}

} // namespace

// Translated on each call, so the title follows the translators installed at that moment.
QString defaultMessageTitle(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QCoreApplication::translate("MessageDlg", "Aviso");
    case mtError:
        return QCoreApplication::translate("MessageDlg", "Erro");
    case mtInformation:
        return QCoreApplication::translate("MessageDlg", "Informação");
    case mtConfirmation:
        return QCoreApplication::translate("MessageDlg", "Confirmação");
    }
    return {};
}

// The old driver moves out to the caller, who can put it back later, as ScriptedDialogs does.
MessageDriver setMessageDriver(MessageDriver driver)
{
    return std::exchange(messageDriverSlot(), std::move(driver));
}

ModalDriver setModalDriver(ModalDriver driver)
{
    return std::exchange(modalDriverSlot(), std::move(driver));
}

const ModalDriver& modalDriver()
{
    return modalDriverSlot();
}

FocusReturn::FocusReturn()
    : m_window(QApplication::activeWindow()), m_control(QApplication::focusWidget())
{
    // A control outside the active window is forgotten; with no active window that applies to
    // whichever control had the focus.
    if (m_control && m_control->window() != m_window)
        m_control = nullptr;
}

FocusReturn::~FocusReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal != m_window && !modal->isAncestorOf(m_window))
        return; // a dialog shown meanwhile keeps the focus
    if (QApplication::activeWindow() != m_window)
        m_window->activateWindow();
    // The control gets the focus only when its window has no focus widget, so a control focused
    // meanwhile keeps it.
    if (m_control && m_control->isVisible() && m_control->isEnabled() &&
        m_window->focusWidget() != m_control && !m_window->focusWidget())
        m_control->setFocus(Qt::ActiveWindowFocusReason);
}

int execModal(QDialog& dialog)
{
    FocusReturn focusReturn;
    if (const ModalDriver& driver = modalDriverSlot())
        return driver(&dialog);
    QtTextScope qtTexts;
    return dialog.exec();
}

int showMessageBox(const MessageRequest& request)
{
    QtTextScope qtTexts; // the standard buttons in the module's language
    QWidget* parent = QApplication::activeWindow();
    // Current() may be null, whereas Application() would create a fallback object just to look for
    // a parent.
    if (auto* app = TApplication::Current(); !parent && app && app->HandleAllocated())
        parent = app->Handle();
    QMessageBox box(iconOf(request.type), request.title, request.text, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("MessageDlg"));
    // With Qt's automatic detection, a message that looks like markup would be rendered as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    QPushButton* first = nullptr;
    // The answer for Esc and for closing the box: Ok, No or Cancel by button set, so a closed
    // mbYesNo box gives mrNo.
    QPushButton* escape = nullptr;
    switch (request.buttons) {
    case mbOK:
        first = escape = box.addButton(QMessageBox::Ok);
        break;
    case mbOKCancel:
        first = box.addButton(QMessageBox::Ok);
        escape = box.addButton(QMessageBox::Cancel);
        break;
    case mbYesNo:
        first = box.addButton(QMessageBox::Yes);
        escape = box.addButton(QMessageBox::No);
        break;
    case mbYesNoCancel:
        first = box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        escape = box.addButton(QMessageBox::Cancel);
        break;
    }
    if (!request.detail.isEmpty())
        box.setInformativeText(request.detail);
    // A defaultResult without a matching button changes nothing: mrNo makes No the default of
    // mbYesNo, while mrCancel there leaves Yes.
    QPushButton* defaultButton = first;
    for (QAbstractButton* button : box.buttons())
        if (request.defaultResult != mrNone &&
            resultOf(box.standardButton(button)) == request.defaultResult)
            defaultButton = static_cast<QPushButton*>(button);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escape);
    box.exec();
    auto* clicked = box.clickedButton();
    if (!clicked)
        return resultOf(box.standardButton(escape));
    return resultOf(box.standardButton(clicked));
}

int showMessage(MessageRequest request)
{
    // Filled in before the driver is chosen, so a driver sees the same title as the real box.
    if (request.title.isEmpty())
        request.title = defaultMessageTitle(request.type);
    FocusReturn focusReturn;
    if (const auto& driver = messageDriverSlot())
        return driver(request);
    return showMessageBox(request);
}

} // namespace ui

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& title)
{
    ui::MessageRequest request;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.title = title;
    return ui::showMessage(request);
}
