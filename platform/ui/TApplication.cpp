/*
 * Keeps track of the current application object, owns the objects handed to it and brings
 * exceptions to the user. Each constructor makes its object current and remembers the one before,
 * which the destructor puts back, so nested objects should end in reverse order. Exceptions pass
 * through HandleException to OnException or a message box, and go to stderr during shutdown or
 * when the reporting itself throws.
 */
#include "platform/ui/TApplication.h"

#include "platform/core/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TForm.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

Q_LOGGING_CATEGORY(lcUi, "erp.ui")

namespace {

TApplication* g_current = nullptr;
TApplication* g_fallback = nullptr;

void destroyFallback()
{
    delete g_fallback;
    g_fallback = nullptr;
}

} // namespace

TApplication::TApplication(QObject* parent) : QObject(parent), m_previous(g_current)
{
    setObjectName(QStringLiteral("Application"));
    g_current = this;
}

TApplication::~TApplication()
{
    // Newest first, so a form created later than a data module it uses goes before it.
    for (qsizetype i = m_owned.size() - 1; i >= 0; --i) {
        QObject* object = m_owned.at(i);
        // Adopt refuses null, so a null entry is an object already destroyed elsewhere.
        if (!object)
            continue;
        // Called while the form is still whole; inside ~TForm the derived part would already be
        // gone.
        if (auto* form = qobject_cast<TForm*>(object))
            form->destroying();
        delete object;
    }
    m_owned.clear();
    // Goes after the owned objects: adopted forms are its children and would otherwise be deleted
    // with it, without the destroying() call.
    delete m_window.data();

    if (g_current == this)
        g_current = m_previous;
    if (g_fallback == this)
        g_fallback = nullptr;
}

TApplication* TApplication::Current()
{
    return g_current;
}

TApplication& Application()
{
    if (g_current)
        return *g_current;
    // No module object yet: one for the rest of the process, gone before QApplication's widgets.
    g_fallback = new TApplication;
    if (QCoreApplication::instance())
        qAddPostRoutine(destroyFallback);
    return *g_fallback;
}

QString ExceptionMessage(const std::exception& e)
{
    if (auto* ours = dynamic_cast<const Exception*>(&e))
        return ours->Message();
    // Foreign exceptions carry only bytes, read here as UTF-8.
    return QString::fromUtf8(e.what());
}

void TApplication::HandleException(const std::exception& e) noexcept
{
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (m_shuttingDown) {
        writeToStderr(ExceptionMessage(e));
        return;
    }
    try {
        if (OnException)
            OnException(e);
        else
            ShowException(e);
    } catch (const std::exception& inner) {
        // The original message comes first, then the failure to show it. Nothing may escape, as
        // the method is noexcept.
        writeToStderr(ExceptionMessage(e));
        writeToStderr(ExceptionMessage(inner));
    } catch (...) {
        writeToStderr(ExceptionMessage(e));
    }
}

void TApplication::ShowException(const std::exception& e)
{
    // An empty Title is replaced by the error title in ui::showMessage.
    MessageDlg(ExceptionMessage(e), mtError, mbOK, Title);
}

void TApplication::writeToStderr(const QString& message) noexcept
{
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

QWidget* TApplication::ownerWindow()
{
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Window);
        m_window->setObjectName(QStringLiteral("ApplicationWindow"));
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return m_window;
}

void TApplication::CreateHandle()
{
    ownerWindow();
    m_handleCreated = true;
}

// Adopt can create the window without CreateHandle, so the window alone does not count as a
// handle.
bool TApplication::HandleAllocated() const
{
    return m_handleCreated && m_window;
}

void TApplication::Adopt(QObject* object)
{
    if (!object)
        return;
    if (object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        // Qt::Window keeps the form a top-level window instead of embedding it in its new parent.
        if (!widget->parentWidget())
            widget->setParent(ownerWindow(), widget->windowFlags() | Qt::Window);
    } else if (!object->parent()) {
        object->setParent(this);
    }
    // Objects that already had a parent are recorded too, so the destructor deletes them as well.
    m_owned.append(object);
}

QList<QObject*> TApplication::Owned() const
{
    QList<QObject*> out;
    for (const auto& object : m_owned)
        if (object)
            out.append(object);
    return out;
}

void TApplication::runFormCreate(TForm* form)
{
    // A failing FormCreate is reported here and the form stays alive.
    try {
        form->FormCreate();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception(tr("Erro desconhecido.")));
    }
}

int TApplication::ShowModal(TForm* form)
{
    if (!form)
        return mrNone;
    return form->runModal();
}

void TApplication::Show(TForm* form)
{
    if (!form)
        return;
    form->show();
    form->raise();
    form->activateWindow();
}

void TApplication::Release(QObject* object)
{
    if (!object)
        return;
    if (object->isWidgetType())
        static_cast<QWidget*>(object)->hide();
    // Deletion waits for the event loop, so a form can be released from its own handler.
    object->deleteLater();
}

void TApplication::ProcessMessages()
{
    // User input is included, so other handlers may run before this returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
