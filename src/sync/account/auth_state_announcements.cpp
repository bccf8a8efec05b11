#include "sync/account/auth_state_announcements.h"

#include <memory>

namespace {

using AuthChannel = StreamChannel<std::optional<AuthUser>>;

// A provider failure reaches the listener as a stream error; the stream goes on. Either way the
// listener has had its first answer once this ends.
Task<> deliverProviderUser(std::function<Task<std::optional<AuthUser>>()> providerUser,
                           std::function<void(const std::optional<AuthUser> &)> deliver, std::shared_ptr<AuthChannel> channel,
                           std::shared_ptr<bool> answered)
{
    try {
        const std::optional<AuthUser> user = co_await providerUser();
        *answered = true;
        if (channel->isOpen())
            deliver(user);
    } catch (...) {
        *answered = true;
        channel->addError(std::current_exception());
    }
}

} // namespace

AuthStateAnnouncements::Identity AuthStateAnnouncements::identityOf(const std::optional<AuthUser> &user)
{
    return user ? Identity{user->uid(), user->isAnonymous()} : Identity{};
}

Stream<std::optional<AuthUser>> AuthStateAnnouncements::stream(std::function<Task<std::optional<AuthUser>>()> providerUser)
{
    return Stream<std::optional<AuthUser>>([state = m_state, providerUser = std::move(providerUser)](
                                               std::shared_ptr<AuthChannel> channel) {
        // An announcement before the provider's first answer is not passed on: that answer, read
        // after it, already holds it, and the listener hears the current state first.
        auto answered = std::make_shared<bool>(false);
        auto announcements = std::make_shared<Subscription>(
            state->channel.subscribe([channel, answered](const std::optional<AuthUser> &user) {
                if (*answered)
                    channel->add(user);
            }));
        const auto deliver = [state, channel](const std::optional<AuthUser> &user) {
            state->last = identityOf(user);
            channel->add(user);
        };
        fireAndForget(deliverProviderUser(providerUser, deliver, channel, answered), QStringLiteral("auth state"));
        return std::function<Task<>()>([announcements]() -> Task<> {
            announcements->release();
            co_return;
        });
    });
}

void AuthStateAnnouncements::announceIdentity(const std::optional<AuthUser> &user)
{
    const Identity identity = identityOf(user);
    if (m_state->last && *m_state->last == identity)
        return;
    m_state->last = identity;
    m_state->channel.publish(user);
}
