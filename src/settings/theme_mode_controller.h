#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"
#include "settings/app_theme_choice.h"

#include <memory>

class PreferenceStore;

// The colour theme: listeners hear a change at once; the choice is stored afterwards.
class ThemeModeController {
public:
    ThemeModeController(PreferenceStore &store, AppThemeChoice initial);

    static Task<std::unique_ptr<ThemeModeController>> load(PreferenceStore &store);

    AppThemeChoice value() const { return m_value.value(); }
    ValueHolder<AppThemeChoice> &changes() { return m_value; }

    // An equal choice does nothing; a failed write is reported but not undone in memory.
    Task<> setTheme(AppThemeChoice choice);

private:
    PreferenceStore &m_store;
    ValueHolder<AppThemeChoice> m_value;
};
