/*
 * Installs itself as message and modal driver, so that queued answers and scripts act in place of
 * a person. Messages draw on the answer queue; modal showings are split by type, a TForm drawing
 * on the form scripts and another QDialog on the dialog scripts. Queues are used up from the
 * front, while the records grow until Clear.
 */
#include "platform/ui/ScriptedDialogs.h"

#include "platform/ui/TForm.h"

namespace ui::testing {

ScriptedDialogs::ScriptedDialogs()
{
    m_previousMessage =
        setMessageDriver([this](const MessageRequest& request) { return onMessage(request); });
    m_previousModal = setModalDriver([this](QDialog* dialog) { return onModalShowing(dialog); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Nested instances must end in reverse order, as each puts back the drivers it found.
    setMessageDriver(std::move(m_previousMessage));
    setModalDriver(std::move(m_previousModal));
}

void ScriptedDialogs::Answer(std::initializer_list<int> modalResults)
{
    for (int result : modalResults)
        m_answers.push_back(result);
}

void ScriptedDialogs::Clear()
{
    m_answers.clear();
    m_scripts.clear();
    m_dialogScripts.clear();
    m_dialogs.clear();
    m_messages.clear();
    m_forms.clear();
    m_unanswered = 0;
}

int ScriptedDialogs::onMessage(const MessageRequest& request)
{
    m_messages.append(request);
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    ++m_unanswered;
    return request.buttons == mbYesNo || request.buttons == mbYesNoCancel ? mrYes : mrOk;
}

int ScriptedDialogs::onModalShowing(QDialog* dialog)
{
    if (auto* form = qobject_cast<TForm*>(dialog))
        return onForm(form);
    return onQtDialog(*dialog);
}

int ScriptedDialogs::onQtDialog(QDialog& dialog)
{
    m_dialogs.append(QString::fromLatin1(dialog.metaObject()->className()));
    if (m_dialogScripts.empty())
        return QDialog::Rejected;
    // Taken off the queue before it runs, so a dialog opened by the script gets the next one.
    DialogScript script = std::move(m_dialogScripts.front());
    m_dialogScripts.pop_front();
    return script(dialog);
}

int ScriptedDialogs::onForm(TForm* form)
{
    // An index, because nested forms append to m_forms and may move its elements.
    const qsizetype index = m_forms.size();
    m_forms.append({form, form->objectName(), QString::fromLatin1(form->metaObject()->className()),
                    form->windowTitle(), mrNone});
    QPointer<TForm> guard(form);
    form->show();
    int result = mrCancel;
    if (!m_scripts.empty()) {
        FormScript script = std::move(m_scripts.front());
        m_scripts.pop_front();
        result = script(*form);
    }
    // If the script returns mrNone and the form holds mrOk, mrOk is recorded but mrNone is
    // returned. The guard covers a form deleted by its script.
    m_forms[index].result = result != mrNone || !guard ? result : form->ModalResult();
    return result;
}

} // namespace ui::testing
