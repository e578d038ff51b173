// A person at the screen of a real host process, loaded into it as a Qt generic plug-in
// (QT_QPA_GENERIC_PLUGINS=erpperson, the plug-in's folder on QT_PLUGIN_PATH). ERP_PERSON says
// what the person does with the register once its list shows:
//
//     list                 reads the list
//     new|CODE|DESCRIPTION  "&Novo", types the code and the description, "&Grava"; then reads
//                          the list
//
// and then leaves with "&Sair". What the person reads goes to standard output, one line each:
// "person: status <the status line under the grid>", "person: row <code> | <description>" for
// every row of the grid (as a screen reader reads its cells), "person: message <text>" for every
// message box or error dialog (answered with its default), "person: saved" once the detail screen
// closed after "&Grava"; "person: failed <why>" when the screens did not go as expected.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPollMs = 20;
constexpr int kGiveUpMs = 60000;

void say(const QString& line)
{
    std::printf("person: %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QWidget* visibleWindow(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

class Person : public QObject
{
public:
    explicit Person(const QString& script)
    {
        const QStringList parts = script.split(u'|');
        m_new = parts.value(0) == QLatin1String("new");
        m_code = parts.value(1);
        m_description = parts.value(2);
        connect(&m_poll, &QTimer::timeout, this, &Person::step);
        m_poll.start(kPollMs);
        QTimer::singleShot(kGiveUpMs, this, [this] { fail(QStringLiteral("gave up waiting")); });
    }

private:
    enum class Stage
    {
        WaitForList,
        WaitForDetail,
        WaitForSave,
        Done
    };

    // One look at the screen: answers a message in front, else does the stage's next step. A
    // click that opens a modal screen returns only when it closes, so clicks are posted.
    void step()
    {
        if (answerMessage())
            return;
        switch (m_stage) {
        case Stage::WaitForList:
            // The list is ready once it says under the grid what it lists.
            if (QWidget* list = visibleWindow("F_SituacaoTributariaPisCofins");
                list && !statusOf(*list).isEmpty()) {
                m_list = list;
                if (!m_new)
                    return readAndLeave();
                m_stage = Stage::WaitForDetail;
                post(list, "B_Novo");
            }
            return;
        case Stage::WaitForDetail:
            if (QWidget* detail = QApplication::activeModalWidget();
                detail &&
                detail->objectName() == QLatin1String("F_SituacaoTributariaPisCofinsDetalhe")) {
                m_detail = detail;
                detail->activateWindow();
                QApplication::setActiveWindow(detail);
                type(detail, "DBEdit1", m_code);
                type(detail, "DBEdit2", m_description);
                m_stage = Stage::WaitForSave;
                post(detail, "B_Grava");
            }
            return;
        case Stage::WaitForSave:
            if (m_detail && !m_detail->isVisible()) {
                say(QStringLiteral("saved"));
                readAndLeave();
            }
            return;
        case Stage::Done:
            return;
        }
    }

    // A message box or the error dialog in front of the screens: read and answered.
    bool answerMessage()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_detail || modal == m_list ||
            modal->objectName().startsWith(QLatin1String("F_SituacaoTributariaPisCofins")))
            return false;
        QString text;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
        } else {
            for (const QPlainTextEdit* memo : modal->findChildren<QPlainTextEdit*>())
                text += memo->toPlainText();
            if (text.isEmpty())
                text = modal->windowTitle();
        }
        say(QStringLiteral("message ") + text.simplified());
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (QAbstractButton* button = box ? box->defaultButton() : nullptr)
            QTimer::singleShot(0, button, &QAbstractButton::click);
        else if (box && box->escapeButton())
            QTimer::singleShot(0, box->escapeButton(), &QAbstractButton::click);
        else
            QTimer::singleShot(0, modal, &QWidget::close);
        // A message while saving leaves the detail screen open: the person gives up on it.
        if (m_stage == Stage::WaitForSave && m_detail && m_detail->isVisible())
            fail(QStringLiteral("the save was not accepted"));
        return true;
    }

    void readAndLeave()
    {
        m_stage = Stage::Done;
        m_poll.stop();
        say(QStringLiteral("status ") + statusOf(*m_list));
        if (auto* view =
                m_list->findChild<QAbstractItemView*>(QStringLiteral("cxGrid1DBTableView1")))
            readRows(*view);
        post(m_list, "B_Sair");
    }

    // The status line under the grid, as a screen reader reads it.
    static QString statusOf(QWidget& list)
    {
        auto* status = list.findChild<QWidget*>(QStringLiteral("statusLabel"));
        QAccessibleInterface* accessible =
            status ? QAccessible::queryAccessibleInterface(status) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    static void readRows(QAbstractItemView& view)
    {
        QAbstractItemModel* model = view.model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&view);
        QAccessibleTableInterface* table = grid ? grid->tableInterface() : nullptr;
        if (!table) {
            say(QStringLiteral("failed the list has no accessible table"));
            return;
        }
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 2 && column < table->columnCount(); ++column)
                if (QAccessibleInterface* cell = table->cellAt(row, column))
                    cells << cell->text(QAccessible::Name);
            say(QStringLiteral("row ") + cells.join(QStringLiteral(" | ")));
        }
    }

    static void type(QWidget* screen, const char* name, const QString& text)
    {
        auto* edit = screen->findChild<QLineEdit*>(QLatin1String(name));
        if (!edit)
            return say(QStringLiteral("failed no field %1").arg(QLatin1String(name)));
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    static void post(QWidget* screen, const char* button)
    {
        auto* target = screen->findChild<QAbstractButton*>(QLatin1String(button));
        if (!target || !target->isEnabled())
            return say(QStringLiteral("failed no button %1").arg(QLatin1String(button)));
        QTimer::singleShot(0, target, [target] {
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        });
    }

    // Closes every window, answering No, so the host's modal showings return.
    void fail(const QString& why)
    {
        if (m_stage == Stage::Done && why == QLatin1String("gave up waiting"))
            return;
        say(QStringLiteral("failed ") + why);
        m_stage = Stage::Done;
        m_poll.stop();
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr)
                    no->click();
                else
                    modal->close();
                return;
            }
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    window->close();
        });
        closer->start(kPollMs);
    }

    QTimer m_poll;
    Stage m_stage = Stage::WaitForList;
    bool m_new = false;
    QString m_code;
    QString m_description;
    QPointer<QWidget> m_list;
    QPointer<QWidget> m_detail;
};

} // namespace

class PersonPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "person.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("erpperson"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Person(qEnvironmentVariable("ERP_PERSON"));
    }
};

#include "PersonPlugin.moc"
