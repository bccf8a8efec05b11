#pragma once

#include <memory>

class GeneratedArtPixmaps;
class QWidget;
class RunFileDialogs;
class SerialQueue;
struct AppScreenContext;

// Opens the Rodo Dad as a full-screen page over the session's band services, with the flows of
// the session, taking the pending join code of a link. What its flows keep for the whole run (the
// queue of consent writes) is made once, here. Without the run's cloud services nothing opens.
class BandScreens {
public:
    // The backup and restore flows pick their files through the run's file dialogs; the bands'
    // pictures come from the run's generated pictures.
    BandScreens(RunFileDialogs &files, GeneratedArtPixmaps &art);
    ~BandScreens();
    BandScreens(const BandScreens &) = delete;
    BandScreens &operator=(const BandScreens &) = delete;

    void open(const AppScreenContext &app, QWidget *context);

private:
    RunFileDialogs &m_files;
    GeneratedArtPixmaps &m_art;
    std::unique_ptr<SerialQueue> m_consentWrites;
};
