#pragma once

#include "band_rules/band_member_info.h"
#include "screen_models/band/band_member_rows.h"

#include "screens/band/card_body.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

class Clock;
class KeyboardListNavigator;
class QLabel;
class SyncStatusController;

// The roster of a cloud band in the "Members" card: each member's role, name (told apart when
// names repeat), how fresh their devices are and, for a manager, the contributor toggle and the
// removal of anyone but the leader.
class BandMemberList final : public CardBody {
    Q_OBJECT
public:
    struct Args {
        std::optional<std::vector<BandMemberInfo>> roster; // none: not loaded
        bool manager = false;
        std::optional<QDateTime> latestContentChange;
        bool latestContentChangeKnown = false;
        SyncStatusController *syncStatus = nullptr; // the current band's only
        std::optional<QString> uid;
        bool activelySyncing = true; // false below the minimum version: dates instead of freshness
        std::function<void(const BandMemberInfo &)> onToggleContributor;
        std::function<void(const BandMemberInfo &)> onRemoveMember;
    };

    BandMemberList(Clock &clock, Args args, QWidget *parent = nullptr);

    // Shows a new roster or new facts; the rows of members still listed are set again in place.
    void setArgs(Args args);
    KeyboardListNavigator *list() const { return m_list; }

private:
    void refresh();
    bool listed() const { return m_args.roster && !m_args.roster->empty(); }
    const BandMemberInfo *nonLeader(int index) const;

    Clock &m_clock;
    Args m_args;
    std::vector<MemberRowView> m_rows;
    QLabel *m_note = nullptr;
    KeyboardListNavigator *m_list = nullptr;
};
