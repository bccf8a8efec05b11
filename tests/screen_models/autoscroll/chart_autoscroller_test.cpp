/*
 * Drives the chart autoscroller against fakes and a virtual clock, so minutes of scrolling run
 * without waiting. A song load sets the time in which the whole extent is scrolled, nudges
 * multiply that time, and play turns elapsed time into offsets written to the scroll position.
 * Changed speeds go to the settings after a delay, or earlier when another song loads or the
 * scroller is destroyed. The tests check the offsets, the playing state and the log of writes.
 */
#include "screen_models/autoscroll/chart_autoscroller.h"

#include "common/log.h"
#include "fakes/fake_autoscroll_scroll_position.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/fake_song_repository.h"
#include "fakes/virtual_clock.h"
#include "records/song.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// Seconds left out stay empty, which lets a test choose how far the scroller falls back when it
// looks for a speed.
Song autoscrollSong(QString id, std::optional<qint64> autoscrollSeconds = std::nullopt, std::optional<qint64> durationSeconds = std::nullopt)
{
    Song::Fields fields;
    fields.id = std::move(id);
    fields.bandId = QStringLiteral("local");
    fields.details.title = QStringLiteral("Song");
    fields.autoscrollSeconds = autoscrollSeconds;
    fields.durationSeconds = durationSeconds;
    return Song(std::move(fields));
}

// The scroller comes last because it holds on to the members above. It is therefore destroyed
// first, while the settings still exist to take a speed that is waiting to be written.
struct AutoscrollFixture {
    AutoscrollFixture() : scroller(position, settings, clock) {}

    void load(const Song &song)
    {
        // The task is dropped on return and tests read seconds() straight afterwards, so they
        // count on the load finishing within this call.
        Task<> loading = scroller.loadFor(song, songs);
        Q_UNUSED(loading);
    }

    VirtualClock clock;
    FakeAutoscrollScrollPosition position;
    FakeSettingsRepository settings;
    FakeSongRepository songs;
    ChartAutoscroller scroller;
};

} // namespace

TEST(SnapScrollOffsetToDevicePixels, LandsOnTheDevicePixelGrid)
{
    struct Case {
        double offset;
        double ratio;
        double snapped;
    };
    // The offset is rounded in device pixels and converted back: 10.4 * 1.5 = 15.6, rounded to 16,
    // and 16 / 1.5 = 32/3. A ratio that is zero, negative or NaN leaves the offset as it is.
    const Case cases[] = {
        {10.3, 2, 10.5}, {10.3, 1, 10}, {10.2, 2, 10}, {10.5, 1, 11}, {10.3, 1.5, 10}, {10.4, 1.5, 32.0 / 3}, {10.3, 0, 10.3}, {10.3, -1, 10.3},
        {10.3, std::nan(""), 10.3}, {std::nan(""), 2, std::nan("")},
    };
    for (const Case &c : cases) {
        const double snapped = snapScrollOffsetToDevicePixels(c.offset, c.ratio);
        // NaN never compares as near to anything, itself included, so it needs its own check.
        if (std::isnan(c.snapped))
            EXPECT_TRUE(std::isnan(snapped));
        else
            EXPECT_NEAR(snapped, c.snapped, 1e-12) << c.offset << " at " << c.ratio;
    }
}

TEST(ChartAutoscroller, MovesTheWholeExtentInTheChosenSecondsAndStopsExactlyAtTheEnd)
{
    AutoscrollFixture page;
    page.scroller.play();
    ASSERT_TRUE(page.scroller.playing());
    page.clock.advance(10s);
    // 1,200 px in 60 s: 20 px a second.
    EXPECT_NEAR(page.position.current, 200, 0.5);
    // The factor multiplies the seconds, so a faster one is below 1: 60 s becomes 48 s, and 1,200
    // px in 48 s is 25 px a second, or 100 px in the next 4 s.
    page.scroller.nudge(ChartAutoscroller::kFasterFactor);
    EXPECT_EQ(page.scroller.seconds(), 48);
    const double before = page.position.current;
    page.clock.advance(4s);
    EXPECT_NEAR(page.position.current - before, 100, 0.5);
    // About 900 px are left, which take 36 s. The rest of the minute shows that it stops at the
    // extent and does not overrun.
    page.clock.advance(60s);
    EXPECT_EQ(page.position.current, 1200);
    EXPECT_FALSE(page.scroller.playing());
    // At the end it does not start again.
    page.scroller.play();
    EXPECT_FALSE(page.scroller.playing());
}

