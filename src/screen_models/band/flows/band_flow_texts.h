#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// The words of the Rodo Dad's band flows: their prompts' checks, confirmations, footers and
// the failures they show.
namespace bandFlowTexts {

// The join prompt's check of a code, after the pasted link or typed text was read: wrong length
// first, then anything but ASCII letters and digits; none for a band code. Never asks the service.
std::optional<QString> joinCodeProblem(const QString &code);
// The new-band and invite prompts' check of a band name.
std::optional<QString> bandNameProblem(const QString &name);
inline const QString kEnterYourName = QStringLiteral("Enter your name");

// What a refused join shows under the code field: the join service's own sentence, the session
// sentence for a lost sign-in, else "Join failed: " and the error.
QString joinFailureText(std::exception_ptr error);
inline const QString kSessionNotVerified = QStringLiteral("Couldn't verify your session - sign out from the menu above, then try again.");
inline const QString kDeleteSessionLost = QStringLiteral("Couldn't delete - your session couldn't be verified. The band was NOT deleted.");
inline const QString kLeaveUnreachable = QStringLiteral("Couldn't leave - the band's cloud isn't reachable from this device.");

// The two-step confirmations of deleting and leaving a band.
struct BandConfirmation {
    QString title;
    QStringList lines;
    QString confirmLabel;
    QString secondBody;
};
BandConfirmation deleteServerBandConfirmation(const QString &bandName);
BandConfirmation leaveBandConfirmation(const QString &bandName);
BandConfirmation deleteLocalBandConfirmation(const QString &bandName);

// The footer of the prompt that puts a local band in the cloud.
QString inviteFooter(const QString &bandName, bool forOtherDevices);
// The message once a band went to the cloud for the user's other devices.
QString inCloudForOtherDevices(const QString &bandName);

// A member's role changed: " is a Contributor - ..." or " is back to Member - view only".
QString roleChangedMessage(const QString &displayName, bool nowContributor);

} // namespace bandFlowTexts
