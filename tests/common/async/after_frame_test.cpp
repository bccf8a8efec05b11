/*
 * Checks that runAfterFrame defers its call to the event loop, behind events already waiting, ties
 * it to the life of a context object and passes exceptions to the unhandled error hook. Nothing
 * deferred runs until the test processes pending events itself.
 */
#include "common/async/after_frame.h"

#include "common/async/fire_and_forget.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records the order in which its posted events arrive.
class EventRecorder final : public QObject {
public:
    explicit EventRecorder(std::vector<QString> &log) : m_log(log) {}
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_log.push_back(QStringLiteral("posted"));
        return true;
    }

private:
    // Held by reference, so the log has to be declared before the recorder and outlive it.
    std::vector<QString> &m_log;
};

TEST(RunAfterFrame, RunsFromTheEventLoopAfterWhatIsAlreadyPosted)
{
    std::vector<QString> log;
    QObject context;
    EventRecorder recorder(log);
    // A paint request waits at low priority; the call comes after it.
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User), Qt::LowEventPriority);
    // Qt delivers higher priorities first, so a call posted at normal priority would overtake the
    // waiting event and reverse the log.
    runAfterFrame(&context, [&] { log.push_back(QStringLiteral("after frame")); });
    EXPECT_TRUE(log.empty()) << "never at once";
    processPendingEvents();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("posted"), QStringLiteral("after frame")}));
}

TEST(RunAfterFrame, DropsTheCallWhenTheContextGoesFirst)
{
    bool ran = false;
    {
        QObject context;
        runAfterFrame(&context, [&] { ran = true; });
    }
    processPendingEvents();
    EXPECT_FALSE(ran);
}

TEST(RunAfterFrame, HandsAThrownErrorToTheHook)
{
    QString reported;
    auto previous = setUnhandledErrorHook([&](const QString &context, std::exception_ptr) { reported = context; });
    QObject context;
    runAfterFrame(&context, [] { throw std::runtime_error("boom"); });
    processPendingEvents();
    // The hook writes to a local variable, so the previous one is put back before the test
    // returns.
    setUnhandledErrorHook(previous);
    EXPECT_EQ(reported, QStringLiteral("after frame"));
}

} // namespace
