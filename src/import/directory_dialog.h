#pragma once

#include "common/async/task.h"

#include <QString>
#include <optional>

class QObject;

// The system's folder dialog, as the app shell offers it.
class DirectoryDialog {
public:
    virtual ~DirectoryDialog() = default;

    // The chosen folder's path; nothing when the user cancels, another file dialog is open,
    // or the dialog could not be shown (the shell has reported that already). Never fails.
    virtual Task<std::optional<QString>> getDirectoryPath(QObject *context) = 0;
};
