/*
 * Drives the email preferences model against a fake consent store whose reads and writes the test
 * finishes by hand. That makes the states in between observable: loading, a choice shown before it
 * is stored, and a write waiting behind another. Each model starts its read on construction and
 * sends its writes through the queue it is given. Results arrive through the event loop, so a test
 * completes a store call, runs the posted events and only then looks at the state.
 */
#include "screen_models/email/email_preferences_model.h"

#include "common/async/fire_and_forget.h"
#include "common/async/serial_queue.h"

#include "fakes/fake_marketing_consent_store.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using State = EmailPreferencesModel::State;

// One pass may post further events, for instance when a resumed task resumes the next one. Several
// passes let such short chains finish before the test looks.
void runPosted()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// The store and the queue belong to the fixture, so they outlive each model made in a test body.
// Writes can therefore finish after their model is destroyed.
class EmailPreferencesModelTest : public ::testing::Test {
protected:
    FakeMarketingConsentStore store;
    SerialQueue consentWrites;
};

TEST_F(EmailPreferencesModelTest, WithoutAStoreItSaysSoAndAChangeDoesNothing)
{
    EmailPreferencesModel model(nullptr, QStringLiteral("uid-1"), consentWrites);
    EXPECT_EQ(model.state().value(), (State{false, false, QStringLiteral("Email preferences aren't available right now.")}));
    model.toggle(true);
    EXPECT_FALSE(model.state().value().optIn);
}

TEST_F(EmailPreferencesModelTest, TheStoredChoiceIsReadOnceAndAnAbsentOneCountsAsNo)
{
    struct Case {
        const char *name;
        std::optional<bool> stored;
        std::optional<QString> error;
        State shown;
    };
    // In the last case the store holds true, yet the failed read shows as not opted in, together
    // with the message.
    const std::vector<Case> cases = {
        {"opted in", true, std::nullopt, State{false, true, std::nullopt}},
        {"opted out", false, std::nullopt, State{false, false, std::nullopt}},
        {"never chose", std::nullopt, std::nullopt, State{false, false, std::nullopt}},
        {"read fails", true, QStringLiteral("permission denied"),
         State{false, false, QStringLiteral("Could not load email preferences: permission denied")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.stored = c.stored;
        store.readError = c.error;
        // Holding the read back keeps the model in its loading state until releaseReads, so that
        // state can be checked first.
        store.holdReads = true;
        EmailPreferencesModel model(&store, QStringLiteral("uid-1"), consentWrites);
        EXPECT_TRUE(model.state().value().loading);
        store.releaseReads();
        runPosted();
        EXPECT_EQ(model.state().value(), c.shown);
    }
}

TEST_F(EmailPreferencesModelTest, AnAnswerAfterTheModelIsGoneIsDropped)
{
    QStringList unhandled;
    // The hook captures the local list by reference, so the previous hook has to be back in place
    // before this test returns.
    const UnhandledErrorHook previous =
        setUnhandledErrorHook([&](const QString &, std::exception_ptr error) { unhandled << describeException(error); });
    for (const bool fails : {false, true}) {
        store.readError = fails ? std::optional<QString>(QStringLiteral("offline")) : std::nullopt;
        store.holdReads = true;
        auto model = std::make_unique<EmailPreferencesModel>(&store, QStringLiteral("uid-1"), consentWrites);
        // The model is destroyed while its read is still held, so both the answer and the error
        // arrive with no model to take them.
        model.reset();
        store.releaseReads();
        runPosted(); // under the address sanitizer a late answer reaching the model fails here
    }
    setUnhandledErrorHook(previous);
    EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join('\n').toStdString();
}

TEST_F(EmailPreferencesModelTest, QuickChangesShowAtOnceAndAreWrittenOneAfterAnotherInClickOrder)
{
    auto model = std::make_unique<EmailPreferencesModel>(&store, QStringLiteral("uid-1"), consentWrites);
    runPosted();
    model->toggle(true);
    model->toggle(false);
    EXPECT_FALSE(model->state().value().optIn) << "the box follows each click at once";
    runPosted();
    // Only true has started, although the switch already shows false.
    EXPECT_EQ(store.writesStarted, QList<bool>{true}) << "the second write waits for the first";

    model.reset(); // the dialog closes; its writes still land, in order
    ASSERT_TRUE(store.completeNextWrite());
    runPosted();
    EXPECT_EQ(store.writesStarted, (QList<bool>{true, false}));
    ASSERT_TRUE(store.completeNextWrite());
    runPosted();
    EXPECT_EQ(store.writesEnded, (QList<bool>{true, false}));
    EXPECT_EQ(store.stored, false) << "the stored choice is the last one clicked";
}

TEST_F(EmailPreferencesModelTest, AFailedWritePutsTheSwitchBackUnlessALaterClickChangedIt)
{
    EmailPreferencesModel model(&store, QStringLiteral("uid-1"), consentWrites);
    runPosted();
    store.writeError = QStringLiteral("UNAVAILABLE: offline");
    model.toggle(true);
    ASSERT_TRUE(store.completeNextWrite());
    runPosted();
    // Load and save messages are separate fields: the failed write fills the last one and puts the
    // switch back to off.
    EXPECT_EQ(model.state().value(),
              (State{false, false, std::nullopt, QStringLiteral("Could not save email preferences: UNAVAILABLE: offline")}));

    // The next click clears the message; a failure of an older write leaves the newer choice.
    model.toggle(true);
    EXPECT_EQ(model.state().value(), (State{false, true, std::nullopt, std::nullopt}));
    model.toggle(false);
    // This fails the write of true while the switch already shows the newer false, so neither the
    // switch nor the message changes.
    ASSERT_TRUE(store.completeNextWrite());
    runPosted();
    EXPECT_EQ(model.state().value(), (State{false, false, std::nullopt, std::nullopt}));
    // With the error cleared, the waiting write of false succeeds.
    store.writeError.reset();
    ASSERT_TRUE(store.completeNextWrite());
    runPosted();
    EXPECT_EQ(store.stored, false);
    EXPECT_EQ(model.state().value(), (State{false, false, std::nullopt, std::nullopt}));
}

} // namespace
