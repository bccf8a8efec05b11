/*
 * Answers, from facts the caller hands in, which band commands are enabled, how the
 * delete-or-leave command reads, which help rows a layout gets and whether a tap on a row switches
 * bands. Commands that act on a selected band take their rule from BandRights or from the mere
 * presence of a selection, so they are off when nothing is selected. Only BandRowTaps keeps state
 * between calls.
 */
#include "screen_models/band/band_hub_commands.h"

bool bandCommandEnabled(BandCommand command, const BandCommandFacts &facts)
{
    const std::optional<BandRights> &band = facts.selected;
    switch (command) {
    case BandCommand::newBand:
    case BandCommand::join:
    case BandCommand::backup:
    case BandCommand::restore:
    case BandCommand::settings:
        return true;
    case BandCommand::renameLocal:
        return band && band->canRename();
    case BandCommand::invite:
    case BandCommand::deleteOrLeave:
    case BandCommand::contextMenu:
        return band.has_value();
    case BandCommand::copyCode:
    case BandCommand::shareInvite:
        return band && band->canShareCode();
    case BandCommand::rotateCode:
        return band && band->canRotateCode();
    case BandCommand::cloudBackup:
        return facts.cloudBackupService && facts.signedIn && !facts.guest;
    case BandCommand::signIn:
        return !facts.signedIn;
    case BandCommand::signInEmail:
        // A guest has signedIn set too, so for a guest this command and upgrade are on while
        // signIn is off.
        return !facts.signedIn || facts.guest;
    case BandCommand::signInApple:
        return false;
    case BandCommand::upgrade:
        return facts.signedIn && facts.guest;
    case BandCommand::emailPreferences:
    case BandCommand::signOut:
        return facts.signedIn;
    }
    return false;
}

QString deleteOrLeaveLabel(const BandCommandFacts &facts)
{
    return facts.selected && facts.selected->leaves() ? QStringLiteral("Leave this band...") : QStringLiteral("Delete this band...");
}

std::vector<std::pair<QString, QString>> bandHubHelpRows(bool wide)
{
    if (wide)
        return {{QStringLiteral("Up / Down"), QStringLiteral("Pick a band (the panel shows it)")},
                {QStringLiteral("Enter"), QStringLiteral("Switch to the picked band")}};
    return {{QStringLiteral("Up / Down"), QStringLiteral("Pick a band")},
            {QStringLiteral("Right"), QStringLiteral("Open the picked band's details")},
            {QStringLiteral("Enter"), QStringLiteral("Switch to the picked band")},
            {QStringLiteral("Left or Esc"), QStringLiteral("Close the details, back to your bands")}};
}

bool BandRowTaps::tap(int row, qint64 atMicros, bool wide)
{
    if (!wide) {
        // Forgetting the row keeps a narrow tap from counting as the first half of a double tap
        // once the layout turns wide.
        m_lastRow.reset();
        return true;
    }
    // An empty m_lastRow equals no row, so the first tap only selects. Taps on one row at 0,
    // 250'000 and 500'000 give false, true, true, because a switching tap is stored as well and
    // can start the next pair.
    const bool second = m_lastRow == row && atMicros - m_lastMicros <= kDoubleTapMicros;
    m_lastRow = row;
    m_lastMicros = atMicros;
    return second;
}
