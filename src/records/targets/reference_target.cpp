/*
 * Decides which reference targets a song offers, which one comes next and which one applies now.
 * All of it is computed from the arguments, with no state kept; a link counts only if
 * hasReferenceLink accepts it.
 */
#include "records/targets/reference_target.h"

#include "common/text.h"

#include <algorithm>

bool hasReferenceLink(const std::optional<QString> &link)
{
    return link && !isWhiteSpaceOnly(*link);
}

std::vector<ReferenceTarget> availableReferenceTargets(bool hasLocalFile, const SongSummary &song)
{
    std::vector<ReferenceTarget> targets;
    if (hasLocalFile || hasReferenceLink(song.audioUrl()))
        targets.push_back(ReferenceTarget::localAudio);
    if (hasReferenceLink(song.spotifyUrl()))
        targets.push_back(ReferenceTarget::spotify);
    if (hasReferenceLink(song.youtubeUrl()))
        targets.push_back(ReferenceTarget::youtube);
    return targets;
}

ReferenceTarget nextReferenceTarget(const std::vector<ReferenceTarget> &targets, ReferenceTarget current)
{
    if (targets.size() < 2)
        return ReferenceTarget::none;
    const auto at = std::find(targets.begin(), targets.end(), current);
    // A current target of none is never in the available list, so it leads to the first one.
    if (at == targets.end())
        return targets.front();
    // With localAudio and youtube listed, youtube wraps round to localAudio.
    return std::next(at) == targets.end() ? targets.front() : *std::next(at);
}

ReferenceTarget resolveReferenceTarget(const ReferencePlayerHolds &holds, bool hasLocalFile, const SongSummary &song)
{
    // Holds come before links, so a player keeps its song even when a local file exists. An idle
    // player's empty optional equals no id.
    if (holds.spotify == song.id())
        return ReferenceTarget::spotify;
    if (holds.youtube == song.id())
        return ReferenceTarget::youtube;
    if (holds.localAudio == song.id() || hasLocalFile || hasReferenceLink(song.audioUrl()))
        return ReferenceTarget::localAudio;
    if (hasReferenceLink(song.spotifyUrl()))
        return ReferenceTarget::spotify;
    if (hasReferenceLink(song.youtubeUrl()))
        return ReferenceTarget::youtube;
    return ReferenceTarget::none;
}
