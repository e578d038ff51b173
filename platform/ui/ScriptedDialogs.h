#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QString>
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
class ScriptedDialogs
{
public:
    using FormScript = std::function<int(TForm&)>;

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

    const QList<MessageRequest>& Messages() const { return m_messages; }
    const MessageRequest& LastMessage() const { return m_messages.constLast(); }
    const QList<ShownForm>& Forms() const { return m_forms; }
    int PendingAnswers() const { return static_cast<int>(m_answers.size()); }
    int PendingScripts() const { return static_cast<int>(m_scripts.size()); }
    int Unanswered() const { return m_unanswered; }
    void Clear();

private:
    int OnMessage(const MessageRequest& request);
    int OnForm(TForm* form);

    MessageDriver m_previousMessage;
    ModalDriver m_previousModal;
    std::deque<int> m_answers;
    std::deque<FormScript> m_scripts;
    QList<MessageRequest> m_messages;
    QList<ShownForm> m_forms;
    int m_unanswered = 0;
};

} // namespace ui::testing