TEST(ChartAutoscroller, DoesNothingWithoutAPositionOrWhenTheChartFits)
{
    struct Case {
        bool attached;
        double extent;
        double offset;
    };
    // In order: no position attached, nothing to scroll, a negative extent, and a chart already at
    // its end.
    const Case cases[] = {{false, 1200, 0}, {true, 0, 0}, {true, -5, 0}, {true, 300, 300}};
    for (const Case &c : cases) {
        AutoscrollFixture page;
        page.position.isAttached = c.attached;
        page.position.extent = c.extent;
        page.position.current = c.offset;
        page.scroller.play();
        page.clock.advance(1s);
        EXPECT_FALSE(page.scroller.playing());
        // Not one jump may be made, not even to the offset where the chart already stands.
        EXPECT_TRUE(page.position.jumps.empty());
    }
}

// At 1,000 px in 600 s a 60 Hz frame moves about 0.03 px, far less than a device pixel. Rounding
// each step by itself would lose the movement, so the offset has to follow from the total elapsed
// time.
TEST(ChartAutoscroller, StaysWithinHalfADevicePixelOfTheExactPathOverTenMinutes)
{
    struct Case {
        const char *name;
        double ratio;
        bool irregular;
    };
    const Case cases[] = {{"60 Hz at 1", 1, false}, {"60 Hz at 2", 2, false}, {"irregular at 2", 2, true}, {"irregular at 1.25", 1.25, true}};
    for (const Case &c : cases) {
        AutoscrollFixture page;
        page.position.extent = 1000;
        page.position.ratio = c.ratio;
        page.scroller.nudge(10); // 600 s
        page.scroller.play(); // the frames are driven by hand below, the clock stands still
        // Frame times: 60 Hz, or a repeating pattern of 7, 33, 16 and 51 ms.
        const std::chrono::microseconds pattern[] = {7000us, 33000us, 16000us, 51000us};
        std::chrono::microseconds elapsed{0};
        double worst = 0;
        for (int frame = 0; elapsed < 600s; ++frame) {
            elapsed += c.irregular ? pattern[frame % 4] : 16667us;
            // onFrame takes the time since play, not the time since the last frame. The cap puts
            // the last frame exactly on 600 s.
            page.scroller.onFrame(std::min<std::chrono::microseconds>(elapsed, 600s));
            const double exact = std::min(1000.0, 1000.0 * std::chrono::duration<double>(elapsed).count() / 600.0);
            worst = std::max(worst, std::abs(page.position.current - exact));
        }
        // Rounding to the device grid may be off by half a device pixel, which is 0.4 px at a
        // ratio of 1.25. The tiny extra allows for floating-point error.
        EXPECT_LE(worst, 0.5 / c.ratio + 1e-9) << c.name;
        EXPECT_EQ(page.position.current, 1000) << c.name;
    }
}

// If each step were added to an offset read back in whole pixels, it would be rounded away and the
// chart would never move.
TEST(ChartAutoscroller, ACoarseScrollBarStillAddsUpSlowSubPixelSteps)
{
    AutoscrollFixture page;
    page.position.wholePixels = true;
    page.position.ratio = 2;
    page.position.extent = 100;
    // The factor 30 turns the default 60 s into 1,800 s, the slowest speed allowed.
    page.scroller.nudge(1800.0 / 60); // 100 px in 1,800 s: a pixel every 18 s
    page.scroller.play();
    page.clock.advance(180s);
    EXPECT_NEAR(page.position.current, 10, 1);
}

