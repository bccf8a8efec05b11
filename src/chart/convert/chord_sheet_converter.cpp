#include "chart/convert/chord_sheet_converter.h"

#include "chart/convert/capo_and_tuning_lines.h"
#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/line_classifiers.h"
#include "chart/convert/line_endings.h"
#include "chart/convert/page_furniture.h"
#include "chart/convert/title_and_artist.h"
#include "common/text.h"

namespace {

// A chord sheet whose first line names the song as "Title - Artist": that line becomes the
// chart's title and artist directives, which the draft reads into its fields and the page
// furniture cut keeps. Any other first line is left as it is.
QString withTitleLineAsDirectives(const QString &text)
{
    QStringList lines = linesWithUnixEndings(text);
    qsizetype first = 0;
    while (first < lines.size() && isWhiteSpaceOnly(lines[first]))
        ++first;
    if (first == lines.size())
        return text;
    const QString line = trimText(lines[first]);
    const bool plain = !isChordOnlyLine(line) && !line.contains(u'[') && !line.contains(u'{') && !line.contains(u'}');
    const TitleAndArtist named = titleAndArtistFromName(line);
    const QString title = trimText(named.title);
    const QString artist = trimText(named.artist);
    if (!plain || title.isEmpty() || artist.isEmpty())
        return text;
    lines[first] = QStringLiteral("{title: ") + title + QStringLiteral("}\n{artist: ") + artist + u'}';
    return lines.join(u'\n');
}

} // namespace

QString convertChordSheetToChordPro(const QString &text)
{
    const QString sheet = capoAndTuningLinesAsDirectives(stripPageFurniture(withTitleLineAsDirectives(text)));
    return convertChordOverLyricsToChordPro(sheet);
}
