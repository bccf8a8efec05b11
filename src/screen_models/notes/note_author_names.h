#pragma once

#include "band_rules/band_member_info.h"
#include "screen_models/notes/resolved_note.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// The display names of the band members whose notes the chart shows, by uid; empty until a roster
// is stored.
class NoteAuthorNames {
public:
    // The authors of other members' band notes whose names are not known yet.
    QSet<QString> missing(const std::vector<ResolvedNote> &notes) const;
    // Stores every member's name when the roster names at least one of `wanted`; answers whether it did.
    bool store(const std::vector<BandMemberInfo> &roster, const QSet<QString> &wanted);
    // The first word of the author's name; none without a stored, non-blank name.
    std::optional<QString> labelOf(const ResolvedNote &note) const;

private:
    QHash<QString, QString> m_names;
};
