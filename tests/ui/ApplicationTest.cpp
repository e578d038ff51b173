/*
 * Exceptions thrown inside UI handlers must end in one route: the application's handler, an error
 * box, or standard error while shutting down. The GuardTest cases throw through ui::connectGuarded
 * and ui::runGuarded, then compare what arrived in `caught`, in `dialogs` or on the captured
 * stderr. RecordExceptions has to run before the throw for messages to land in `caught`; without
 * it the default box is what gets tested. The ApplicationTest cases build their own TApplication
 * in inner blocks, so that ownership, destruction order and the current instance can be checked
 * once it is gone.
 */
#include "UiTestSupport.h"

#include "platform/core/Exception.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TForm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <functional>
#include <stdexcept>

namespace {

// One row of the routing table. An empty `expected` means the thrower must leave no message at
// all, whether it throws nothing or aborts silently.
struct ThrowCase
{
    const char* name;
    std::function<void()> thrower;
    QStringList expected; // messages that reach the route
};

const std::vector<ThrowCase>& throwCases()
{
    static const std::vector<ThrowCase> cases = {
        {"nothing", [] {}, {}},
        {"silent abort", [] { throw EAbort(); }, {}},
        {"our exception",
         [] { throw Exception(QStringLiteral("Falhou ação")); },
         {QStringLiteral("Falhou ação")}},
        {"database error keeps server text, not statement",
         [] {
             // The second argument carries the statement, while the expected list holds only the
             // first, so a route that added the statement to the message would fail here.
             throw EDatabaseError(QStringLiteral("ORA-00001: unique constraint"),
                                  QStringLiteral("SET ROLE r IDENTIFIED BY secret"));
         },
         {QStringLiteral("ORA-00001: unique constraint")}},
        {"standard exception",
         [] { throw std::runtime_error("disk full"); },
         {QStringLiteral("disk full")}},
        {"unknown exception", [] { throw 42; }, {QStringLiteral("Erro desconhecido.")}},
    };
    return cases;
}

} // namespace

class GuardTest : public UiTest
{
};

TEST_F(GuardTest, ConnectedHandlerRoutesEveryExceptionButTheSilentAbort)
{
    for (const auto& c : throwCases()) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or messages would pile up: the database case would find two
        // entries instead of one.
        caught.clear();
        RecordExceptions();
        QAction action;
        ui::connectGuarded(&action, &QAction::triggered, &action, [&] { c.thrower(); });
        action.trigger(); // an escaping exception would end the test binary
        EXPECT_EQ(caught, c.expected);
    }
}

TEST_F(GuardTest, GuardedCallableKeepsSignalArgumentsAndReportsOutcome)
{
    RecordExceptions();
    QAction action;
    action.setCheckable(true);
    // Starts as the opposite of the value sent, so a true afterwards proves that the signal's
    // argument got through the guard.
    bool seen = false;
    ui::connectGuarded(&action, &QAction::toggled, &action, [&](bool on) {
        seen = on;
        throw Exception(QStringLiteral("toggled"));
    });
    action.setChecked(true);
    EXPECT_TRUE(seen);
    EXPECT_EQ(caught, QStringList{QStringLiteral("toggled")});

    EXPECT_TRUE(ui::runGuarded([] {}));
    // A silent abort still counts as not completed: the result is false although nothing is
    // reported, and `caught` keeps the single "toggled" entry.
    EXPECT_FALSE(ui::runGuarded([] { throw EAbort(); }));
    EXPECT_EQ(caught.size(), 1);
}

namespace {

class Receiver : public QObject
{
public:
    int calls = 0;
    void Handle()
    {
        ++calls;
        throw Exception(QStringLiteral("from member"));
    }
};

} // namespace

TEST_F(GuardTest, MemberHandlerRunsOnContextAndConnectionEndsWithIt)
{
    RecordExceptions();
    QAction action;
    auto* receiver = new Receiver;
    ui::connectGuarded(&action, &QAction::triggered, receiver, &Receiver::Handle);
    action.trigger();
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(caught, QStringList{QStringLiteral("from member")});
    // Deleting the context object must end the connection; otherwise the second trigger would call
    // Handle on a destroyed receiver.
    delete receiver;
    action.trigger();
    EXPECT_EQ(caught.size(), 1);
}

TEST_F(GuardTest, DefaultRouteIsAnErrorBoxWithTheMessage)
{
    ui::runGuarded([] { throw Exception(QStringLiteral("Registro bloqueado")); });
    // Asserted rather than expected, because LastMessage below needs a message to exist.
    ASSERT_EQ(dialogs.Messages().size(), 1);
    const auto& shown = dialogs.LastMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Registro bloqueado"));
    EXPECT_EQ(shown.type, mtError);
    EXPECT_EQ(shown.buttons, mbOK);
    EXPECT_EQ(shown.title, QStringLiteral("Erro"));

    // Without a title set the box was headed "Erro"; a set Title takes its place.
    app.Title = QStringLiteral("ERP");
    ui::runGuarded([] { throw std::runtime_error("x"); });
    EXPECT_EQ(dialogs.LastMessage().title, QStringLiteral("ERP"));
}

