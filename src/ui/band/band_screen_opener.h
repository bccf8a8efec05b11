#pragma once

#include <QPointer>
#include <memory>

class AppRoot;
class FileDialogPlatform;
class FileDialogs;
class QWidget;
class SerialQueue;
struct AppScreenContext;

// Opens the Rodo Dad as a full-screen page over the session's band services, with the flows of
// the session, taking the pending join code of a link. What its flows keep for the whole run (the
// file dialogs of backup and restore, the queue of consent writes) is made once, here. Without
// the session's services (no start-up products) nothing opens.
class BandScreens {
public:
    // The backup and restore flows pick their files through the given platform dialogs.
    explicit BandScreens(FileDialogPlatform &dialogPlatform);
    ~BandScreens();
    BandScreens(const BandScreens &) = delete;
    BandScreens &operator=(const BandScreens &) = delete;

    void open(const AppScreenContext &app, QWidget *context);

private:
    FileDialogs &fileDialogs(AppRoot &root);

    FileDialogPlatform &m_dialogPlatform;
    // Made for the root whose message bar they report to.
    std::unique_ptr<FileDialogs> m_fileDialogs;
    QPointer<AppRoot> m_fileDialogsRoot;
    std::unique_ptr<SerialQueue> m_consentWrites;
};
