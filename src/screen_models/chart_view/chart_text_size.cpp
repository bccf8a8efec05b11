/*
 * Keeps the chosen lyric size in m_chosen, which changes at once, and stores it later through the
 * debounced m_write.
 */
#include "screen_models/chart_view/chart_text_size.h"

#include "data/repository/settings_repository.h"
#include "screen_models/chart/chart_text_styles.h"

#include <algorithm>
#include <cmath>

ChartTextSize::ChartTextSize(Clock &clock, std::function<void(int)> store)
    : m_store(std::move(store)), m_write(clock, kWriteDelay, [this] {
          // Reads the size when the write runs, so several quick changes store only the last one.
          if (m_chosen)
              m_store(static_cast<int>(std::lround(*m_chosen)));
      })
{
}

double ChartTextSize::effective(double windowWidth) const
{
    return m_chosen.value_or(defaultLyricSizeFor(windowWidth));
}

void ChartTextSize::loadStored(const std::optional<QString> &stored)
{
    // Schedules no write, since the value has just come from storage.
    if (const std::optional<qint64> size = settingsInteger(stored))
        m_chosen = std::clamp(static_cast<double>(*size), kMinSize, kMaxSize);
}

bool ChartTextSize::set(double size)
{
    const double clamped = std::clamp(size, kMinSize, kMaxSize);
    // With 40 chosen, a further step of 2 clamps back to 40 and ends here.
    if (m_chosen == clamped)
        return false;
    m_chosen = clamped;
    m_write.schedule();
    return true;
}
