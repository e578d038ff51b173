#pragma once

#include "platform/ui/ModalResult.h"

#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

class QAction;
class QKeyEvent;

// The toolkit's form: a dialog with key preview, modal results, a close request the form may
// refuse, and the life-cycle hooks of the module's screens.
//
// Life cycle: FormCreate (run by Application().CreateForm after construction), FormShow (each
// time the form becomes visible), FormCloseQuery/FormClose (each close request), FormDestroy
// (before destruction when the form is released, freed or destroyed by its application object).
// Hooks may throw: what they throw goes to the application object's exception route.
//
// Controls on first need: a form whose constructor calls deferControls() builds its controls in
// buildControls() when first shown, or when a DeferredControl member is first read; then
// retranslateUi() runs again to give them their texts.
class TForm : public QDialog
{
    Q_OBJECT
public:
    enum TPosition
    {
        poDesigned,
        poScreenCenter
    };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Key preview: the form sees key presses before the focused control.
    void SetKeyPreview(bool on) { m_keyPreview = on; }
    bool KeyPreview() const { return m_keyPreview; }

    // Setting a non-zero result while shown modally asks to close (FormCloseQuery, FormClose);
    // when granted the modal showing ends with that result, otherwise the result returns to 0.
    void SetModalResult(int result);
    int ModalResult() const { return m_modalResult; }
    bool IsModalShowing() const { return m_modal; }

    // Shows modally through the application object; returns the modal result.
    int ShowModal();
    // Shows non-modally.
    void Show();
    // The close request (same as QWidget::close()): true when the form closed.
    bool Close();
    // Runs FormDestroy and deletes the form now.
    void Free();

    void SetCaption(const QString& caption);
    QString Caption() const { return windowTitle(); }
    void SetClientSize(int width, int height);
    void SetPosition(TPosition position) { m_position = position; }
    TPosition Position() const { return m_position; }

    // Moves the focus to the next control in tab order (visible, enabled, taking tab focus).
    void SelectNext(bool forward = true);
    // The control with the focus within this form, or null.
    QWidget* ActiveControl() const;

    // Pop-up menu: shown on a right click; its items' shortcuts are active anywhere on the form,
    // also for items added later.
    void SetPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return m_popupMenu; }
    // Adds an item to a menu of this form.
    QAction* AddMenuItem(QMenu* menu, const QString& objectName, const QString& caption,
                         const QKeySequence& shortcut = {});

    // Called when the language changes (and by derived constructors): sets every text. Before a
    // deferring form has built its controls, only the caption.
    virtual void retranslateUi() {}

    // Builds the deferred controls now, once; a no-op for a form that builds at construction and
    // for calls made while the build runs.
    void ensureControls();
    // False while a deferring form has not built its controls (or is building them).
    bool controlsBuilt() const { return m_controls == Controls::Built; }

    // Hooks.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormDestroy() {}
    virtual void FormCloseQuery(bool& canClose) {}
    virtual void FormClose(TCloseAction& action) {}
    // A character typed on the form; setting it to QChar(0) swallows it, another character
    // replaces it.
    virtual void FormKeyPress(QChar& key) {}
    // A key pressed on the form (before FormKeyPress); setting it to 0 swallows the key press.
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers modifiers) {}

    void setVisible(bool visible) override;

public slots:
    // Dialog buttons: end a modal showing with mrOk / mrCancel; otherwise the close request.
    void accept() override;
    void reject() override;

protected:
    // Called by a derived constructor: the controls wait for buildControls().
    void deferControls() { m_controls = Controls::Deferred; }
    // Makes the controls of a deferring form; overrides call their base's first.
    virtual void buildControls() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TApplication;
    enum class Controls
    {
        Built,
        Deferred,
        Building
    };

    int runModal();
    void destroying();
    void watch(QObject* object);
    bool previewKey(QWidget* target, QKeyEvent* event);
    // FormCloseQuery and FormClose; false when the close is refused.
    bool closeRequest(TCloseAction& action);
    void endModal(int result);

    bool m_keyPreview = false;
    bool m_redispatching = false;
    bool m_modal = false;
    bool m_destroyed = false;
    bool m_positioned = false;
    bool m_freeAfterModal = false;
    int m_modalResult = mrNone;
    TPosition m_position = poDesigned;
    Controls m_controls = Controls::Built;
    QPointer<QMenu> m_popupMenu;
};

// A public control of a deferring form: reading it builds the form's controls first. Assigned
// plainly inside buildControls().
template <class T> class DeferredControl
{
public:
    explicit DeferredControl(TForm* owner) : m_owner(owner) {}
    DeferredControl(const DeferredControl&) = delete;
    DeferredControl& operator=(const DeferredControl&) = delete;

    DeferredControl& operator=(T* control)
    {
        m_control = control;
        return *this;
    }

    T* get() const
    {
        m_owner->ensureControls();
        return m_control;
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    TForm* m_owner;
    T* m_control = nullptr;
};
