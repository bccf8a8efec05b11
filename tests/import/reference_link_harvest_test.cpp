/*
 * Checks how reference links leave ChordPro text: the link lines are taken out, accepted values
 * land in optional fields, and the keys of refused ones are listed in invalid(). Whole charts are
 * compared through dump(), which prints a harvest as text to hold against a stored golden file.
 * The later tests pin single rules on small inputs, such as the length limit, line ends and
 * metadata handed in by the caller.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "import/reference_link_harvest.h"

#include "golden_files.h"
#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Prints an absent value differently from an empty one, so a golden file can tell the two apart.
QString describe(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("(null)");
}

// Every field of a harvest, one per line, then the remaining chart text.
QString dump(const ReferenceLinkHarvest &harvest)
{
    // One arg() call with six values replaces the markers in a single pass. Chained calls would
    // also replace a "%1" that happens to stand in the harvested text.
    return QStringLiteral("changed: %1\nspotifyUrl: %2\nyoutubeUrl: %3\naudioUrl: %4\ninvalid: [%5]\ntext:\n%6")
        .arg(harvest.changed() ? u"true" : u"false", describe(harvest.spotifyUrl()),
             describe(harvest.youtubeUrl()), describe(harvest.audioUrl()),
             harvest.invalid().join(QStringLiteral(", ")), harvest.text());
}

} // namespace

TEST(ReferenceLinkHarvest, GoldenCharts)
{
    const QList<GoldenCase> cases = goldenCases(QStringLiteral("harvest"), QStringLiteral(".harvest"));
    // Without this an empty golden folder would pass, as the loop would not run at all.
    ASSERT_FALSE(cases.isEmpty());
    for (const GoldenCase &c : cases) {
        const QString input = withKnownHosts(c.input.toUtf8().constData());
        EXPECT_EQ(dump(harvestReferenceLinks(input)), withKnownHosts(c.expected.toUtf8().constData()))
            << c.name.toStdString();
    }
}

TEST(ReferenceLinkHarvest, TextWithoutLinkMarkerIsReturnedUntouched)
{
    const QString text = QString::fromUtf8("{title: Plain}\n[G]Hello\n");
    const ReferenceLinkHarvest harvest = harvestReferenceLinks(text);
    EXPECT_FALSE(harvest.changed());
    // Stronger than comparing the text: the result must still share the input's buffer, so nothing
    // was rebuilt.
    EXPECT_TRUE(harvest.text().isSharedWith(text));
    EXPECT_TRUE(harvest.invalid().isEmpty());
    // The optionals are tested for presence here, so a link holding an empty string would fail
    // too.
    EXPECT_FALSE(harvest.spotifyUrl() || harvest.youtubeUrl() || harvest.audioUrl());
}

TEST(ReferenceLinkHarvest, GivenMetadataIsUsedInsteadOfParsing)
{
    // The caller's map decides the values; the lines are removed from the text regardless.
    const QString text = QStringLiteral("{x_audio: https://example.org/a.mp3}\nWords\n");
    // The value differs from the one in the text, a.mp3 against b.mp3, so the result shows which
    // source was read.
    const QMap<QString, QString> metadata{{QStringLiteral("x_audio"), QStringLiteral("https://example.org/b.mp3")}};
    const ReferenceLinkHarvest harvest = harvestReferenceLinks(text, metadata);
    EXPECT_EQ(harvest.audioUrl(), QStringLiteral("https://example.org/b.mp3"));
    EXPECT_EQ(harvest.text(), QStringLiteral("Words\n"));
}

TEST(ReferenceLinkHarvest, AudioLinkValidation)
{
    struct Case {
        QString value;
        std::optional<QString> expected;
    };
    // The prefix is 20 characters long, so 2048 - 20 letters bring the link to exactly 2048, the
    // longest accepted. One more letter makes 2049 and is refused.
    const QString longPath = QStringLiteral("https://example.org/") + QString(2048 - 20, u'a');
    ASSERT_EQ(longPath.size(), 2048);
    const Case cases[] = {
        {QStringLiteral("https://example.org/a.mp3"), QStringLiteral("https://example.org/a.mp3")},
        {QStringLiteral("HTTP://Example.org/a.mp3"), QStringLiteral("HTTP://Example.org/a.mp3")},
        {QStringLiteral("ftp://host/file.mp3"), std::nullopt},
        {QStringLiteral("https:///no-host.mp3"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {QStringLiteral("just some words"), std::nullopt},
        {longPath, longPath},
        {longPath + u'b', std::nullopt},
    };
    for (const Case &c : cases) {
        const ReferenceLinkHarvest harvest = harvestReferenceLinks(QStringLiteral("{x_audio: %1}\n").arg(c.value));
        EXPECT_EQ(harvest.audioUrl(), c.expected) << c.value.left(60).toStdString();
        // A refused link is reported by its key, not its value, and its line leaves the text just
        // like that of an accepted one.
        EXPECT_EQ(harvest.invalid(), c.expected ? QStringList() : QStringList{QStringLiteral("x_audio")});
        EXPECT_EQ(harvest.text(), QString());
    }
}

TEST(ReferenceLinkHarvest, CarriageReturnsStayWithTheirLines)
{
    // The link line goes together with its own "\r\n"; a leftover "\r" would show up between the
    // two remaining lines.
    const QString text = withKnownHosts("Intro\r\n{x_youtube: https://{short}/dQw4w9WgXcQ}\r\nOutro\r\n");
    const ReferenceLinkHarvest harvest = harvestReferenceLinks(text);
    EXPECT_EQ(harvest.youtubeUrl(), withKnownHosts("https://{short}/dQw4w9WgXcQ"));
    EXPECT_EQ(harvest.text(), QStringLiteral("Intro\r\nOutro\r\n"));
}
