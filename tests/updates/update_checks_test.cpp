/*
 * Checks what one update manifest leads to: a dialog and indicator state from
 * UpdateCheckController, and a closed or open gate from MinVersionGate. The tests set the manifest
 * on a fake source, build a Run over it and await the checks. Within a Run both consumers share
 * one LatestUpdateManifest, and so one request. The settings belong to the fixture and outlive a
 * Run, so building a second Run in the same test acts as a restart with the stored dismissal kept.
 */
#include "updates/min_version_gate.h"
#include "updates/update_check_controller.h"
#include "updates/update_manifest_source.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/fake_update_manifest_source.h"

#include "common/async/fire_and_forget.h"
#include "common/observable/subscription.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

// Lets the test framework print a state when a comparison fails. It is found through the
// argument's namespace, so it has to stay outside the unnamed namespace below.
inline void PrintTo(const UpdateCheckState &state, std::ostream *out)
{
    *out << "{latest " << state.latestVersion.value_or(QStringLiteral("none")).toStdString() << ", dialog "
         << state.shouldShowDialog << "}";
}

namespace {

class UpdateChecksTest : public ::testing::Test {
protected:
    // One run of the application: its manifest, its update check and its gate.
    struct Run {
        explicit Run(UpdateManifestSource &source) : manifest(source), updates(manifest), gate(manifest) {}
        // Declared first because members are initialised in declaration order and the two below
        // are built from it.
        LatestUpdateManifest manifest;
        UpdateCheckController updates;
        MinVersionGate gate;
    };

    FakeUpdateManifestSource source;
    FakeSettingsRepository settings;
};

TEST_F(UpdateChecksTest, ANewerVersionShowsTheDialogOnceAndATickedBoxHoldsOnlyForThatVersion)
{
    source.manifest = UpdateManifest{QStringLiteral("1.5"), std::nullopt};
    {
        Run run(source);
        int notified = 0;
        // The subscription object is declared after the run and the counter, so it is destroyed
        // before both of them.
        const Subscription listening = run.updates.state().subscribe([&notified](const UpdateCheckState &) { ++notified; });
        awaitTask(run.updates.checkOnce(QStringLiteral("1.4.9"), settings));
        EXPECT_EQ(run.updates.state().value(), (UpdateCheckState{QStringLiteral("1.5"), true}));
        EXPECT_EQ(notified, 1);

        awaitTask(run.updates.dismiss(QStringLiteral("1.4.9"), settings));
        // The stored value is the running version, 1.4.9, not the offered 1.5. That is why the
        // same version stays quiet after a restart while 1.4.10 gets the dialog again.
        EXPECT_EQ(settings.values.value(UpdateCheckController::kDismissedAtVersionKey), "1.4.9");
        EXPECT_EQ(run.updates.state().value(), (UpdateCheckState{QStringLiteral("1.5"), false})) << "the indicator stays";
    }
    {
        Run nextStart(source);
        awaitTask(nextStart.updates.checkOnce(QStringLiteral("1.4.9"), settings));
        EXPECT_EQ(nextStart.updates.state().value(), (UpdateCheckState{QStringLiteral("1.5"), false}));
    }
    {
        Run updated(source);
        awaitTask(updated.updates.checkOnce(QStringLiteral("1.4.10"), settings));
        EXPECT_EQ(updated.updates.state().value(), (UpdateCheckState{QStringLiteral("1.5"), true})) << "another running version";
    }
}

TEST_F(UpdateChecksTest, NothingForTheSameVersionOrWithoutAManifest)
{
    source.manifest = UpdateManifest{QStringLiteral("1.5.0"), std::nullopt};
    Run same(source);
    // 1.5 and 1.5.0 count as the same version, so the state keeps its default value.
    awaitTask(same.updates.checkOnce(QStringLiteral("1.5"), settings));
    EXPECT_EQ(same.updates.state().value(), UpdateCheckState{});

    source.manifest.reset();
    Run offline(source);
    awaitTask(offline.updates.checkOnce(QStringLiteral("1.0"), settings));
    awaitTask(offline.gate.checkOnce(QStringLiteral("1.0")));
    EXPECT_EQ(offline.updates.state().value(), UpdateCheckState{});
    EXPECT_FALSE(offline.gate.belowMinimum().value()) << "sync stays allowed";
}

TEST_F(UpdateChecksTest, OneRequestPerRunWhateverTheNumberOfChecks)
{
    source.manifest = UpdateManifest{QStringLiteral("1.5"), QStringLiteral("2.0")};
    // Holds the answer back so that the checks pile up while the first request is still pending.
    source.hold = true;
    Run run(source);
    // The tab shell starts both checks each time it is built, band switch after band switch.
    for (int i = 0; i < 3; ++i) {
        fireAndForget(run.updates.checkOnce(QStringLiteral("1.4.9"), settings));
        fireAndForget(run.gate.checkOnce(QStringLiteral("1.4.9")));
    }
    // Three rounds of two checks make six calls, yet the source is asked once.
    EXPECT_EQ(source.requests, 1);
    // Until the manifest arrives the gate stays open.
    EXPECT_FALSE(run.gate.belowMinimum().value());
    source.release();
    // The waiting checks may need the event loop to resume, so the results are read only after it
    // has run.
    processPendingEvents();
    EXPECT_TRUE(run.gate.belowMinimum().value());
    EXPECT_TRUE(run.updates.state().value().shouldShowDialog);

    run.updates.markDialogShown();
    awaitTask(run.updates.checkOnce(QStringLiteral("1.4.9"), settings));
    EXPECT_FALSE(run.updates.state().value().shouldShowDialog) << "a later check shares the first one's outcome";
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
        // A fresh run for each case, since a run keeps the outcome of its first request.
        Run run(source);
        awaitTask(run.gate.checkOnce(QString::fromLatin1(c.running)));
        EXPECT_EQ(run.gate.belowMinimum().value(), c.closed) << c.running << " " << c.minimum.value_or("none").toStdString();
    }
}

} // namespace
