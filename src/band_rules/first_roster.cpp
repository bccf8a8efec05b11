/*
 * Turns a live member stream into a single answer: the value, error and end handlers all complete
 * the same Completion, which the coroutine awaits before it cancels the subscription.
 */
#include "band_rules/first_roster.h"

#include "band_rules/remote_member_store.h"
#include "common/async/completion.h"

Task<std::optional<std::vector<BandMemberInfo>>> firstRoster(RemoteMemberStore &store, QString bandId)
{
    using Roster = std::optional<std::vector<BandMemberInfo>>;
    Completion<Roster> first;
    StreamSubscription subscription = store.watchMembers(std::move(bandId)).listen(StreamHandlers<std::vector<BandMemberInfo>>{
        [first](const std::vector<BandMemberInfo> &members) { first.complete(members); },
        [first](std::exception_ptr) { first.complete(std::nullopt); },
        [first] { first.complete(std::nullopt); }});
    const Roster roster = co_await first;
    // An error or an early end resumes here as well, so the cancel runs then too.
    Task<> cancelling = subscription.cancel();
    co_await cancelling;
    co_return roster;
}
