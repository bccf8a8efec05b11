#pragma once

#include "common/errors.h"
#include "records/setlist_entry.h"
#include "records/song_details.h"

#include <QString>
#include <QStringList>
#include <vector>

// A song, setlist or note field over its limit; the message is shown to the user verbatim.
class InputLimitException : public UserFacingException {
public:
    explicit InputLimitException(QString message) : UserFacingException(std::move(message)) {}
    const QString &message() const noexcept { return userMessage(); }
};

// Each check raises the first failure in its own order; lengths count UTF-16 code units. A song's
// title, artist, tags and chart are checked.
void validateSongFields(const SongDetails &details);
void validateSetlistFields(const std::vector<SetlistEntry> &entries, const QString &name);
void validateNoteFields(const QString &body);
