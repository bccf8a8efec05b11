#pragma once

#include "common/async/completion.h"
#include "common/async/task.h"

#include <QObject>
#include <QPointer>

// Waits until the object emits the signal or is destroyed, and says whether it is still there.
// An object deleted before it signals (a reply its manager deletes at tear-down) so never leaves
// the awaiting coroutine, and those awaiting it, waiting for good. Resumes from the event loop.
template<typename Object, typename Signal>
Task<bool> emittedOrGone(Object *object, Signal signal)
{
    const QPointer<Object> watched(object);
    const Completion<bool> ended;
    const QMetaObject::Connection emitted = QObject::connect(object, signal, object, [ended] { ended.complete(true); });
    const QMetaObject::Connection gone = QObject::connect(object, &QObject::destroyed, [ended] { ended.complete(false); });
    co_await ended;
    QObject::disconnect(emitted);
    QObject::disconnect(gone);
    co_return !watched.isNull();
}
