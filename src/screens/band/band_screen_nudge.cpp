/*
 * Decides when the nudge shows, from two flags that change apart: the stored dismissal and the
 * eligibility worked out from the user and the bands. A key made from user and bands spares the
 * repository a repeated question and lets a late answer be recognised and dropped. A change of
 * either flag ends in refresh().
 */
#include "screens/band/band_screen.h"

#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/membership_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/settings_repository.h"
#include "screens/band/band_rows.h"

#include <algorithm>

// The nudge to start another band: shown to a signed-in user whose bands are all cloud bands led by
// others, until dismissed.

namespace {

const QString kNudgeDismissedKey = QStringLiteral("start_other_band_nudge_dismissed");

} // namespace

bool BandScreen::nudgeShown() const
{
    return m_nudgeEligible && !m_nudgeDismissed;
}

OwnedTask<> BandScreen::loadNudgeDismissed()
{
    Task<std::optional<bool>> read = m_services.repositories.settings().getBool(kNudgeDismissedKey);
    const std::optional<bool> dismissed = co_await read;
    m_nudgeDismissed = dismissed.value_or(false);
    refresh();
}

void BandScreen::dismissNudge()
{
    // A repeated dismissal stops here, so the setting is not written twice. The flag and the
    // refresh come before the write, so the row need not wait for storage.
    if (m_nudgeDismissed)
        return;
    m_nudgeDismissed = true;
    refresh();
    fireAndForget(m_services.repositories.settings().setBool(kNudgeDismissedKey, true), QStringLiteral("Rodo Dad nudge"));
}

void BandScreen::maybeRecomputeNudgeEligibility()
{
    const std::optional<QString> user = uid();
    std::optional<QString> key;
    if (user) {
        QStringList parts;
        for (const Band &band : m_bands)
            parts << band.id() + (isServerBacked(band) ? QStringLiteral(":true") : QStringLiteral(":false"));
        // User u1 with cloud band a and local band b gives u1|a:true,b:false, so a band that
        // becomes a cloud band changes the key.
        key = *user + QLatin1Char('|') + parts.join(QLatin1Char(','));
    }
    if (key == m_nudgeKey)
        return;
    // Stored before the read starts, since the coroutine compares its own key with this one when
    // the answer comes.
    m_nudgeKey = key;
    const bool allCloud = !m_bands.empty() && std::all_of(m_bands.begin(), m_bands.end(), [](const Band &band) { return isServerBacked(band); });
    if (user && allCloud)
        fireAndForget(recomputeNudgeEligibility(*user, m_bands, *key), QStringLiteral("Rodo Dad nudge"));
    else
        setNudgeEligible(false);
}

OwnedTask<> BandScreen::recomputeNudgeEligibility(QString uid, std::vector<Band> bands, QString key)
{
    Task<QSet<QString>> read = m_services.repositories.memberships().leaderBandIdsForUser(uid);
    const QSet<QString> led = co_await read;
    if (m_nudgeKey != key)
        co_return; // a stale answer
    setNudgeEligible(std::none_of(bands.begin(), bands.end(), [&led](const Band &band) { return led.contains(band.id()); }));
}

void BandScreen::setNudgeEligible(bool eligible)
{
    if (eligible == m_nudgeEligible)
        return;
    // Remembers that the row held the focus, so that it gets it back if the nudge returns.
    if (!eligible && m_nudge->hasFocus())
        m_reclaimNudgeFocus = true;
    runAfterFrame(this, [this, eligible] {
        m_nudgeEligible = eligible;
        refresh();
        if (eligible && std::exchange(m_reclaimNudgeFocus, false))
            runAfterFrame(this, [this] { m_nudge->setFocus(); });
    });
}

void BandScreen::forceRecomputeNudgeEligibility()
{
    // Without a stored key, a signed-in user's unchanged bands count as new.
    m_nudgeKey.reset();
    maybeRecomputeNudgeEligibility();
}
