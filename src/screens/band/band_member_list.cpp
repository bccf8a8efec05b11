/*
 * Shows a roster either as a list of member rows or, when it is not loaded or empty, as a single
 * note. The constructor and setArgs both store the arguments and hand over to refresh, which works
 * out the row views from the roster and the clock and then swaps note and list. After a refresh
 * just one of m_note and m_list exists. The list's callbacks read m_args and m_rows when they run,
 * so roster and views must stay index for index in step.
 */
#include "screens/band/band_member_list.h"

#include "common/clock.h"
#include "screen_models/band/band_status_views.h"
#include "screens/band/band_member_row.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/sized_font.h"
#include "sync/sync_status_controller.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kNoteTextPx = 12;

} // namespace

BandMemberList::BandMemberList(Clock &clock, Args args, QWidget *parent) : CardBody(parent), m_clock(clock), m_args(std::move(args))
{
    setObjectName(QStringLiteral("bandMemberList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void BandMemberList::setArgs(Args args)
{
    m_args = std::move(args);
    refresh();
}

// Null for the leader, which makes Enter and Delete on that row do nothing. The roster must be
// loaded, and at() throws if the index is past its end.
const BandMemberInfo *BandMemberList::nonLeader(int index) const
{
    const BandMemberInfo &member = m_args.roster->at(static_cast<std::size_t>(index));
    return member.isLeader() ? nullptr : &member;
}

void BandMemberList::refresh()
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC);
    const MemberRowsContext context{.manager = m_args.manager, .uid = m_args.uid, .ownSyncStatus = m_args.syncStatus != nullptr,
                                    .activelySyncing = m_args.activelySyncing, .latestContentChange = m_args.latestContentChange,
                                    .latestContentChangeKnown = m_args.latestContentChangeKnown};
    // Set before the navigator gets its config, since itemCount and updateItem both read m_rows.
    m_rows = listed() ? memberRowViews(*m_args.roster, context, now) : std::vector<MemberRowView>();
    if (!listed()) {
        delete m_list;
        m_list = nullptr;
        if (m_note == nullptr) {
            m_note = new QLabel(this);
            m_note->setObjectName(QStringLiteral("memberListNote"));
            m_note->setTextFormat(Qt::PlainText);
            m_note->setFont(sizedFont(m_note->font(), kNoteTextPx));
            m_note->setForegroundRole(QPalette::PlaceholderText);
            layout()->addWidget(m_note);
        }
        // Without a sync controller the band does not count as offline.
        const bool offline = m_args.syncStatus != nullptr && m_args.syncStatus->phase() == SyncPhase::offline;
        m_note->setText(memberListUnavailableNote(offline));
        return;
    }
    delete m_note;
    m_note = nullptr;

    KeyboardListNavigator::Config config;
    config.itemCount = static_cast<int>(m_rows.size());
    config.itemIdentity = [this](int index) { return m_args.roster->at(static_cast<std::size_t>(index)).uid(); };
    // Only rows made by itemBuilder come in here, so the cast holds. The highlight needs list
    // focus too, and m_list is still null while the navigator's constructor runs.
    config.updateItem = [this](QWidget *item, int index, bool highlighted) {
        const auto at = static_cast<std::size_t>(index);
        static_cast<BandMemberRow *>(item)->setMember(m_args.roster->at(at), m_rows[at], highlighted && m_list != nullptr && m_list->listHasFocus());
    };
    // Holds its own copy of updateItem, so a fresh row is filled by the same code as a reused one.
    config.itemBuilder = [this, update = config.updateItem](QWidget *parent, int index, bool highlighted) {
        auto *row = new BandMemberRow(
            m_args.syncStatus,
            [this](const BandMemberInfo &member) {
                if (m_args.onToggleContributor)
                    m_args.onToggleContributor(member);
            },
            [this](const BandMemberInfo &member) {
                if (m_args.onRemoveMember)
                    m_args.onRemoveMember(member);
            },
            parent);
        update(row, index, highlighted);
        return row;
    };
    config.shrinkWrap = true;
    config.scrollable = false;
    if (m_args.manager) {
        config.onOpen = [this](int index) {
            if (const BandMemberInfo *member = nonLeader(index); member && m_args.onToggleContributor)
                m_args.onToggleContributor(*member);
        };
        config.onDelete = [this](int index) {
            if (const BandMemberInfo *member = nonLeader(index); member && m_args.onRemoveMember)
                m_args.onRemoveMember(*member);
        };
    }
    // An existing navigator takes the new config instead of being replaced.
    if (m_list != nullptr) {
        m_list->setConfig(std::move(config));
        return;
    }
    m_list = new KeyboardListNavigator(std::move(config), this);
    m_list->setObjectName(QStringLiteral("memberRows"));
    layout()->addWidget(m_list);
}
