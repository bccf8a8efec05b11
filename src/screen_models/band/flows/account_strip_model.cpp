/*
 * Chooses what the account strip shows: its content, the user's name and avatar letter, the
 * waiting text and the backup line. All functions are free of state and decide by the first
 * condition that holds. The name from shownName also feeds avatarLetter, so the letter belongs to
 * the text displayed.
 */
#include "screen_models/band/flows/account_strip_model.h"

#include "backup/relative_time.h"

namespace accountStrip {

Content content(bool emailCodePending, bool signingIn, const std::optional<AuthUser> &user)
{
    // A pending code or a running sign-in hides the user, so the strip stays on that step even
    // when someone, such as a guest, is already signed in.
    if (emailCodePending)
        return Content::emailCode;
    if (signingIn)
        return Content::waiting;
    return user ? Content::signedIn : Content::signedOut;
}

QString shownName(const AuthUser &user)
{
    if (user.isAnonymous())
        return QStringLiteral("Signed in as a guest");
    // An empty address or display name counts as missing, so the next choice is tried; the uid is
    // returned as it is.
    if (user.email() && !user.email()->isEmpty())
        return *user.email();
    if (user.displayName() && !user.displayName()->isEmpty())
        return *user.displayName();
    return user.uid();
}

std::optional<QString> avatarLetter(const AuthUser &user)
{
    const QString name = shownName(user);
    // Without the guest test, a guest would get the letter S from "Signed in as a guest".
    if (user.isAnonymous() || name.isEmpty())
        return std::nullopt;
    return name.left(1).toUpper();
}

QString waitingText(SignInPhase phase)
{
    return phase == SignInPhase::exchanging ? QStringLiteral("Signing you in...") : QStringLiteral("Waiting for your browser...");
}

BackupLine backupLine(const BackupLineInputs &inputs, const QDateTime &now)
{
    // A loaded status wins over paused and timedOut, so a known backup stays on display when a
    // later check stalls. Those two flags only explain why no status is there yet.
    if (inputs.available && inputs.loaded && inputs.status) {
        const CloudBackupStatus &status = *inputs.status;
        switch (status.protection()) {
        case CloudBackupProtection::thisDevice:
            // The snapshot is read without a check here, so this case relies on thisDevice being
            // reported only when there is one.
            return {BackupLineIcon::cloudDone, QStringLiteral("Backed up ") + formatRelativeTime(status.accountSnapshot->backedUpAt, now)};
        case CloudBackupProtection::otherDevice:
            return {BackupLineIcon::otherDevices, QStringLiteral("Backup protects another device")};
        case CloudBackupProtection::none:
            return {BackupLineIcon::cloud, QStringLiteral("Automatic backup on - first backup pending")};
        }
    }
    if (inputs.available && inputs.paused)
        return {BackupLineIcon::cloudOff, QStringLiteral("Backup paused")};
    if (inputs.available && inputs.timedOut)
        return {BackupLineIcon::cloudOff, QStringLiteral("Can't check backup right now")};
    if (inputs.available)
        return {BackupLineIcon::cloud, QStringLiteral("Checking backup...")};
    return {BackupLineIcon::cloud, QStringLiteral("Ready to back up your bands")};
}

} // namespace accountStrip
