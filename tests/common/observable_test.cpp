/*
 * Checks who hears what from the kinds of observable. A value holder reports changes only, a
 * watched stream replays its latest value to a new subscriber and repeats equal ones, and a
 * broadcast passes on only what comes after subscribing. A stream has a single listener and a
 * source that is told when to let go. Delivery happens inside the publishing call, so expectations
 * follow directly. The typed tests at the end put the three shared kinds through the same rules
 * for ending a subscription.
 */
#include "common/async/one_shot_signal.h"
#include "common/observable/broadcast.h"
#include "common/observable/stream.h"
#include "common/observable/value_holder.h"
#include "common/observable/watched_stream.h"

#include <QObject>
#include <array>
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ValueHolder, NotifiesOnlyRealChanges)
{
    ValueHolder<int> holder(1);
    std::vector<int> seen;
    // Subscribing does not report the current value: the 1 held here never shows up in the list.
    auto subscription = holder.subscribe([&](int v) { seen.push_back(v); });
    holder.set(1);
    holder.set(2);
    holder.set(2);
    holder.set(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_EQ(holder.value(), 3);
}

TEST(WatchedStream, GivesCurrentValueAtOnceThenEveryEmissionIncludingEqualOnes)
{
    WatchedStream<QString> stream;
    stream.publish(QStringLiteral("a"));
    std::vector<QString> seen;
    // The listener already runs inside this call, with the "a" published before, so whatever it
    // refers to must be ready by now.
    auto subscription = stream.subscribe([&](const QString &v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("a")}));
    stream.publish(QStringLiteral("a"));
    stream.publish(QStringLiteral("b"));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(WatchedStream, NothingToReplayBeforeTheFirstValue)
{
    WatchedStream<int> stream;
    int calls = 0;
    auto subscription = stream.subscribe([&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
    stream.publish(4);
    EXPECT_EQ(calls, 1);
}

TEST(Broadcast, LateSubscriberGetsNoEarlierEvent)
{
    Broadcast<int> events;
    std::vector<int> early;
    std::vector<int> late;
    auto a = events.subscribe([&](int v) { early.push_back(v); });
    events.publish(1);
    // Joins after the 1 was published. A broadcast holds nothing back for newcomers, so this
    // listener starts with the 2.
    auto b = events.subscribe([&](int v) { late.push_back(v); });
    events.publish(2);
    EXPECT_EQ(early, (std::vector<int>{1, 2}));
    EXPECT_EQ(late, (std::vector<int>{2}));
}

TEST(Stream, DeliversToItsOneListenerUntilCancelledAndCancellingCompletesWhenTheSourceLetGo)
{
    std::shared_ptr<StreamChannel<int>> source;
    bool sourceReleased = false;
    OneShotSignal letGo;
    // The function given to a stream receives the channel to feed and returns what is to run on
    // cancel. Keeping the channel lets the test act as the source.
    Stream<int> stream([&](std::shared_ptr<StreamChannel<int>> channel) {
        source = channel;
        return std::function<Task<>()>([&] {
            sourceReleased = true;
            // The task returned here stays pending until the signal completes, which stands for a
            // source that needs time to let go.
            return letGo.wait();
        });
    });
    std::vector<int> seen;
    int errors = 0;
    StreamSubscription subscription = stream.listen({
        .onEvent = [&](const int &v) { seen.push_back(v); },
        .onError = [&](std::exception_ptr) { ++errors; },
        .onDone = {},
    });
    // The refused second listener must not disturb the first, which receives the events below.
    EXPECT_THROW(stream.listen({}), StateError) << "one listener only";
    source->add(1);
    source->addError(std::make_exception_ptr(StateError(QStringLiteral("hiccup"))));
    source->add(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2})) << "an error does not end the stream";
    EXPECT_EQ(errors, 1);

    bool cancelled = false;
    auto cancel = [&]() -> Task<> {
        co_await subscription.cancel();
        cancelled = true;
    };
    auto task = cancel();
    // The source is told during the cancel call itself, although the cancel has not finished yet.
    EXPECT_TRUE(sourceReleased);
    // A source that has not let go may still add events. They are dropped quietly, not treated as
    // a failure.
    source->add(3);
    EXPECT_EQ(seen.size(), 2u) << "nothing is delivered after the cancel";
    EXPECT_FALSE(cancelled) << "the source has not let go yet";
    letGo.complete();
    EXPECT_TRUE(cancelled);
}

TEST(Stream, ListenerMayCancelFromInsideADeliveryAndTheEndArrivesOnce)
{
    std::shared_ptr<StreamChannel<int>> source;
    Stream<int> stream([&](std::shared_ptr<StreamChannel<int>> channel) {
        source = channel;
        // An empty function means that the source has nothing to do on cancel.
        return std::function<Task<>()>();
    });
    std::vector<int> seen;
    // Declared before listening, because the callback assigns to it.
    StreamSubscription subscription;
    subscription = stream.listen({.onEvent = [&](const int &v) {
                                      seen.push_back(v);
                                      // Putting an empty subscription in its place ends the
                                      // current one while its own callback is still running, so
                                      // the 2 added later is not heard.
                                      subscription = StreamSubscription();
                                  },
                                  .onError = {},
                                  .onDone = {}});
    source->add(1);
    source->add(2);
    EXPECT_EQ(seen, std::vector<int>{1});

    int ends = 0;
    Stream<int> ending([&](std::shared_ptr<StreamChannel<int>> channel) {
        source = channel;
        return std::function<Task<>()>();
    });
    // Only the end is of interest here; the callbacks left empty are simply not called.
    StreamSubscription endingSubscription = ending.listen({.onEvent = {}, .onError = {}, .onDone = [&] { ++ends; }});
    source->close();
    // Closing again reports no second end, and the event added after it is ignored.
    source->close();
    source->add(5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(source->isOpen());
}

// Every observable ends a subscription with its owner object or its released handle.
template<typename Observable>
class SubscriptionLifetime : public ::testing::Test {
protected:
    // Picks set where the observable has it and publish otherwise. The value holder skips equal
    // values, so the tests emit 1 and then 2; a repeated value would go unreported even with a
    // live subscription.
    static void emitValue(Observable &o, int v)
    {
        if constexpr (requires { o.set(v); })
            o.set(v);
        else
            o.publish(v);
    }
};

using ObservableKinds = ::testing::Types<ValueHolder<int>, WatchedStream<int>, Broadcast<int>>;
// Each typed test below is built and run once for each of the three kinds.
TYPED_TEST_SUITE(SubscriptionLifetime, ObservableKinds);

TYPED_TEST(SubscriptionLifetime, StopsAfterOwnerIsDestroyed)
{
    TypeParam observable;
    int calls = 0;
    auto *owner = new QObject;
    // No handle is kept, so the subscription hangs on the owner object alone.
    observable.subscribe(owner, [&](int) { ++calls; });
    this->emitValue(observable, 1);
    EXPECT_EQ(calls, 1);
    delete owner;
    this->emitValue(observable, 2);
    EXPECT_EQ(calls, 1);
}

TYPED_TEST(SubscriptionLifetime, StopsAfterHandleIsReleased)
{
    TypeParam observable;
    int calls = 0;
    Subscription subscription = observable.subscribe([&](int) { ++calls; });
    this->emitValue(observable, 1);
    subscription.release();
    this->emitValue(observable, 2);
    EXPECT_EQ(calls, 1);
}

TYPED_TEST(SubscriptionLifetime, ListenerMayUnsubscribeAnotherDuringDelivery)
{
    TypeParam observable;
    // Declared ahead of the first subscription, whose callback refers to it and releases it later,
    // once it has been filled.
    Subscription second;
    int secondCalls = 0;
    Subscription first = observable.subscribe([&](int) { second.release(); });
    second = observable.subscribe([&](int) { ++secondCalls; });
    this->emitValue(observable, 1);
    // The second listener was still subscribed when the delivery began, so the delivery has to
    // look again before each call instead of working from a fixed list.
    EXPECT_EQ(secondCalls, 0);
}

TYPED_TEST(SubscriptionLifetime, DeliveryFollowsRemovalsOnBothSidesAndSkipsListenersAddedMeanwhile)
{
    TypeParam observable;
    QString calls;
    std::array<Subscription, 6> subs;
    const auto record = [&](QChar name) { return [&calls, name](int) { calls += name; }; };
    subs[0] = observable.subscribe(record(u'a'));
    // The callback goes on using its captures after releasing its own subscription, so it has to
    // stay alive until it returns. Its letter is added first, so that a replay to the new listener
    // comes after it.
    subs[1] = observable.subscribe([&](int) {
        calls += u'b';
        subs[0].release(); // already called
        subs[3].release(); // not yet called
        subs[1].release(); // itself
        subs[5] = observable.subscribe(record(u'f'));
    });
    subs[2] = observable.subscribe(record(u'c'));
    subs[3] = observable.subscribe(record(u'd'));
    subs[4] = observable.subscribe(record(u'e'));
    // Runs a, then b, which removes a, d and itself and adds f; then c and e follow. The new f is
    // left out of this round, though a watched stream replays the 1 to it while b is still
    // running.
    this->emitValue(observable, 1);
    // A watched stream gives a new subscriber its current value at once.
    EXPECT_EQ(calls, (std::is_same_v<TypeParam, WatchedStream<int>> ? "abfce" : "abce"));
    calls.clear();
    this->emitValue(observable, 2);
    // The survivors keep their places, and f, added last, now comes after them.
    EXPECT_EQ(calls, "cef");
}
