#pragma once

#include "data/db/data_directory.h"
#include "fakes/fake_audio_backend.h"
#include "fakes/fake_display_keep_awake.h"
#include "fakes/fake_file_dialog_platform.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/fake_window_full_screen.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "journeys/x_server_input.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <source_location>

class AppSession;
class PageStack;
class QMainWindow;
class QWidget;

// StageQuire as a musician meets it: started the way the entry point starts it, in a window of
// its own over one data folder, on virtual time and offline (every web request is refused), with
// the desktop's dialogs, players and launcher replaced by fakes. It is driven only through keys
// at the window, clicks on shown widgets, the clipboard and files; it is read through what the
// window shows. On an X server the keys and clicks go through the server, to whichever window it
// gives them, and the window is activated only by what the application and window manager do.
class RunningApp {
public:
    RunningApp();
    ~RunningApp();
    RunningApp(const RunningApp &) = delete;
    RunningApp &operator=(const RunningApp &) = delete;

    // Opens the window and waits until the start-up has shown its outcome.
    void start(QSize windowSize = {1400, 900});
    // Closes the window as the user's close does: the exit's tear-down, then the window goes.
    void exit();
    void restart();
    bool isRunning() const { return m_window != nullptr; }
    // Makes the window the active one, which the keys and the focus belong to, as a click on the
    // window of one of two instances side by side does.
    void activate();

    // A key press and release at the window, as the platform delivers it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Each character typed at the window in turn.
    void type(const QString &text);
    // A left click in the middle of the widget, which must be shown, in the window or a popup.
    void click(QWidget *widget);
    void resize(QSize size);

    // Runs the event loop, the library's worker answers included, until the condition holds;
    // false when it does not within the cap of real time (a minute unless told).
    bool waitFor(const std::function<bool()> &condition, std::chrono::seconds cap = std::chrono::minutes(1),
                 const std::source_location &where = std::source_location::current());
    // Lets the posted work run: answers already in, frames, deferred deletes.
    void settle();
    // Moves virtual time on, then settles.
    void advance(std::chrono::milliseconds by);

    // The shown widget of that object name, accessible name or tooltip, the top route's first;
    // none when nothing of that name is shown.
    QWidget *shown(const QString &name) const;
    template<typename T>
    T *shown(const QString &name) const
    {
        return qobject_cast<T *>(shown(name));
    }
    // The text a label, button, field, key caps, a note's card or the stage's title shows, as plain
    // text; empty for any other widget.
    static QString textOf(const QWidget *widget);
    // The texts shown inside the widget, in the order of its children.
    QStringList textsIn(const QWidget *within) const;
    // The lines of the charts the window shows, top to bottom, each line's pieces joined.
    QStringList shownChartLines() const;
    // The shown widget that shows exactly this text, the top route's first; none when nothing does.
    QWidget *shownText(const QString &text) const;
    // Saves what the window shows as <name>.png where STAGEQUIRE_GRAB_DIR says, for a person to look at.
    void grab(const QString &name);

    // The route on top: the page or dialog the user sees ("home" is the tab shell).
    QString topRoute() const;
    // The page under any dialogs.
    QWidget *topPage() const;
    QWidget *focused() const;
    PageStack &pages() const;
    QMainWindow &window() const { return *m_window; }

    QString dataFolder() const { return m_dataFolder.path(); }

    // Whether the build the application is started as carries a cloud configuration; without
    // one it starts signed out and offline, as a build made without the private settings does.
    bool cloudConfigured = true;

    VirtualClock clock;
    MemoryPreferenceStore preferences;
    FakeAudioBackend audio;
    FakeFileDialogPlatform fileDialogs;
    // The desktop's own file dialogs in place of the fake ones, from the next dialog on.
    bool desktopFileDialogs = false;
    FakeDisplayKeepAwake keepAwake;
    FakeWindowFullScreen fullScreen;
    FakeUrlLauncher urlLauncher;

private:
    class FileDialogChoice;

    QTemporaryDir m_dataFolder;
    DataDirectory m_dataDirectory;
    // A proxy that refuses every connection, so no request leaves the machine.
    QTcpServer m_refusingProxy;
    QMainWindow *m_window = nullptr;
    QPointer<AppSession> m_session;
    std::unique_ptr<XServerInput> m_xInput;
    std::unique_ptr<FileDialogChoice> m_fileDialogChoice;
};
