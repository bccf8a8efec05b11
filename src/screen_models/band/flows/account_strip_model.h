#pragma once

#include "backup/cloud_backup_status.h"
#include "signin/sign_in_cancellation.h"
#include "sync/account/auth_user.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the Rodo Dad's account strip shows, from the screen's state.
namespace accountStrip {

// Below this width the backup line goes and the account menu turns compact.
inline constexpr int kFullWidthPx = 480;
inline bool isCompact(int stripWidthPx) { return stripWidthPx < kFullWidthPx; }

// The strip's content, in this order of precedence.
enum class Content { emailCode, waiting, signedOut, signedIn };
Content content(bool emailCodePending, bool signingIn, const std::optional<AuthUser> &user);

// "Signed in as a guest", else the e-mail address, the display name or the uid.
QString shownName(const AuthUser &user);
// The first character of the shown name in capitals; none for a guest or an empty name.
std::optional<QString> avatarLetter(const AuthUser &user);
// "Signing you in..." while the browser's answer is traded, else "Waiting for your browser...".
QString waitingText(SignInPhase phase);

struct BackupLineInputs {
    // A backup service exists and a non-guest user is signed in.
    bool available = false;
    bool loaded = false;
    std::optional<CloudBackupStatus> status;
    bool timedOut = false;
    // The launch guard holds the cloud back.
    bool paused = false;
};
enum class BackupLineIcon { cloudDone, otherDevices, cloud, cloudOff };
struct BackupLine {
    BackupLineIcon icon;
    QString text;
    bool operator==(const BackupLine &) const = default;
};
BackupLine backupLine(const BackupLineInputs &inputs, const QDateTime &now);

} // namespace accountStrip
