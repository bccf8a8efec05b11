/*
 * Plays a generated WAV file through a real QtAudioBackend player and checks what the player tells
 * its subscribers. A test subscribes to the player's events, awaits the play task and then spins
 * the event loop until a duration or a log line has arrived, because the reports may come after
 * the task has ended. A playable file must give a duration near its real length and an empty log,
 * a missing one a line that starts with "error: ".
 */
#include "media_qt/qt_audio_backend.h"

#include "support/event_loop.h"
#include "support/wait_until.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A mono 16-bit PCM WAV of silence.
QByteArray silentWav(int sampleRate, int seconds)
{
    // Samples times two bytes each: 8000 Hz for one second gives 16000 bytes, the same number as
    // the byte rate in the header, which is what makes the file one second long.
    const quint32 dataBytes = static_cast<quint32>(sampleRate * seconds * 2);
    QByteArray wav;
    auto le32 = [&wav](quint32 v) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 4);
    };
    auto le16 = [&wav](quint16 v) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    // The RIFF size leaves out its own eight-byte head: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data head make 36, so 16000 sample bytes give 16036.
    le32(36 + dataBytes);
    wav.append("WAVEfmt ");
    le32(16);
    le16(1); // PCM
    le16(1); // mono
    le32(static_cast<quint32>(sampleRate));
    le32(static_cast<quint32>(sampleRate * 2));
    le16(2);
    le16(16);
    wav.append("data");
    le32(dataBytes);
    wav.append(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
    return wav;
}

// A one-second silent file in a folder of its own.
class OneSecondFile {
public:
    // The members are initialised before this body runs, folder ahead of path, so the path is
    // ready here. The file closes at the end of the body, so its bytes are written out before a
    // player opens it.
    OneSecondFile()
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(silentWav(8000, 1));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one second.wav"));
};

// What a player reported: the durations in order and the log lines.
struct Reports {
    // The callbacks capture this, so a Reports must stay where it was built. The subscriptions are
    // the last members: they start after the containers exist and go before them.
    explicit Reports(AudioBackendPlayer &player)
        : durationSubscription(player.events().durationChanged.subscribe([this](std::chrono::milliseconds d) { durations.push_back(d); })),
          logSubscription(player.events().logLines.subscribe([this](const QString &line) { log << line; }))
    {}
    bool knowsALength() const { return std::any_of(durations.begin(), durations.end(), [](auto d) { return d > 0ms; }); }
    std::vector<std::chrono::milliseconds> durations;
    QStringList log;
    Subscription durationSubscription;
    Subscription logSubscription;
};

// Needs no sound card: where no audio device answers, GStreamer's automatic sink falls back to its
// fake sink, so the file still prerolls and reports its duration.
TEST(QtAudioBackend, ReportsTheDurationOfAOneSecondFile)
{
    OneSecondFile file;
    QtAudioBackend backend;
    std::unique_ptr<AudioBackendPlayer> player = backend.createPlayer();
    Reports reports(*player);
    awaitTask(player->setReleaseMode(AudioReleaseMode::stop));
    awaitTask(player->play(AudioSource::deviceFile(file.path)));

    // An error line ends the wait too, so a failing player shows its message in the next check
    // instead of a bare time-out.
    ASSERT_TRUE(processEventsUntil([&] { return reports.knowsALength() || !reports.log.isEmpty(); })) << "no duration and no error";
    EXPECT_TRUE(reports.log.isEmpty()) << reports.log.join('\n').toStdString();
    EXPECT_NEAR(static_cast<double>(reports.durations.back().count()), 1000.0, 50.0);
    awaitTask(player->stop());
}

// The transport forgets the length when it stops, so playing the same file again must tell it anew.
TEST(QtAudioBackend, PlayingTheSameFileAfterAStopReportsItsDurationAgain)
{
    OneSecondFile file;
    QtAudioBackend backend;
    std::unique_ptr<AudioBackendPlayer> player = backend.createPlayer();
    Reports reports(*player);
    awaitTask(player->setReleaseMode(AudioReleaseMode::stop));
    awaitTask(player->play(AudioSource::deviceFile(file.path)));
    ASSERT_TRUE(processEventsUntil([&] { return reports.knowsALength(); })) << reports.log.join('\n').toStdString();
    awaitTask(player->stop());

    // Without this the first play's duration would satisfy the wait below at once.
    reports.durations.clear();
    awaitTask(player->play(AudioSource::deviceFile(file.path)));
    ASSERT_TRUE(processEventsUntil([&] { return reports.knowsALength(); }, 5'000)) << "the second play reported no duration";
    EXPECT_NEAR(static_cast<double>(reports.durations.back().count()), 1000.0, 50.0);
    EXPECT_TRUE(reports.log.isEmpty()) << reports.log.join('\n').toStdString();
    awaitTask(player->stop());
}

TEST(QtAudioBackend, AMissingFileIsAnErrorLine)
{
    QtAudioBackend backend;
    std::unique_ptr<AudioBackendPlayer> player = backend.createPlayer();
    QStringList log;
    Subscription lines = player->events().logLines.subscribe([&](const QString &line) { log << line; });
    awaitTask(player->play(AudioSource::deviceFile(QStringLiteral("/nonexistent/take.wav"))));
    ASSERT_TRUE(processEventsUntil([&] { return !log.isEmpty(); }));
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("error: "))) << log.first().toStdString();
}

} // namespace
