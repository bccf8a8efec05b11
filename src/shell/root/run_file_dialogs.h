#pragma once

#include <QPointer>
#include <memory>

class AppRoot;
class FileDialogPlatform;
class FileDialogs;

// The run's one FileDialogs over the platform's dialogs, shared by every page so that one dialog
// at a time holds across them; made anew for each root, whose message bar reports its failures.
class RunFileDialogs {
public:
    explicit RunFileDialogs(FileDialogPlatform &platform);
    ~RunFileDialogs();
    RunFileDialogs(const RunFileDialogs &) = delete;
    RunFileDialogs &operator=(const RunFileDialogs &) = delete;

    FileDialogs &of(AppRoot &root);

private:
    FileDialogPlatform &m_platform;
    std::unique_ptr<FileDialogs> m_dialogs;
    QPointer<AppRoot> m_root;
};
