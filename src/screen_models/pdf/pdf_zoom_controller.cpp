/*
 * Holds the zoom of one song's PDF, publishes its changes and stores it per song. User changes go
 * through change, which schedules a delayed write; loadFor uses apply directly, so loading never
 * schedules one. A generation number, raised by both, lets a slow load see that it has been
 * overtaken.
 */
#include "screen_models/pdf/pdf_zoom_controller.h"

#include "common/async/fire_and_forget.h"
#include "data/repository/settings_repository.h"

#include <algorithm>
#include <cmath>

QString pdfZoomSettingKey(const QString &songId)
{
    return QStringLiteral("pdf_zoom_") + songId;
}

PdfZoomController::PdfZoomController(SettingsRepository &settings, Clock &clock) : m_settings(settings), m_clock(clock) {}

PdfZoomController::~PdfZoomController()
{
    dispose();
    // A load still waiting on the settings finds its token dead and touches no member.
    m_life.end();
}

bool PdfZoomController::apply(double zoom)
{
    const double clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (clamped == m_zoom)
        return false;
    m_zoom = clamped;
    if (!m_disposed)
        m_changes.publish(m_zoom);
    return true;
}

void PdfZoomController::change(double zoom)
{
    // Raised even when the zoom stays the same, so a user's choice made during a load is not
    // overwritten by the stored value.
    ++m_generation;
    if (apply(zoom) && !m_disposed)
        m_pendingWrite = m_clock.singleShot(kWriteDelay, [this] { flushPendingWrite(); });
}

void PdfZoomController::zoomBy(double delta)
{
    change(m_zoom + delta);
}

void PdfZoomController::setScale(double zoom)
{
    change(zoom);
}

void PdfZoomController::resetToFit()
{
    change(kMinZoom);
}

void PdfZoomController::flushPendingWrite()
{
    if (!m_pendingWrite.isScheduled())
        return;
    m_pendingWrite.cancel();
    // Stored in whole hundredths, so a zoom of 1.25 is written as 125; with no song loaded nothing
    // is written.
    if (m_songId)
        fireAndForget(m_settings.setInt(pdfZoomSettingKey(*m_songId), std::llround(m_zoom * 100)), QStringLiteral("PDF zoom write"));
}

Task<> PdfZoomController::loadFor(QString songId)
{
    // Must run before the song id changes, or the earlier song's zoom would be saved under the new
    // song's key.
    flushPendingWrite();
    m_songId = songId;
    const quint64 ticket = ++m_generation;
    apply(kMinZoom);
    const LifeToken alive = m_life.token();
    const std::optional<qint64> stored = co_await m_settings.getInt(pdfZoomSettingKey(songId));
    // The token is tested first because the other checks read members. Without a stored value the
    // zoom stays at the minimum set above.
    if (!alive || m_disposed || ticket != m_generation || !stored)
        co_return;
    apply(double(*stored) / 100.0);
}

void PdfZoomController::dispose()
{
    if (m_disposed)
        return;
    flushPendingWrite();
    m_disposed = true;
}
