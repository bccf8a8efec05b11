#pragma once

#include "data/db/db_session.h"

#include <QString>
#include <QStringList>
#include <optional>

// Removes songs for good inside one transaction: purge receipts per band, the notes cascade,
// then the PDF chart, art and song rows. Files stay until the orphan sweep. The moment is
// UTC milliseconds; the owner is the signed-in uid, if any.
void purgeSongsIn(DbSession &session, const QStringList &ids, const std::optional<QString> &ownerUid, qint64 nowMillis);
