/*
 * Checks how the zoom of a PDF chart is loaded, limited, announced and saved for each song. A load
 * reads a stored percentage; later changes reach listeners at once but are written after a quiet
 * period on the virtual clock. Loading another song or disposing writes a waiting change straight
 * away. The last test holds reads back to see which value wins when a load is overtaken.
 */
#include "common/async/completion.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The controller is given the settings and the clock, so both are declared before it, and heard
// comes before the subscription that fills it.
struct ZoomFixture {
    FakeSettingsRepository settings;
    VirtualClock clock;
    PdfZoomController zoom{settings, clock};
    std::vector<double> heard;
    Subscription listening = zoom.changes().subscribe([this](const double &value) { heard.push_back(value); });

    void loadSong(const QString &songId) { awaitTask(zoom.loadFor(songId)); }
};

} // namespace

TEST(PdfZoomController, StoredPercentReadsAsZoomWithinOneToFour)
{
    struct Row {
        QString stored;
        double zoom;
    };
    // Values outside 100 to 400 move to the nearer limit, and text that is not a number reads as
    // 1.0.
    const Row rows[] = {{"150", 1.5}, {"50", 1.0}, {"900", 4.0}, {"125", 1.25}, {"soft", 1.0}};
    for (const Row &row : rows) {
        ZoomFixture f;
        f.settings.values.insert(pdfZoomSettingKey("s1"), row.stored);
        f.loadSong("s1");
        EXPECT_DOUBLE_EQ(f.zoom.zoom(), row.zoom) << row.stored.toStdString();
        EXPECT_EQ(f.settings.writes, 0) << "loading writes nothing";
    }
}

TEST(PdfZoomController, ClampedStepsChangeNothingAndWriteNothing)
{
    ZoomFixture f;
    f.settings.values.insert(pdfZoomSettingKey("s1"), "400");
    f.loadSong("s1");
    // Whatever loading announced is dropped, so heard shows only the effect of the step.
    f.heard.clear();
    f.zoom.zoomBy(0.25);
    // One second is well past the write delay, so a write that was wrongly scheduled would have
    // happened by now.
    f.clock.advance(1s);
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 4.0);
    EXPECT_TRUE(f.heard.empty());
    EXPECT_EQ(f.settings.writes, 0);

    f.zoom.setScale(1);
    f.clock.advance(1s);
    f.heard.clear();
    f.zoom.zoomBy(-0.25); // the wheel down at 1.0
    f.clock.advance(1s);
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 1.0);
    EXPECT_TRUE(f.heard.empty());
    // The single entry comes from setScale(1). The step below 1.0 added none.
    EXPECT_EQ(f.settings.writeLog, QStringList{"pdf_zoom_s1=100"});
}

TEST(PdfZoomController, ChangesAreWrittenOnce400MsAfterTheLast)
{
    ZoomFixture f;
    f.loadSong("s1");
    f.zoom.setScale(2.5);
    f.clock.advance(300ms);
    // The reset starts the delay again, so the write is due 400 ms from here, 700 ms after the
    // first change. The 2.5 is heard but not stored.
    f.zoom.resetToFit();
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 1.0);
    f.clock.advance(399ms);
    EXPECT_EQ(f.settings.writes, 0);
    f.clock.advance(1ms);
    EXPECT_EQ(f.settings.writeLog, QStringList{"pdf_zoom_s1=100"});
    EXPECT_EQ(f.heard, (std::vector<double>{2.5, 1.0}));
}

TEST(PdfZoomController, PendingZoomIsWrittenUnderTheOldSongWhenTheNextLoadsAndOnDispose)
{
    ZoomFixture f;
    f.settings.values.insert(pdfZoomSettingKey("s2"), "200");
    f.loadSong("s1");
    f.zoom.zoomBy(0.25);
    f.zoom.zoomBy(0.25);
    // The two steps make 1.5, still unwritten. Loading must save it under s1 before the controller
    // turns to s2, or it would be lost or stored for the wrong song.
    f.loadSong("s2");
    EXPECT_EQ(f.settings.writeLog, QStringList{"pdf_zoom_s1=150"});
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 2.0);

    f.zoom.zoomBy(0.5);
    // Dispose writes 2.0 + 0.5 as 250 without the clock moving.
    f.zoom.dispose();
    EXPECT_EQ(f.settings.writeLog, (QStringList{"pdf_zoom_s1=150", "pdf_zoom_s2=250"}));
    f.heard.clear();
    f.zoom.zoomBy(0.25);
    f.clock.advance(1s);
    EXPECT_TRUE(f.heard.empty()) << "a disposed controller tells nobody";
    EXPECT_EQ(f.settings.writes, 2);
}

// Settings whose reads wait until the test opens the gate.
class GatedZoomSettings final : public SettingsRepository {
public:
    FakeSettingsRepository inner;
    std::vector<Completion<bool>> gates;

    // Completes the gates gathered so far. A read that starts afterwards adds a new gate and waits
    // for another call.
    void open()
    {
        for (const Completion<bool> &gate : gates)
            gate.complete(true);
    }

    // The value is looked up after the gate opens, not when the read is asked for. The other
    // operations go straight to the inner settings.
    Task<std::optional<QString>> get(QString key) override
    {
        Completion<bool> opened;
        gates.push_back(opened);
        co_await opened;
        co_return co_await inner.get(key);
    }
    Task<QHash<QString, QString>> getMany(QStringList keys) override { return inner.getMany(keys); }
    Task<> set(QString key, QString value) override { return inner.set(key, value); }
    Task<bool> modify(QString key, ValueChange change) override { return inner.modify(key, change); }
};

TEST(PdfZoomController, ALoadOvertakenByAChangeOrAnotherLoadIsDropped)
{
    for (const bool overtakenByLoad : {false, true}) {
        GatedZoomSettings settings;
        VirtualClock clock;
        PdfZoomController zoom(settings, clock);
        settings.inner.values.insert(pdfZoomSettingKey("s1"), "300");
        settings.inner.values.insert(pdfZoomSettingKey("s2"), "150");
        // The load must have reached its read before open() runs, because open() can release only
        // the gates already there.
        Task<> first = zoom.loadFor("s1");
        std::optional<Task<>> second;
        if (overtakenByLoad)
            second.emplace(zoom.loadFor("s2"));
        else
            zoom.setScale(2);
        settings.open();
        awaitTask(std::move(first));
        if (second)
            awaitTask(std::move(*second));
        // The stored 300 of s1 must not appear in either case: the newer load gives 1.5, and the
        // user's change stays at 2.0.
        EXPECT_DOUBLE_EQ(zoom.zoom(), overtakenByLoad ? 1.5 : 2.0);
    }
}
