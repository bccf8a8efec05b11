/*
 * Stores window bounds and a maximised flag in an in-memory preference store and reads them back
 * through the loader under test. The tests put raw values in place, load, and compare the result
 * and the log lines caught by a sink. A placement that is absent, partial or empty gives none
 * silently, while a value of the wrong kind gives none and one log line. Saving is checked by the
 * order of the recorded writes, and by the old placement still loading after a save that throws.
 */
#include "common/log.h"
#include "fakes/memory_preference_store.h"
#include "shell/window/saved_window_placement.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class SavedWindowPlacementTest : public ::testing::Test {
protected:
    // An invalid QVariant leaves its key out, which is how a test makes a missing value. It does
    // not remove an older one, so a test clears the store between cases.
    void store(const QVariant &x, const QVariant &y, const QVariant &width, const QVariant &height)
    {
        const std::pair<const char *, QVariant> entries[]{
            {kWindowBoundsXKey, x}, {kWindowBoundsYKey, y}, {kWindowBoundsWidthKey, width}, {kWindowBoundsHeightKey, height}};
        for (const auto &[key, value] : entries) {
            if (value.isValid())
                preferences.values.insert(QLatin1String(key), value);
        }
    }
    std::optional<SavedWindowPlacement> load() { return awaitTask(loadSavedWindowPlacement(preferences)); }

    MemoryPreferenceStore preferences;
    QStringList lines;
    // Declared after the list it appends to, so the sink goes away first and cannot write to a
    // destroyed list.
    ScopedLogSink sink{[this](LogChannel, const QString &line) { lines << line; }};
};

TEST_F(SavedWindowPlacementTest, ReadsTheBoundsAndTheFlag)
{
    EXPECT_EQ(load(), std::nullopt) << "nothing stored";
    store(160.5, 100, 1280, 800);
    EXPECT_EQ(load(), (SavedWindowPlacement{QRectF(160.5, 100, 1280, 800), false})) << "no flag counts as not maximised";
    preferences.values.insert(QLatin1String(kWindowWasMaximizedKey), true);
    EXPECT_EQ(load(), (SavedWindowPlacement{QRectF(160.5, 100, 1280, 800), true}));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(SavedWindowPlacementTest, AnEmptyOrPartialPlacementIsNoneWithoutALine)
{
    store(10, 20, 0, 600);
    EXPECT_EQ(load(), std::nullopt) << "zero width";
    preferences.values.clear();
    store(10, 20, 800, -5);
    EXPECT_EQ(load(), std::nullopt) << "negative height";
    preferences.values.clear();
    store(10, 20, 800, QVariant());
    EXPECT_EQ(load(), std::nullopt) << "missing height";
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(SavedWindowPlacementTest, AValueOfTheWrongKindLogsOneLineAndGivesNone)
{
    // Height is missing as well, yet the text in x decides: the result is a logged parse failure
    // and not the silent none of a partial placement.
    store(QStringLiteral("left"), 100, 800, QVariant());
    EXPECT_EQ(load(), std::nullopt);
    EXPECT_EQ(lines, QStringList{QStringLiteral("WindowPlacement: failed to parse saved window bounds (x=left, y=100, width=800, "
                                                "height=null) - falling back to computed placement. window_bounds_x is not a number: left")});

    lines.clear();
    preferences.values.clear();
    store(1, 2, 800, 600);
    // The bounds are good here, so a bad flag alone discards the whole placement.
    preferences.values.insert(QLatin1String(kWindowWasMaximizedKey), QStringLiteral("maybe"));
    EXPECT_EQ(load(), std::nullopt);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("window_was_maximized is not a boolean: maybe"))) << lines[0].toStdString();
}

TEST_F(SavedWindowPlacementTest, SavesTheFiveKeysTogetherOrNotAtAll)
{
    awaitTask(saveWindowPlacement(preferences, QRectF(12.5, -30, 1024, 700), true));
    EXPECT_EQ(preferences.writes, (QStringList{QStringLiteral("window_bounds_x=12.5"), QStringLiteral("window_bounds_y=-30"),
                                               QStringLiteral("window_bounds_width=1024"), QStringLiteral("window_bounds_height=700"),
                                               QStringLiteral("window_was_maximized=true")}));
    EXPECT_EQ(load(), (SavedWindowPlacement{QRectF(12.5, -30, 1024, 700), true}));

    preferences.writes.clear();
    preferences.failWrites = true;
    EXPECT_ANY_THROW(awaitTask(saveWindowPlacement(preferences, QRectF(0, 0, 640, 480), false)));
    EXPECT_TRUE(preferences.writes.isEmpty());
    EXPECT_EQ(load(), (SavedWindowPlacement{QRectF(12.5, -30, 1024, 700), true}));
}

} // namespace
