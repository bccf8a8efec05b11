/*
 * Declares the widget that shows a band's invite, members and activity cards and keeps them
 * current from a watched roster. The arguments are fixed at construction except for the busy flag,
 * which setBusy() changes. The roster and the latest content change are kept as fields, so the
 * cards can be redrawn whenever either arrives.
 */
#pragma once

#include "band_rules/band_member_info.h"
#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/stream.h"
#include "records/band.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class BandActivityCard;
class BandMemberList;
class Clock;
class QAbstractButton;
class QVBoxLayout;
class RemoteMemberStore;
class Repositories;
class SectionCard;
class SyncStatusController;

// A synced cloud band's cards in the detail pane: "Invite" (the code, its copy, share and rotate
// buttons, the QR code of the join link), "Members" and, with more than one member, "Activity".
class BandInviteSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelowPx = 360;
    static constexpr int kCardGapPx = 12;

    struct Args {
        Band band;
        bool busy = false;
        bool memberDevice = false;
        // When null, no roster is watched and the members card stays without one.
        RemoteMemberStore *memberStore = nullptr;
        SyncStatusController *syncStatus = nullptr; // the current band's only
        std::optional<QString> uid;
        bool activelySyncing = true;
        QString webHost;
        std::function<void()> onCopyCode;
        std::function<void()> onShareInvite;
        std::function<void()> onRotateCode;
        std::function<void(const BandMemberInfo &)> onToggleContributor;
        std::function<void(const BandMemberInfo &)> onRemoveMember;
    };

    BandInviteSection(Repositories &repositories, Clock &clock, Args args, QWidget *parent = nullptr);
    ~BandInviteSection() override;

    LifeToken lifeToken() const { return m_life.token(); }

    void setBusy(bool busy);
    QWidget *inviteCard() const { return m_inviteCard; }
    QAbstractButton *shareButton() const { return m_share; }
    // Null on a member device.
    QAbstractButton *rotateButton() const { return m_rotate; }
    SectionCard *membersCard() const { return m_membersCard; }
    // Null unless the last drawn roster had more than one member; the card may be deleted on a
    // redraw, so do not keep the pointer.
    SectionCard *activityCard() const { return m_activityCard; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildInviteCard();
    void layOutInviteCard();
    void rosterArrived(std::optional<std::vector<BandMemberInfo>> roster);
    OwnedTask<> readLatestContentChange();
    void showMembers();

    Repositories &m_repositories;
    Clock &m_clock;
    Args m_args;
    // Missing until the first roster arrives and again after a stream error; an empty list is a
    // roster without members.
    std::optional<std::vector<BandMemberInfo>> m_roster;
    std::optional<QDateTime> m_latestChange;
    bool m_latestChangeRead = false;
    // False before the read ends and after one that failed; true with no time in m_latestChange
    // means that there is no content.
    bool m_latestChangeKnown = false;
    // Declared after the roster fields, so it is destroyed before those its callbacks write to.
    StreamSubscription m_rosterWatch;
    QVBoxLayout *m_column;
    QWidget *m_inviteCard = nullptr;
    QWidget *m_codeCluster = nullptr;
    QWidget *m_buttons = nullptr;
    QWidget *m_qr = nullptr;
    bool m_narrow = false;
    QAbstractButton *m_share = nullptr;
    QAbstractButton *m_rotate = nullptr;
    SectionCard *m_membersCard = nullptr;
    BandMemberList *m_members = nullptr;
    SectionCard *m_activityCard = nullptr;
    BandActivityCard *m_activity = nullptr;
    LifeGuard m_life;
};
