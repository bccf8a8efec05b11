/*
 * Drives ExternalLinks against a fake launcher and a recording message bar, so a test can tell a
 * link that was refused from one that was handed on and then failed. Each group of calls is
 * checked by its bool answers together with launcher.opened or messages.shown. A refusal has to
 * leave the first untouched and add to the second. googletest builds the fixture afresh for each
 * test, so the counts start at zero.
 */
#include "shell/desktop/external_links.h"

#include "fakes/fake_url_launcher.h"
#include "fakes/recording_message_bar.h"

#include "support/qt_printers.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ExternalLinksTest : public ::testing::Test {
protected:
    FakeUrlLauncher launcher;
    RecordingMessageBar messages;
    // Built from the two fakes above, so it has to stay below them: members are constructed in
    // declaration order.
    ExternalLinks links{launcher, messages};
    QObject view;
};

TEST_F(ExternalLinksTest, OpensWebLinksOnly)
{
    EXPECT_TRUE(links.launchExternalUrl(&view, QUrl(QStringLiteral("https://example.org/download/"))));
    EXPECT_TRUE(links.launchExternalUrl(&view, QUrl(QStringLiteral("HTTP://example.org"))));
    EXPECT_EQ(launcher.opened.size(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());

    // Links from shared song data may name anything; only the web opens.
    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "custom-handler:run", "https:nohost", ""}) {
        EXPECT_FALSE(links.launchExternalUrl(&view, QUrl(QString::fromLatin1(link)))) << link;
    }
    EXPECT_EQ(launcher.opened.size(), 2) << "the launcher never saw them";
    // One message for each of the six entries in the loop; the empty URL counts as a failure like
    // the others.
    EXPECT_EQ(messages.shown.size(), 6);
    EXPECT_EQ(messages.shown.constFirst(), "Couldn't open your browser.");
}

TEST_F(ExternalLinksTest, OpensASpotifyTrackDeepLinkOnlyInItsExactForm)
{
    EXPECT_TRUE(links.launchExternalUrl(&view, QUrl(QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC"))));
    // Each entry departs from the accepted link in one way: an id one character short, one
    // character long, a query, album instead of track, a hyphen inside the id, a fragment.
    for (const char *link : {"spotify:track:4uLU6hMCjMI75M1A2tKUQ", "spotify:track:4uLU6hMCjMI75M1A2tKUQCx",
                             "spotify:track:4uLU6hMCjMI75M1A2tKUQC?x=1", "spotify:album:4uLU6hMCjMI75M1A2tKUQC",
                             "spotify:track:4uLU6hMCjMI75M1A2tKU-C", "spotify:track:4uLU6hMCjMI75M1A2tKUQC#a"}) {
        EXPECT_FALSE(links.launchExternalUrl(&view, QUrl(QString::fromLatin1(link)))) << link;
    }
    EXPECT_EQ(launcher.opened.size(), 1);
}

TEST_F(ExternalLinksTest, AFailureAnswersFalseAndShowsItsMessageUnlessToldNot)
{
    launcher.answer = false;
    EXPECT_FALSE(links.launchExternalUrl(&view, QUrl(QStringLiteral("https://example.org")),
                                         ExternalLinks::Options{QStringLiteral("Couldn't open the video."), true}));
    launcher.fails = true;
    EXPECT_FALSE(links.launchExternalUrl(&view, QUrl(QStringLiteral("https://example.org"))));
    // With the second option false the answer is still false but no message is added, so three
    // failures leave two entries.
    EXPECT_FALSE(links.launchExternalUrl(&view, QUrl(QStringLiteral("https://example.org")), ExternalLinks::Options{std::nullopt, false}));
    EXPECT_EQ(messages.shown, (QStringList{"Couldn't open the video.", "Couldn't open your browser."}));

    auto gone = std::make_unique<QObject>();
    // QPointer turns null when its object is destroyed, so the call below gets a null context. The
    // launcher still fails at this point, and with a live view that would have added a third
    // message.
    QPointer<QObject> context(gone.get());
    gone.reset();
    EXPECT_FALSE(links.launchExternalUrl(context, QUrl(QStringLiteral("https://example.org"))));
    EXPECT_EQ(messages.shown.size(), 2) << "no message for a view that is gone";
}

} // namespace
