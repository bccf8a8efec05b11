/*
 * Maps sync phases and band flags to the texts, icons and cards of the band screen. Most functions
 * test their flags in a fixed order and stop at the first match, so the order of the tests is the
 * precedence between overlapping states. The glyph tooltip and the status text build on the choice
 * made by bandRowGlyph and bandStatusLine, which keeps a symbol or line and its wording in step.
 */
#include "screen_models/band/band_status_views.h"

#include <QDateTime>

SyncStatusRowView syncStatusRowView(const SyncStatus &status, bool holdErrors, bool hasRetry)
{
    using Icon = SyncStatusRowView::Icon;
    // Only an error is held back; offline and paused show even with holdErrors set. A held error
    // takes the whole syncing row, so its message and the retry stay hidden too.
    const SyncPhase shown = holdErrors && status.phase == SyncPhase::error ? SyncPhase::syncing : status.phase;
    switch (shown) {
    case SyncPhase::idle: {
        QString label = QStringLiteral("Up to date");
        if (status.lastSyncedAt)
            label += QStringLiteral(" \u00B7 synced ") + status.lastSyncedAt->toLocalTime().toString(QStringLiteral("HH:mm"));
        return {shown, Icon::cloudDone, false, label, QStringLiteral("Songs sync with your band while signed in"), false};
    }
    case SyncPhase::syncing:
        return {shown, Icon::cloudSync, false, QStringLiteral("Syncing..."), QStringLiteral("Sync in progress"), false};
    case SyncPhase::offline:
        return {shown, Icon::cloudQueue, false, QStringLiteral("Offline - will sync when you're back online"),
                QStringLiteral("This device isn't reaching your band right now. Your edits are saved here and sent as soon as it reconnects."),
                false};
    case SyncPhase::error:
        return {shown, Icon::cloudOff, true, QStringLiteral("Sync error"), status.message.value_or(kSyncUnfinishedMessage), hasRetry};
    // Answered below the switch, so that the function ends in a return without needing a default
    // case.
    case SyncPhase::paused:
        break;
    }
    return {shown, Icon::cloudOff, true, QStringLiteral("Cloud paused"),
            QStringLiteral("StageQuire crashed twice while connecting to the cloud, so sync and backup are paused until you retry. "
                           "Everything is safe on this device."),
            hasRetry};
}

QString bandRowSubtitle(const BandRowFacts &facts)
{
    QString text;
    // A band with both flags set reports the lost access, not the ended sync. lastSyncFailed has
    // no text here; of the row's parts, the glyph and its tooltip tell it.
    if (facts.accessLost)
        text = QStringLiteral("Access didn't carry over");
    else if (facts.unsynced)
        text = QStringLiteral("No longer synced - kept on this device");
    else if (facts.cloud)
        text = facts.roleBadge;
    else
        text = QStringLiteral("On this device only");
    return facts.narrow && facts.current ? QStringLiteral("Current \u00B7 ") + text : text;
}

BandRowGlyph bandRowGlyph(const BandRowFacts &facts)
{
    if (facts.accessLost)
        return BandRowGlyph::personOff;
    if (facts.unsynced)
        return BandRowGlyph::cloudOffOutline;
    // Tested before cloud, so a failed sync replaces the cloudDone glyph that the band would
    // otherwise get.
    if (facts.lastSyncFailed)
        return BandRowGlyph::cloudOffError;
    return facts.cloud ? BandRowGlyph::cloudDone : BandRowGlyph::smartphone;
}

QString bandRowGlyphTooltip(const BandRowFacts &facts, const QString &bandName)
{
    // Switching on the glyph rather than on the facts keeps the tooltip from disagreeing with the
    // symbol, even if the precedence in bandRowGlyph changes.
    switch (bandRowGlyph(facts)) {
    case BandRowGlyph::personOff:
        return accessLostNotice(bandName);
    case BandRowGlyph::cloudOffOutline:
        return QStringLiteral("No longer synced - kept on this device");
    case BandRowGlyph::cloudOffError:
        return QStringLiteral("Sync error");
    case BandRowGlyph::cloudDone:
        return QStringLiteral("Synced to the cloud");
    case BandRowGlyph::smartphone:
        break;
    }
    return QStringLiteral("On this device only");
}

QString accessLostNotice(const QString &bandName)
{
    return QStringLiteral("Your access to ") + bandName + QStringLiteral(" didn't carry over. Enter the band code to rejoin.");
}

BandStatusLine bandStatusLine(const BandDetailFacts &facts)
{
    // The version matters only for a cloud band: a local one falls through to the later tests. For
    // a cloud band it outranks lost access and an ended sync.
    if (facts.cloud && facts.belowMinimumVersion)
        return BandStatusLine::updateNeeded;
    if (facts.accessLost)
        return BandStatusLine::accessLost;
    if (facts.unsynced)
        return BandStatusLine::unsynced;
    if (!facts.cloud)
        return BandStatusLine::localOnly;
    // Comes before lastSyncFailed because the sync status row tells an error itself, whereas the
    // lastSyncFailed text asks the user to switch to the band first.
    if (facts.hasSyncStatus)
        return BandStatusLine::syncStatusRow;
    return facts.lastSyncFailed ? BandStatusLine::lastSyncFailed : BandStatusLine::cloud;
}

QString bandStatusLineText(BandStatusLine line, const QString &bandName)
{
    switch (line) {
    case BandStatusLine::updateNeeded:
        return QStringLiteral("This version can no longer sync - update to continue");
    case BandStatusLine::accessLost:
        return accessLostNotice(bandName);
    case BandStatusLine::unsynced:
        return QStringLiteral("No longer synced - kept on this device");
    case BandStatusLine::localOnly:
        return QStringLiteral("On this device only");
    case BandStatusLine::syncStatusRow:
        return QString();
    case BandStatusLine::lastSyncFailed:
        return QStringLiteral("Sync error - switch to this band to retry");
    case BandStatusLine::cloud:
        break;
    }
    return QStringLiteral("Cloud band");
}

BandDetailCard bandDetailCard(const BandDetailFacts &facts)
{
    // Unlike in bandStatusLine, cloud is tested before the lost-access and unsynced flags. A band
    // with cloud false and unsynced true therefore has the unsynced status line but the
    // inviteAndSync card.
    if (!facts.cloud)
        return BandDetailCard::inviteAndSync;
    if (facts.accessLost || facts.unsynced)
        return BandDetailCard::rejoin;
    return BandDetailCard::invite;
}

// The phase is taken as given, with no holding back of errors. To match a row with held errors, a
// caller has to pass the shownPhase from syncStatusRowView. Only idle sets the check mark.
SelfFreshness selfFreshness(SyncPhase phase)
{
    switch (phase) {
    case SyncPhase::idle:
        return {QStringLiteral("Up to date"), QStringLiteral("This device - up to date."), true};
    case SyncPhase::syncing:
        return {QStringLiteral("Syncing..."), QStringLiteral("This device is syncing."), false};
    case SyncPhase::offline:
        return {QStringLiteral("Offline"), QStringLiteral("This device is offline - it will sync when you're back online."), false};
    case SyncPhase::error:
        return {QStringLiteral("Sync error"), QStringLiteral("This device has a sync error."), false};
    case SyncPhase::paused:
        break;
    }
    return {QStringLiteral("Cloud paused"),
            QStringLiteral("Cloud sync and backup are paused on this device after two crashes. Retry from the Rodo Dad."), false};
}

QString memberListUnavailableNote(bool offline)
{
    return offline ? QStringLiteral("Member list unavailable offline") : QStringLiteral("Member list not loaded yet");
}
