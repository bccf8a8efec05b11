#include "settings/theme_mode_controller.h"

#include "settings/preference_store.h"

namespace {
const QString kThemeKey = QStringLiteral("theme_mode");
}

ThemeModeController::ThemeModeController(PreferenceStore &store, AppThemeChoice initial) : m_store(store), m_value(initial) {}

Task<std::unique_ptr<ThemeModeController>> ThemeModeController::load(PreferenceStore &store)
{
    const std::optional<QString> stored = co_await store.readText(kThemeKey);
    co_return std::make_unique<ThemeModeController>(store, parseStoredTheme(stored));
}

Task<> ThemeModeController::setTheme(AppThemeChoice choice)
{
    if (choice == m_value.value())
        co_return;
    m_value.set(choice);
    co_await m_store.writeText(kThemeKey, themeMemberName(choice));
}
