/*
 * Asks for a directory on behalf of a view and wraps the chosen path as an import folder, without
 * listing it yet.
 */
#include "import/pick_import_folder.h"

#include "import/directory_dialog.h"
#include "import/io_import_folder.h"

Task<std::shared_ptr<ImportFolder>> pickImportFolder(DirectoryDialog &dialog, QPointer<QObject> context)
{
    // A QPointer turns null when its object is destroyed, so the dialog is not handed a dangling
    // view.
    if (!context)
        co_return std::shared_ptr<ImportFolder>();
    const std::optional<QString> path = co_await dialog.getDirectoryPath(context.data());
    if (!path)
        co_return std::shared_ptr<ImportFolder>();
    co_return std::make_shared<IoImportFolder>(*path);
}
