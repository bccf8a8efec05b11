#include "host_process_fixture.h"
#include "support/wait_until.h"
#include "x_display.h"

#include <QSettings>
#include <csignal>

namespace {

constexpr QSize kScreenSize{1600, 1000};

struct WindowReopenFixture : HostProcessFixture {
    WindowReopenFixture() : HostProcessFixture(QStringLiteral(STAGEQUIRE_HOST)) {}

    void SetUp() override
    {
        HostProcessFixture::SetUp();
        ASSERT_TRUE(display.isReady()) << "Xvfb did not start";
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
    }

    // The application's window once it is on the screen.
    std::optional<xcb_window_t> windowOf(QProcess &process)
    {
        std::optional<xcb_window_t> window;
        processEventsUntil(
            [&] {
                window = display.mappedWindow(QStringLiteral("StageQuire"));
                return window.has_value() || process.state() == QProcess::NotRunning;
            },
            kStartMs);
        return window;
    }

    // The bounds the application stored, as whole pixels.
    std::optional<QRect> storedBounds() const
    {
        const QSettings stored(root.filePath(QStringLiteral("config/StageQuire/preferences.ini")), QSettings::IniFormat);
        const QStringList keys{QStringLiteral("window_bounds_x"), QStringLiteral("window_bounds_y"), QStringLiteral("window_bounds_width"),
                               QStringLiteral("window_bounds_height")};
        int values[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            values[i] = qRound(stored.value(keys[i]).toDouble(&ok));
            if (!ok)
                return std::nullopt;
        }
        return QRect(values[0], values[1], values[2], values[3]);
    }

    XDisplay display{kScreenSize};
};

} // namespace

TEST_F(WindowReopenFixture, TheApplicationReopensWhereAndAsLargeAsItWasClosed)
{
    QProcess &first = start({});
    const std::optional<xcb_window_t> window = windowOf(first);
    ASSERT_TRUE(window) << first.readAllStandardError().toStdString();
    const std::optional<QRect> opened = display.geometry(*window);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, QRect(160, 100, 1280, 800)) << "a first start is centred on the display";

    // The application listens to its window only late in its start-up, and a move before that is
    // not recorded: the window moves again, through a pixel beside, until a move is. A loaded
    // machine can take most of a minute to get there under the sanitizers.
    const QRect moved(230, 140, 900, 640);
    bool stored = false;
    for (int attempt = 0; attempt < 90 && !stored; ++attempt) {
        display.moveResize(*window, moved.translated(1, 0));
        display.moveResize(*window, moved);
        stored = processEventsUntil([&] { return storedBounds() == moved; }, 1000);
    }
    ASSERT_TRUE(stored) << "stored: " << ::testing::PrintToString(storedBounds()) << first.readAllStandardError().toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(exitsWith(first, 0)) << first.readAllStandardError().toStdString();

    QProcess &second = start({});
    const std::optional<xcb_window_t> reopened = windowOf(second);
    ASSERT_TRUE(reopened) << second.readAllStandardError().toStdString();
    EXPECT_EQ(display.geometry(*reopened), moved);
    ::kill(pid_t(second.processId()), SIGTERM);
    EXPECT_TRUE(exitsWith(second, 0));
}
