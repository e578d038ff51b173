#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <initializer_list>

namespace ui::testing {

// Stands in for the person at the screen: answers message boxes and acts on modal forms, and
// records what was shown. Installs itself on construction and restores the previous routes on
// destruction.
//
// Message boxes take the queued answers in order; with none left a box gets its first button
// (mrOk or mrYes) and counts as unanswered. A modal showing runs the next queued script on the
// shown form; the script's return value is the modal result, and mrNone means "whatever the
// form's ModalResult is when the script returns". With no script left the form ends with mrCancel.
// Qt's own dialogs shown modally (the report engine's print dialog and preview) take the queued
// dialog scripts in the same way; with none left they end with QDialog::Rejected.
class ScriptedDialogs
{
public:
    using FormScript = std::function<int(TForm&)>;
    using DialogScript = std::function<int(QDialog&)>;

    struct ShownForm
    {
        QPointer<TForm> form;
        QString objectName;
        QString className;
        QString caption;
        int result = mrNone;
    };

    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Answer(int modalResult) { m_answers.push_back(modalResult); }
    void Answer(std::initializer_list<int> modalResults);
    void OnModal(FormScript script) { m_scripts.push_back(std::move(script)); }
    void OnDialog(DialogScript script) { m_dialogScripts.push_back(std::move(script)); }

    const QList<MessageRequest>& Messages() const { return m_messages; }
    const MessageRequest& LastMessage() const { return m_messages.constLast(); }
    const QList<ShownForm>& Forms() const { return m_forms; }
    // Class names of Qt's dialogs shown, in order ("QPrintDialog", "QPrintPreviewDialog").
    const QStringList& ShownDialogs() const { return m_dialogs; }
    int PendingAnswers() const { return static_cast<int>(m_answers.size()); }
    int PendingScripts() const { return static_cast<int>(m_scripts.size()); }
    int Unanswered() const { return m_unanswered; }
    void Clear();

private:
    int onMessage(const MessageRequest& request);
    int onModalShowing(QDialog* dialog);
    int onForm(TForm* form);
    int onQtDialog(QDialog& dialog);

    MessageDriver m_previousMessage;
    ModalDriver m_previousModal;
    std::deque<int> m_answers;
    std::deque<FormScript> m_scripts;
    std::deque<DialogScript> m_dialogScripts;
    QStringList m_dialogs;
    QList<MessageRequest> m_messages;
    QList<ShownForm> m_forms;
    int m_unanswered = 0;
};

} // namespace ui::testing
