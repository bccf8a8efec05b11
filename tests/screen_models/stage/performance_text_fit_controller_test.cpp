/*
 * Tests how the stage picks the text size of a chart and when it does so.
 * PerformanceTextFitController bisects over even sizes with a yes/no probe, keeps a manual size
 * per song and reuses fits it has made before; StageFitScheduler decides in which frame a fit
 * runs. Most tests feed them a fake probe and fake settings, and the AutoFitProbe tests at the end
 * use the real chart layout. Time passes only through VirtualClock and frames only through a list
 * the tests empty by hand, so every wait and order of steps is exact. A song has to be loaded
 * before a fit is resolved for it.
 */
#include "screen_models/stage/auto_fit_probe.h"
#include "screen_models/stage/performance_text_fit_controller.h"
#include "screen_models/stage/stage_fit_scheduler.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/gate.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A chart that fits at every size up to `largestFit`, recording each size asked.
struct FakeFitProbe {
    // 40 is the top of the size range, so an unchanged probe accepts whatever the controller asks.
    double largestFit = 40;
    std::vector<double> asked;

    PerformanceTextFitController::Probe probe()
    {
        // The returned function points back at this object. It must not outlive the object, and a
        // later change of largestFit or asked also holds for probes already handed out.
        return [this](double size) {
            asked.push_back(size);
            return size <= largestFit;
        };
    }
};

class TextFitTest : public testing::Test {
protected:
    // Built on first use, so a test can fill the settings before the controller exists. After
    // dispose() the next call builds a new one over the same settings and clock.
    PerformanceTextFitController &controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<PerformanceTextFitController>(settings, clock, [this] { ++changes; });
        return *m_controller;
    }
    void load(const QString &songId) { awaitTask(controller().loadFor(songId)); }
    // Destroys the controller while the settings live on, so a test can read what the destructor
    // wrote.
    void dispose() { m_controller.reset(); }

    FakeSettingsRepository settings;
    VirtualClock clock;
    int changes = 0;

private:
    // Declared after the settings, the clock and the counter it refers to, so it is destroyed
    // before them and can still write a pending size on its way out.
    std::unique_ptr<PerformanceTextFitController> m_controller;
};

} // namespace

