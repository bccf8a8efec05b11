/*
 * Reads an OnSong chart line by line, first as header and then as body, and writes ChordPro as it
 * goes. The header ends at a blank line after a title or artist, or at the first line it cannot
 * use, which then becomes the first body line. The result finally passes through the
 * chord-over-lyrics converter, so the body must reach it with its spacing intact.
 */
#include "chart/convert/on_song_converter.h"

#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/chord_pro_output.h"
#include "chart/convert/line_classifiers.h"
#include "chart/convert/line_endings.h"
#include "common/text.h"

#include <QHash>

namespace {

// "^(.{1,40}):$" on a trimmed line.
std::optional<QString> sectionLabelOf(const QString &trimmed)
{
    // The length leaves out the colon, so "Verse 1:" has a label of 7 characters.
    const qsizetype length = trimmed.size() - 1;
    if (length < 1 || length > 40 || !trimmed.endsWith(u':'))
        return std::nullopt;
    const QStringView label = QStringView(trimmed).left(length);
    for (QChar c : label) {
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            return std::nullopt;
    }
    return label.toString();
}

// Returns nothing for a field without a directive; the header then keeps that field as a comment.
std::optional<QString> directiveForField(const QString &field)
{
    static const QHash<QString, QString> directives = {
        {QStringLiteral("title"), QStringLiteral("title")}, {QStringLiteral("artist"), QStringLiteral("artist")},
        {QStringLiteral("key"), QStringLiteral("key")},     {QStringLiteral("bpm"), QStringLiteral("tempo")},
        {QStringLiteral("tempo"), QStringLiteral("tempo")}, {QStringLiteral("capo"), QStringLiteral("capo")},
        {QStringLiteral("time"), QStringLiteral("time")},   {QStringLiteral("duration"), QStringLiteral("duration")},
    };
    const auto found = directives.constFind(toLowerText(field));
    if (found == directives.constEnd())
        return std::nullopt;
    return *found;
}

// "Key: [Am]" names the key "Am".
QString withoutValueBrackets(const QString &value)
{
    if (value.size() >= 2 && value.startsWith(u'[') && value.endsWith(u']'))
        return trimText(QStringView(value).mid(1, value.size() - 2));
    return value;
}

// Holds the state of one conversion and never resets it, so each text needs a new object.
class OnSongPass {
public:
    QString run(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const QString t = trimText(line);
            // On a blank line the header can end and still claim the line, so that blank is not
            // written to the body.
            if (inHeader_ && headerLine(t))
                continue;
            inHeader_ = false;
            bodyLine(line, t);
        }
        return out_.finish();
    }

private:
    // True when the line belonged to the header.
    bool headerLine(const QString &t)
    {
        if (t.isEmpty()) {
            // Fields alone do not let a blank line end the header: after "Key: G" and a blank
            // line, "My Song" is still taken as the title.
            if (titleTaken_ || artistTaken_)
                inHeader_ = false;
            return true;
        }
        // Tested before labels and title, or "Key: G" would become the title. "Chorus:" has no
        // value, so it is not a field and goes on to the label test.
        if (const auto metadata = onSongMetadataLine(t)) {
            if (const auto directive = directiveForField(metadata->field))
                out_.line(u'{' + *directive + QStringLiteral(": ") + withoutValueBrackets(metadata->value) + u'}');
            else
                out_.line(QStringLiteral("{comment: ") + metadata->field + QStringLiteral(": ") + metadata->value + u'}');
            return true;
        }
        // A line with a chord in it is a lyric line, never the title or the artist: text with
        // inline chords and no directives comes here too.
        if (sectionLabelOf(t) || holdsBracketedChord(t))
            return false;
        // The first free line is the title and the second the artist; a third starts the body.
        if (!titleTaken_) {
            out_.line(QStringLiteral("{title: ") + t + u'}');
            titleTaken_ = true;
            return true;
        }
        if (!artistTaken_) {
            out_.line(QStringLiteral("{artist: ") + t + u'}');
            artistTaken_ = true;
            return true;
        }
        return false;
    }

    void bodyLine(const QString &line, const QString &t)
    {
        if (const auto label = sectionLabelOf(t)) {
            out_.openSection(*label);
        } else {
            // Writes the untrimmed line, as the leading spaces place chords above their words.
            out_.line(t.isEmpty() ? QString() : line);
        }
    }

    bool inHeader_ = true;
    bool titleTaken_ = false;
    bool artistTaken_ = false;
    ChordProOutput out_;
};

} // namespace

QString convertOnSongToChordPro(const QString &text)
{
    // A file's final newline ends its last line; it adds no blank line to the last section.
    QStringList lines = linesWithUnixEndings(text);
    // `last()` is valid here because the splitter returns at least one line, even for empty text.
    if (lines.last().isEmpty())
        lines.removeLast();
    return convertChordOverLyricsToChordPro(OnSongPass().run(lines));
}
