/*
 * Checks how startAttachmentReads fills a shared SongEditState from three repositories: local
 * audio, PDF chart and song art. The fixture's fakes supply rows, failures or held answers, and
 * start() launches the three reads with a callback that counts the answers. Tests set up the fakes
 * before calling start(), then process events until the expected count is reached.
 */
#include "screen_models/editor/attachment_reads.h"

#include "common/log.h"
#include "fakes/fake_song_attachment_repositories.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

const QString kSongId = QStringLiteral("song-1");

Song songWithId()
{
    Song::Fields fields;
    fields.id = kSongId;
    fields.details.title = QStringLiteral("Jolene");
    return Song(std::move(fields));
}

struct AttachmentReads : ::testing::Test {
    FakeLocalAudioRepository localAudio;
    FakePdfChartRepository pdfCharts;
    FakeSongArtRepository songArt;
    std::shared_ptr<SongEditState> state = std::make_shared<SongEditState>(songWithId());
    int loadedCalls = 0;

    void start() { startAttachmentReads({localAudio, pdfCharts, songArt}, kSongId, state, [this] { ++loadedCalls; }); }
};

TEST_F(AttachmentReads, EachAnswerSetsItsOwnRowAndFlag)
{
    localAudio.rows.insert(kSongId, LocalAudioRef(QStringLiteral("/m/take.mp3"), QStringLiteral("take.mp3")));
    pdfCharts.rows.insert(kSongId, PdfChartRef(QStringLiteral("chart.pdf"), 12, QDateTime()));
    start();
    // A read that finds no row still counts as an answer, hence three calls although only two rows
    // exist.
    ASSERT_TRUE(processEventsUntil([this] { return loadedCalls == 3; }));
    EXPECT_EQ(state->localAudio->fileName(), QStringLiteral("take.mp3"));
    EXPECT_EQ(state->pdfChart->fileName(), QStringLiteral("chart.pdf"));
    // No art was stored, so the value stays empty while its loaded flag below is set.
    EXPECT_FALSE(state->songArt);
    EXPECT_TRUE(state->localAudioLoaded && state->pdfChartLoaded && state->songArtLoaded);
}

TEST_F(AttachmentReads, AFailingReadLogsOneLineAndLeavesOnlyItsPillUnshown)
{
    QStringList logged;
    ScopedLogSink sink([&logged](LogChannel, const QString &line) { logged << line; });
    pdfCharts.failingReads.insert(kSongId);
    start();
    // The failed read never calls back, so two calls are the most to wait for.
    ASSERT_TRUE(processEventsUntil([this] { return loadedCalls == 2; }));
    EXPECT_FALSE(state->pdfChartLoaded);
    EXPECT_TRUE(state->localAudioLoaded);
    EXPECT_TRUE(state->songArtLoaded);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("PDF chart"))) << logged[0].toStdString();
}

TEST_F(AttachmentReads, AnswersAfterThePageClosedTouchNothing)
{
    pdfCharts.heldReads.emplace();
    start();
    // The two reads that aren't held have answered by the time start() returns.
    EXPECT_EQ(loadedCalls, 2);
    // A weak pointer watches the state without keeping it alive, so expired() shows that the late
    // answer left no owner behind.
    std::weak_ptr<SongEditState> gone = state;
    state.reset();
    pdfCharts.heldReads->release();
    processPendingEvents();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(loadedCalls, 2);
}

} // namespace
