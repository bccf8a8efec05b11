/*
 * Drives the link dialog's model with fake metadata services and a virtual clock, so that pauses
 * and slow lookups happen exactly when a test says. Text enters as the initial value, from the
 * clipboard or through setText; the model looks the link up and shows a preview, or a warning for
 * text that is no link. A Gate placed in a fake's held member keeps a lookup pending until release
 * is called, which lets a test look at the state in between or change it.
 */
#include "screen_models/editor/link_edit_model.h"

#include "fakes/fake_metadata_services.h"
#include "fakes/virtual_clock.h"
#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kTrack = withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC");
const QString kOtherTrack = withKnownHosts("https://{player}/track/7ouMYWpwJ422jRcDASZB7P");
// Already in the form that saving produces, so it also serves as the expected result for a longer
// watch link.
const QString kVideo = withKnownHosts("https://{short}/dQw4w9WgXcQ");

// The callback captures this, so the fixture must outlive the models it opens. The tests declare
// it first, which destroys it last.
struct LinkDialogFixture {
    VirtualClock clock;
    FakeSpotifyMetadataService spotify;
    FakeYoutubeMetadataService youtube;
    int changes = 0;

    std::unique_ptr<LinkEditModel> open(LinkPreviewKind kind, const QString &initial = QString())
    {
        return std::make_unique<LinkEditModel>(kind, initial, LinkEditModel::Services{clock, spotify, youtube, [this] { ++changes; }});
    }
};

TEST(LinkEditModel, ASpotifyTrackOnTheClipboardFillsAnEmptyDialogAndTypingDropsTheNote)
{
    LinkDialogFixture f;
    Gate lookup;
    f.spotify.held = lookup;
    f.spotify.answers.insert(kTrack, SpotifyOEmbedMetadata({.url = kTrack, .title = QStringLiteral("Song"), .thumbnailUrl = QStringLiteral("https://img.example/a.jpg")}));
    auto model = f.open(LinkPreviewKind::spotify);
    ASSERT_TRUE(model->readsClipboard());
    // The leading space shows that the clipboard text is trimmed before it becomes the dialog's
    // text.
    EXPECT_TRUE(model->pasteFromClipboard(QStringLiteral(" ") + kTrack));
    EXPECT_EQ(model->text(), kTrack);
    EXPECT_TRUE(model->showsPastedNote());
    EXPECT_TRUE(model->showsPreviewRow());
    // The row is visible while the preview is still empty; that pair is the looking-up state.
    EXPECT_FALSE(model->preview()) << "Looking up...";
    lookup.release();
    ASSERT_TRUE(model->preview());
    EXPECT_EQ(model->preview()->title, QStringLiteral("Song"));
    EXPECT_EQ(model->preview()->artworkUrl, QStringLiteral("https://img.example/a.jpg"));

    model->setText(kTrack + QStringLiteral("x"));
    EXPECT_FALSE(model->showsPastedNote());
}

TEST(LinkEditModel, OnlyALinkOfTheKindIsTakenFromTheClipboardAndOnlyIntoAnEmptyDialog)
{
    LinkDialogFixture f;
    const QString playlist = withKnownHosts("https://www.{youtube}/playlist?list=PL123");
    // In order: a link to the right service that is no single video, plain words, a link of the
    // other kind, and an empty clipboard.
    for (const std::optional<QString> &clipboard : {std::optional<QString>(playlist), std::optional<QString>(QStringLiteral("words")),
                                                    std::optional<QString>(kTrack), std::optional<QString>()}) {
        auto model = f.open(LinkPreviewKind::youtube);
        EXPECT_FALSE(model->pasteFromClipboard(clipboard));
        EXPECT_EQ(model->text(), QString());
    }
    auto existing = f.open(LinkPreviewKind::youtube, kVideo);
    EXPECT_FALSE(existing->readsClipboard());
}

