#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Renders the module's screens to PNG files without a display, as a person would reach them:
// the list screen first; then, when asked, the detail screen of one situation (a double click
// on its row, that is "&Altera") or of a new one ("&Novo"). Each screen is closed after it is
// rendered; a question about unsaved changes is answered No. A message or error dialog that a
// screen shows on the way is read and answered, and makes the run fail with its text; a failure
// closes every window, so the host always exits.
class ScreenRenderer : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString listFile;
        QString detailFile; // empty: the list screen only
        QString detailCode; // empty: a new record
    };

    explicit ScreenRenderer(Options options, QObject* parent = nullptr);

    // Arms the renderer; it acts once the module shows its first window.
    void Start();
    // Whether a screen could not be reached or rendered (already reported on standard error).
    bool Failed() const { return m_failed; }

private:
    void renderList();
    void openDetail(QWidget* list);
    void renderDetail();
    void closeDetail();
    // Reads and answers a message box or error dialog in front of the screens.
    void dismiss(QWidget* modal);
    void finish();
    void fail(const QString& why);
    bool render(QWidget* window, const QString& file);
    // Polls every few milliseconds until `ready` returns true or `timeoutMs` passes.
    void waitFor(std::function<bool()> ready, std::function<void()> then, int timeoutMs,
                 const QString& what);

    Options m_options;
    QPointer<QWidget> m_list;
    QPointer<QWidget> m_detail;
    QStringList m_reported; // texts of the messages the detail screen's opening showed
    bool m_failed = false;
};
