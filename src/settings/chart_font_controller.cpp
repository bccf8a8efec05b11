/*
 * Holds the chosen chart font, announces changes through its value holder and stores the choice by
 * its member name. A null store marks the inert controller.
 */
#include "settings/chart_font_controller.h"

#include "data/repository/settings_repository.h"

namespace {
const QString kChartFontKey = QStringLiteral("chart_font_family");
}

ChartFontController::ChartFontController(SettingsRepository &store, ChartFontChoice initial) : m_store(&store), m_value(initial) {}

ChartFontController::ChartFontController(InertTag) : m_value(ChartFontChoice::system) {}

Task<std::unique_ptr<ChartFontController>> ChartFontController::load(SettingsRepository &store)
{
    const std::optional<QString> stored = co_await store.get(kChartFontKey);
    co_return std::make_unique<ChartFontController>(store, parseChartFontChoice(stored));
}

std::unique_ptr<ChartFontController> ChartFontController::inert()
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<ChartFontController>(new ChartFontController(InertTag{}));
}

Task<> ChartFontController::setFont(ChartFontChoice choice)
{
    // Choosing the current font again neither notifies nor writes.
    if (m_store == nullptr || choice == m_value.value())
        co_return;
    // Set before the write, so observers need not wait for storage.
    m_value.set(choice);
    co_await m_store->set(kChartFontKey, chartFontMemberName(choice));
}
