#pragma once

#include <qcoro/qcorotask.h>

// One-shot asynchronous results on the UI thread.
//
// g++ 12 destroys a temporary awaiter twice when it is co_awaited directly inside a
// QCoro task, so a hand-written awaiter is always bound to a named local first:
//     MyAwaiter awaiter{state};
//     co_await awaiter;
// Tasks themselves may be co_awaited as temporaries.
template<typename T = void>
using Task = QCoro::Task<T>;