TEST_F(GuardTest, ShutDownModeWritesToStandardErrorInsteadOfAnyDialog)
{
    // The recorder is installed so that an empty `caught` shows shutdown bypassing the handler as
    // well as the dialogs.
    RecordExceptions();
    app.SetShuttingDown(true);
    ::testing::internal::CaptureStderr();
    ui::runGuarded([] { throw Exception(QStringLiteral("late failure")); });
    ui::runGuarded([] { throw EAbort(); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "late failure\n");
    EXPECT_TRUE(caught.isEmpty());
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(GuardTest, FailingHandlerDoesNotEscapeAndLeavesATrace)
{
    // The handler itself throws, so both the original message and the handler's own failure have
    // to appear on stderr.
    app.OnException = [](const std::exception&) { throw std::runtime_error("handler broke"); };
    ::testing::internal::CaptureStderr();
    ui::runGuarded([] { throw Exception(QStringLiteral("original")); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("original"), std::string::npos);
    EXPECT_NE(err.find("handler broke"), std::string::npos);
}

TEST_F(GuardTest, HourglassIsRestoredWhenAnExceptionPassesThrough)
{
    RecordExceptions();
    // An override cursor left over from earlier would make the final null check meaningless.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    Qt::CursorShape during = Qt::ArrowCursor;
    ui::runGuarded([&] {
        Hourglass outer;
        {
            // Ends while `outer` is still alive; the wait cursor must survive this and go only
            // when the exception unwinds `outer`.
            Hourglass inner;
        }
        during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                : Qt::ArrowCursor;
        throw EDatabaseError(QStringLiteral("ORA-01013"));
    });
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(caught.size(), 1);
}

// ---- application object ------------------------------------------------------------------

namespace {

QStringList destroyedNames;

class TrackedForm : public TForm
{
public:
    explicit TrackedForm(QString name, bool failCreate = false)
        : m_name(std::move(name)), m_failCreate(failCreate)
    {
        setObjectName(m_name);
    }
    int creates = 0;
    void FormCreate() override
    {
        // Counted before the throw, so a failing creation is counted too.
        ++creates;
        if (m_failCreate)
            throw Exception(QStringLiteral("create failed"));
    }
    // Records a name only if called while the TrackedForm part still exists; a call from the base
    // destructor would not reach this override.
    void FormDestroy() override { destroyedNames.append(m_name); }

private:
    QString m_name;
    bool m_failCreate;
};

} // namespace

TEST(ApplicationTest, OwnsWhatItCreatesAndDestroysItNewestFirst)
{
    // The list is global and other tests also destroy tracked forms, so it must start empty.
    destroyedNames.clear();
    // QPointer turns null when its object is deleted, which makes the checks after the block
    // possible without touching freed memory.
    QPointer<TrackedForm> first, second, released;
    QPointer<QObject> module;
    {
        TApplication app;
        first = app.CreateForm<TrackedForm>(QStringLiteral("F_Primeiro"));
        module = app.CreateForm<QObject>();
        second = app.CreateForm<TrackedForm>(QStringLiteral("F_Segundo"));
        released = app.CreateForm<TrackedForm>(QStringLiteral("F_Liberado"));

        EXPECT_EQ(first->creates, 1);
        EXPECT_TRUE(first->isWindow()) << "an owned form stays a top-level window";
        EXPECT_EQ(module->parent(), &app);
        EXPECT_EQ(app.Owned().size(), 4);

        app.Release(released);
        // No event loop runs here, so a deferred deletion stays pending until these events are
        // sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(released.isNull());
        EXPECT_EQ(destroyedNames, QStringList{QStringLiteral("F_Liberado")});
        EXPECT_EQ(app.Owned().size(), 3);
    }
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(module.isNull());
    // F_Liberado went early through Release; the other two follow in reverse order of creation.
    // The plain QObject module records no name.
    EXPECT_EQ(destroyedNames,
              (QStringList{QStringLiteral("F_Liberado"), QStringLiteral("F_Segundo"),
                           QStringLiteral("F_Primeiro")}));
}

TEST_F(GuardTest, FailingFormCreateIsReportedAndTheFormStillMade)
{
    RecordExceptions();
    // The `true` makes FormCreate throw; the message is routed and the caller still gets a usable
    // pointer.
    auto* form = app.CreateForm<TrackedForm>(QStringLiteral("F_X"), true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(caught, QStringList{QStringLiteral("create failed")});
}

TEST(ApplicationTest, NewestInstanceIsCurrentAndHandleIsMadeOnRequest)
{
    TApplication outer;
    EXPECT_EQ(&Application(), &outer);
    {
        TApplication inner;
        EXPECT_EQ(&Application(), &inner);
        inner.CreateForm<TForm>();
        EXPECT_FALSE(inner.HandleAllocated()) << "owning forms does not make the main window";
        inner.CreateHandle();
        EXPECT_TRUE(inner.HandleAllocated());
        ASSERT_NE(inner.Handle(), nullptr);
        EXPECT_FALSE(inner.Handle()->isVisible());
    }
    // Instances nest: once `inner` is destroyed, `outer` is current again, and the handle made for
    // `inner` has not given it one.
    EXPECT_EQ(&Application(), &outer);
    EXPECT_FALSE(outer.HandleAllocated());
}
