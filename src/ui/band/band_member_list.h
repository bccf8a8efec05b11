#pragma once

#include "band/core/band_member_info.h"

#include "ui/band/card_body.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

class Clock;
class KeyboardListNavigator;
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

    KeyboardListNavigator *list() const { return m_list; }

private:
    QWidget *memberRow(QWidget *parent, int index, bool highlighted);
    QWidget *freshnessSegment(const BandMemberInfo &member, QWidget *parent);

    Args m_args;
    QDateTime m_now;
    KeyboardListNavigator *m_list = nullptr;
};
