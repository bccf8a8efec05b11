/*
 * Checks how the PDF chart host decides between showing a song as text and as its PDF. The fixture
 * wires the host to fake repositories, a virtual clock, a real shortcut registry and a page that
 * counts change reports. A test fills the fakes, enters a song and processes pending events so
 * that the lookup can finish, then reads the mode, the change count and the registered help.
 */
#include "fakes/fake_settings_repository.h"
#include "fakes/fake_song_attachment_repositories.h"
#include "fakes/virtual_clock.h"
#include "screens/pdf/pdf_chart_host.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace {

// A page that shows one song at a time and lists a zoom row only in PDF mode.
struct RecordingHostPage final : PdfChartHostPage {
    std::optional<QString> songId;
    bool pdfMode = false;
    int changes = 0;
    // Null until the fixture has built the host, while buildShortcutEntries() uses it unchecked.
    // The host must therefore not ask for the entries from its constructor.
    PdfChartHost *host = nullptr;

    std::optional<QString> pdfChartSongId() const override { return songId; }
    QString pdfChartScreenName() const override { return QStringLiteral("Chart View"); }
    const void *pdfChartShortcutOwner() const override { return this; }
    std::vector<ShortcutEntry> buildShortcutEntries() override
    {
        ShortcutEntry row;
        row.keysLabel = QStringLiteral("+ / -");
        // The text depends on the mode at the time of the call, so a test can tell from the
        // registry whether help was registered again after a change of mode.
        row.description = host->isPdfMode() ? QStringLiteral("Zoom in/out (also pinch, or Ctrl+scroll)") : QStringLiteral("Transpose up/down");
        return {row};
    }
    void pdfChartChanged() override { ++changes; }
};

struct HostFixture {
    FakePdfChartRepository charts;
    FakeSettingsRepository settings;
    VirtualClock clock;
    AppShortcutRegistry registry;
    RecordingHostPage page;
    // Declared last so that it is destroyed first, while the page, the registry and the fakes it
    // was given still exist.
    std::unique_ptr<PdfChartHost> host;

    HostFixture()
    {
        host = std::make_unique<PdfChartHost>(
            page, PdfChartHost::Services{charts, settings, [] { return Task<QString>(rootDirectory()); }, registry, clock});
        page.host = host.get();
    }

    static Task<QString> rootDirectory() { co_return QStringLiteral("/data"); }

    QString helpDescription() const
    {
        const std::vector<ShortcutEntry> rows = registry.forScreen("Chart View");
        return rows.empty() ? QString() : rows.front().description;
    }

    // The page's song has to be set first: resetPdfChart() takes no id, and the host learns it
    // from the page.
    void enter(const QString &songId)
    {
        page.songId = songId;
        host->resetPdfChart();
    }
};

} // namespace

// The stored zoom is a percentage, so "175" becomes 1.75. The file path joins the root "/data",
// the chart folder and the song id, not the file name kept in the row.
TEST(PdfChartHost, ASongWithAChartRowIsShownAsItsPdfWithItsZoomAndPdfHelp)
{
    HostFixture f;
    f.charts.rows.insert("s1", PdfChartRef("Wonderwall.pdf", 5000, QDateTime()));
    f.settings.values.insert(pdfZoomSettingKey("s1"), "175");
    f.enter("s1");
    processPendingEvents();
    ASSERT_TRUE(f.host->isPdfMode());
    EXPECT_EQ(*f.host->file(), "/data/pdf_charts/s1.pdf");
    EXPECT_EQ(f.host->chartRef()->fileName(), "Wonderwall.pdf");
    EXPECT_TRUE(f.host->isLookupFinished());
    EXPECT_DOUBLE_EQ(f.host->zoom().zoom(), 1.75);
    EXPECT_EQ(f.helpDescription(), "Zoom in/out (also pinch, or Ctrl+scroll)");

    f.enter("s2"); // no row: text mode, help registered again
    processPendingEvents();
    EXPECT_FALSE(f.host->isPdfMode());
    EXPECT_FALSE(f.host->chartRef());
    EXPECT_EQ(f.helpDescription(), "Transpose up/down");
}

// The first song has a row, so if its late answer were applied the host would switch to PDF mode
// for a page that already shows the second.
TEST(PdfChartHost, ALookupThePageMovedOnFromIsDropped)
{
    HostFixture f;
    f.charts.rows.insert("s1", PdfChartRef("One.pdf", 5000, QDateTime()));
    const Gate firstRead;
    // The fake gets a copy of the gate. Resetting that copy later lets new reads through, while
    // the first read stays held until the test releases its own.
    f.charts.heldReads = firstRead;
    f.enter("s1");
    EXPECT_FALSE(f.host->isLookupFinished());
    f.charts.heldReads.reset(); // the second song's read answers at once
    f.enter("s2");
    processPendingEvents();
    EXPECT_EQ(f.page.changes, 1);
    firstRead.release();
    processPendingEvents();
    EXPECT_FALSE(f.host->isPdfMode());
    // Still the one report from the second song; the dropped lookup must not notify the page
    // either.
    EXPECT_EQ(f.page.changes, 1);
}

// The songs s1 and s2 have no row and both stay in text mode, so they share one registration. s3
// has a row, and the switch to PDF mode brings the second.
TEST(PdfChartHost, RegistersHelpOnlyWhenTheModeChanges)
{
    HostFixture f;
    int registrations = 0;
    Subscription counting = f.registry.changed().subscribe([&registrations](const QString &) { ++registrations; });
    f.enter("s1");
    processPendingEvents();
    EXPECT_EQ(registrations, 1) << "the first sync always registers";
    f.enter("s2");
    processPendingEvents();
    EXPECT_EQ(registrations, 1);
    f.charts.rows.insert("s3", PdfChartRef("Three.pdf", 10, QDateTime()));
    f.enter("s3");
    processPendingEvents();
    EXPECT_EQ(registrations, 2);
}

// Each id has a row, so text mode cannot come from a missing chart. The first two ids are rejected
// as file names and the third fails to read, yet the lookup must count as finished in all three
// cases.
TEST(PdfChartHost, AnIdThatCannotNameAFileOrAFailedReadLeavesTextMode)
{
    for (const QString &songId : {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("broken")}) {
        HostFixture f;
        f.charts.rows.insert(songId, PdfChartRef("Evil.pdf", 10, QDateTime()));
        f.charts.failingReads = {QStringLiteral("broken")};
        f.enter(songId);
        processPendingEvents();
        EXPECT_FALSE(f.host->isPdfMode()) << songId.toStdString();
        EXPECT_TRUE(f.host->isLookupFinished());
    }
}
