/*
 * Checks the sizes of song, setlist and note fields and throws InputLimitException at the first
 * failure. Each public function runs its checks one by one through require, so their order decides
 * which message appears when several fields are too long. Values are only read, never shortened.
 */
#include "data/repository/input_limits.h"

#include "common/text.h"

namespace {

// The messages below spell these numbers out, so a changed limit needs its message changed too.
constexpr qsizetype kTitleLimit = 120;
constexpr qsizetype kArtistLimit = 120;
constexpr qsizetype kTagCountLimit = 20;
constexpr qsizetype kTagLengthLimit = 40;
constexpr qsizetype kChartLimit = 10000;
constexpr qsizetype kSetlistNameLimit = 120;
// Unsigned to match std::vector::size(); the other limits are compared with Qt's signed sizes.
constexpr std::size_t kSetlistEntryLimit = 200;
constexpr qsizetype kBreakLabelLimit = 40;
constexpr qsizetype kNoteLimit = 2000;

void require(bool holds, const QString &message)
{
    if (!holds)
        throw InputLimitException(message);
}

void validateBreakLabel(const QString &label)
{
    const QString trimmed = trimText(label);
    // Must come before the next check: a label of three spaces trims to nothing and would
    // otherwise be reported for its edge spaces.
    require(!trimmed.isEmpty(), QStringLiteral("Break label cannot be blank."));
    require(trimmed == label, QStringLiteral("Break label cannot start or end with spaces."));
    // The label equals its trimmed form by now, so this measures all of it: 40 characters pass, 41
    // fail.
    require(trimmed.size() <= kBreakLabelLimit, QStringLiteral("Break label is too long. Limit is 40 characters."));
}

} // namespace

void validateSongFields(const SongDetails &details)
{
    require(details.title.size() <= kTitleLimit, QStringLiteral("Title is too long. Limit is 120 characters."));
    require(details.artist.size() <= kArtistLimit, QStringLiteral("Artist is too long. Limit is 120 characters."));
    require(details.tags.size() <= kTagCountLimit, QStringLiteral("Too many tags. Limit is 20 tags."));
    for (const QString &tag : details.tags)
        require(tag.size() <= kTagLengthLimit,
                QStringLiteral("Tag \"%1\" is too long. Limit is 40 characters per tag.").arg(tag));
    require(details.chordproBody.size() <= kChartLimit, QStringLiteral("Chart is too long. Limit is 10000 characters."));
}

void validateSetlistFields(const std::vector<SetlistEntry> &entries, const QString &name)
{
    require(name.size() <= kSetlistNameLimit, QStringLiteral("Setlist name is too long. Limit is 120 characters."));
    require(entries.size() <= kSetlistEntryLimit, QStringLiteral("Too many setlist entries. Limit is 200 items."));
    // Only breaks carry a label to check; other entries just count towards the limit.
    for (const SetlistEntry &entry : entries) {
        if (entry.isBreak())
            validateBreakLabel(entry.breakLabel());
    }
}

void validateNoteFields(const QString &body)
{
    require(body.size() <= kNoteLimit, QStringLiteral("Note is too long. Limit is 2000 characters."));
}
