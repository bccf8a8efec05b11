/*
 * Builds the member rows from arguments fixed at construction, or a single note when there is no
 * roster to show. The constructor hands memberRow() to the navigator as its row builder, and each
 * row asks freshnessSegment() what to say about that member's devices. The own row can follow the
 * sync status live; other rows use stored sync times and the clock reading taken at construction.
 * For a manager, the list's handlers and the row's buttons end in the same two callbacks, with the
 * leader left out.
 */
#include "ui/band/band_member_list.h"

#include "common/clock.h"
#include "keyboard/shortcut_tooltip.h"
#include "sync/sync_status_controller.h"
#include "ui/band/model/band_card_labels.h"
#include "ui/band/model/band_status_views.h"
#include "ui/lists/keyboard_list_navigator.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/lucide_icon.h"
#include "ui/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kRoleIconPx = 18;
constexpr int kCheckIconPx = 12;
constexpr int kSmallTextPx = 12;
constexpr IconButtonStyle kMemberButtonStyle{44, 18, 6};

QLabel *smallMuted(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // names come from other people
    label->setFont(sizedFont(label->font(), kSmallTextPx));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The leader test comes first, so a leader gets the star whatever isContributor() says.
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
        // Also called when only the message, the time or the source counts changed; show() then
        // sets the same values again.
        status.subscribe(this, [this](const SyncStatus &value) { show(value.phase); });
        // Listeners are told of changes, so the phase of this moment is shown by hand.
        show(status.phase());
    }

private:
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

