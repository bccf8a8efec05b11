#pragma once

#include "band_rules/band_member_info.h"
#include "records/band.h"
#include "screen_models/band/band_hub_view.h"

#include <QScrollArea>
#include <functional>
#include <optional>

class BandInviteSection;
class Clock;
class ElidedLabel;
class GeneratedArtPixmaps;
class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;
class RemoteMemberStore;
class Repositories;
class SyncStatusController;

// The selected band in the Rodo Dad: its art, name, status line and actions menu, the switch
// button, the prompt of a guest contributor, and one card by the band's state ("Invite & sync" for
// a local band, "Rejoin" once its access is gone, else the invite, members and activity cards).
class BandDetailPane final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidthPx = 720;
    static constexpr int kArtPx = 56;
    static constexpr int kBadgeBesideNameBelowPx = 320;

    struct Args : BandDetailFlags {
        Band band;
        SyncStatusController *syncStatus = nullptr; // the current cloud band's only
        std::optional<QString> uid;
        RemoteMemberStore *memberStore = nullptr;
        QString webHost;
        std::function<void()> onSwitch;
        std::function<void()> onRename;
        std::function<void()> onReSync;
        std::function<void()> onDeleteOrLeave;
        std::function<void()> onInvite;
        std::function<void()> onUseOnOtherDevices;
        std::function<void()> onMerge;
        std::function<void()> onRejoin;
        std::function<void()> onCopyCode;
        std::function<void()> onShareInvite;
        std::function<void()> onRotateCode;
        std::function<void(const BandMemberInfo &)> onToggleContributor;
        std::function<void(const BandMemberInfo &)> onRemoveMember;
        std::function<void()> onSignInForReal;
        std::function<void()> onUpdate;
    };
    struct Services {
        Repositories &repositories;
        Clock &clock;
        GeneratedArtPixmaps &art;
    };

    BandDetailPane(Services services, QWidget *parent = nullptr);

    // Shows the band anew; the invite section stays while the same band keeps it, so its roster
    // and activity are not read again.
    void setArgs(Args args);
    const std::optional<Args> &args() const { return m_args; }

    QAbstractButton *manageButton() const { return m_manage; }
    // Opens the actions menu; nothing while busy.
    void showManageMenu();
    QWidget *card() const { return m_card; }
    BandInviteSection *inviteSection() const { return m_invite; }
    ElidedLabel *nameLabel() const { return m_name; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    void placeBadge(bool besideName);
    QWidget *buildStatusLine();
    QWidget *buildCard();

    Services m_services;
    std::optional<Args> m_args;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QWidget *m_top = nullptr;
    ElidedLabel *m_name = nullptr;
    // The current band's badge and the two lines it may stand in.
    QWidget *m_badge = nullptr;
    QHBoxLayout *m_nameLine = nullptr;
    QHBoxLayout *m_statusLine = nullptr;
    std::optional<bool> m_badgeBesideName;
    QAbstractButton *m_manage = nullptr;
    QWidget *m_card = nullptr;
    BandInviteSection *m_invite = nullptr;
    QString m_cardKey;
};
