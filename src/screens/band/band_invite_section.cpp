/*
 * Builds and keeps up the stacked cards of one band: an invite card made once, a members card made
 * by the first showMembers(), and an activity card that comes and goes with the size of the
 * roster. Rosters reach rosterArrived() from the store's watch. Until the latest content change
 * has been read, a roster starts that read and is drawn when it ends; later rosters are drawn at
 * once. The constructor, the watch and the read all end in showMembers(), which draws from the
 * fields alone. Resizing moves the button row between two layouts.
 */
#include "screens/band/band_invite_section.h"

#include "band_rules/join_links.h"
#include "band_rules/remote_member_store.h"
#include "common/async/fire_and_forget.h"
#include "data/repository/note_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "screens/band/band_activity_card.h"
#include "screens/band/band_member_list.h"
#include "screens/band/band_qr_view.h"
#include "screens/band/card_body.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/section_card.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr IconButtonStyle kInviteButtonStyle{44, 18, 6};
constexpr int kCodePx = 28;
// Holds for the full size of kCodePx; sized() scales it with the font, so at 14 px the gap is 5 *
// 14 / 28 = 2.5 px.
constexpr double kCodeLetterSpacingPx = 5;
constexpr double kCaptionLetterSpacingPx = 1.2;
constexpr int kSmallPx = 12;

// The plain text format keeps QLabel from taking a text with tags in it for rich text.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The band code at its headline size, scaled down until it fits its width.
class BandCodeLabel final : public QLabel {
public:
    BandCodeLabel(const QString &code, QWidget *parent) : QLabel(code, parent)
    {
        setObjectName(QStringLiteral("bandCode"));
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setMinimumWidth(0);
        // Ignored lets the layout make the label narrower than its text. Otherwise the width of
        // the code would be its minimum, and fit() would never get a reason to shrink it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fit(kCodePx);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Starts from the full size again, not from the current one, so the code grows back when
        // the label widens.
        fit(kCodePx);
    }

private:
    QFont sized(qreal px) const
    {
        QFont code = sizedFont(font(), px, QFont::Bold);
        code.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacingPx * px / kCodePx);
        return code;
    }
    // Steps down one pixel at a time until the code fits, with 10 px as the floor: a code still
    // too wide there is cut off. A label without a width keeps the size it was given.
    void fit(qreal px)
    {
        while (px > 10 && width() > 0 && QFontMetricsF(sized(px)).horizontalAdvance(text()) > width())
            px -= 1;
        // A new font makes the label ask for a new layout, which can resize it again; setting it
        // only on a change lets that settle.
        if (font().pixelSize() != qRound(px))
            setFont(sized(px));
    }
};

} // namespace

BandInviteSection::BandInviteSection(Repositories &repositories, Clock &clock, Args args, QWidget *parent)
    : QWidget(parent), m_repositories(repositories), m_clock(clock), m_args(std::move(args)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("bandInviteSection"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kCardGapPx);
    auto *invite = new SectionCard(QStringLiteral("Invite"), buildInviteCard(), this);
    m_inviteCard = invite;
    m_column->addWidget(invite);
    // Puts the members card in place before a roster is known, and also when there is no store to
    // bring one.
    showMembers();
    if (m_args.memberStore != nullptr) {
        // A stream error arrives as a missing roster, which also drops the one shown before.
        m_rosterWatch = m_args.memberStore->watchMembers(m_args.band.id())
                        .listen({[this](const std::vector<BandMemberInfo> &roster) { rosterArrived(roster); },
                                 [this](std::exception_ptr) { rosterArrived(std::nullopt); }, {}});
    }
}

BandInviteSection::~BandInviteSection()
{
    // The destructor body runs before the fields are destroyed, so the life ends while the roster,
    // the subscription and the card pointers still exist.
    m_life.end();
}

