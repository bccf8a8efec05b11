/*
 * Hands out one FileDialogs per root, built on the first request and kept until another root asks.
 */
#include "shell/root/run_file_dialogs.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/root/app_root.h"
#include "shell/root/shell_message_bar.h"

RunFileDialogs::RunFileDialogs(FileDialogPlatform &platform) : m_platform(platform) {}

RunFileDialogs::~RunFileDialogs() = default;

FileDialogs &RunFileDialogs::of(AppRoot &root)
{
    // m_root turns null when its root is destroyed, so a new root at the same address still gets
    // fresh dialogs.
    if (!m_dialogs || m_root != &root) {
        m_dialogs = std::make_unique<FileDialogs>(m_platform, root.messages(), [](const std::exception_ptr &error, const QString &) {
            logDebug(QStringLiteral("File dialog failed: ") + describeException(error));
        });
        m_root = &root;
    }
    return *m_dialogs;
}
