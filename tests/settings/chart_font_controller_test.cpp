#include "fakes/fake_settings_repository.h"
#include "settings/chart_font_controller.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ChartFontController, LoadsOnlyExactMemberNames)
{
    const std::vector<std::pair<std::optional<QString>, ChartFontChoice>> cases = {
        {std::nullopt, ChartFontChoice::system},
        {QStringLiteral("jetBrainsMono"), ChartFontChoice::jetBrainsMono},
        {QStringLiteral("bitter"), ChartFontChoice::bitter},
        {QStringLiteral("JetBrains Mono"), ChartFontChoice::system},
        {QStringLiteral("Bitter"), ChartFontChoice::system},
    };
    for (const auto &[stored, expected] : cases) {
        FakeSettingsRepository store;
        if (stored)
            store.values.insert(QStringLiteral("chart_font_family"), *stored);
        EXPECT_EQ(awaitTask(ChartFontController::load(store))->value(), expected);
    }
}

TEST(ChartFontController, MonoCarriesItsFallbackList)
{
    EXPECT_EQ(chartFontLabel(ChartFontChoice::jetBrainsMono), "Mono");
    EXPECT_EQ(chartFontFamily(ChartFontChoice::jetBrainsMono), QStringLiteral("JetBrains Mono"));
    EXPECT_EQ(chartFontFamilyFallback(ChartFontChoice::jetBrainsMono),
              (QStringList{"Consolas", "Menlo", "Courier New", "monospace"}));
    EXPECT_FALSE(chartFontFamily(ChartFontChoice::system).has_value());
}

TEST(ChartFontController, StoresTheMemberNameOfANewChoiceOnly)
{
    FakeSettingsRepository store;
    ChartFontController controller(store, ChartFontChoice::system);
    awaitTask(controller.setFont(ChartFontChoice::system));
    awaitTask(controller.setFont(ChartFontChoice::atkinsonHyperlegible));
    EXPECT_EQ(store.writeLog, QStringList{QStringLiteral("chart_font_family=atkinsonHyperlegible")});
}

TEST(ChartFontController, TheInertControllerStaysOnSystem)
{
    const auto inert = ChartFontController::inert();
    int notified = 0;
    const Subscription subscription = inert->changes().subscribe([&](const ChartFontChoice &) { ++notified; });
    awaitTask(inert->setFont(ChartFontChoice::bitter));
    EXPECT_EQ(inert->value(), ChartFontChoice::system);
    EXPECT_EQ(notified, 0);
}
