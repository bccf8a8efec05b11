#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"
#include "common/observable/stream.h"
#include "sync/account/auth_user.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What every auth service tells its listeners: the provider's current user first, then each
// announced identity. An announcement that repeats the last (uid, guest) pair is dropped, so a
// link that keeps the uid but ends the guest still reaches every listener.
class AuthStateAnnouncements {
public:
    // A new single-listener stream: the provider's user, awaited (it is recorded as the last
    // identity), then every announcement.
    Stream<std::optional<AuthUser>> stream(std::function<Task<std::optional<AuthUser>>()> providerUser);

    void announceIdentity(const std::optional<AuthUser> &user);

private:
    struct Identity {
        std::optional<QString> uid;
        bool isAnonymous = false;
        bool operator==(const Identity &) const = default;
    };
    static Identity identityOf(const std::optional<AuthUser> &user);

    // Shared with the streams, which may outlive their service.
    struct State {
        Broadcast<std::optional<AuthUser>> channel;
        // Empty at first, so the first announcement is always delivered.
        std::optional<Identity> last;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
