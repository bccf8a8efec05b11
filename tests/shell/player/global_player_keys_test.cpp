/*
 * Checks the app-wide player keys in two layers. The pure function playerKeyAction is run through
 * a table of key events and player states to pin down which action wins. The fixture then sends
 * key events through the application's key filter to fake players, which record their calls, and
 * to a text field and a button that compete for the same keys. The menu flag and the loaded
 * players are read when a key arrives, so tests change them between presses.
 */
#include "shell/player/global_player_keys.h"

#include "fakes/fake_reference_player.h"
#include "fakes/memory_preference_store.h"
#include "settings/video_size.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/player/player_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct KeyRow {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool repeat;
    PlayerKeyState state;
    PlayerKeyAction action;
};

// The flags are, in order: a player is loaded, the menu is open, the focus is in a text field, a
// video is loaded. A default state has no loaded player and yields no action.
constexpr PlayerKeyState kLoaded{true, false, false, false};
constexpr PlayerKeyState kInText{true, false, true, false};
constexpr PlayerKeyState kVideo{true, false, false, true};

TEST(PlayerKeyAction, TheFirstMatchingRowWins)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Extra modifiers do not stop Ctrl+Space from toggling, as the row with Alt shows, so
    // Ctrl+Shift+Space has to be matched as stop first. A held key repeats seeks but not toggles,
    // stops or video keys. In a text field Ctrl+Left is left to the field, while Ctrl+Space and
    // the media keys still act.
    const KeyRow rows[] = {
        {"Ctrl+Shift+Space stops", Qt::Key_Space, ctrlShift, false, kLoaded, PlayerKeyAction::stop},
        {"Ctrl+Space toggles", Qt::Key_Space, ctrl, false, kLoaded, PlayerKeyAction::togglePlayPause},
        {"Ctrl+Space toggles in a text field", Qt::Key_Space, ctrl, false, kInText, PlayerKeyAction::togglePlayPause},
        {"Ctrl+Alt+Space still toggles", Qt::Key_Space, ctrl | Qt::AltModifier, false, kLoaded, PlayerKeyAction::togglePlayPause},
        {"a held Ctrl+Space does not toggle again", Qt::Key_Space, ctrl, true, kLoaded, PlayerKeyAction::none},
        {"Space alone is the focused view's", Qt::Key_Space, Qt::NoModifier, false, kLoaded, PlayerKeyAction::none},
        {"play/pause media key", Qt::Key_MediaTogglePlayPause, Qt::NoModifier, false, kInText, PlayerKeyAction::togglePlayPause},
        {"Ctrl+Left seeks back", Qt::Key_Left, ctrl, false, kLoaded, PlayerKeyAction::seekBack},
        {"a held Ctrl+Left seeks per repeat", Qt::Key_Left, ctrl, true, kLoaded, PlayerKeyAction::seekBack},
        {"Ctrl+Left in a text field is the field's", Qt::Key_Left, ctrl, false, kInText, PlayerKeyAction::none},
        {"Ctrl+Right seeks forward", Qt::Key_Right, ctrl, false, kLoaded, PlayerKeyAction::seekForward},
        {"Previous Track in a text field", Qt::Key_MediaPrevious, Qt::NoModifier, true, kInText, PlayerKeyAction::seekBack},
        {"Next Track", Qt::Key_MediaNext, Qt::NoModifier, false, kLoaded, PlayerKeyAction::seekForward},
        {"the stop key", Qt::Key_MediaStop, Qt::NoModifier, false, kLoaded, PlayerKeyAction::stop},
        {"a held stop key", Qt::Key_MediaStop, Qt::NoModifier, true, kLoaded, PlayerKeyAction::none},
        {"V cycles the video size", Qt::Key_V, Qt::NoModifier, false, kVideo, PlayerKeyAction::cycleVideoSize},
        {"Shift+V hides the video", Qt::Key_V, Qt::ShiftModifier, false, kVideo, PlayerKeyAction::toggleVideoHidden},
        {"a held V", Qt::Key_V, Qt::NoModifier, true, kVideo, PlayerKeyAction::none},
        {"V without a video", Qt::Key_V, Qt::NoModifier, false, kLoaded, PlayerKeyAction::none},
        {"V typed into a text field", Qt::Key_V, Qt::NoModifier, false, PlayerKeyState{true, false, true, true}, PlayerKeyAction::none},
        {"no loaded player", Qt::Key_Space, ctrl, false, PlayerKeyState{}, PlayerKeyAction::none},
        {"the menu is open", Qt::Key_Space, ctrl, false, PlayerKeyState{true, true, false, false}, PlayerKeyAction::none},
    };
    for (const KeyRow &row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, QString(), row.repeat);
        EXPECT_EQ(playerKeyAction(event, row.state), row.action) << row.name;
    }
    // The same key that toggles when pressed gives no action on release; otherwise one stroke
    // would toggle twice.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(playerKeyAction(release, kLoaded), PlayerKeyAction::none);
}

