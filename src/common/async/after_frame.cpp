#include "common/async/after_frame.h"

#include "common/async/fire_and_forget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

const QEvent::Type kAfterFrameEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One pending call: a child of its context, so it goes (with its posted event) when the context goes.
class AfterFrameCall final : public QObject {
public:
    AfterFrameCall(QObject *context, std::function<void()> callback) : QObject(context), m_callback(std::move(callback)) {}

    bool event(QEvent *event) override
    {
        if (event->type() != kAfterFrameEvent)
            return QObject::event(event);
        std::function<void()> callback = std::move(m_callback);
        delete this; // before the call, which may destroy the context
        try {
            callback();
        } catch (...) {
            reportUnhandledError(QStringLiteral("after frame"), std::current_exception());
        }
        return true;
    }

private:
    std::function<void()> m_callback;
};

} // namespace

void runAfterFrame(QObject *context, std::function<void()> callback)
{
    // Paint requests are posted at low priority; a low-priority event posted now is delivered after them.
    auto *call = new AfterFrameCall(context, std::move(callback));
    QCoreApplication::postEvent(call, new QEvent(kAfterFrameEvent), Qt::LowEventPriority);
}
