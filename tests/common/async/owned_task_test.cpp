#include "common/async/completion.h"
#include "common/async/fire_and_forget.h"
#include "common/async/owned_task.h"
#include "support/event_loop.h"
#include "support/gate.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Counts its own destruction: a frame dropped where it waited still destroys its locals.
struct Probe {
    int *destroyed;
    ~Probe() { ++*destroyed; }
};

// What the owner's coroutines report, kept outside the owner so that it can be read after it went.
struct Trace {
    int resumed = 0;
    int destroyed = 0;
};

// An owner (a page, say) whose coroutines write into it after each wait.
class TracedPage {
public:
    explicit TracedPage(Trace &trace) : m_trace(trace) {}
    LifeToken lifeToken() const { return m_life.token(); }

    OwnedTask<> writeAfter(Gate gate)
    {
        const Probe probe{&m_trace.destroyed};
        // A heap block the frame owns: were the frame left behind, the leak check would report it.
        const auto held = std::make_unique<std::string>(1000, 'x');
        co_await gate;
        ++m_trace.resumed;
        ++m_written;
    }

    OwnedTask<int> valueAfter(Gate gate, int value)
    {
        const Probe probe{&m_trace.destroyed};
        co_await gate;
        ++m_trace.resumed;
        co_return value + m_written;
    }

    // A coroutine that awaits another of the same owner, as a page's save awaits its read.
    OwnedTask<> sumAfter(Gate gate)
    {
        const Probe probe{&m_trace.destroyed};
        OwnedTask<int> inner = valueAfter(gate, 2);
        const int value = co_await inner;
        ++m_trace.resumed;
        m_written += value;
    }

    // A plain Task of a service awaited by the owner's coroutine.
    OwnedTask<> afterService(Task<> service)
    {
        const Probe probe{&m_trace.destroyed};
        co_await service;
        ++m_trace.resumed;
        ++m_written;
    }

    OwnedTask<> failAfter(Gate gate)
    {
        co_await gate;
        throw std::runtime_error("write failed");
    }

    OwnedTask<QString> completedFromTheEventLoop(QString text)
    {
        const Completion<QString> answer;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [answer, text] { answer.complete(text); }, Qt::QueuedConnection);
        const QString value = co_await answer;
        co_return value + QString::number(m_written);
    }

    int written() const { return m_written; }

private:
    Trace &m_trace;
    int m_written = 0;
    LifeGuard m_life;
};

Task<> waitForGate(Gate gate)
{
    co_await gate;
}

// A free coroutine working for the Qt object it was handed, as a dialog flow for its page.
OwnedTask<> countAfter(QObject *owner, Gate gate, Trace *trace)
{
    const Probe probe{&trace->destroyed};
    co_await gate;
    ++trace->resumed;
    owner->setObjectName(QStringLiteral("counted"));
}

// Whatever reaches the unhandled-error hook while it is installed.
class HookedErrors {
public:
    HookedErrors()
        : m_previous(setUnhandledErrorHook([this](const QString &, std::exception_ptr) { ++m_count; }))
    {
    }
    ~HookedErrors() { setUnhandledErrorHook(std::move(m_previous)); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    UnhandledErrorHook m_previous;
};

} // namespace

// The owner closes while each shape of wait is pending: the coroutines are never resumed (the
// sanitizer would report a write into the freed owner), their locals are destroyed once, their
// frames are freed (the leak check) and nothing is reported as failed.
TEST(OwnedTask, OwnerClosedDuringAnAwaitIsNeverResumedAndItsFrameGoes)
{
    struct Case {
        const char *name;
        int probes;
        OwnedTask<> (*start)(TracedPage &owner, Gate gate);
    };
    const Case cases[] = {
        {"a gate", 1, [](TracedPage &owner, Gate gate) { return owner.writeAfter(gate); }},
        {"another coroutine of the owner", 2, [](TracedPage &owner, Gate gate) { return owner.sumAfter(gate); }},
        {"a plain task", 1, [](TracedPage &owner, Gate gate) { return owner.afterService(waitForGate(gate)); }},
    };
    for (const Case &shape : cases) {
        SCOPED_TRACE(shape.name);
        const HookedErrors errors;
        Trace trace;
        Gate gate;
        auto owner = std::make_unique<TracedPage>(trace);
        fireAndForget(shape.start(*owner, gate));
        owner.reset();
        EXPECT_EQ(trace.destroyed, 0) << "waiting while the owner is there";
        gate.release();
        EXPECT_EQ(trace.resumed, 0);
        EXPECT_EQ(trace.destroyed, shape.probes);
        EXPECT_EQ(errors.count(), 0);
    }
}

TEST(OwnedTask, AQtObjectOwnsTheCoroutinesItIsHanded)
{
    Trace trace;
    Gate kept;
    Gate dropped;
    QObject staying;
    auto leaving = std::make_unique<QObject>();
    fireAndForget(countAfter(&staying, kept, &trace));
    fireAndForget(countAfter(leaving.get(), dropped, &trace));
    leaving.reset();
    dropped.release();
    kept.release();
    EXPECT_EQ(trace.resumed, 1);
    EXPECT_EQ(trace.destroyed, 2);
    EXPECT_EQ(staying.objectName(), QStringLiteral("counted"));
}

TEST(OwnedTask, ResumesWhileTheOwnerIsThereWithValuesAndFailures)
{
    Trace trace;
    TracedPage owner(trace);
    Gate first;
    Gate second;
    OwnedTask<> sum = owner.sumAfter(first);
    OwnedTask<> failing = owner.failAfter(second);
    EXPECT_FALSE(sum.isReady());
    first.release();
    second.release();
    EXPECT_TRUE(sum.isReady());
    EXPECT_EQ(owner.written(), 2);
    EXPECT_EQ(trace.resumed, 2);
    EXPECT_EQ(trace.destroyed, 2) << "both frames ended";
    EXPECT_THROW(awaitTask(plainTask(std::move(failing))), std::runtime_error);
    EXPECT_EQ(awaitTask(plainTask(owner.completedFromTheEventLoop(QStringLiteral("written ")))), QStringLiteral("written 2"));
}

// A plain task, or a coroutine of another owner still there, awaiting work whose owner went
// learns that it will not finish.
TEST(OwnedTask, CallersOutsideTheOwnerLearnThatItsOwnerWent)
{
    Trace trace;
    Gate gate;
    Gate otherGate;
    auto owner = std::make_unique<TracedPage>(trace);
    TracedPage other(trace);
    std::optional<bool> plainGotGone;
    auto plainCaller = [](OwnedTask<int> work, std::optional<bool> *gotGone) -> Task<> {
        try {
            co_await work;
            *gotGone = false;
        } catch (const OwnerGone &) {
            *gotGone = true;
        }
    };
    Task<> plain = plainCaller(owner->valueAfter(gate, 1), &plainGotGone);
    OwnedTask<> ownedCaller = other.afterService(plainTask(owner->writeAfter(otherGate)));
    owner.reset();
    gate.release();
    otherGate.release();
    EXPECT_EQ(plainGotGone, std::optional<bool>(true));
    EXPECT_TRUE(ownedCaller.isReady());
    EXPECT_THROW(awaitTask(plainTask(std::move(ownedCaller))), OwnerGone);
    EXPECT_EQ(other.written(), 0);
}
