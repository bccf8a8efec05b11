#pragma once

#include "screen_models/editor/song_edit_state.h"

#include <QString>
#include <QStringList>
#include <optional>

// The value a link takes when the chart carried one: the current link stays unless it is blank
// or already the harvested one; a different current link is kept and counts as a conflict.
struct HarvestedLink {
    std::optional<QString> value;
    bool conflict = false;
};
HarvestedLink harvestedOrKept(const std::optional<QString> &current, const std::optional<QString> &harvested);

// The one message about link directives that a save removed without moving them into the
// song's links: invalid ones ("that isn't a link") and conflicting ones; none when neither.
std::optional<QString> linkHarvestMessage(const QStringList &invalid, const QStringList &conflicts);

// Moves the chart's link directives into the links (the chart through setChartBody); the
// message to show, if any.
std::optional<QString> harvestReferenceDirectives(SongEditState &state);
