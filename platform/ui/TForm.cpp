/*
 * Runs a dialog's life from building its controls to its destruction. While the form is modal, a
 * result set by code, a dialog button or the window's close button leads to closeRequest(), which
 * asks the hooks before runModal() can return that result; a non-modal close takes the same
 * request through closeEvent(). Hooks reached from Qt events run guarded, so that their exceptions
 * do not travel through Qt's event delivery. One event filter, spread over the widget tree, serves
 * key preview and keeps the pop-up menu's actions on the form.
 */
#include "platform/ui/TForm.h"

#include "platform/core/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TApplication.h"

#include <QAction>
#include <QActionEvent>
#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>

TForm::TForm(QWidget* parent) : QDialog(parent)
{
    // The form filters its own events too: ChildAdded for its direct children arrives here, and
    // watch() carries the filter down from there.
    installEventFilter(this);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popupMenu)
            m_popupMenu->popup(mapToGlobal(pos));
    });
}

TForm::~TForm() = default;

// ---- modal showing -------------------------------------------------------------------------

int TForm::ShowModal()
{
    return Application().ShowModal(this);
}

int TForm::runModal()
{
    ensureControls();
    if (m_modal)
        throw Exception(tr("O formulário já está sendo exibido de forma modal."));
    // A hook may delete the form while it is showing, so after the showing members are touched
    // only while self is set.
    QPointer<TForm> self(this);
    // A result left from an earlier showing, or set before this one, is dropped.
    m_modalResult = mrNone;
    m_freeAfterModal = false;
    m_modal = true;
    const ui::FocusReturn focusReturn; // after the form is hidden, the focus goes back
    // Declared after focusReturn so that it runs first: locals are destroyed in reverse order, and
    // the form must be hidden before the focus moves back.
    auto end = qScopeGuard([&] {
        if (!self)
            return;
        m_modal = false;
        if (isVisible())
            hide();
    });

    int result = mrNone;
    // An installed driver takes the place of exec(); if it returns mrNone, the result stored on
    // the form counts.
    if (const auto& driver = ui::modalDriver()) {
        result = driver(this);
        if (self && result == mrNone)
            result = m_modalResult;
    } else {
        exec();
        if (self)
            result = m_modalResult;
    }
    if (self) {
        m_modalResult = result;
        // Release() destroys the form only once control is back in the event loop, so the guard
        // above can still reach it on the way out.
        if (m_freeAfterModal)
            Application().Release(this);
    }
    return result;
}

void TForm::SetModalResult(int result)
{
    // Stored before the hooks run, so they can read the result being asked for; a refusal in
    // endModal() sets it back to mrNone.
    m_modalResult = result;
    if (m_modal && result != mrNone)
        endModal(result);
}

void TForm::endModal(int result)
{
    TCloseAction action = caHide;
    if (!closeRequest(action)) {
        m_modalResult = mrNone;
        return;
    }
    m_modalResult = result;
    if (action == caFree)
        m_freeAfterModal = true;
    QDialog::done(result);
}

bool TForm::closeRequest(TCloseAction& action)
{
    // FormClose is not asked once FormCloseQuery has refused. The caller passes caHide as the
    // default action, and a FormClose that sets caNone refuses as well.
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose)
        return false;
    FormClose(action);
    return action != caNone;
}

void TForm::accept()
{
    if (m_modal)
        ui::runGuarded([this] { SetModalResult(mrOk); });
    else
        close();
}

void TForm::reject()
{
    if (m_modal)
        ui::runGuarded([this] { SetModalResult(mrCancel); });
    else
        close();
}

void TForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = caHide;
    // Starts false so that a throwing hook counts as a refusal: the exception is routed and the
    // form stays open.
    bool granted = false;
    try {
        granted = closeRequest(action);
    } catch (...) {
        ui::detail::routeCurrentException();
    }
    if (!granted) {
        event->ignore();
        return;
    }
    if (m_modal) {
        // Closed by the window's own button, a modal form has no result yet and reports mrCancel.
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        if (action == caFree)
            m_freeAfterModal = true;
        QDialog::done(m_modalResult);
        event->accept();
        return;
    }
    switch (action) {
    // Accepting the event would hide the window, so it is ignored and Close() returns false. Only
    // non-modal forms get here; a modal showing ends on caMinimize just as on caHide.
    case caMinimize:
        event->ignore();
        showMinimized();
        return;
    case caFree:
        event->accept();
        Application().Release(this);
        return;
    default:
        event->accept();
    }
}

// ---- showing and life cycle -----------------------------------------------------------------

void TForm::Show()
{
    Application().Show(this);
}

bool TForm::Close()
{
    return close();
}

void TForm::Free()
{
    destroying();
    delete this;
}

void TForm::destroying()
{
    // FormDestroy must run while the derived object is whole, since a virtual call from ~TForm()
    // would reach only the empty base hook. The flag is set before the hook, so a repeated or
    // nested request does nothing.
    if (m_destroyed)
        return;
    m_destroyed = true;
    ui::runGuarded([this] { FormDestroy(); });
}

void TForm::ensureControls()
{
    if (m_controls != Controls::Deferred)
        return;
    m_controls = Controls::Building;
    {
        // Whatever got made stays: a second build would duplicate it.
        auto built = qScopeGuard([this] { m_controls = Controls::Built; });
        buildControls();
    }
    // Comes after the state has become Built, so an override that tests controlsBuilt() also sets
    // the texts of the new controls.
    retranslateUi();
}

