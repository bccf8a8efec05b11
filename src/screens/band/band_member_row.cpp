/*
 * Builds one member's row from left to right: role icon, names, freshness, then the manager's
 * buttons. The constructor makes only the icon and the name; setMember fills them and creates the
 * other parts the first time a view asks for them. Labels and freshness segments are then hidden
 * and reused, while the buttons are deleted and made again. The own row's freshness follows the
 * sync controller between calls to setMember; the other texts change only through setMember.
 */
#include "screens/band/band_member_row.h"

#include "screen_models/band/band_status_views.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"
#include "sync/sync_status_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kRoleIconPx = 18;
constexpr int kCheckIconPx = 12;
constexpr int kSmallTextPx = 12;
constexpr IconButtonStyle kMemberButtonStyle{44, 18, 6};
// The freshness segment sits after the role icon and the names.
constexpr int kFreshnessIndex = 2;

QLabel *smallMuted(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // names come from other people
    label->setFont(sizedFont(label->font(), kSmallTextPx));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The leader test comes first, so a leader gets the star whatever isContributor says.
LucideGlyph roleGlyph(const BandMemberInfo &member)
{
    if (member.isLeader())
        return LucideGlyph::star;
    return member.isContributor() ? LucideGlyph::penLine : LucideGlyph::user;
}

// The own row's freshness, following the sync status.
class SelfFreshnessSegment final : public QWidget {
public:
    SelfFreshnessSegment(SyncStatusController &status, QWidget *parent)
        : QWidget(parent), m_check(new LucideIcon(LucideGlyph::circleCheck, kCheckIconPx, this)), m_text(smallMuted(QString(), this))
    {
        setObjectName(QStringLiteral("selfFreshness"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_check->setColor(palette().color(QPalette::PlaceholderText));
        row->addWidget(m_check, 0, Qt::AlignVCenter);
        row->addWidget(m_text, 0, Qt::AlignVCenter);
        // The direct call after subscribing fills the segment from the current phase, so it does
        // not depend on a change arriving to get its first text.
        status.subscribe(this, [this](const SyncStatus &value) { show(value.phase); });
        show(status.phase());
    }

private:
    // Check, text and tooltip come from one lookup, so they describe the same phase.
    void show(SyncPhase phase)
    {
        const SelfFreshness freshness = selfFreshness(phase);
        m_check->setVisible(freshness.check);
        m_text->setText(freshness.text);
        setToolTip(freshness.tooltip);
    }

    LucideIcon *m_check;
    QLabel *m_text;
};

} // namespace

// The row starts with an empty member and no name, so setMember has to follow before it shows
// anything useful. Members are initialised in the order they are declared: m_names must stay ahead
// of m_name, which takes it as parent.
BandMemberRow::BandMemberRow(SyncStatusController *ownStatus, MemberAction onToggleContributor, MemberAction onRemoveMember,
                             QWidget *parent)
    : QWidget(parent), m_ownStatus(ownStatus), m_onToggleContributor(std::move(onToggleContributor)),
      m_onRemoveMember(std::move(onRemoveMember)), m_member(BandMemberInfo::Fields{}), m_line(new QHBoxLayout(this)),
      m_role(new LucideIcon(LucideGlyph::user, kRoleIconPx, this)), m_names(new QWidget(this)), m_name(new QLabel(m_names))
{
    setObjectName(QStringLiteral("memberRow"));
    m_line->setContentsMargins(4, 2, 0, 2);
    m_line->setSpacing(8);
    m_role->setColor(palette().color(QPalette::PlaceholderText));
    m_line->addWidget(m_role, 0, Qt::AlignVCenter);
    auto *nameColumn = new QVBoxLayout(m_names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    m_name->setObjectName(QStringLiteral("memberName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(0);
    // With an ignored width hint a long name cannot widen the row; the name column gets whatever
    // the icon, freshness and buttons leave over.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameColumn->addWidget(m_name);
    m_line->addWidget(m_names, 1, Qt::AlignVCenter);
}

// Stores the member before anything else, because showButtons compares its role and the click
// handlers pass it on.
void BandMemberRow::setMember(const BandMemberInfo &member, const MemberRowView &view, bool highlighted)
{
    m_member = member;
    // Setting a style sheet makes Qt restyle the row and its children, so it happens only when the
    // highlight flips.
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        setStyleSheet(highlighted ? QStringLiteral("#memberRow { border: 2px solid palette(highlight); border-radius: 6px; }") : QString());
    }
    m_role->setGlyph(roleGlyph(member));
    m_names->setToolTip(view.tooltip);
    m_name->setText(view.name);
    if (view.disambiguator && m_disambiguator == nullptr) {
        m_disambiguator = smallMuted(QString(), m_names);
        m_disambiguator->setObjectName(QStringLiteral("memberDisambiguator"));
        m_names->layout()->addWidget(m_disambiguator);
    }
    // Once made, the second line stays and is hidden while the name needs no telling apart.
    if (m_disambiguator != nullptr) {
        m_disambiguator->setText(view.disambiguator.value_or(QString()));
        m_disambiguator->setVisible(view.disambiguator.has_value());
    }
    showFreshness(view);
    showButtons(view.memberButtons);
}

// Two segments share one place in the row: the live one for the own row and the text for other
// members. Each is made on first need and at most one is visible, because a view has a single
// freshness value.
void BandMemberRow::showFreshness(const MemberRowView &view)
{
    // Without a controller no live segment is made, and a view that asks for it shows no freshness
    // at all.
    if (view.freshness == MemberFreshness::ownSyncStatus && m_ownFreshness == nullptr && m_ownStatus != nullptr) {
        m_ownFreshness = new SelfFreshnessSegment(*m_ownStatus, this);
        // Inserted by index rather than appended, since the buttons may already be in the line
        // from an earlier call and must stay to the right.
        m_line->insertWidget(kFreshnessIndex, m_ownFreshness, 0, Qt::AlignVCenter);
    }
    if (m_ownFreshness != nullptr)
        m_ownFreshness->setVisible(view.freshness == MemberFreshness::ownSyncStatus);

    // Only these two kinds carry text of their own; for the others the segment is hidden or never
    // made.
    const bool told = view.freshness == MemberFreshness::syncedOn || view.freshness == MemberFreshness::relative;
    if (told && m_freshness == nullptr) {
        m_freshness = new QWidget(this);
        m_freshness->setObjectName(QStringLiteral("memberFreshness"));
        auto *row = new QHBoxLayout(m_freshness);
        row->setContentsMargins(0, 0, 4, 0);
        row->setSpacing(4);
        m_freshnessCheck = new LucideIcon(LucideGlyph::circleCheck, kCheckIconPx, m_freshness);
        m_freshnessCheck->setColor(palette().color(QPalette::PlaceholderText));
        row->addWidget(m_freshnessCheck, 0, Qt::AlignVCenter);
        m_freshnessText = smallMuted(QString(), m_freshness);
        row->addWidget(m_freshnessText, 0, Qt::AlignVCenter);
        m_line->insertWidget(kFreshnessIndex, m_freshness, 0, Qt::AlignVCenter);
    }
    if (m_freshness == nullptr)
        return;
    m_freshness->setVisible(told);
    m_freshnessCheck->setVisible(view.upToDate);
    m_freshnessText->setText(view.freshnessText);
    m_freshness->setToolTip(view.freshnessTooltip);
}

// Drops, keeps or rebuilds the two buttons. Example: a contributor becomes view only, so
// m_toggleForContributor is true while isContributor() is false; both buttons are deleted, then
// made again with the flag false and the "Make Contributor" text. With the role unchanged, the
// early return keeps the existing pair.
void BandMemberRow::showButtons(bool shown)
{
    // The toggle's tooltip is fixed when attached: a role change makes the toggle again.
    if (!shown || (m_toggle != nullptr && m_toggleForContributor != m_member.isContributor())) {
        delete m_toggle;
        // The removal button goes too, although its text never changes: both are appended at the
        // end of the line, so a new toggle alone would land to its right.
        delete m_remove;
        m_toggle = nullptr;
        m_remove = nullptr;
    }
    if (!shown || m_toggle != nullptr)
        return;
    m_toggleForContributor = m_member.isContributor();
    m_toggle = new IconButton(LucideGlyph::squarePen, kMemberButtonStyle, this);
    m_toggle->setObjectName(QStringLiteral("contributorToggle"));
    // The highlight colour marks a member who is a contributor now.
    m_toggle->setIconColor(palette().color(m_toggleForContributor ? QPalette::Highlight : QPalette::PlaceholderText));
    const QString toggleText = m_toggleForContributor ? QStringLiteral("Remove Contributor - back to view only")
                                                      : QStringLiteral("Make Contributor - can edit the song library");
    m_toggle->setAccessibleName(toggleText);
    ShortcutTooltip::attach(m_toggle, toggleText, QStringLiteral("Enter"));
    // Reads m_member at click time, so the action gets the member from the latest setMember, not
    // the one the button was made for.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        if (m_onToggleContributor)
            m_onToggleContributor(m_member);
    });
    m_line->addWidget(m_toggle, 0, Qt::AlignVCenter);
    m_remove = new IconButton(LucideGlyph::userMinus, kMemberButtonStyle, this);
    m_remove->setObjectName(QStringLiteral("removeMemberButton"));
    m_remove->setAccessibleName(QStringLiteral("Remove member"));
    ShortcutTooltip::attach(m_remove, QStringLiteral("Remove member"), QStringLiteral("Delete"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (m_onRemoveMember)
            m_onRemoveMember(m_member);
    });
    m_line->addWidget(m_remove, 0, Qt::AlignVCenter);
}
