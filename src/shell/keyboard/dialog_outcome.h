#pragma once

#include "common/async/completion.h"

// The answer of a dialog, awaited by the task that opened it; the first answer counts and the
// awaiting task resumes from the event loop, never inside the key or close handler.
template<typename T>
using DialogOutcome = Completion<T>;