void TForm::setVisible(bool visible)
{
    if (visible)
        ensureControls();
    // Centres on the first showing only, so a form that was moved and hidden reappears where it
    // was left. On a 1920x1040 area at the origin, a 400x300 form goes to (959-199, 519-149) =
    // (760, 370).
    if (visible && !isVisible() && m_position == poScreenCenter && !m_positioned) {
        if (QScreen* s = screen()) {
            ensurePolished();
            if (!testAttribute(Qt::WA_Resized))
                adjustSize();
            const QRect available = s->availableGeometry();
            move(available.center() - rect().center());
        }
        m_positioned = true;
    }
    QDialog::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window, and do not run FormShow.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        destroying();
    return QDialog::event(event);
}

void TForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui::runGuarded([this] { retranslateUi(); });
    QDialog::changeEvent(event);
}

void TForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height)
{
    resize(width, height);
}

// ---- focus --------------------------------------------------------------------------------

QWidget* TForm::ActiveControl() const
{
    QWidget* focus = focusWidget();
    return focus && focus != this ? focus : nullptr;
}

void TForm::SelectNext(bool forward)
{
    QWidget* start = focusWidget();
    if (!start)
        start = this;
    QWidget* candidate = start;
    // The focus chain is a ring; the bound guards against a chain that never returns to start.
    for (int guard = 0; guard < 100000; ++guard) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        // Back at the start means that no other control qualifies; the focus stays where it is.
        if (!candidate || candidate == start)
            return;
        // A control with a focus proxy is passed over, and isVisibleTo() lets the search work on a
        // form not yet shown.
        if (candidate != this && candidate->window() == this &&
            (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !candidate->focusProxy() &&
            candidate->isEnabled() && candidate->isVisibleTo(this)) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// ---- pop-up menu ---------------------------------------------------------------------------

void TForm::SetPopupMenu(QMenu* menu)
{
    if (m_popupMenu) {
        // The old menu's actions must leave the form, or their shortcuts would stay active.
        m_popupMenu->removeEventFilter(this);
        for (QAction* action : m_popupMenu->actions())
            removeAction(action);
    }
    m_popupMenu = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (!menu)
        return;
    // Holding the actions on the form itself makes their shortcuts work while the menu is closed;
    // the filter on the menu keeps both lists in step.
    addActions(menu->actions());
    menu->installEventFilter(this);
}

QAction* TForm::AddMenuItem(QMenu* menu, const QString& objectName, const QString& caption,
                            const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, menu ? static_cast<QObject*>(menu) : this);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    return action;
}

// ---- key preview ---------------------------------------------------------------------------

void TForm::watch(QObject* object)
{
    // Recurses because a subtree may have been assembled before it was attached, in which case
    // only its root is announced by ChildAdded.
    if (!object || !object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched->isWidgetType())
            watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::KeyPress:
        // m_redispatching lets a key that previewKey() sends on pass straight through; otherwise
        // it would be previewed again without end.
        if (m_keyPreview && !m_redispatching && watched->isWidgetType()) {
            auto* target = static_cast<QWidget*>(watched);
            if (target->window() == this)
                return previewKey(target, static_cast<QKeyEvent*>(event));
        }
        break;
    case QEvent::ActionAdded:
        if (watched == m_popupMenu)
            addAction(static_cast<QActionEvent*>(event)->action());
        break;
    case QEvent::ActionRemoved:
        if (watched == m_popupMenu)
            removeAction(static_cast<QActionEvent*>(event)->action());
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The character a key press types; Enter counts as carriage return whatever text it carries.
QChar typedChar(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QChar(13);
    const QString text = event->text();
    // Keys without text, such as F5, give a null character, and previewKey() then skips
    // FormKeyPress.
    return text.isEmpty() ? QChar() : text.at(0);
}

} // namespace

// The form's hooks see the key first; unless swallowed, the key is then delivered to the control
// here (with any replacement), so that propagation to the parents does not preview it again.
bool TForm::previewKey(QWidget* target, QKeyEvent* event)
{
    int key = event->key();
    const QChar typed = typedChar(event);
    QChar ch = typed;
    const bool handled = ui::runGuarded([&] {
        FormKeyDown(key, event->modifiers());
        if (key != 0 && !ch.isNull())
            FormKeyPress(ch);
    });
    event->accept();
    // For a typed "a", a hook that sets the character to QChar(0) swallows the key. For F5 the
    // character was null from the start, so that alone does not stop it.
    if (!handled || key == 0 || (!typed.isNull() && ch.isNull()))
        return true;

    QPointer<TForm> self(this);
    m_redispatching = true;
    auto reset = qScopeGuard([&] {
        if (self)
            m_redispatching = false;
    });
    if (key == event->key() && ch == typed) {
        QCoreApplication::sendEvent(target, event);
    } else {
        int newKey = key;
        QString text = ch.isNull() ? QString() : QString(ch);
        // Turning "a" into QChar(13) must also change the key code, as controls recognise Return
        // by it; turning "a" into "A" changes only the text.
        if (ch != typed && ch == QChar(13))
            newKey = Qt::Key_Return;
        QKeyEvent replaced(QEvent::KeyPress, newKey, event->modifiers(), text,
                           event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(target, &replaced);
    }
    // sendEvent() has already offered an ignored key to the parents. Left unaccepted, it would
    // climb them again in the outer delivery and be previewed anew.
    event->accept();
    return true;
}
