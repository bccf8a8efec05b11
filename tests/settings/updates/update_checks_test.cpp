#include "settings/updates/update_checks.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/fake_update_manifest_source.h"

#include "common/async/fire_and_forget.h"
#include "common/observable/subscription.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

inline void PrintTo(const UpdateCheckState &state, std::ostream *out)
{
    *out << "{latest " << state.latestVersion.value_or(QStringLiteral("none")).toStdString() << ", dialog "
         << state.shouldShowDialog << "}";
}

namespace {

class UpdateChecksTest : public ::testing::Test {
protected:
    // One run of the application: its manifest, its update check and its gate.
    using Run = UpdateChecks;

    FakeUpdateManifestSource source;
    FakeSettingsRepository settings;
};

TEST_F(UpdateChecksTest, ANewerVersionShowsTheDialogOnceAndATickedBoxHoldsOnlyForThatVersion)
{
    source.manifest = UpdateManifest{QStringLiteral("1.5"), std::nullopt};
    {
        Run run(source);
        int notified = 0;
        const Subscription listening = run.controller.state().subscribe([&notified](const UpdateCheckState &) { ++notified; });
        awaitTask(run.controller.checkOnce(QStringLiteral("1.4.9"), settings));
        EXPECT_EQ(run.controller.state().value(), (UpdateCheckState{QStringLiteral("1.5"), true}));
        EXPECT_EQ(notified, 1);

        awaitTask(run.controller.dismiss(QStringLiteral("1.4.9"), settings));
        EXPECT_EQ(settings.values.value(UpdateCheckController::kDismissedAtVersionKey), "1.4.9");
        EXPECT_EQ(run.controller.state().value(), (UpdateCheckState{QStringLiteral("1.5"), false})) << "the indicator stays";
    }
    {
        Run nextStart(source);
        awaitTask(nextStart.controller.checkOnce(QStringLiteral("1.4.9"), settings));
        EXPECT_EQ(nextStart.controller.state().value(), (UpdateCheckState{QStringLiteral("1.5"), false}));
    }
    {
        Run updated(source);
        awaitTask(updated.controller.checkOnce(QStringLiteral("1.4.10"), settings));
        EXPECT_EQ(updated.controller.state().value(), (UpdateCheckState{QStringLiteral("1.5"), true})) << "another running version";
    }
}

TEST_F(UpdateChecksTest, NothingForTheSameVersionOrWithoutAManifest)
{
    source.manifest = UpdateManifest{QStringLiteral("1.5.0"), std::nullopt};
    Run same(source);
    awaitTask(same.controller.checkOnce(QStringLiteral("1.5"), settings));
    EXPECT_EQ(same.controller.state().value(), UpdateCheckState{});

    source.manifest.reset();
    Run offline(source);
    awaitTask(offline.controller.checkOnce(QStringLiteral("1.0"), settings));
    awaitTask(offline.gate.checkOnce(QStringLiteral("1.0")));
    EXPECT_EQ(offline.controller.state().value(), UpdateCheckState{});
    EXPECT_FALSE(offline.gate.belowMinimum().value()) << "sync stays allowed";
}

TEST_F(UpdateChecksTest, OneRequestPerRunWhateverTheNumberOfChecks)
{
    source.manifest = UpdateManifest{QStringLiteral("1.5"), QStringLiteral("2.0")};
    source.hold = true;
    Run run(source);
    // The tab shell starts both checks each time it is built, band switch after band switch.
    for (int i = 0; i < 3; ++i) {
        fireAndForget(run.controller.checkOnce(QStringLiteral("1.4.9"), settings));
        fireAndForget(run.gate.checkOnce(QStringLiteral("1.4.9")));
    }
    EXPECT_EQ(source.requests, 1);
    EXPECT_FALSE(run.gate.belowMinimum().value());
    source.release();
    processPendingEvents();
    EXPECT_TRUE(run.gate.belowMinimum().value());
    EXPECT_TRUE(run.controller.state().value().shouldShowDialog);

    run.controller.markDialogShown();
    awaitTask(run.controller.checkOnce(QStringLiteral("1.4.9"), settings));
    EXPECT_FALSE(run.controller.state().value().shouldShowDialog) << "a later check shares the first one's outcome";
    EXPECT_EQ(source.requests, 1);
}

TEST_F(UpdateChecksTest, TheGateClosesOnlyBelowAMinimumThatIsThere)
{
    struct Case {
        std::optional<QString> minimum;
        const char *running;
        bool closed;
    };
    const Case cases[] = {
        {QStringLiteral("2.0"), "1.9.9", true},
        {QStringLiteral("2.0"), "2.0.0", false},
        {std::nullopt, "1.0", false},
        {QStringLiteral("   "), "1.0", false},
    };
    for (const Case &c : cases) {
        source.manifest = UpdateManifest{QStringLiteral("3.0"), c.minimum};
        Run run(source);
        awaitTask(run.gate.checkOnce(QString::fromLatin1(c.running)));
        EXPECT_EQ(run.gate.belowMinimum().value(), c.closed) << c.running << " " << c.minimum.value_or("none").toStdString();
    }
}

} // namespace
