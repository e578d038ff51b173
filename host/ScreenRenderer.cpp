/*
 * Drives the module's screens from timers while the module's own modal loops are running, and
 * saves pictures of them. Start waits for a window, renderList saves it, and openDetail clicks
 * through to the detail screen, which renderDetail saves and closeDetail closes. Since a click or
 * a close may not return until a modal window has gone, the timer that handles that window is
 * started first. Problems end in fail, which closes what is open, while finish closes the list
 * after a good run.
 */
#include "host/ScreenRenderer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// Serves both as the timer interval and as the step waitFor adds to its elapsed time.
constexpr int kPollMs = 5;
constexpr int kSettleMs = 0; // the show rules ran when the screen showed; grab() paints
constexpr int kTimeoutMs = 10000;
constexpr int kGiveUpMs = 20000; // after a failure, the longest the windows may take to close
constexpr const char* kDetailName = "F_SituacaoTributariaPisCofinsDetalhe";

QWidget* shownWindow()
{
    // A modal window blocks the others, so it is the one in front.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            return widget;
    return nullptr;
}

// The row of the list whose first column shows `code`, fetching rows as a scrolling person would.
QModelIndex rowOfCode(QAbstractItemView& view, const QString& code)
{
    QAbstractItemModel* model = view.model();
    if (!model)
        return {};
    // Asks for more rows only when the loaded ones run out: with 100 loaded, row 100 triggers the
    // first fetch. The search ends at the first match, or when the model has no more to give.
    // `code` must come trimmed, as only the cell text is trimmed here.
    for (int row = 0;; ++row) {
        while (row >= model->rowCount() && model->canFetchMore({}))
            model->fetchMore({});
        if (row >= model->rowCount())
            return {};
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString().trimmed() == code)
            return index;
    }
}

} // namespace

ScreenRenderer::ScreenRenderer(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
}

void ScreenRenderer::Start()
{
    // The zero delay runs renderList from a fresh event instead of inside the polling callback.
    waitFor([] { return shownWindow() != nullptr; },
            [this] { QTimer::singleShot(kSettleMs, this, &ScreenRenderer::renderList); },
            kTimeoutMs, QStringLiteral("no window to render"));
}

void ScreenRenderer::renderList()
{
    m_list = shownWindow();
    if (!m_list)
        return fail(QStringLiteral("no window to render"));
    if (!render(m_list, m_options.listFile))
        return;
    if (m_options.detailFile.isEmpty())
        return finish();
    openDetail(m_list);
}

void ScreenRenderer::openDetail(QWidget* list)
{
    // A code of blanks counts as none and asks for a new record.
    const bool isNew = m_options.detailCode.trimmed().isEmpty();
    auto* view = list->findChild<QAbstractItemView*>(QStringLiteral("cxGrid1DBTableView1"));
    if (!view)
        return fail(QStringLiteral("the list screen has no grid"));
    if (!isNew) {
        const QModelIndex row = rowOfCode(*view, m_options.detailCode.trimmed());
        if (!row.isValid())
            return fail(QStringLiteral("no situation '%1' in the list").arg(m_options.detailCode));
        view->setFocus();
        // The row is made current before the click, so that the change button finds the wanted
        // situation selected.
        view->setCurrentIndex(row);
    }
    auto* button = list->findChild<QAbstractButton*>(isNew ? QStringLiteral("B_Novo")
                                                           : QStringLiteral("B_Altera"));
    // Clicking a disabled button does nothing, so without this test the run would finish as a
    // success with no detail picture.
    if (!button || !button->isEnabled())
        return fail(QStringLiteral("the list screen does not offer %1")
                        .arg(isNew ? QStringLiteral("a new record") : QStringLiteral("a change")));
    // A message or an error dialog that the opening shows is read, answered and reported; the
    // detail screen is rendered once it is the window in front.
    waitFor(
        [this] {
            // The list may itself be the active modal window, so it does not count as the detail
            // screen or as a message to dismiss.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == m_list)
                return false;
            if (modal->objectName() == QLatin1String(kDetailName))
                return true;
            dismiss(modal);
            return false;
        },
        [this] {
            // Still the window just tested, since this runs in the same timer tick.
            m_detail = QApplication::activeModalWidget();
            QTimer::singleShot(kSettleMs, this, &ScreenRenderer::renderDetail);
        },
        kTimeoutMs, QStringLiteral("the detail screen did not open"));
    button->click(); // returns when the detail screen has closed
    // A failure already reported is not reported again. Messages collected by dismiss make the run
    // fail even when the picture was written.
    if (!m_failed && !m_reported.isEmpty())
        fail(QStringLiteral("opening the detail screen reported: %1")
                 .arg(m_reported.join(QStringLiteral(" / "))));
    else if (!m_failed)
        finish();
}

