#pragma once

#include "band_rules/band_member_info.h"
#include "screen_models/band/band_member_rows.h"

#include <QWidget>
#include <functional>

class IconButton;
class LucideIcon;
class QHBoxLayout;
class QLabel;
class SyncStatusController;

// One member in the Members card: the role, the name (told apart when names repeat), how fresh
// the member's devices are and, for a manager, the contributor toggle and the removal. A new
// roster sets the row again; only what changed is rebuilt.
class BandMemberRow final : public QWidget {
    Q_OBJECT
public:
    using MemberAction = std::function<void(const BandMemberInfo &)>;

    // The actions are asked for when a button is clicked; the status is the current band's only.
    BandMemberRow(SyncStatusController *ownStatus, MemberAction onToggleContributor, MemberAction onRemoveMember, QWidget *parent);

    void setMember(const BandMemberInfo &member, const MemberRowView &view, bool highlighted);

private:
    void showFreshness(const MemberRowView &view);
    void showButtons(bool shown);

    SyncStatusController *m_ownStatus;
    MemberAction m_onToggleContributor;
    MemberAction m_onRemoveMember;
    BandMemberInfo m_member;
    QHBoxLayout *m_line;
    LucideIcon *m_role;
    QWidget *m_names;
    QLabel *m_name;
    QLabel *m_disambiguator = nullptr;
    QWidget *m_ownFreshness = nullptr;
    QWidget *m_freshness = nullptr;
    LucideIcon *m_freshnessCheck = nullptr;
    QLabel *m_freshnessText = nullptr;
    IconButton *m_toggle = nullptr;
    IconButton *m_remove = nullptr;
    bool m_toggleForContributor = false;
    bool m_highlighted = false;
};