TEST_F(TextFitTest, TheFitTakesTheLargestSizeFromTheBaselineUpByBisection)
{
    struct Case {
        const char *name;
        std::optional<qint64> storedBaseline;
        double largestFit;
        double shown;
        // The exact sizes in the order asked, so a case pins the search path and not just its
        // result.
        std::vector<double> asked;
    };
    // Worked for a largest fit of 33: 34 is refused, which leaves 28, 30 and 32; the middle, 30,
    // fits, then 32 fits and wins. With a baseline of 29 there are six candidates, 30 to 40, and
    // the lower of the two middle ones, 34, comes first. When even 22 is refused, the baseline of
    // 28 is shown although it is too long.
    const Case cases[] = {
        // 28, 30, ..., 40: seven candidates, mid first.
        {"fits at 40", std::nullopt, 40, 40, {34, 38, 40}},
        {"fits up to 33", std::nullopt, 33, 32, {34, 30, 32}},
        {"a baseline of 29 starts at 30", 29, 40, 40, {34, 38, 40}},
        {"a baseline of 29, fits up to 30", 29, 30, 30, {34, 30, 32}},
        // Too long even at the start: 26, 24, 22 in turn, the first that fits wins.
        {"too long at 28, fits at 24", std::nullopt, 24.5, 24, {34, 30, 28, 26, 24}},
        {"too long at 28 and below", std::nullopt, 10, 28, {34, 30, 28, 26, 24, 22}},
        // At the least size there is nothing below to try.
        {"baseline 16", 16, 10, 16, {28, 20, 16}},
        {"a stored baseline of 50 is 40", 50, 40, 40, {40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings belong to the fixture and are shared by the loop; without this a case with
        // no stored baseline would take over the one before it.
        settings.values.clear();
        if (c.storedBaseline)
            settings.values.insert(u"performance_text_size"_qs, QString::number(*c.storedBaseline));
        // A new controller for each case. Several cases have the same song, area, baseline and
        // look, so a shared one would answer from its cache and ask the probe nothing.
        PerformanceTextFitController fit(settings, clock, [] {});
        // The baseline comes first because the search starts from it.
        awaitTask(fit.loadBaseline());
        awaitTask(fit.loadFor(u"abc"_qs));
        FakeFitProbe probe{c.largestFit};
        fit.resolveAuto(probe.probe(), QSizeF(1180.4, 701.6), u"look"_qs);
        EXPECT_EQ(fit.shownSize(), c.shown);
        EXPECT_EQ(probe.asked, c.asked);
    }
}

TEST_F(TextFitTest, FitsAreCachedUnderTheSongTheAreaTheBaselineAndWhatShapesTheChart)
{
    // The area is rounded to whole units in the key: 1180.4 becomes 1180 and 701.6 becomes 702.
    // The baseline of 28 follows, so a fit made from another baseline is not reused.
    EXPECT_TRUE(PerformanceTextFitController::fitCacheKey(u"abc"_qs, QSizeF(1180.4, 701.6), 28, u"x"_qs).startsWith(u"abc|1180|702|28"_qs));
    load(u"abc"_qs);
    FakeFitProbe probe{32};
    controller().resolveAuto(probe.probe(), QSizeF(1180.4, 701.6), u"look"_qs);
    ASSERT_EQ(controller().shownSize(), 32);

    // The same song, area and inputs again: applied without probing, also after another song.
    probe.asked.clear();
    load(u"other"_qs);
    load(u"abc"_qs);
    // Loading a song alone shows the baseline again; the cached 32 returns only when resolveAuto
    // is called with the area and the inputs.
    EXPECT_EQ(controller().shownSize(), 28);
    // 1180 × 702 is what 1180.4 × 701.6 rounds to, so this finds the same cache entry.
    controller().resolveAuto(probe.probe(), QSizeF(1180, 702), u"look"_qs);
    EXPECT_TRUE(probe.asked.empty());
    EXPECT_EQ(controller().shownSize(), 32);

    // A change of what shapes the chart (text, toggles, font) fits again.
    probe.largestFit = 36;
    // The song and the area are as before and only the last argument differs, so it must be part
    // of the key. A hit would have kept 32.
    controller().resolveAuto(probe.probe(), QSizeF(1180, 702), u"chords hidden"_qs);
    EXPECT_FALSE(probe.asked.empty());
    EXPECT_EQ(controller().shownSize(), 36);
}

TEST_F(TextFitTest, ManualSizesAreSteppedClampedAndWrittenAfterAQuietPeriod)
{
    load(u"abc"_qs);
    FakeFitProbe probe{30};
    controller().resolveAuto(probe.probe(), QSizeF(800, 600), {});
    ASSERT_EQ(controller().shownSize(), 30);

    // A step moves by 2 from the size on show, here the fitted 30, and turns it into a manual
    // size.
    controller().step(+1);
    EXPECT_EQ(controller().manualSize(), 32);
    // 199 ms and then 1 ms show that the write comes at 200 ms and not before.
    clock.advance(199ms);
    EXPECT_FALSE(settings.values.contains(u"performance_manual_size_abc"_qs));
    clock.advance(1ms);
    EXPECT_EQ(settings.values.value(u"performance_manual_size_abc"_qs), u"32"_qs);

    // While a manual size is set nothing is fitted.
    probe.asked.clear();
    // The area differs from the first fit, so an empty list here cannot come from a cache hit: the
    // manual size alone keeps the probe from being asked.
    controller().resolveAuto(probe.probe(), QSizeF(900, 600), {});
    EXPECT_TRUE(probe.asked.empty());

    // Steps stop at the ends; several steps make one write.
    const int writesBefore = settings.writes;
    // Ten steps from 32 would reach 52, but the size stops at 40. No time passes between them, so
    // a single write of the last value is due 200 ms later.
    for (int i = 0; i < 10; ++i)
        controller().step(+1);
    EXPECT_EQ(controller().shownSize(), 40);
    clock.advance(200ms);
    EXPECT_EQ(settings.writes, writesBefore + 1);
    EXPECT_EQ(settings.values.value(u"performance_manual_size_abc"_qs), u"40"_qs);
    // The lower end of the range is 16, so 3 is raised to it. This also leaves a write pending for
    // the reset below.
    controller().setManual(3);
    EXPECT_EQ(controller().shownSize(), 16);

    // 0 goes back to automatic and writes 0 at once; the pending 16 is never written.
    controller().resetToAuto();
    EXPECT_EQ(settings.values.value(u"performance_manual_size_abc"_qs), u"0"_qs);
    EXPECT_FALSE(controller().manualSize());
    // Well past the 200 ms, so a write of 16 that was still waiting would show up here and replace
    // the 0.
    clock.advance(1s);
    EXPECT_EQ(settings.values.value(u"performance_manual_size_abc"_qs), u"0"_qs);
}

TEST_F(TextFitTest, StoredSizesLoadPerSongAndPendingOnesAreWrittenOnLeaving)
{
    settings.values.insert(u"performance_manual_size_big"_qs, u"50"_qs);
    settings.values.insert(u"performance_manual_size_auto"_qs, u"0"_qs);
    settings.values.insert(u"performance_manual_size_junk"_qs, u"2x"_qs);
    // What is stored is checked on loading: 50 is cut to 40, 0 means automatic, and text that is
    // not a number, such as "2x", counts as no manual size.
    load(u"big"_qs);
    EXPECT_EQ(controller().manualSize(), 40);
    load(u"auto"_qs);
    EXPECT_FALSE(controller().manualSize());
    load(u"junk"_qs);
    EXPECT_FALSE(controller().manualSize());

    // A size chosen just before the next song is written for the song it was chosen for.
    controller().setManual(20);
    // The clock has not moved since setManual, so the write comes from the change of song and not
    // from the quiet period. It must use the old song's key, although the new song is already
    // being loaded.
    load(u"next"_qs);
    EXPECT_EQ(settings.values.value(u"performance_manual_size_junk"_qs), u"20"_qs);
    controller().setManual(22);
    // Destroying the controller writes the pending size as well, again with no time passed.
    dispose();
    EXPECT_EQ(settings.values.value(u"performance_manual_size_next"_qs), u"22"_qs);
}

// Settings whose reads wait for the test to open the gate.
class GatedSettings final : public SettingsRepository {
public:
    // Holds the values. Only get() waits at a gate; the other calls go straight through to this.
    FakeSettingsRepository stored;
    std::vector<Gate> waiting;

    // Answers the reads in the order they were asked.
    void answerReads()
    {
        // The list is emptied before the first gate opens, because a released read may go on at
        // once and ask for another, which would add to the list during the loop.
        for (Gate &gate : std::exchange(waiting, {}))
            gate.release();
    }

    // The key is taken by value because the coroutine is still waiting after the caller's argument
    // may be gone.
    Task<std::optional<QString>> get(QString key) override
    {
        Gate wait;
        // The list gets a copy while the coroutine waits on its own gate; releasing the copy is
        // what lets the read go on.
        waiting.push_back(wait);
        co_await wait;
        // The value is looked up after the gate has opened, so a read answers with what is stored
        // then, not with what was stored when it was asked.
        Task<std::optional<QString>> read = stored.get(std::move(key));
        co_return co_await read;
    }
    Task<QHash<QString, QString>> getMany(QStringList keys) override { return stored.getMany(std::move(keys)); }
    Task<> set(QString key, QString value) override { return stored.set(std::move(key), std::move(value)); }
    Task<bool> modify(QString key, ValueChange change) override { return stored.modify(std::move(key), std::move(change)); }
};

TEST(TextFitLoads, ALoadOvertakenByALaterLoadOrAManualChangeChangesNothing)
{
    VirtualClock clock;
    GatedSettings settings;
    settings.stored.values.insert(u"performance_manual_size_a"_qs, u"36"_qs);
    settings.stored.values.insert(u"performance_manual_size_b"_qs, u"24"_qs);
    settings.stored.values.insert(u"performance_text_size"_qs, u"20"_qs);
    PerformanceTextFitController fit(settings, clock, [] {});

    // The read is now waiting at its gate. The manual 30 is set before the stored 36 arrives, and
    // the late answer must not replace it.
    Task<> first = fit.loadFor(u"a"_qs);
    fit.setManual(30);
    settings.answerReads();
    EXPECT_EQ(fit.shownSize(), 30);

    // Both reads wait and are answered in the order asked. The 36 of song a belongs to a load that
    // has been overtaken, so song b and its 24 must stand.
    Task<> loadA = fit.loadFor(u"a"_qs);
    Task<> loadB = fit.loadFor(u"b"_qs);
    settings.answerReads();
    EXPECT_EQ(fit.songId(), u"b"_qs);
    EXPECT_EQ(fit.shownSize(), 24);

    // A baseline that arrives after the controller is gone is dropped.
    std::optional<Task<>> baseline;
    {
        PerformanceTextFitController gone(settings, clock, [] { ADD_FAILURE() << "notified after it was gone"; });
        // The task is kept outside the block, so the waiting coroutine outlives the controller it
        // was started on. If it touched the controller on resuming, the callback above could
        // report it.
        baseline.emplace(gone.loadBaseline());
    }
    settings.answerReads();
}

namespace {

// The stage's scheduling with the frames run by hand and a fit that records its sizes.
struct SchedulerRig {
    // The scheduler's callbacks use the members above it and point at this object, so the
    // scheduler is declared last and the rig must stay where it was built.
    VirtualClock clock;
    std::vector<std::function<void()>> frame;
    std::vector<QSizeF> fits;
    bool textChart = true;
    // The three callbacks answer whether the chart is text, queue a step for the end of the frame,
    // and carry out the fit.
    StageFitScheduler scheduler{clock, {[this] { return textChart; }, [this](std::function<void()> step) { frame.push_back(std::move(step)); },
                                        [this](QSizeF size) { fits.push_back(size); }}};

    void endFrame()
    {
        // The list is taken out first, so a step queued while these run waits for the next
        // endFrame(). The tests depend on this to tell one frame from the next.
        for (auto &step : std::exchange(frame, {}))
            step();
    }
};

} // namespace

TEST(StageFitScheduler, AFitRunsAfterTheFrameOneAtATimeAndResizesSettleFirst)
{
    SchedulerRig rig;
    rig.scheduler.scheduleAutoFit(QSizeF(800, 600));
    // A second request for the same size before the frame ends adds no second fit. Probing is true
    // from the request on, not just while the fit runs.
    rig.scheduler.scheduleAutoFit(QSizeF(800, 600));
    EXPECT_TRUE(rig.fits.empty());
    EXPECT_TRUE(rig.scheduler.probing());
    rig.endFrame();
    EXPECT_EQ(rig.fits, (std::vector<QSizeF>{{800, 600}}));
    EXPECT_FALSE(rig.scheduler.probing());

    // Resizing through several sizes within 200 ms fits once, at the last.
    rig.fits.clear();
    // Each size comes 50 ms after the one before, sooner than the 200 ms a resize needs to settle,
    // so the frames in between fit nothing.
    for (int width : {820, 900, 1000, 1100}) {
        rig.scheduler.scheduleAutoFit(QSizeF(width, 600));
        rig.clock.advance(50ms);
        rig.endFrame();
    }
    EXPECT_TRUE(rig.fits.empty());
    // 50 ms have already passed since 1100 was asked for in the loop; 150 more make the 200.
    rig.clock.advance(150ms);
    rig.endFrame();
    EXPECT_EQ(rig.fits, (std::vector<QSizeF>{{1100, 600}}));

    // A change during a fit is kept and runs after it, at the last size.
    rig.fits.clear();
    // The size is still 1100 × 600, so it is the pending mark that calls for a new fit. The second
    // mark comes while the first fit is queued: it runs one frame later, and the third frame finds
    // nothing left.
    rig.scheduler.setFitPending();
    rig.scheduler.scheduleAutoFit(QSizeF(1100, 600));
    rig.scheduler.setFitPending();
    rig.scheduler.scheduleAutoFit(QSizeF(1100, 600));
    rig.endFrame();
    EXPECT_EQ(rig.fits.size(), 1u);
    rig.endFrame();
    EXPECT_EQ(rig.fits.size(), 2u);
    rig.endFrame();
    EXPECT_EQ(rig.fits.size(), 2u);

    // No fit for a chart that is not text; the request waits.
    rig.textChart = false;
    // With a chart that is not text the mark stays set, so the request is not lost.
    rig.scheduler.setFitPending();
    rig.scheduler.scheduleAutoFit(QSizeF(1100, 600));
    rig.endFrame();
    EXPECT_EQ(rig.fits.size(), 2u);
    EXPECT_TRUE(rig.scheduler.fitPending());
}

TEST(StageFitScheduler, AFailingFitStillEndsProbingAndLetsThePendingFitRun)
{
    VirtualClock clock;
    std::vector<std::function<void()>> frame;
    int fits = 0;
    StageFitScheduler scheduler(clock, {[] { return true; }, [&](std::function<void()> step) { frame.push_back(std::move(step)); },
                                        [&](QSizeF) {
                                            if (++fits == 1)
                                                throw std::runtime_error("layout failed");
                                        }});
    scheduler.scheduleAutoFit(QSizeF(500, 500));
    // Marked while the first fit is queued, so it has to wait for that one to end, even by an
    // exception.
    scheduler.setFitPending();
    // Taking the step out leaves the list empty, so whatever is in it after the throw was queued
    // by the failing step itself.
    auto step = std::exchange(frame, {});
    EXPECT_THROW(step.front()(), std::runtime_error);
    // The failed fit let go, so the pending one was scheduled before the failure went on.
    ASSERT_EQ(frame.size(), 1u);
    frame.front()();
    EXPECT_EQ(fits, 2);
    EXPECT_FALSE(scheduler.probing());
}

namespace {

// Comments are off and the fonts, capo, padding and metadata keep their defaults, so a test can
// change one of them and know it is the only difference.
StageChartLook lookOf(const QString &chart, bool chords = true)
{
    StageChartLook look;
    look.source.song = parseChordPro(chart);
    look.source.showChords = chords;
    look.source.showComments = false;
    return look;
}

// Four lines of chords and lyrics under each verse label: 12 verses make 48 such lines, more than
// the test's area holds at size 40.
QString versesOf(int count)
{
    QString chart = QStringLiteral("{title: Long}\n");
    for (int verse = 0; verse < count; ++verse) {
        chart += QStringLiteral("{start_of_verse: Verse %1}\n").arg(verse + 1);
        for (int line = 0; line < 4; ++line)
            chart += QStringLiteral("[G]Walking down the [C]road with [D]nothing [Em]left to say\n");
        chart += QStringLiteral("{end_of_verse}\n\n");
    }
    return chart;
}

} // namespace

// The real layout: the probe answers as the stage would lay the chart out.
TEST(AutoFitProbe, TheRealLayoutFitsShortChartsLargeAndLongChartsSmall)
{
    const QSizeF area(1180.4, 701.6);
    VirtualClock clock;
    FakeSettingsRepository settings;
    PerformanceTextFitController fit(settings, clock, [] {});
    awaitTask(fit.loadFor(u"abc"_qs));

    const StageChartLook shortChart = lookOf(u"[G]Short [C]song\n"_qs);
    fit.resolveAuto(AutoFitProbe(shortChart, area), area, stageFitInputs(shortChart));
    EXPECT_EQ(fit.shownSize(), 40);

    const StageChartLook longChart = lookOf(versesOf(12));
    const AutoFitProbe probe(longChart, area);
    awaitTask(fit.loadFor(u"long"_qs));
    fit.resolveAuto(probe, area, stageFitInputs(longChart));
    const double size = fit.shownSize();
    EXPECT_LT(size, 40);
    // 28 may mean that nothing fitted, and 16 is the least size, so neither proves a fit. Any
    // other result must fit while the next size up, 2 more, does not.
    if (size > 16 && size != 28) {
        EXPECT_TRUE(probe(size));
        EXPECT_FALSE(probe(size + 2));
    }
    // A larger area never gives a smaller size.
    awaitTask(fit.loadFor(u"long"_qs));
    // Same song and same inputs, but another area, so the cache does not answer and the chart is
    // fitted anew.
    fit.resolveAuto(AutoFitProbe(longChart, QSizeF(2400, 1400)), QSizeF(2400, 1400), stageFitInputs(longChart));
    EXPECT_GE(fit.shownSize(), size);
}

TEST(AutoFitProbe, FitInputsChangeWithEverythingThatShapesTheChart)
{
    const StageChartLook base = lookOf(u"[G]Hello\n"_qs);
    // Seven copies, each changed in one respect. With the base that makes eight strings, and fewer
    // in the set would mean that two looks share a cache entry.
    std::vector<StageChartLook> changed(7, base);
    changed[0].source.song = parseChordPro(u"[G]Hello there\n"_qs);
    changed[1].source.showChords = false;
    changed[2].source.showComments = true;
    changed[3].families = {u"Bitter"_qs};
    changed[4].source.capo = 2;
    changed[5].source.metadata.title = u"Title"_qs;
    changed[6].padding.setBottom(170);
    QSet<QString> seen{stageFitInputs(base)};
    for (const StageChartLook &look : changed)
        seen.insert(stageFitInputs(look));
    EXPECT_EQ(seen.size(), 8);
    // Parsed a second time from the same text, so the string must depend on the content and not on
    // the particular object.
    EXPECT_EQ(stageFitInputs(base), stageFitInputs(lookOf(u"[G]Hello\n"_qs)));
}