// Real key events through the application's filter, with a text field and a button to focus.
struct GlobalPlayerKeysFixture : ::testing::Test {
    // Declared before playerKeys, which is built with it, so the filter also outlives it on
    // destruction.
    AppKeyFilter keys;
    FakeReferencePlayer youtube, spotify, local;
    MemoryPreferenceStore preferences;
    VideoSizeController videoSize{preferences, VideoSizePreset::small};
    ValueHolder<bool> videoHidden{false};
    bool menuOpen = false;
    // The order of the list is the priority: the first loaded player gets the keys. YouTube is
    // named again as the player whose loaded video enables the V keys. The lambda reads menuOpen
    // at each call, so a test can simply flip the flag.
    GlobalPlayerKeys playerKeys{keys, GlobalPlayerKeys::Players{{&youtube, &spotify, &local}, &youtube},
                                GlobalPlayerKeys::Video{&videoSize, videoHidden}, [this] { return menuOpen; }};
    QWidget window;
    QLineEdit *field = new QLineEdit(QStringLiteral("Blue Moon"), &window);
    QPushButton *button = new QPushButton(QStringLiteral("Play"), &window);

    GlobalPlayerKeysFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        // Without an active window setFocus() would not make a widget the focus widget, and the
        // keys would miss it.
        QApplication::setActiveWindow(&window);
    }

    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers, bool repeat = false)
    {
        target->setFocus();
        // As the platform delivers keys: to the window, which passes them to the focus widget.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        // windowHandle() exists because the constructor has already shown the window.
        QApplication::sendEvent(window.windowHandle(), &event);
    }
};

TEST_F(GlobalPlayerKeysFixture, CtrlSpacePausesFromATextFieldWhileCtrlLeftStaysTheFields)
{
    local.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"), PlaybackProgress{30s, 200s});
    // Starts at the end, position 9, so that a word move to the left is visible: it lands at 5,
    // just before "Moon".
    field->setCursorPosition(field->text().size());
    press(field, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(local.calls, (QStringList{"toggle"}));
    EXPECT_EQ(field->text(), QStringLiteral("Blue Moon")) << "the field did not get the space";

    press(field, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(local.calls.size(), 1);
    EXPECT_EQ(field->cursorPosition(), 5) << "the field moved a word back";
}

TEST_F(GlobalPlayerKeysFixture, SeeksStayWithinTheTrackAndRepeat)
{
    local.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"), PlaybackProgress{198s, 200s});
    press(button, Qt::Key_Right, Qt::ControlModifier);
    // A step is 5 seconds. From 198 s that would be 203 s, so the seek is cut to the track's 200
    // s.
    EXPECT_EQ(local.position(), 200s);
    local.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"), PlaybackProgress{12s, 200s});
    // From 12 s the three presses give 7 s, 2 s and, instead of -3 s, 0. The first is a fresh
    // press and the other two are auto-repeats.
    for (int i = 0; i < 3; ++i)
        press(button, Qt::Key_Left, Qt::ControlModifier, i > 0);
    // The list still starts with the earlier seek to the end, as loading again does not clear the
    // recorded calls.
    EXPECT_EQ(local.calls, (QStringList{"seek:200000", "seek:7000", "seek:2000", "seek:0"}));
}

TEST_F(GlobalPlayerKeysFixture, TheFirstLoadedPlayerTakesTheKeysAndNothingIsHandledOtherwise)
{
    // No player is loaded yet, so this press must pass without any call. The next one finds a
    // loaded player but an open menu.
    press(button, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    menuOpen = true;
    spotify.load(QStringLiteral("song-2"), QStringLiteral("Fly Me"));
    press(button, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(spotify.calls.isEmpty());

    menuOpen = false;
    local.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"));
    press(button, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    // Both players are loaded now; Spotify stands before the local player in the list and takes
    // the key alone.
    EXPECT_EQ(spotify.calls, (QStringList{"stop"}));
    EXPECT_TRUE(local.calls.isEmpty());
}

TEST_F(GlobalPlayerKeysFixture, VideoKeysActOnlyWhileAVideoIsLoaded)
{
    local.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"));
    press(button, Qt::Key_V, Qt::NoModifier);
    EXPECT_EQ(videoSize.value(), VideoSizePreset::small);
    youtube.load(QStringLiteral("song-3"), QStringLiteral("Night Train"));
    press(button, Qt::Key_V, Qt::NoModifier);
    press(button, Qt::Key_V, Qt::ShiftModifier);
    // The one plain V moved the size from small to medium. Shift+V then hid the video without
    // touching the size.
    EXPECT_EQ(videoSize.value(), VideoSizePreset::medium);
    EXPECT_TRUE(videoHidden.value());
}

} // namespace
