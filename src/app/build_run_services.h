#pragma once

#include "app/startup_sequence.h"
#include "common/async/task.h"

#include <memory>

struct RunServices;

// The start-up sequence over the inputs (its steps, order and failures as they are), then what the
// session's pages share over the open library: the song saves' merge, link metadata, the sample
// songs and the tour library, the setlist reads. Throws only StartupFailure.
Task<std::unique_ptr<RunServices>> buildRunServices(StartupInputs inputs);
