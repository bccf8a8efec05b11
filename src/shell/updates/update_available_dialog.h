#pragma once

#include "common/async/task.h"

#include <QPointer>
#include <QString>

class QObject;
struct UpdateNotices;

// "Update available" with Download (Enter) and Later (Esc, or a click outside), and the box "I
// understand, don't warn me on future launches". Download opens the download page. Completes
// once the dialog has closed and its choice is recorded: a ticked box stores the running version
// as dismissed, otherwise the dialog is only marked shown.
Task<> showUpdateAvailableDialog(UpdateNotices &notices, QPointer<QObject> context, QString running, QString latest);

// The tab shell's update check when it is first shown: awaits the run's one check, then, while
// the shell lives and the prompt is not suppressed (the run that seeded the tour), shows the
// dialog when the check asks for it.
Task<> offerUpdate(UpdateNotices &notices, QPointer<QObject> shell, bool suppressPrompt);
