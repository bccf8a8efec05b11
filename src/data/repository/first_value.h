#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"

#include <QFuture>
#include <QPromise>
#include <memory>
#include <qcoro/qcorofuture.h>

// The value a watched list holds now: its first emission, delivered from the event loop
// rather than from inside the emission. A failed first read fails the task instead of waiting
// for ever.
template<typename T>
Task<T> firstValue(WatchedPtr<T> watched)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    Subscription subscription = watched->subscribe([promise](const T &value) {
        if (promise->future().isFinished())
            return;
        promise->addResult(value);
        promise->finish();
    }, [promise](std::exception_ptr error) {
        if (promise->future().isFinished())
            return;
        promise->setException(error);
        promise->finish();
    });
    co_return co_await future;
}