BandMemberList::BandMemberList(Clock &clock, Args args, QWidget *parent)
    : CardBody(parent), m_args(std::move(args)), m_now(QDateTime::fromMSecsSinceEpoch(clock.nowUtcMillis(), Qt::UTC))
{
    setObjectName(QStringLiteral("bandMemberList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // A roster that is not loaded and an empty one end alike: a note, no navigator, and list()
    // stays null.
    if (!m_args.roster || m_args.roster->empty()) {
        const bool offline = m_args.syncStatus != nullptr && m_args.syncStatus->phase() == SyncPhase::offline;
        auto *note = smallMuted(memberListUnavailableNote(offline), this);
        note->setObjectName(QStringLiteral("memberListNote"));
        column->addWidget(note);
        return;
    }
    KeyboardListNavigator::Config config;
    config.itemCount = static_cast<int>(m_args.roster->size());
    config.itemBuilder = [this](QWidget *parent, int index, bool highlighted) { return memberRow(parent, index, highlighted); };
    config.shrinkWrap = true;
    config.scrollable = false;
    // Gives null for the leader, so neither handler below acts on that row. The pointer goes into
    // m_args.roster, which is not changed after construction.
    const auto nonLeader = [this](int index) -> const BandMemberInfo * {
        const BandMemberInfo &member = m_args.roster->at(static_cast<std::size_t>(index));
        return member.isLeader() ? nullptr : &member;
    };
    if (m_args.manager) {
        config.onOpen = [this, nonLeader](int index) {
            if (const BandMemberInfo *member = nonLeader(index); member && m_args.onToggleContributor)
                m_args.onToggleContributor(*member);
        };
        config.onDelete = [this, nonLeader](int index) {
            if (const BandMemberInfo *member = nonLeader(index); member && m_args.onRemoveMember)
                m_args.onRemoveMember(*member);
        };
    }
    m_list = new KeyboardListNavigator(std::move(config), this);
    m_list->setObjectName(QStringLiteral("memberRows"));
    column->addWidget(m_list);
}

QWidget *BandMemberList::memberRow(QWidget *parent, int index, bool highlighted)
{
    // A copy, since the button handlers below keep the member beyond this call.
    const BandMemberInfo member = m_args.roster->at(static_cast<std::size_t>(index));
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("memberRow"));
    // m_list is still null while the navigator's constructor runs, should a row be built in that
    // time. The name selector keeps the border off the child widgets.
    if (highlighted && m_list != nullptr && m_list->listHasFocus())
        row->setStyleSheet(QStringLiteral("#memberRow { border: 2px solid palette(highlight); border-radius: 6px; }"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 0, 2);
    line->setSpacing(8);
    auto *role = new LucideIcon(roleGlyph(member), kRoleIconPx, row);
    role->setColor(row->palette().color(QPalette::PlaceholderText));
    line->addWidget(role, 0, Qt::AlignVCenter);

    auto *names = new QWidget(row);
    names->setToolTip(memberRowTooltip(member));
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    auto *name = new QLabel(member.displayName(), names);
    name->setObjectName(QStringLiteral("memberName"));
    name->setTextFormat(Qt::PlainText);
    name->setMinimumWidth(0);
    // Ignored drops the label's size hint, so a long name is cut off at the width left instead of
    // widening the row.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameColumn->addWidget(name);
    // The member itself is counted too, so 1 means the name is unique: for names A, B, B the
    // counts are 1, 2, 2 and both B rows get the extra line. The comparison is exact, so a
    // difference in case makes two names.
    const auto sameName = std::count_if(m_args.roster->begin(), m_args.roster->end(),
                                        [&member](const BandMemberInfo &other) { return other.displayName() == member.displayName(); });
    if (sameName > 1) {
        auto *told = smallMuted(memberDisambiguator(member), names);
        told->setObjectName(QStringLiteral("memberDisambiguator"));
        nameColumn->addWidget(told);
    }
    line->addWidget(names, 1, Qt::AlignVCenter);
    if (QWidget *segment = freshnessSegment(member, row))
        line->addWidget(segment, 0, Qt::AlignVCenter);

    // Same leader rule as nonLeader in the constructor; change both together, or the list's
    // handlers and the buttons would disagree.
    if (m_args.manager && !member.isLeader()) {
        auto *toggle = new IconButton(LucideGlyph::squarePen, kMemberButtonStyle, row);
        toggle->setObjectName(QStringLiteral("contributorToggle"));
        toggle->setIconColor(row->palette().color(member.isContributor() ? QPalette::Highlight : QPalette::PlaceholderText));
        const QString toggleText = member.isContributor() ? QStringLiteral("Remove Contributor - back to view only")
                                                          : QStringLiteral("Make Contributor - can edit the song library");
        toggle->setAccessibleName(toggleText);
        ShortcutTooltip::attach(toggle, toggleText, QStringLiteral("Enter"));
        // With row as the context, the connection ends with the row. The callback is tested at the
        // click, as calling an empty std::function throws.
        connect(toggle, &QAbstractButton::clicked, row, [this, member] {
            if (m_args.onToggleContributor)
                m_args.onToggleContributor(member);
        });
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        auto *remove = new IconButton(LucideGlyph::userMinus, kMemberButtonStyle, row);
        remove->setObjectName(QStringLiteral("removeMemberButton"));
        remove->setAccessibleName(QStringLiteral("Remove member"));
        ShortcutTooltip::attach(remove, QStringLiteral("Remove member"), QStringLiteral("Delete"));
        connect(remove, &QAbstractButton::clicked, row, [this, member] {
            if (m_args.onRemoveMember)
                m_args.onRemoveMember(member);
        });
        line->addWidget(remove, 0, Qt::AlignVCenter);
    }
    return row;
}

// Takes the first case that applies: the live segment on the own row, nothing while the latest
// content change is unknown, the date of the last sync when not actively syncing, else the
// freshness against that change.
QWidget *BandMemberList::freshnessSegment(const BandMemberInfo &member, QWidget *parent)
{
    // All four conditions are needed: without a status to follow, or when not actively syncing,
    // the own row is handled like the others.
    if (m_args.uid && member.uid() == *m_args.uid && m_args.syncStatus != nullptr && m_args.activelySyncing)
        return new SelfFreshnessSegment(*m_args.syncStatus, parent);
    // Known and empty are different things: a known change without a time goes on to the
    // comparisons below.
    if (!m_args.latestContentChangeKnown)
        return nullptr;
    auto *segment = new QWidget(parent);
    segment->setObjectName(QStringLiteral("memberFreshness"));
    auto *row = new QHBoxLayout(segment);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(4);
    if (!m_args.activelySyncing) {
        if (!member.lastSyncedAt())
            return nullptr;
        const QString date = isoDate(*member.lastSyncedAt());
        row->addWidget(smallMuted(QStringLiteral("Synced ") + date, segment));
        segment->setToolTip(member.displayName() + QStringLiteral("'s devices last synced the band library on ") + date + QLatin1Char('.'));
        return segment;
    }
    // The check, the label and the tooltip share the same content change and m_now, so they judge
    // the member at the same moment.
    if (memberIsUpToDate(member.lastSyncedAt(), m_args.latestContentChange, m_now)) {
        auto *check = new LucideIcon(LucideGlyph::circleCheck, kCheckIconPx, segment);
        check->setColor(segment->palette().color(QPalette::PlaceholderText));
        row->addWidget(check, 0, Qt::AlignVCenter);
    }
    row->addWidget(smallMuted(memberSyncFreshnessLabel(member.lastSyncedAt(), m_args.latestContentChange, m_now), segment), 0,
                   Qt::AlignVCenter);
    segment->setToolTip(freshnessTooltip(member, m_args.latestContentChange, m_now));
    return segment;
}
