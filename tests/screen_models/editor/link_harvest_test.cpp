/*
 * Checks how links written as directives in a chart are moved into the song's link fields.
 * harvestedOrKept decides for a single field, linkHarvestMessage words what was dropped, and
 * harvestReferenceDirectives applies both ideas to a whole SongEditState, changing it in place and
 * returning the message, or nothing when there is nothing to report.
 */
#include "screen_models/editor/link_harvest.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kSpotify = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");

TEST(LinkHarvest, AHarvestedLinkFillsABlankOrEqualLinkAndElseConflicts)
{
    const QString other = QStringLiteral("https://open.spotify.com/track/other");
    struct Row {
        std::optional<QString> current;
        std::optional<QString> harvested;
        std::optional<QString> value;
        bool conflict;
    };
    // A current link that differs wins and raises the conflict. One made of spaces counts as
    // blank, and one that differs only in outer spaces counts as equal and comes back trimmed.
    const Row rows[] = {
        {other, std::nullopt, other, false},
        {std::nullopt, kSpotify, kSpotify, false},
        {QStringLiteral("  "), kSpotify, kSpotify, false},
        {QStringLiteral(" ") + kSpotify + QStringLiteral(" "), kSpotify, kSpotify, false},
        {other, kSpotify, other, true},
    };
    for (const Row &row : rows) {
        const HarvestedLink result = harvestedOrKept(row.current, row.harvested);
        EXPECT_EQ(result.value, row.value) << row.current.value_or("none").toStdString();
        EXPECT_EQ(result.conflict, row.conflict) << row.current.value_or("none").toStdString();
    }
}

TEST(LinkHarvest, MessagesNameTheRemovedDirectives)
{
    const QStringList none;
    struct Row {
        QStringList invalid;
        QStringList conflicts;
        std::optional<QString> message;
    };
    // Invalid links are reported before conflicts. A single conflict names its kind of link, while
    // several share the wording "those links".
    const Row rows[] = {
        {none, none, std::nullopt},
        {{QStringLiteral("x_youtube"), QStringLiteral("x_audio")}, none,
         QStringLiteral("Removed {x_youtube}, {x_audio} - that isn't a link.")},
        {none, {QStringLiteral("x_spotify")}, QStringLiteral("Removed {x_spotify} - this song already has a Spotify link.")},
        {none, {QStringLiteral("x_youtube")}, QStringLiteral("Removed {x_youtube} - this song already has a YouTube link.")},
        {none, {QStringLiteral("x_audio")}, QStringLiteral("Removed {x_audio} - this song already has an Audio URL.")},
        {{QStringLiteral("x_audio")}, {QStringLiteral("x_spotify"), QStringLiteral("x_youtube")},
         QStringLiteral("Removed {x_audio} - that isn't a link. Removed {x_spotify}, {x_youtube} - this song already has those links.")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(linkHarvestMessage(row.invalid, row.conflicts), row.message);
}

TEST(LinkHarvest, MovesTheChartsLinksIntoTheStateAndReportsWhatItDropped)
{
    SongEditState state{std::nullopt};
    // A link of the song's own, so the different one in the chart conflicts with it.
    state.form.spotifyUrl = QStringLiteral("https://open.spotify.com/track/mine");
    // Filled in so that the clearing checked at the end can be seen.
    state.importedBody = {QStringLiteral("x"), QStringLiteral("raw"), true};
    state.form.chordproBody = QStringLiteral("{title: T}\n{x_spotify: ") + kSpotify +
                              QStringLiteral("}\n{x_youtube: not a link}\n{x_audio: https://example.com/take.mp3}\n[G]Hey");
    // The order follows the reason and not the chart, where x_spotify comes first.
    EXPECT_EQ(harvestReferenceDirectives(state),
              QStringLiteral("Removed {x_youtube} - that isn't a link. Removed {x_spotify} - this song already has a Spotify link."));
    // All three link lines go with their line breaks, whether or not the link was used, and the
    // title directive stays.
    EXPECT_EQ(state.form.chordproBody, QStringLiteral("{title: T}\n[G]Hey"));
    EXPECT_EQ(state.form.spotifyUrl, QStringLiteral("https://open.spotify.com/track/mine"));
    EXPECT_EQ(state.form.audioUrl, QStringLiteral("https://example.com/take.mp3"));
    // The invalid text is dropped from the chart without landing in the field.
    EXPECT_EQ(state.form.youtubeUrl, std::nullopt);
    // The chart was replaced through the chart-body setter.
    EXPECT_EQ(state.importedBody.body, std::nullopt);

    // A chart without link directives is left alone.
    SongEditState plain{std::nullopt};
    plain.form.chordproBody = QStringLiteral("[G]Hey");
    // Setting the chart body again would empty this, as it did above, so its survival shows that
    // the chart was not rewritten.
    plain.importedBody.body = QStringLiteral("[G]Hey");
    EXPECT_EQ(harvestReferenceDirectives(plain), std::nullopt);
    EXPECT_EQ(plain.importedBody.body, QStringLiteral("[G]Hey"));
}

} // namespace
