/*
 * Turns input checks, failures and band actions into the sentences the band flows show. The two
 * problem checks return no value when the input passes, so a caller can treat a present text as a
 * refusal. The failure text is picked by the type of the stored exception, while the confirmations
 * and messages only place names into fixed sentences. Nothing here keeps state or starts an
 * action.
 */
#include "screen_models/band/flows/band_flow_texts.h"

#include "band/join_api_exception.h"
#include "band_rules/join_links.h"
#include "common/errors.h"

namespace bandFlowTexts {

namespace {
constexpr qsizetype kJoinCodeLength = 6;
}

std::optional<QString> joinCodeProblem(const QString &code)
{
    // Nothing is trimmed here, so a stray space counts towards the length. "AB12" stops here with
    // the length sentence; a six-character code with a symbol in it gets the next one.
    if (code.size() != kJoinCodeLength)
        return QStringLiteral("The band code is 6 characters");
    if (!isJoinCode(code))
        return QStringLiteral("The band code has only letters and digits");
    return std::nullopt;
}

std::optional<QString> bandNameProblem(const QString &name)
{
    // A name of spaces alone counts as empty, but the name itself is not changed for the caller.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Enter a band name");
    return std::nullopt;
}

QString joinFailureText(std::exception_ptr error)
{
    // Rethrowing is how the type behind the pointer is found, so the pointer must not be null.
    // What is thrown here is caught again below, and the function answers with a text.
    try {
        std::rethrow_exception(error);
    } catch (const JoinApiException &refused) {
        return refused.message();
    } catch (const StateError &state) {
        // The match is on the exact message. A state error with other words leaves the handler and
        // gets the general sentence at the end.
        if (state.message() == QStringLiteral("Not signed in"))
            return kSessionNotVerified;
    } catch (...) {
    }
    return QStringLiteral("Join failed: ") + describeException(error);
}

BandConfirmation deleteServerBandConfirmation(const QString &bandName)
{
    return {QStringLiteral("Delete ") + bandName + QStringLiteral("?"),
            {QStringLiteral("The band is deleted permanently for every member."), QStringLiteral("All songs, setlists, and notes are removed."),
             QStringLiteral("Nobody, including you, can get this data back.")},
            QStringLiteral("Delete"),
            QStringLiteral("This cannot be undone.")};
}

BandConfirmation leaveBandConfirmation(const QString &bandName)
{
    return {QStringLiteral("Leave ") + bandName + QStringLiteral("?"),
            {QStringLiteral("You lose access to this band's shared library."),
             QStringLiteral("Its songs and setlists will no longer appear on this device."),
             QStringLiteral("You can rejoin anytime with the band code - the band's library will be right where you left it.")},
            QStringLiteral("Leave"),
            QStringLiteral("You can rejoin anytime with the band code.")};
}

BandConfirmation deleteLocalBandConfirmation(const QString &bandName)
{
    // Here the loss is limited to this device, unlike the server-backed deletion, which warns that
    // every member loses the band.
    return {QStringLiteral("Delete ") + bandName + QStringLiteral("?"),
            {QStringLiteral("The band and every song and setlist in it is deleted from this device."),
             QStringLiteral("It never left this device, so no one else is affected."), QStringLiteral("This cannot be undone.")},
            QStringLiteral("Delete"),
            QStringLiteral("This cannot be undone.")};
}

QString inviteFooter(const QString &bandName, bool forOtherDevices)
{
    // Both footers promise that nothing moves; they differ in whether a band code is needed, which
    // it is not for the user's own devices.
    if (forOtherDevices)
        return QStringLiteral("This puts ") + bandName +
               QStringLiteral(" in the cloud. Sign in on your other devices and it appears there - nothing moves, and no code is needed.");
    return QStringLiteral("This puts ") + bandName +
           QStringLiteral(" in the cloud so your bandmates can join with a band code. Nothing moves - it is the same band, with the same songs.");
}

QString inCloudForOtherDevices(const QString &bandName)
{
    return bandName + QStringLiteral(" is in the cloud. Sign in on your other devices and it appears there.");
}

QString roleChangedMessage(const QString &displayName, bool nowContributor)
{
    return displayName + (nowContributor ? QStringLiteral(" is a Contributor - they can edit the song library once signed in")
                                         : QStringLiteral(" is back to Member - view only"));
}

} // namespace bandFlowTexts
