#pragma once

#include "common/async/task.h"

#include <QSet>
#include <QString>

class Repositories;
class SettingsRepository;

// Whose notes travel when identities change on this device. Notes of another real account seen
// here stay on the device unsent (quarantined) until that account signs in here again.

// The settings keys of the accounts ever signed in on this device (JSON arrays of uids).
inline const QString kKnownAnonymousUidsKey = QStringLiteral("knownAnonymousUids");
inline const QString kKnownGoogleUidsKey = QStringLiteral("knownGoogleUids");

// Adds the uid to the guest accounts or to the real ones (whatever their provider).
Task<> rememberDeviceIdentity(SettingsRepository &settings, bool isGuest, QString uid);

// The real accounts other than uid seen on this device: every membership's user id that is not
// a known guest, with the known real accounts; never uid itself nor "local-user".
Task<QSet<QString>> foreignRealIdentities(QString uid, Repositories &repositories);

// Makes the uid's quarantined notes in its live cloud bands pending again; the number of notes.
Task<qint64> reuniteQuarantinedNotes(Repositories &repositories, QString uid);