TEST(ChartAutoscroller, ADragPausesItAndAMoveByKeysIsTakenUpWhereItStands)
{
    AutoscrollFixture page;
    page.scroller.play();
    page.clock.advance(1s);
    // A key or the wheel moved the chart: no pause, and it carries on from there.
    page.position.current = 600;
    page.clock.advance(1s);
    EXPECT_TRUE(page.scroller.playing());
    // 600 plus one second at 20 px. Had the scroller kept to its old path, it would have pulled
    // the chart back to about 40.
    EXPECT_NEAR(page.position.current, 620, 0.5);
    page.scroller.handleUserDrag();
    EXPECT_FALSE(page.scroller.playing());
    const double pausedAt = page.position.current;
    page.clock.advance(2s);
    EXPECT_EQ(page.position.current, pausedAt);
    page.scroller.toggle();
    EXPECT_TRUE(page.scroller.playing());
}

TEST(ChartAutoscroller, NudgesStayWithinTenToEighteenHundredSecondsAndWriteOnlyChanges)
{
    struct Case {
        double start;
        double factor;
        double seconds;
        bool writes;
    };
    // The result is held to the bounds: 1500 * 1.25 = 1875 becomes 1800, and 11 * 0.8 = 8.8
    // becomes 10. A nudge at a bound changes nothing, so it must neither notify nor write.
    const Case cases[] = {
        {1500, ChartAutoscroller::kSlowerFactor, 1800, true},
        {1800, ChartAutoscroller::kSlowerFactor, 1800, false},
        {11, ChartAutoscroller::kFasterFactor, 10, true},
        {10, ChartAutoscroller::kFasterFactor, 10, false},
        {60, ChartAutoscroller::kFasterFactor, 48, true},
        {60, ChartAutoscroller::kSlowerFactor, 75, true},
    };
    for (const Case &c : cases) {
        AutoscrollFixture page;
        page.load(autoscrollSong(QStringLiteral("s1"), static_cast<qint64>(c.start)));
        ASSERT_EQ(page.scroller.seconds(), c.start);
        int changes = 0;
        // Subscribed after the load, so that the change made by loading is not counted.
        const Subscription listening = page.scroller.transport().subscribe([&](const AutoscrollTransport &) { ++changes; });
        page.scroller.nudge(c.factor);
        EXPECT_EQ(page.scroller.seconds(), c.seconds);
        EXPECT_EQ(changes, c.writes ? 1 : 0);
        // Long enough for the delayed write to happen, so a count of 0 means that none was
        // planned.
        page.clock.advance(1s);
        EXPECT_EQ(page.settings.writes, c.writes ? 1 : 0) << c.start;
    }
}

// The second nudge, at 300 ms, restarts the delay. Nothing is written at 400 ms or by 699 ms, and
// the single write comes at 700 ms. 60 * 1.25 * 1.25 = 93.75 is stored as 94.
TEST(ChartAutoscroller, WritesTheSpeedFourHundredMillisecondsAfterTheLastChange)
{
    AutoscrollFixture page;
    page.load(autoscrollSong(QStringLiteral("s1")));
    page.scroller.nudge(ChartAutoscroller::kSlowerFactor);
    page.clock.advance(300ms);
    page.scroller.nudge(ChartAutoscroller::kSlowerFactor);
    page.clock.advance(399ms);
    EXPECT_EQ(page.settings.writes, 0);
    page.clock.advance(1ms);
    EXPECT_EQ(page.settings.writeLog, QStringList{"autoscroll_speed_s1=94"});
}