QWidget *BandInviteSection::buildInviteCard()
{
    auto *card = new CardBody(this);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *top = new QHBoxLayout();
    top->setSpacing(16);
    column->addLayout(top);

    m_codeCluster = new QWidget(card);
    auto *cluster = new QVBoxLayout(m_codeCluster);
    cluster->setContentsMargins(0, 0, 0, 0);
    cluster->setSpacing(4);
    auto *caption = plainLabel(QStringLiteral("Band code"), m_codeCluster);
    QFont captionFont = sizedFont(caption->font(), kSmallPx);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, kCaptionLetterSpacingPx);
    caption->setFont(captionFont);
    caption->setForegroundRole(QPalette::PlaceholderText);
    cluster->addWidget(caption);
    auto *codeLine = new QHBoxLayout();
    codeLine->setSpacing(4);
    codeLine->addWidget(new BandCodeLabel(m_args.band.bandCode(), m_codeCluster), 1);
    // The code line must stay second in the cluster: layOutInviteCard() fetches it as item 1,
    // after the caption at 0, and casts it without a check.
    cluster->addLayout(codeLine);
    auto *hint = plainLabel(QStringLiteral("Members join with the code - under 3 minutes, no account."), m_codeCluster);
    hint->setWordWrap(true);
    hint->setFont(sizedFont(hint->font(), kSmallPx));
    hint->setForegroundRole(QPalette::PlaceholderText);
    cluster->addWidget(hint);
    top->addWidget(m_codeCluster, 1, Qt::AlignTop);

    // The code and the host are read once, here and in the label above; setBusy() and
    // showMembers() leave both as they are.
    m_qr = new BandQrView(bandJoinUrl(m_args.band.bandCode(), m_args.webHost), card);
    top->addWidget(m_qr, 0, Qt::AlignTop);

    m_buttons = new QWidget(card);
    m_buttons->setObjectName(QStringLiteral("inviteButtons"));
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // The click handler keeps its own copy of the callback. With an empty callback the button
    // still stands there, and a click does nothing.
    const auto addButton = [this, buttons](LucideGlyph glyph, const QString &name, const QString &tooltip, const QString &keys,
                                           const std::function<void()> &run) {
        auto *button = new IconButton(glyph, kInviteButtonStyle, m_buttons);
        button->setObjectName(name);
        button->setAccessibleName(tooltip);
        ShortcutTooltip::attach(button, tooltip, keys);
        connect(button, &QAbstractButton::clicked, this, [run] {
            if (run)
                run();
        });
        buttons->addWidget(button);
        return button;
    };
    addButton(LucideGlyph::copy, QStringLiteral("copyCodeButton"), QStringLiteral("Copy band code"), QStringLiteral("C"), m_args.onCopyCode);
    m_share = addButton(LucideGlyph::share, QStringLiteral("shareInviteButton"), QStringLiteral("Share invite"), QStringLiteral("S"),
                        m_args.onShareInvite);
    // A member device gets no rotate button, so m_rotate stays null there and its users have to
    // check for that.
    if (!m_args.memberDevice) {
        m_rotate = addButton(LucideGlyph::refreshCw, QStringLiteral("rotateCodeButton"), QStringLiteral("Rotate band code"),
                             QStringLiteral("R"), m_args.onRotateCode);
        m_rotate->setEnabled(!m_args.busy);
    }
    // Starts in the wide arrangement, in step with m_narrow being false; the early return in
    // layOutInviteCard() relies on the two agreeing.
    codeLine->addWidget(m_buttons, 0, Qt::AlignVCenter);
    return card;
}

void BandInviteSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutInviteCard();
}

void BandInviteSection::layOutInviteCard()
{
    // The limit itself counts as wide: 359 px is narrow, 360 px is not.
    const bool narrow = width() < kNarrowBelowPx;
    // Resize events come in a stream while a window is dragged; the buttons are moved only when
    // the width crosses the limit.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    // Narrow, the buttons stand on their own row under the code and the QR code.
    auto *card = m_buttons->parentWidget();
    auto *column = static_cast<QVBoxLayout *>(card->layout());
    auto *codeLine = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(m_codeCluster->layout())->itemAt(1)->layout());
    if (narrow)
        column->addWidget(m_buttons, 0, Qt::AlignLeft);
    else
        codeLine->addWidget(m_buttons, 0, Qt::AlignVCenter);
}

