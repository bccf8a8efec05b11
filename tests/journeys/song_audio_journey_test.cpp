#include "journeys/journey.h"

#include "media/audio_backend.h"

namespace {

const QString kFirstSong = QStringLiteral("ChordPro 1 · Chords & Lyrics");

class SongAudioJourney : public Journey {
protected:
    // What the player was asked to do, in order; "play:<file>" names the file.
    QStringList playerCalls() const { return app.audio.player != nullptr ? app.audio.player->calls : QStringList(); }
    ::testing::AssertionResult playerWasAsked(const QString &call, qsizetype times = 1)
    {
        if (app.waitFor([&] { return playerCalls().count(call) == times; }, std::chrono::seconds(10)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the player was asked " << playerCalls().join(QStringLiteral(", ")).toStdString();
    }

    // The first song given the recording in the editor, back in the Songs tab.
    void attachToTheFirstSong(const QString &recording)
    {
        app.press(Qt::Key_Return);
        ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
        app.press(Qt::Key_E);
        ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
        app.fileDialogs.answer = recording;
        // The editor lists the file pills once it has read what the song holds.
        ASSERT_TRUE(shows(QStringLiteral("localAudioPill")));
        app.click(app.shown(QStringLiteral("localAudioPill")));
        ASSERT_TRUE(app.waitFor([&] {
            return app.textsIn(app.shown(QStringLiteral("localAudioPill"))).join(QString()).contains(QStringLiteral("rehearsal"));
        })) << "the pill shows "
            << app.textsIn(app.shown(QStringLiteral("localAudioPill"))).join(QStringLiteral(" | ")).toStdString();
        app.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
        app.press(Qt::Key_Escape);
        ASSERT_TRUE(reaches(QStringLiteral("home")));
    }

    // The player plays on as the back end reports it.
    void playerReports(std::chrono::milliseconds position, std::chrono::milliseconds duration)
    {
        AudioPlayerEvents &events = app.audio.player->events();
        events.playingChanged.publish(true);
        events.durationChanged.publish(duration);
        events.positionChanged.publish(position);
        app.settle();
    }
};

} // namespace

// A musician attaches her rehearsal recording to the first song. In the Songs tab, with the song
// highlighted, Space plays it and the transport shows it; Space pauses it. She opens the song:
// Space in the chart plays it on, and the menu offers it as the song's reference track.
TEST_F(SongAudioJourney, SpacePlaysASongsAttachedAudioFileInTheSongsTabAndInTheChart)
{
    const QString recording = recordingFile(QStringLiteral("rehearsal.mp3"));
    ASSERT_FALSE(recording.isEmpty());

    openLibraryWithoutTour();
    ASSERT_NO_FATAL_FAILURE(attachToTheFirstSong(recording));

    app.press(Qt::Key_Space);
    ASSERT_TRUE(playerWasAsked(QStringLiteral("play:") + recording));
    app.audio.player->events().playingChanged.publish(true);
    app.settle();
    ASSERT_TRUE(shows(QStringLiteral("miniPlayerBar"))) << "the transport shows under the page";
    EXPECT_EQ(textOf(QStringLiteral("miniPlayerTitle")), kFirstSong);
    app.press(Qt::Key_Space);
    EXPECT_TRUE(playerWasAsked(QStringLiteral("pause")));
    app.audio.player->events().playingChanged.publish(false);

    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    EXPECT_EQ(textOf(QStringLiteral("chartTitleText")), kFirstSong);
    app.press(Qt::Key_Space);
    EXPECT_TRUE(playerWasAsked(QStringLiteral("resume")));
    app.audio.player->events().playingChanged.publish(true);

    // The menu offers the recording as the song's reference, on Space.
    app.press(Qt::Key_F2);
    ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("Play/pause reference track")) != nullptr; }))
        << "the menu lists no reference track";
    QWidget *row = app.shownText(QStringLiteral("Play/pause reference track"))->parentWidget();
    EXPECT_TRUE(app.textsIn(row).contains(QStringLiteral("Space"))) << app.textsIn(row).join(QStringLiteral(" | ")).toStdString();
    app.click(app.shownText(QStringLiteral("Play/pause reference track")));
    EXPECT_TRUE(playerWasAsked(QStringLiteral("pause"), 2));
}

// She plays the recording, stops and closes the transport, and plays it again: the transport
// shows the track's length each time, as the player reports it anew.
TEST_F(SongAudioJourney, PlayingAgainAfterStoppingShowsTheTracksLength)
{
    const QString recording = recordingFile(QStringLiteral("rehearsal.wav"));
    ASSERT_FALSE(recording.isEmpty());
    openLibraryWithoutTour();
    ASSERT_NO_FATAL_FAILURE(attachToTheFirstSong(recording));

    app.press(Qt::Key_Space);
    ASSERT_TRUE(playerWasAsked(QStringLiteral("play:") + recording));
    playerReports(std::chrono::seconds(1), std::chrono::seconds(95));
    ASSERT_TRUE(shows(QStringLiteral("miniPlayerBar")));
    EXPECT_EQ(textOf(QStringLiteral("miniPlayerTime")), QStringLiteral("0:01 / 1:35"));

    app.press(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(playerWasAsked(QStringLiteral("stop")));
    app.audio.player->events().playingChanged.publish(false);
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("miniPlayerBar")) == nullptr; })) << "the transport closes";

    app.press(Qt::Key_Space);
    ASSERT_TRUE(playerWasAsked(QStringLiteral("play:") + recording, 2));
    ASSERT_TRUE(shows(QStringLiteral("miniPlayerBar")));
    EXPECT_EQ(textOf(QStringLiteral("miniPlayerTime")), QStringLiteral("0:00 / 0:00")) << "a new play starts from nothing";
    playerReports(std::chrono::seconds(1), std::chrono::seconds(95));
    EXPECT_EQ(textOf(QStringLiteral("miniPlayerTime")), QStringLiteral("0:01 / 1:35"));
}
