#pragma once

#include "common/async/owned_task.h"

#include <QString>

class QObject;
struct UpdateNotices;

// "Update available" with Download (Enter) and Later (Esc, or a click outside), and the box "I
// understand, don't warn me on future launches". Download opens the download page. Completes
// once the dialog has closed and its choice is recorded: a ticked box stores the running version
// as dismissed, otherwise the dialog is only marked shown. Ends with `context` when it goes.
OwnedTask<> showUpdateAvailableDialog(QObject *context, UpdateNotices &notices, QString running, QString latest);

// The tab shell's update check when it is first shown: awaits the run's one check, then, unless
// the prompt is suppressed (the run that seeded the tour), shows the dialog when the check asks
// for it. Ends with the shell when it goes.
OwnedTask<> offerUpdate(QObject *shell, UpdateNotices &notices, bool suppressPrompt);
