/*
 * Checks drafts whose details come from a metadata lookup: a Spotify or YouTube link is brought to
 * its canonical form, looked up once, and the answer fills title and artist. The two services are
 * fakes that hold prepared answers by link and count their calls. Each test feeds a table of cases
 * through Services::resolve and then compares draft fields and call counts. Other formats must
 * give their draft without touching either service.
 */
#include "import/resolved_chart_draft.h"

#include "fakes/fake_metadata_services.h"
#include "support/event_loop.h"
#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const char *const trackLink = "https://{player}/track/4uLU6hMCjMI75M1A2tKUQC";
const char *const videoLink = "https://{short}/dQw4w9WgXcQ";

// Both fakes and the call under test. The tests make a new one for each case, so stored answers
// and call counts start afresh.
struct Services {
    FakeSpotifyMetadataService spotify;
    FakeYoutubeMetadataService youtube;

    SongDraft resolve(DetectedFormat format, const char *text)
    {
        // The task is awaited within the same expression, so the temporary text and both services
        // outlive the work that may refer to them.
        return awaitTask(resolveChartDraft(format, withKnownHosts(text), spotify, youtube));
    }
};

} // namespace

TEST(ResolvedChartDraft, SpotifyLinkTakesTheTrackTitle)
{
    struct Case {
        const char *name;
        std::optional<SpotifyOEmbedMetadata> metadata;
        const char *title;
        bool suggestYoutubeSearch;
    };
    // Three things are told apart: a real title, a blank one and a missing one. The two spaces are
    // kept as the title yet bring no search suggestion, while a missing title or missing metadata
    // gives an empty title.
    const Case cases[] = {
        {"titled", SpotifyOEmbedMetadata({.url = withKnownHosts(trackLink), .title = QStringLiteral("Night Drive")}),
         "Night Drive", true},
        {"blank title kept, no search", SpotifyOEmbedMetadata({.url = withKnownHosts(trackLink), .title = QStringLiteral("  ")}),
         "  ", false},
        {"no title", SpotifyOEmbedMetadata({.url = withKnownHosts(trackLink)}), "", false},
        {"no metadata", std::nullopt, "", false},
    };
    for (const Case &c : cases) {
        Services services;
        // For std::nullopt nothing is stored, which stands for a lookup without an answer.
        if (c.metadata)
            services.spotify.answers.insert(withKnownHosts(trackLink), *c.metadata);
        // A URI resolves through its canonical track link.
        const SongDraft draft = services.resolve(DetectedFormat::spotifyLink, " spotify:track:4uLU6hMCjMI75M1A2tKUQC\n");
        EXPECT_EQ(draft.details().title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(draft.suggestYoutubeSearch(), c.suggestYoutubeSearch) << c.name;
        // The link is expected even when the lookup gave nothing, so a failed lookup costs the
        // title but not the reference.
        EXPECT_EQ(draft.details().spotifyUrl, withKnownHosts(trackLink)) << c.name;
        EXPECT_EQ(draft.details().artist, QString()) << c.name;
        EXPECT_EQ(draft.details().chordproBody, QString()) << c.name;
        EXPECT_EQ(services.spotify.calls, 1) << c.name;
        // A Spotify link must not reach the YouTube service, even where a search is suggested.
        EXPECT_EQ(services.youtube.calls, 0) << c.name;
    }
}

TEST(ResolvedChartDraft, YoutubeLinkTakesTitleAndArtistOfTheVideo)
{
    struct Case {
        const char *name;
        std::optional<YoutubeOEmbedMetadata> metadata;
        const char *artist;
        const char *title;
    };
    // A title of the form "Band - Song" is split and wins over the uploader's name. Without a dash
    // the channel name becomes the artist, less its " - Topic" ending, so "The Band - Topic" gives
    // "The Band".
    const Case cases[] = {
        {"band - song title", YoutubeOEmbedMetadata({.title = QStringLiteral("Band - Song"), .authorName = QStringLiteral("Uploader")}),
         "Band", "Song"},
        {"channel as artist", YoutubeOEmbedMetadata({.title = QStringLiteral("Song"), .authorName = QStringLiteral("The Band - Topic")}),
         "The Band", "Song"},
        {"no metadata", std::nullopt, "", ""},
    };
    for (const Case &c : cases) {
        Services services;
        if (c.metadata)
            services.youtube.answers.insert(withKnownHosts(videoLink), *c.metadata);
        // The watch link has a trailing space, while the answer is stored under the short link.
        // The lookup finds it only if the text is trimmed and made canonical first.
        const SongDraft draft = services.resolve(DetectedFormat::youtubeLink, "https://www.{youtube}/watch?v=dQw4w9WgXcQ ");
        EXPECT_EQ(draft.details().artist, QString::fromUtf8(c.artist)) << c.name;
        EXPECT_EQ(draft.details().title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(draft.details().youtubeUrl, withKnownHosts(videoLink)) << c.name;
        EXPECT_EQ(draft.details().chordproBody, QString()) << c.name;
        EXPECT_FALSE(draft.suggestYoutubeSearch()) << c.name;
        EXPECT_EQ(services.youtube.calls, 1) << c.name;
        EXPECT_EQ(services.spotify.calls, 0) << c.name;
    }
}

TEST(ResolvedChartDraft, OtherFormatsAreTheBuiltDraftWithoutLookups)
{
    // A null youtube pointer means that no link is expected, as opposed to an empty one.
    struct Case {
        DetectedFormat format;
        const char *text;
        const char *title;
        const char *body;
        const char *youtube;
    };
    // The ChordPro link line moves out of the body and is shortened to videoLink. The playlist
    // link is kept as given with an empty body, and plain text is wrapped in a tab block so its
    // layout is kept.
    const Case cases[] = {
        {DetectedFormat::chordPro, "{title: Song}\n{x_youtube: https://www.{youtube}/watch?v=dQw4w9WgXcQ}\n[G]Hi\n", "Song",
         "{title: Song}\n[G]Hi\n", videoLink},
        {DetectedFormat::youtubePlaylist, "https://www.{youtube}/playlist?list=PL1", "", "",
         "https://www.{youtube}/playlist?list=PL1"},
        {DetectedFormat::plainText, "hello", "", "{start_of_tab}\nhello\n{end_of_tab}\n", nullptr},
        {DetectedFormat::empty, "", "", "", nullptr},
    };
    for (const Case &c : cases) {
        Services services;
        const SongDraft draft = services.resolve(c.format, c.text);
        EXPECT_EQ(draft.details().title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(draft.details().chordproBody, withKnownHosts(c.body)) << c.text;
        EXPECT_EQ(draft.details().youtubeUrl, c.youtube ? std::optional(withKnownHosts(c.youtube)) : std::nullopt) << c.text;
        // Call counts cannot be negative, so a sum of 0 means neither service was asked.
        EXPECT_EQ(services.spotify.calls + services.youtube.calls, 0) << c.text;
    }
}