TEST(LinkEditModel, AVideoShowsItsThumbnailBeforeTheTitleAndAnUnknownLinkHasNoTitle)
{
    LinkDialogFixture f;
    auto model = f.open(LinkPreviewKind::youtube, kVideo);
    ASSERT_TRUE(model->preview());
    EXPECT_EQ(model->preview()->title, QString()) << "the fake knows nothing: Title unavailable";
    EXPECT_TRUE(model->preview()->artworkUrl.has_value());
    // A missing title means the lookup is still running, while an empty one means it ended without
    // finding a title.
    EXPECT_EQ(initialLinkPreview(LinkPreviewKind::youtube, kVideo)->title, std::nullopt) << "Looking up title...";
}

TEST(LinkEditModel, SavingGivesEmptyTheCanonicalLinkOrTheTrimmedText)
{
    // Blank text saves as empty, a recognised link as its canonical form without extras such as
    // the time offset, and anything else as typed but trimmed.
    const std::tuple<LinkPreviewKind, QString, QString> cases[] = {
        {LinkPreviewKind::youtube, QStringLiteral("   "), QString()},
        {LinkPreviewKind::youtube, withKnownHosts(" https://www.{youtube}/watch?v=dQw4w9WgXcQ&t=42s "), kVideo},
        {LinkPreviewKind::spotify, QStringLiteral("  my notes "), QStringLiteral("my notes")},
        {LinkPreviewKind::spotify, QStringLiteral(" spotify:track:4uLU6hMCjMI75M1A2tKUQC"), kTrack},
    };
    for (const auto &[kind, text, saved] : cases)
        EXPECT_EQ(savedLinkText(kind, text), saved) << text.toStdString();
}

TEST(LinkEditModel, SpotifyFollowsTheTextAfterAPauseOnceAndDropsALateAnswer)
{
    LinkDialogFixture f;
    auto model = f.open(LinkPreviewKind::spotify);
    // Each keystroke restarts the pause. 600ms have passed after the loop but only 200ms since the
    // last letter, so the warning needs another 300ms.
    for (const QChar c : QStringLiteral("abc")) {
        model->setText(model->text() + c);
        f.clock.advance(200ms);
    }
    EXPECT_FALSE(model->warning()) << "not before the pause";
    f.clock.advance(300ms);
    EXPECT_EQ(model->warning(), QStringLiteral("Doesn't look like a Spotify link, but you can save it anyway"));

    Gate first;
    f.spotify.held = first;
    model->setText(kTrack);
    f.clock.advance(500ms);
    // The first call is for this link, so "abc" never reached the service.
    EXPECT_EQ(f.spotify.calls, 1);
    // Only the first lookup stays held; the next one answers at once.
    f.spotify.held.reset();
    f.spotify.answers.insert(kOtherTrack, SpotifyOEmbedMetadata({.url = kOtherTrack, .title = QStringLiteral("Later")}));
    model->setText(kOtherTrack);
    f.clock.advance(500ms);
    EXPECT_EQ(model->preview()->title, QStringLiteral("Later"));
    f.spotify.answers.insert(kTrack, SpotifyOEmbedMetadata({.url = kTrack, .title = QStringLiteral("Earlier")}));
    // The older lookup finishes last. Its answer belongs to a link no longer in the field, so the
    // preview must stay as it is.
    first.release();
    EXPECT_EQ(model->preview()->title, QStringLiteral("Later"));
    EXPECT_EQ(f.spotify.calls, 2);
}

TEST(LinkEditModel, AnAnswerAfterTheDialogClosedChangesNothing)
{
    LinkDialogFixture f;
    Gate lookup;
    f.spotify.held = lookup;
    auto model = f.open(LinkPreviewKind::spotify, kTrack);
    // Taken after opening, so changes reported while the model was set up don't count.
    const int before = f.changes;
    // Destroys the model with its lookup still pending; the release below then delivers an answer
    // nobody is waiting for.
    model.reset();
    lookup.release();
    EXPECT_EQ(f.changes, before);
}

} // namespace
