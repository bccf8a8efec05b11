#pragma once

#include "screen_models/band/band_hub_selection.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The Rodo Dad's commands, in the order of its command list.
enum class BandCommand {
    newBand,
    join,
    renameLocal,
    invite,
    copyCode,
    shareInvite,
    rotateCode,
    deleteOrLeave,
    backup,
    restore,
    cloudBackup,
    signIn,
    signInEmail,
    signInApple,
    upgrade,
    emailPreferences,
    signOut,
    settings,
    contextMenu,
};

// What the commands are decided over at the moment they are asked.
struct BandCommandFacts {
    std::optional<BandRights> selected; // none: no band is selected
    bool signedIn = false;
    bool guest = false;
    bool cloudBackupService = false;
};

bool bandCommandEnabled(BandCommand command, const BandCommandFacts &facts);
// "Leave this band..." for a cloud band on a member device, else "Delete this band...".
QString deleteOrLeaveLabel(const BandCommandFacts &facts);

// The body is wide (list beside detail) from this width on.
constexpr double kBandHubWideMinPx = 900;
inline bool isWideBandHub(double bodyWidth)
{
    return bodyWidth >= kBandHubWideMinPx;
}

// The documentation rows (keys, text) above the commands' rows in the shortcut help.
std::vector<std::pair<QString, QString>> bandHubHelpRows(bool wide);

// What a tap on a band row does: select it, or switch to its band.
class BandRowTaps {
public:
    static constexpr qint64 kDoubleTapMicros = 300'000;

    // True when the tap switches: every tap in the narrow layout; in the wide one a second tap on
    // the same row at most 300 ms after the one before.
    bool tap(int row, qint64 atMicros, bool wide);

private:
    std::optional<int> m_lastRow;
    qint64 m_lastMicros = 0;
};
