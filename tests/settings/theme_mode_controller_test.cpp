#include "fakes/memory_preference_store.h"
#include "settings/theme_mode_controller.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ThemeModeController, LoadsStoredNamesAndTheOldModeWords)
{
    const std::vector<std::pair<std::optional<QString>, AppThemeChoice>> cases = {
        {std::nullopt, AppThemeChoice::backstage},
        {QStringLiteral("light"), AppThemeChoice::warmUp},
        {QStringLiteral("dark"), AppThemeChoice::backstage},
        {QStringLiteral("system"), AppThemeChoice::backstage},
        {QStringLiteral("greenRoom"), AppThemeChoice::greenRoom},
        {QStringLiteral("acoustic"), AppThemeChoice::acoustic},
        {QStringLiteral("GreenRoom"), AppThemeChoice::backstage},
        {QStringLiteral("Green Room"), AppThemeChoice::backstage},
    };
    for (const auto &[stored, expected] : cases) {
        MemoryPreferenceStore store;
        if (stored)
            store.values.insert(QStringLiteral("theme_mode"), *stored);
        const auto controller = awaitTask(ThemeModeController::load(store));
        EXPECT_EQ(controller->value(), expected) << stored.value_or(QStringLiteral("(absent)")).toStdString();
        EXPECT_TRUE(store.writes.isEmpty()) << "nothing is written back at load";
    }
}

TEST(ThemeModeController, NotifiesBeforeStoringAndIgnoresTheCurrentTheme)
{
    MemoryPreferenceStore store;
    ThemeModeController controller(store, AppThemeChoice::backstage);
    QStringList seen;
    const Subscription subscription = controller.changes().subscribe([&](const AppThemeChoice &choice) {
        seen << themeMemberName(choice) + QStringLiteral(" stored=") + QString::number(store.writes.size());
    });
    awaitTask(controller.setTheme(AppThemeChoice::backstage));
    awaitTask(controller.setTheme(AppThemeChoice::greenRoom));
    EXPECT_EQ(seen, QStringList{QStringLiteral("greenRoom stored=0")});
    EXPECT_EQ(store.writes, QStringList{QStringLiteral("theme_mode=greenRoom")});
}

TEST(ThemeModeController, AFailedWriteReachesTheCallerAndKeepsTheNewTheme)
{
    MemoryPreferenceStore store;
    store.failWrites = true;
    ThemeModeController controller(store, AppThemeChoice::backstage);
    EXPECT_THROW(awaitTask(controller.setTheme(AppThemeChoice::ballad)), StateError);
    EXPECT_EQ(controller.value(), AppThemeChoice::ballad);
}

TEST(ThemeModeController, AnUnreachableStoreFailsTheLoad)
{
    MemoryPreferenceStore store;
    store.failReads = true;
    EXPECT_THROW(awaitTask(ThemeModeController::load(store)), StateError);
}
