/*
 * Holds the fixed table of directives offered for completion and answers lookups on it.
 * matchChordProDirectives scans the table for typed text and returns copies, while
 * chordProDirectiveInfo resolves one name through canonicalDirectiveName and finds its row by
 * hash. The dependency runs both ways: directive_names builds its index of known directives from
 * this table's names, so a row added here also gives that name a meaning there.
 */
#include "chart/chordpro/directive_reference.h"

#include "chart/chordpro/directive_names.h"
#include "common/text.h"

#include <QHash>

namespace {

// Runs inside the initialisation of the table's static, so it must not resolve directive names:
// that would ask for the table again while it is still being built, which is undefined behaviour.
std::vector<ChordProDirectiveInfo> buildTable()
{
    const auto row = [](const char *name, const char *alias, const char *argument, const char *description,
                        const QString &example) {
        // A null alias or argument becomes an empty optional, which later code tests; an empty
        // string would count as present.
        const auto optional = [](const char *text) {
            return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
        };
        return ChordProDirectiveInfo{QString::fromUtf8(name), optional(alias), optional(argument),
                                     QString::fromUtf8(description), example};
    };
    const auto ex = [](const char *text) { return QString::fromUtf8(text); };
    // Row order is visible to the user, as completion keeps it. Names and aliases must be in lower
    // case, because they are compared with lower-cased text. The aliases here serve completion
    // only; directive_names resolves them from a list of its own, so a new alias has to go into
    // both.
    return {
        row("title", "t", "text",
            "ChordPro title metadata for import/export - editing it here doesn't rename the song. Use the Title "
            "field above for that.",
            ex("{title: Long Way Home}")),
        row("artist", nullptr, "name", "Performing artist - shown in the library and searched.",
            ex("{artist: The Loose Cables}")),
        row("key", nullptr, "key", "Written key. Re-spelled automatically when you transpose.", ex("{key: G}")),
        row("tempo", nullptr, "bpm", "Tempo in BPM - drives the count-in and the metronome.", ex("{tempo: 120}")),
        row("time", nullptr, "signature", "Time signature. Defaults to 4/4 when absent.", ex("{time: 6/8}")),
        row("capo", nullptr, "fret", "Capo fret. Changes the shapes shown, never the written key.", ex("{capo: 2}")),
        row("start_of_verse", "sov", nullptr, "Starts a verse. An optional label names it.",
            ex("{start_of_verse: Verse 1}")),
        row("end_of_verse", "eov", nullptr, "Ends the open verse.", ex("{end_of_verse}")),
        row("start_of_chorus", "soc", nullptr, "Starts a chorus. An optional label names it.",
            ex("{start_of_chorus: Chorus 2}")),
        row("end_of_chorus", "eoc", nullptr, "Ends the open chorus.", ex("{end_of_chorus}")),
        row("start_of_bridge", "sob", nullptr, "Starts a bridge. An optional label names it.",
            ex("{start_of_bridge: Bridge}")),
        row("end_of_bridge", "eob", nullptr, "Ends the open bridge.", ex("{end_of_bridge}")),
        row("start_of_tab", "sot", nullptr, "Starts a verbatim tab block - nothing inside is parsed.",
            ex("{start_of_tab: Intro riff}")),
        row("end_of_tab", "eot", nullptr, "Ends the tab block.", ex("{end_of_tab}")),
        row("start_of_grid", "sog", nullptr, "Starts a chord grid. Bracketed chords inside transpose.",
            ex("{start_of_grid: Solo}")),
        row("end_of_grid", "eog", nullptr, "Ends the chord grid.", ex("{end_of_grid}")),
        row("comment", "c", "text", "A rehearsal aside rendered as text, not a lyric line.",
            ex("{comment: Watch the stop}")),
        row("comment_italic", "ci", "text", "An aside rendered in italics.", ex("{comment_italic: Half time here}")),
        row("comment_box", "cb", "text", "An aside rendered in a box.", ex("{comment_box: Drums only}")),
        row("subtitle", "st", "text", "Line under the title. Stands in for the artist on import.",
            ex("{subtitle: The Loose Cables}")),
        row("duration", nullptr, "m:ss", "Song length, shown on the chart header.", ex("{duration: 3:45}")),
        row("new_page", "np", nullptr, "Page break for other ChordPro tools. Kept as written.", ex("{new_page}")),
        row("new_physical_page", "npp", nullptr, "Physical page break for other tools. Kept as written.",
            ex("{new_physical_page}")),
        row("x_spotify", nullptr, "url",
            "Reference link - moves onto the song's Spotify link on save, out of the chart.",
            ex("{x_spotify: https://open.spotify.com/track/1a2b3c}")),
        row("x_youtube", nullptr, "url",
            "Reference link - moves onto the song's YouTube link on save, out of the chart.",
            ex("{x_youtube: https://youtu.be/dQw4w9WgXcQ}")),
        row("x_audio", nullptr, "url", "Reference link - moves onto the song's audio link on save, out of the chart.",
            ex("{x_audio: https://example.com/take-it-easy.mp3}")),
    };
}

} // namespace

// Whether the row has an argument decides the form: "title" gives "{title: }" and "end_of_tab"
// gives "{end_of_tab}".
QString ChordProDirectiveInfo::insertion() const
{
    return argument ? QStringLiteral("{") + name + QStringLiteral(": }") : QStringLiteral("{") + name + u'}';
}

qsizetype ChordProDirectiveInfo::caretOffsetInInsertion() const
{
    const qsizetype length = insertion().size();
    // "{title: }" has 9 characters, so the caret goes to 8, just before the brace; "{end_of_tab}"
    // has 12 and the caret goes to 12.
    return argument ? length - 1 : length;
}

const std::vector<ChordProDirectiveInfo> &chordProDirectiveTable()
{
    // Built once and const, so its rows never move. The hash below keeps pointers to them, and
    // directive_names keeps names that use their character data without copying it.
    static const std::vector<ChordProDirectiveInfo> table = buildTable();
    return table;
}

std::vector<ChordProDirectiveInfo> matchChordProDirectives(QStringView typed)
{
    const QString text = toLowerText(typed.toString());
    if (text.isEmpty())
        return chordProDirectiveTable();
    std::vector<ChordProDirectiveInfo> exact;
    std::vector<ChordProDirectiveInfo> prefix;
    for (const ChordProDirectiveInfo &row : chordProDirectiveTable()) {
        // Typing "c" puts "comment" in the exact group through its alias, then "capo",
        // "comment_italic" and "comment_box" in the prefix group. The else keeps "comment", which
        // also starts with "c", from being listed twice. A row without an alias compares unequal
        // to the text.
        if (row.name == text || row.alias == text)
            exact.push_back(row);
        else if (row.name.startsWith(text) || (row.alias && row.alias->startsWith(text)))
            prefix.push_back(row);
    }
    exact.insert(exact.end(), prefix.begin(), prefix.end());
    return exact;
}

std::optional<ChordProDirectiveInfo> chordProDirectiveInfo(QStringView name)
{
    static const QHash<QString, const ChordProDirectiveInfo *> byName = [] {
        QHash<QString, const ChordProDirectiveInfo *> map;
        for (const ChordProDirectiveInfo &row : chordProDirectiveTable())
            map.insert(row.name, &row);
        return map;
    }();
    // The hash has canonical names only, so aliases are resolved first: "SOC" becomes
    // "start_of_chorus". An absent name yields a null pointer, as "meta" does, being known to
    // directive_names but without a row here.
    const ChordProDirectiveInfo *row = byName.value(canonicalDirectiveName(name));
    return row ? std::optional(*row) : std::nullopt;
}