// Only rotating is held back while busy; copying and sharing the code stay enabled.
void BandInviteSection::setBusy(bool busy)
{
    m_args.busy = busy;
    if (m_rotate != nullptr)
        m_rotate->setEnabled(!busy);
}

void BandInviteSection::rosterArrived(std::optional<std::vector<BandMemberInfo>> roster)
{
    m_roster = std::move(roster);
    // The first roster waits for the read, so that it is drawn together with the latest change. It
    // is already stored, so if a newer one arrives meanwhile, a second read starts and both draw
    // the newer roster. A missing roster has nothing to wait for.
    if (!m_roster || m_latestChangeRead) {
        showMembers();
        return;
    }
    fireAndForget(readLatestContentChange(), QStringLiteral("Rodo Dad latest change"));
}

OwnedTask<> BandInviteSection::readLatestContentChange()
{
    const QString bandId = m_args.band.id();
    Repositories &repositories = m_repositories; // outlives the section
    std::optional<QDateTime> latest;
    bool known = true;
    // Keeps the newest time and skips missing ones: songs at 10:00, no setlists and notes at 12:00
    // give 12:00.
    const auto keepLatest = [&latest](const std::optional<QDateTime> &value) {
        if (value && (!latest || *value > *latest))
            latest = value;
    };
    try {
        // The three reads run one after the other, so a failing one skips those behind it.
        Task<std::optional<QDateTime>> songs = repositories.songs().latestUpdatedAt(bandId);
        keepLatest(co_await songs);
        Task<std::optional<QDateTime>> setlists = repositories.setlists().latestUpdatedAt(bandId);
        keepLatest(co_await setlists);
        Task<std::optional<QDateTime>> notes = repositories.notes().latestUpdatedAt(bandId);
        keepLatest(co_await notes);
    } catch (...) {
        known = false; // every other member's freshness stays hidden
    }
    // The fields are written together after the last await, so a showMembers() during the read
    // still sees the old pair. After a failure latest may hold a partial result, and only the
    // known flag tells. A band without content gives no time, but known stays true.
    m_latestChange = latest;
    m_latestChangeKnown = known;
    // Set after a failure too, so later rosters do not try the read again.
    m_latestChangeRead = true;
    showMembers();
}

void BandInviteSection::showMembers()
{
    BandMemberList::Args list;
    list.roster = m_roster;
    list.manager = !m_args.memberDevice;
    list.latestContentChange = m_latestChange;
    list.latestContentChangeKnown = m_latestChangeKnown;
    list.syncStatus = m_args.syncStatus;
    list.uid = m_args.uid;
    list.activelySyncing = m_args.activelySyncing;
    list.onToggleContributor = m_args.onToggleContributor;
    list.onRemoveMember = m_args.onRemoveMember;
    // A missing and an empty roster both count as 0 and leave the number out of the title; three
    // members give "Members (3)".
    const int count = m_roster ? static_cast<int>(m_roster->size()) : 0;
    const QString title = count > 0 ? QStringLiteral("Members (%1)").arg(count) : QStringLiteral("Members");
    if (m_membersCard == nullptr) {
        m_members = new BandMemberList(m_clock, std::move(list));
        m_membersCard = new SectionCard(title, m_members, this);
        // Index 1 is the place right under the invite card; the activity card is appended and so
        // comes after it.
        m_column->insertWidget(1, m_membersCard);
    } else {
        m_membersCard->setTitle(title);
        m_members->setArgs(std::move(list));
    }

    // A count above 1 also proves that m_roster holds a value, which the dereferences below need.
    if (count > 1) {
        if (m_activity == nullptr) {
            m_activity = new BandActivityCard(m_repositories, m_clock, m_args.band.id(), *m_roster);
            m_activityCard = new SectionCard(QStringLiteral("Activity"), m_activity, this);
            m_column->addWidget(m_activityCard);
        } else {
            m_activity->setRoster(*m_roster);
        }
    } else {
        // Deleting a null card does nothing, so this may run on any small roster. Both pointers
        // are cleared together, and a later roster of two or more builds both anew.
        delete m_activityCard;
        m_activityCard = nullptr;
        m_activity = nullptr;
    }
}
