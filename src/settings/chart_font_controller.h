#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"
#include "settings/chart_font_choice.h"

#include <memory>

class SettingsRepository;

// The chart font, stored in the library's settings. The inert controller (for views shown
// outside the application frame) always holds System and ignores changes.
class ChartFontController {
public:
    ChartFontController(SettingsRepository &store, ChartFontChoice initial);

    static Task<std::unique_ptr<ChartFontController>> load(SettingsRepository &store);
    static std::unique_ptr<ChartFontController> inert();

    ChartFontChoice value() const { return m_value.value(); }
    ValueHolder<ChartFontChoice> &changes() { return m_value; }

    Task<> setFont(ChartFontChoice choice);

private:
    struct InertTag {};
    explicit ChartFontController(InertTag);

    SettingsRepository *m_store = nullptr;
    ValueHolder<ChartFontChoice> m_value;
};