TEST(ChartAutoscroller, APendingSpeedIsWrittenForItsOwnSongBeforeTheNextLoadsAndOnDisposal)
{
    // Used by the second half and declared outside its block, so the write log can be read after
    // the scroller is gone.
    FakeSettingsRepository settings;
    {
        AutoscrollFixture page;
        page.load(autoscrollSong(QStringLiteral("s1")));
        page.scroller.nudge(ChartAutoscroller::kFasterFactor);
        page.settings.values.insert(QStringLiteral("autoscroll_speed_s2"), QStringLiteral("200"));
        // The clock has not moved since the nudge, so it is this load that writes the speed of s1.
        // It has to do so before the song changes, or 48 would end up under the key of s2.
        page.load(autoscrollSong(QStringLiteral("s2")));
        EXPECT_EQ(page.settings.writeLog, QStringList{"autoscroll_speed_s1=48"});
        EXPECT_EQ(page.scroller.seconds(), 200);
        // The delay from the nudge runs out here and must not write a second time.
        page.clock.advance(1s);
        EXPECT_EQ(page.settings.writes, 1);
    }
    VirtualClock clock;
    FakeAutoscrollScrollPosition position;
    FakeSongRepository songs;
    {
        // The block ends without the clock moving, so only the destructor can write 75 for s3.
        ChartAutoscroller scroller(position, settings, clock);
        Task<> loading = scroller.loadFor(autoscrollSong(QStringLiteral("s3")), songs);
        scroller.nudge(ChartAutoscroller::kSlowerFactor);
    }
    EXPECT_EQ(settings.writeLog, QStringList{"autoscroll_speed_s3=75"});
}

TEST(ChartAutoscroller, LoadsTheStoredSpeedElseTheSongsOwnSecondsHeldToTheBounds)
{
    struct Case {
        const char *name;
        std::optional<QString> stored;
        std::optional<qint64> autoscrollSeconds;
        std::optional<qint64> durationSeconds;
        double seconds;
    };
    // The first value present wins: the stored speed, the song's autoscroll seconds, its duration,
    // then 60. Stored values are held to the bounds as well, so 5 loads as 10 and 5000 as 1800.
    const Case cases[] = {
        {"stored", "90", 240, 180, 90},
        {"stored too fast", "5", std::nullopt, std::nullopt, 10},
        {"stored too slow", "5000", std::nullopt, std::nullopt, 1800},
        {"autoscroll seconds", std::nullopt, 240, 180, 240},
        {"duration", std::nullopt, std::nullopt, 180, 180},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, 60},
    };
    for (const Case &c : cases) {
        AutoscrollFixture page;
        const Song song = autoscrollSong(QStringLiteral("s1"), c.autoscrollSeconds, c.durationSeconds);
        page.songs.rows.emplace(song.id(), song);
        if (c.stored)
            page.settings.values.insert(QStringLiteral("autoscroll_speed_s1"), *c.stored);
        page.load(song);
        EXPECT_EQ(page.scroller.seconds(), c.seconds) << c.name;
        EXPECT_FALSE(page.scroller.playing());
    }
}

// The song handed to loadFor may be older than its row in the repository, so the row's 300 beats
// the 240 passed in.
TEST(ChartAutoscroller, WithoutAStoredSpeedTheCurrentRowWins)
{
    AutoscrollFixture page;
    page.songs.rows.emplace(QStringLiteral("s1"), autoscrollSong(QStringLiteral("s1"), 300));
    page.load(autoscrollSong(QStringLiteral("s1"), 240));
    EXPECT_EQ(page.scroller.seconds(), 300);
    // The row is gone: the song it was given holds.
    page.songs.rows.clear();
    page.load(autoscrollSong(QStringLiteral("s1"), 240));
    EXPECT_EQ(page.scroller.seconds(), 240);
}

TEST(ChartAutoscroller, AFailedSpeedWriteIsLoggedOnceAndTheSpeedStays)
{
    AutoscrollFixture page;
    QStringList logged;
    // The sink writes into the list by reference, so the list is declared first and outlives it.
    const ScopedLogSink sink([&](LogChannel, const QString &line) { logged << line; });
    page.settings.failingWriteKeys.insert(QStringLiteral("autoscroll_speed_s1"));
    page.load(autoscrollSong(QStringLiteral("s1")));
    page.scroller.nudge(ChartAutoscroller::kFasterFactor);
    page.clock.advance(1s);
    // One line after a full second means that the failed write is not tried again in that time.
    // The check is fatal because front() needs an entry.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().startsWith("Autoscroll: the speed was not stored")) << logged.front().toStdString();
    EXPECT_EQ(page.scroller.seconds(), 48);
}
