#pragma once

#include "common/async/task.h"
#include "import/import_folder.h"

#include <QPointer>

class DirectoryDialog;

// Asks for a folder to import from; nothing when the asking view has gone, or when no folder
// was chosen. Never fails.
Task<std::shared_ptr<ImportFolder>> pickImportFolder(DirectoryDialog &dialog, QPointer<QObject> context);
