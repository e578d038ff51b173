#pragma once

#include "platform/ui/ModalResult.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class TForm;

// The module's application object. Owns the module-wide forms and data modules it creates
// (destroying what it still owns, newest first, when it is destroyed), routes every exception
// that reaches it through one replaceable handler, and shows forms modally through the dialog
// seam. The newest living instance is the one Application() returns.
class TApplication : public QObject
{
    Q_OBJECT
public:
    explicit TApplication(QObject* parent = nullptr);
    ~TApplication() override;

    // The one route of exceptions. Empty: a message box with the exception's message.
    std::function<void(const std::exception&)> OnException;
    // Title of the application; default title of its error boxes.
    QString Title;

    // EAbort is silent; in shut-down mode the message goes to standard error; otherwise to
    // OnException (or the default box). Never throws.
    void HandleException(const std::exception& e) noexcept;
    // The default handling: a plain error box with the message.
    void ShowException(const std::exception& e);
    // Shut-down mode: the module is unloading; exceptions are written to standard error.
    void SetShuttingDown(bool on) { m_shuttingDown = on; }
    bool ShuttingDown() const { return m_shuttingDown; }

    // Creates an object owned by the application. A form gets the hidden application window as
    // parent widget (it remains a top-level window) and its FormCreate hook runs; an exception
    // from FormCreate goes to the exception route and the form is still returned.
    template <class T, class... A> T* CreateForm(A&&... args)
    {
        static_assert(std::is_base_of_v<QObject, T>, "CreateForm makes QObjects");
        T* object = new T(std::forward<A>(args)...);
        Adopt(object);
        if constexpr (std::is_base_of_v<TForm, T>)
            runFormCreate(object);
        return object;
    }
    // Takes ownership of an existing object (a widget must be a window or parentless).
    void Adopt(QObject* object);
    // Objects still owned, in creation order.
    QList<QObject*> Owned() const;

    // Shows the form modally through the modal seam and returns its modal result.
    int ShowModal(TForm* form);
    // Shows the form non-modally and brings it to the front.
    void Show(TForm* form);
    // Destroys the object once control returns to the event loop (forms are hidden first).
    void Release(QObject* object);
    // Lets the application process pending events.
    void ProcessMessages();

    // The hidden main window.
    void CreateHandle();
    bool HandleAllocated() const;
    QWidget* Handle() const { return m_window; }

    static TApplication* Current();

private:
    void runFormCreate(TForm* form);
    QWidget* ownerWindow();
    void writeToStderr(const QString& message) noexcept;

    QPointer<QWidget> m_window;
    bool m_handleCreated = false;
    bool m_shuttingDown = false;
    QList<QPointer<QObject>> m_owned;
    TApplication* m_previous = nullptr;
};

// The current application object; created on first use if the module has not made one yet.
TApplication& Application();

// The user-readable message of an exception.
QString ExceptionMessage(const std::exception& e);
