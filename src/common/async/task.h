#pragma once

#include <qcoro/qcorotask.h>

// One-shot asynchronous results on the UI thread.
//
// g++ 12 destroys a temporary awaiter twice when it is co_awaited directly inside a
// QCoro task, so a hand-written awaiter is always bound to a named local first:
//     MyAwaiter awaiter{state};
//     co_await awaiter;
// Tasks themselves may be co_awaited as temporaries. The same compiler may destroy twice a
// temporary built inside a co_await expression as the argument of a coroutine (an aggregate in
// braces, a conditional, a value converted to the parameter's type), so such an argument is
// named first as well:
//     NewSong fields{.bandId = bandId, .details = {.title = title}};
//     co_await songs.create(std::move(fields));
template<typename T = void>
using Task = QCoro::Task<T>;
