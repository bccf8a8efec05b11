// Entry point of the application library: the host calls stagequire_app_start once, after it
// created QApplication and the main window; the start-up then runs on the event loop.

#include "app_entry.h"

#include "app/stagequire_assembly.h"
#include "common/async/fire_and_forget.h"
#include "common/clock.h"
#include "common/memory_reuse.h"
#include "data/db/data_directory.h"
#include "media_qt/qt_audio_backend.h"
#include "settings/qsettings_preference_store.h"
#include "shell/app_session.h"
#include "shell/desktop/file_dialog_platform.h"
#include "shell/desktop/url_launcher.h"
#include "shell/theme/bundled_fonts.h"
#include "shell/window/qt_window_full_screen.h"
#include "shell/window/screen_saver_keep_awake.h"

#include <QMainWindow>

namespace {

// The desktop's side of the seams; they live as long as the session.
struct DesktopSeams : QObject {
    explicit DesktopSeams(QWidget &host) : fullScreen(host) {}
    SystemClock clock;
    DataDirectory dataDirectory;
    QSettingsPreferenceStore preferences;
    QtAudioBackend audio;
    QtFileDialogPlatform fileDialogs;
    // The display kept awake over the session bus, and the window full screen.
    ScreenSaverKeepAwake keepAwake;
    QtWindowFullScreen fullScreen;
    DesktopUrlLauncher urlLauncher;
};

Task<> tearDownThen(AppSession &session, std::function<void()> proceed)
{
    Task<> tearDown = session.tearDown();
    co_await tearDown;
    proceed();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int stagequire_app_start(AppHost *host)
{
    if (host == nullptr || host->window == nullptr)
        return 1;
    keepFreedMemoryForReuse();
    registerBundledFonts();
    auto *desktop = new DesktopSeams(*host->window);
    AppSession &session = startStageQuire(*host->window, PlatformSeams{desktop->clock, desktop->dataDirectory, desktop->preferences,
                                                                       desktop->audio, desktop->fileDialogs, desktop->keepAwake,
                                                                       desktop->fullScreen, desktop->urlLauncher, host->incomingLinks});
    // Deleted with the session's children, after the services made over these seams.
    desktop->setParent(&session);
    host->exitHandler = [session = &session](std::function<void()> proceed) {
        fireAndForget(tearDownThen(*session, std::move(proceed)), QStringLiteral("exit"));
    };
    return 0;
}
