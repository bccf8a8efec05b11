/*
 * Works out which sources the Space keys would use, then builds a button for each reference the
 * song has. The targets come from the same functions the invoker uses, so the key hints and the
 * keys' action follow the same rules.
 */
#include "media/reference_buttons.h"

#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"

namespace {

// A paused song counts as inactive, so its button offers to play. The null check covers a missing
// Spotify player.
bool playsSong(const ReferencePlayerController *player, const QString &songId)
{
    return player != nullptr && player->holdsSong(songId) && player->isPlaying();
}

} // namespace

std::vector<ReferenceButton> referenceButtons(const SongSummary &song, bool hasLocalAudio, const ReferencePlayerSet &players)
{
    const ReferenceTarget current = resolveReferenceTarget(players.holds(), hasLocalAudio, song);
    const std::vector<ReferenceTarget> available = availableReferenceTargets(hasLocalAudio, song);
    // With a single source there is no next one, so no button shows "Shift+Space".
    const ReferenceTarget next = available.size() > 1 ? nextReferenceTarget(available, current) : ReferenceTarget::none;
    const auto keysOf = [current, next](ReferenceTarget target) {
        // The current target is tested first, so "Space" wins if both targets are the same.
        if (target == current)
            return QStringLiteral("Space");
        if (target == next)
            return QStringLiteral("Shift+Space");
        return QString();
    };

    std::vector<ReferenceButton> buttons;
    if (hasReferenceLink(song.spotifyUrl())) {
        const bool active = playsSong(players.spotify, song.id());
        buttons.push_back({ReferenceButton::Kind::spotify, active,
                           active ? QStringLiteral("Pause Spotify track") : QStringLiteral("Play on Spotify"),
                           keysOf(ReferenceTarget::spotify)});
    }
    if (hasReferenceLink(song.youtubeUrl())) {
        const bool active = playsSong(&players.youtube, song.id());
        buttons.push_back({ReferenceButton::Kind::youtube, active,
                           active ? QStringLiteral("Pause YouTube video") : QStringLiteral("Play YouTube video"),
                           keysOf(ReferenceTarget::youtube)});
    }
    // An attached file and an audio link share one button, as both play in the local player.
    if (hasLocalAudio || hasReferenceLink(song.audioUrl())) {
        const bool active = playsSong(&players.localAudio, song.id());
        buttons.push_back({ReferenceButton::Kind::referenceTrack, active,
                           active ? QStringLiteral("Pause reference track") : QStringLiteral("Play reference track"),
                           keysOf(ReferenceTarget::localAudio)});
    }
    return buttons;
}