void ScreenRenderer::dismiss(QWidget* modal)
{
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text = box->text();
    } else {
        for (const QPlainTextEdit* memo : modal->findChildren<QPlainTextEdit*>())
            text += memo->toPlainText();
        // A dialog without memo text is reported by its title.
        if (text.isEmpty())
            text = modal->windowTitle();
    }
    // Line breaks and runs of spaces become single spaces, so several messages join into one line.
    m_reported << text.simplified();
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->escapeButton())
        box->escapeButton()->click();
    else if (auto* ok = box ? box->button(QMessageBox::Ok) : nullptr)
        ok->click();
    else
        modal->close();
}

void ScreenRenderer::renderDetail()
{
    // m_detail is a QPointer and turns null if the window was destroyed in the meantime.
    if (!m_detail)
        return fail(QStringLiteral("the detail screen closed before it was rendered"));
    if (render(m_detail, m_options.detailFile))
        closeDetail();
}

void ScreenRenderer::closeDetail()
{
    // "Dados alterados. Deseja gravar o registro?": No; any other box is read and answered.
    auto* answer = new QTimer(this);
    connect(answer, &QTimer::timeout, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_detail || modal == m_list)
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr)
            no->click();
        else
            dismiss(modal);
    });
    // Started before close(), because a question raised by closing runs its own event loop inside
    // that call and only this timer can answer it.
    answer->start(kPollMs);
    m_detail->close();
    answer->deleteLater();
    // The window may already be destroyed by its closing, so the pointer is tested before it is
    // used.
    if (m_detail && m_detail->isVisible())
        return fail(QStringLiteral("the detail screen did not close"));
}

void ScreenRenderer::finish()
{
    // Ends the module's modal showing or, when opened non-modally, leaves the host's watch no
    // visible window.
    if (m_list)
        m_list->close();
}

void ScreenRenderer::fail(const QString& why)
{
    // Only the first reason is printed and only one closer is started; closing the windows may
    // well cause further failures.
    if (m_failed)
        return;
    m_failed = true;
    std::fprintf(stderr, "erp-host: %s\n", qUtf8Printable(why));
    std::fflush(stderr);
    // Every window still open is closed, answering its questions No, so the module's modal
    // showings return and the host exits; should one of them still hold on, the process ends
    // with the failure status.
    auto* closer = new QTimer(this);
    connect(closer, &QTimer::timeout, this, [closer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr)
                no->click();
            else if (box && box->escapeButton())
                box->escapeButton()->click();
            else
                modal->close();
            // One modal window per tick, front one first; the windows behind it wait until its
            // nested loop has returned.
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->close();
        closer->stop();
        QCoreApplication::exit(1);
    });
    closer->start(kPollMs);
    // _Exit ends the process without running destructors, even if a nested loop never returns. The
    // timer is tied to `this`, so it does not fire once the renderer is destroyed.
    QTimer::singleShot(kGiveUpMs, this, [] { std::_Exit(1); });
}

bool ScreenRenderer::render(QWidget* window, const QString& file)
{
    // The image format follows the file name's suffix.
    if (!window->grab().save(file)) {
        fail(QStringLiteral("cannot write %1").arg(file));
        return false;
    }
    std::printf("erp-host: rendered '%s' to %s\n", qUtf8Printable(window->windowTitle()),
                qUtf8Printable(file));
    std::fflush(stdout);
    return true;
}

void ScreenRenderer::waitFor(std::function<bool()> ready, std::function<void()> then, int timeoutMs,
                             const QString& what)
{
    auto* timer = new QTimer(this);
    auto waited = std::make_shared<int>(0);
    connect(
        timer, &QTimer::timeout, this,
        [this, timer, waited, ready = std::move(ready), then = std::move(then), timeoutMs, what] {
            // Tested before the time is counted, so a condition met on the last tick still
            // succeeds. The timer is stopped before `then` runs, as `then` may enter a nested
            // event loop in which it would fire again.
            if (ready()) {
                timer->stop();
                timer->deleteLater();
                then();
                return;
            }
            *waited += kPollMs;
            // Time is counted in ticks, not read from a clock: 10000 ms at 5 ms a tick is 2000
            // unsuccessful polls, and longer if ticks come late.
            if (*waited >= timeoutMs) {
                timer->stop();
                timer->deleteLater();
                fail(what);
            }
        });
    timer->start(kPollMs);
}
