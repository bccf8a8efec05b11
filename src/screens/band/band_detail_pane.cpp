/*
 * Shows one band in a centred, scrolling column: a top part with the header and, below it, one
 * card. setArgs() is where new data comes in; it stores the arguments, rebuilds the top part each
 * time, and replaces the card only when a key made from its values has changed. Buttons created
 * here and the menu entries look up their callback in m_args at the click, so they run the one set
 * last. The badge for the current band moves between two lines of the header as its width changes.
 */
#include "screens/band/band_detail_pane.h"

#include "data/repository/band_sync_eligibility.h"
#include "screen_models/band/band_status_views.h"
#include "screens/art/generated_art.h"
#include "screens/band/band_invite_section.h"
#include "screens/band/band_rows.h"
#include "screens/band/card_body.h"
#include "screens/band/glyph_icon.h"
#include "screens/band/sync_status_row.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/popup_placement.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/section_card.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStatusIconPx = 14;
constexpr int kStatusTextPx = 12;
constexpr int kTitlePx = 22;
constexpr int kMenuEntryHeightPx = 48;
constexpr int kBusySpinnerPx = 16;
constexpr IconButtonStyle kManageButtonStyle{44, 20, 6};

// A pixelSize of 0 keeps the label's inherited font.
QLabel *detailText(const QString &text, QWidget *parent, int pixelSize = 0)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // band names come from other people
    label->setWordWrap(true);
    if (pixelSize > 0)
        label->setFont(sizedFont(label->font(), pixelSize));
    return label;
}

// The four cases that break share the crossed-out cloud. They are listed instead of using a
// default, so a compiler can warn when a new status has no glyph. syncStatusRow does not get this
// far from buildStatusLine(), which returns a row of its own for it.
LucideGlyph statusGlyph(BandStatusLine line)
{
    switch (line) {
    case BandStatusLine::accessLost:
        return LucideGlyph::userX;
    case BandStatusLine::localOnly:
        return LucideGlyph::smartphone;
    case BandStatusLine::cloud:
        return LucideGlyph::cloud;
    case BandStatusLine::updateNeeded:
    case BandStatusLine::unsynced:
    case BandStatusLine::lastSyncFailed:
    case BandStatusLine::syncStatusRow:
        break;
    }
    return LucideGlyph::cloudOff;
}

QPushButton *filledButton(const QString &label, LucideGlyph glyph, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    const QColor ink = button->palette().color(QPalette::HighlightedText);
    button->setIcon(lucideGlyphIcon(glyph, 18, ink));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

BandDetailPane::BandDetailPane(Services services, QWidget *parent)
    : QScrollArea(parent), m_services(services), m_content(new QWidget(this)), m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("bandDetailPane"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area stretches its widget to the viewport, so the width limit has to sit one
    // level deeper. The holder fills the viewport, the content grows up to its maximum, and the
    // stretches on both sides share what is left.
    auto *holder = new QWidget(this);
    auto *centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 16, 16, 16);
    centred->addStretch(0);
    m_content->setMaximumWidth(kMaxContentWidthPx);
    centred->addWidget(m_content, 1, Qt::AlignTop);
    centred->addStretch(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    // Stays last in the column: the top part is inserted at index 0 and the card at 1, and this
    // takes the remaining height below them.
    m_column->addStretch(1);
    setWidget(holder);
}

void BandDetailPane::setArgs(Args args)
{
    // Stored before anything is built, because the build methods and the click handlers read
    // m_args rather than a parameter.
    m_args = std::move(args);
    m_badge = nullptr; // goes with the header
    // Emptied so that placeBadge() treats the next badge as not yet placed; with the old value
    // kept, a new badge on the same side would never get into a line.
    m_badgeBesideName.reset();
    delete m_top;
    m_top = new QWidget(m_content);
    auto *top = new QVBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(16);
    top->addWidget(buildHeader());
    const Args &a = *m_args;
    if (!a.current) {
        auto *switchButton = filledButton(QStringLiteral("Switch to this band"), LucideGlyph::logIn, m_top);
        switchButton->setObjectName(QStringLiteral("switchToBandButton"));
        switchButton->setEnabled(!a.busy);
        ShortcutTooltip::attach(switchButton, QStringLiteral("Switch to this band"), QStringLiteral("Enter"));
        // Looks up the callback at the click instead of copying it now.
        connect(switchButton, &QPushButton::clicked, this, [this] { m_args->onSwitch(); });
        top->addWidget(switchButton, 0, Qt::AlignLeft);
    }
    // The sign-in card is left out when access is lost or the band is unsynced, even for a pending
    // contributor.
    if (a.pendingContributor && !a.accessLost && !a.unsynced) {
        auto *body = new CardBody();
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(detailText(QStringLiteral("Sign in to start editing this band\u2019s songs. Editing needs a real account so your "
                                                    "changes are yours across devices."),
                                     body));
        auto *signIn = filledButton(QStringLiteral("Sign in to start editing"), LucideGlyph::circleArrowUp, body);
        signIn->setObjectName(QStringLiteral("contributorSignInButton"));
        signIn->setEnabled(!a.busy);
        connect(signIn, &QPushButton::clicked, this, [this] { m_args->onSignInForReal(); });
        column->addWidget(signIn, 0, Qt::AlignLeft);
        top->addWidget(new SectionCard(QStringLiteral("You're a Contributor"), body, m_top));
    }
    // Deleting the old top part took it out of the column, so a card that was kept has moved up to
    // index 0. Inserting here pushes it back to 1.
    m_column->insertWidget(0, m_top);

    // The card stays while nothing it shows changed; only the busy state reaches it.
    const BandDetailFacts facts{.cloud = isServerBacked(a.band), .accessLost = a.accessLost, .unsynced = a.unsynced};
    // Decided from the same three facts as in buildCard(), so the key and the card it stands for
    // agree on the kind.
    const BandDetailCard kind = bandDetailCard(facts);
    // A value that decides how the card looks belongs in this key, or a kept card goes on showing
    // the old one. For the invite card busy is written as a constant 0, so going from idle to busy
    // leaves the key equal; for the other kinds it changes 0 to 1 and the card is rebuilt. The
    // store and the sync status are compared by address, so another object means a new card even
    // when its contents are the same.
    const QString key = QStringList{a.band.id(), a.band.name(), a.band.bandCode(), QString::number(static_cast<int>(kind)),
                                    QString::number(kind == BandDetailCard::invite ? 0 : a.busy), QString::number(a.memberDevice),
                                    QString::number(a.canMerge), QString::number(a.mergeNeedsEditAccess),
                                    QString::number(reinterpret_cast<quintptr>(a.memberStore)),
                                    QString::number(reinterpret_cast<quintptr>(a.syncStatus)), a.uid.value_or(QString()),
                                    QString::number(a.belowMinimumVersion)}
                            .join(QLatin1Char('|'));
    if (key != m_cardKey || m_card == nullptr) {
        delete m_card;
        // m_invite points to the card just deleted; buildCard() sets it again only for the invite
        // kind.
        m_invite = nullptr;
        m_cardKey = key;
        m_card = buildCard();
        m_column->insertWidget(1, m_card);
    } else if (m_invite != nullptr) {
        // Reached with an unchanged key, which for the invite card says nothing about busy, so it
        // is passed on here.
        m_invite->setBusy(a.busy);
    }
}

QWidget *BandDetailPane::buildHeader()
{
    const Args &a = *m_args;
    auto *header = new QWidget(m_top);
    header->setObjectName(QStringLiteral("bandDetailHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new GeneratedArt(m_services.art, a.band.name(), kArtPx, header), 0, Qt::AlignTop);

    auto *block = new QWidget(header);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *nameLine = new QHBoxLayout();
    nameLine->setSpacing(8);
    // One line, cut with an ellipsis where the badge beside it leaves too little room.
    m_name = new ElidedLabel(a.band.name(), block);
    m_name->setObjectName(QStringLiteral("bandDetailName"));
    m_name->setFont(sizedFont(m_name->font(), kTitlePx, QFont::DemiBold));
    // The name takes no stretch and the spacer after it does, which keeps a badge placed between
    // them right next to the name instead of at the far edge.
    nameLine->addWidget(m_name, 0);
    nameLine->addStretch(1);
    column->addLayout(nameLine);
    auto *statusLine = new QHBoxLayout();
    statusLine->setSpacing(8);
    statusLine->addWidget(buildStatusLine(), 0);
    statusLine->addStretch(1);
    column->addLayout(statusLine);
    // Only the current band has a badge. The two line pointers are set only here and are used only
    // together with the badge.
    if (a.current) {
        m_badge = new CurrentBadge(QStringLiteral("Current band"), block);
        m_nameLine = nameLine;
        m_statusLine = statusLine;
        // The block has not been laid out yet, so this first choice is provisional; the filter
        // installed next corrects it once the block gets its real width.
        placeBadge(block->width() < kBadgeBesideNameBelowPx);
        block->installEventFilter(this);
    }
    row->addWidget(block, 1, Qt::AlignVCenter);

    auto *manage = new IconButton(LucideGlyph::ellipsis, kManageButtonStyle, header);
    manage->setObjectName(QStringLiteral("bandManageButton"));
    manage->setAccessibleName(QStringLiteral("Band actions"));
    manage->setToolTip(QStringLiteral("Band actions (Shift+F10 or Menu)"));
    manage->setEnabled(!a.busy);
    connect(manage, &QAbstractButton::clicked, this, [this] { showManageMenu(); });
    // Kept so that showManageMenu() can place the menu at the button; each new header replaces it.
    m_manage = manage;
    row->addWidget(manage, 0, Qt::AlignTop);
    return header;
}

// Beside the name on a narrow block, at the end of the status line otherwise: decided at every
// width the block is given, not once at the width the pane had when the band was shown.
bool BandDetailPane::eventFilter(QObject *watched, QEvent *event)
{
    // Both lines are layouts of the same block, so the badge's parent is that block wherever the
    // badge sits. Other watched objects and a header without a badge fall through.
    if (event->type() == QEvent::Resize && m_badge != nullptr && watched == m_badge->parentWidget())
        placeBadge(static_cast<QWidget *>(watched)->width() < kBadgeBesideNameBelowPx);
    return QScrollArea::eventFilter(watched, event);
}

void BandDetailPane::placeBadge(bool besideName)
{
    // An empty optional equals neither true nor false, so the first call always places the badge.
    // Later calls return here unless the width has crossed the limit, which spares the layout work
    // during a resize.
    if (m_badgeBesideName == besideName)
        return;
    m_badgeBesideName = besideName;
    // Taken out of both lines without asking which one holds it; removing a widget that a layout
    // does not hold changes nothing.
    m_nameLine->removeWidget(m_badge);
    m_statusLine->removeWidget(m_badge);
    // Before each line's closing stretch.
    QHBoxLayout *line = besideName ? m_nameLine : m_statusLine;
    // With only a name and the stretch in the line the count is 2, so the badge goes in at index
    // 1.
    line->insertWidget(line->count() - 1, m_badge, 0, Qt::AlignVCenter);
    // A widget added to a parent that is already visible stays hidden until it is shown.
    m_badge->show();
}

// The widget is returned without a parent and gets one when buildHeader() adds it to the status
// line.
QWidget *BandDetailPane::buildStatusLine()
{
    const Args &a = *m_args;
    const BandDetailFacts facts{.cloud = isServerBacked(a.band), .belowMinimumVersion = a.belowMinimumVersion, .accessLost = a.accessLost,
                                .unsynced = a.unsynced, .hasSyncStatus = a.syncStatus != nullptr, .lastSyncFailed = a.lastSyncFailed};
    const BandStatusLine line = bandStatusLine(facts);
    // syncStatus is dereferenced unchecked, so bandStatusLine() may choose this row only when
    // hasSyncStatus is true. When syncing now is not possible the row gets an empty function in
    // place of the callback.
    if (line == BandStatusLine::syncStatusRow)
        return new SyncStatusRow(*a.syncStatus, a.syncNowAvailable ? a.onReSync : std::function<void()>(), a.holdSyncErrors);
    auto *status = new QWidget();
    status->setObjectName(QStringLiteral("bandStatusLine"));
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Only a failed sync is drawn in the error colour; the other lines stay muted.
    const QPalette::ColorRole role = line == BandStatusLine::lastSyncFailed ? QPalette::BrightText : QPalette::PlaceholderText;
    auto *icon = new LucideIcon(statusGlyph(line), kStatusIconPx, status);
    icon->setColor(status->palette().color(role));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *text = detailText(bandStatusLineText(line, a.band.name()), status, kStatusTextPx);
    text->setObjectName(QStringLiteral("bandStatusText"));
    text->setForegroundRole(role);
    // Limits the text to two wrapped lines: with a line spacing of 15 the maximum is 2 * 15 + 2 =
    // 32 pixels.
    text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + 2);
    row->addWidget(text, 1, Qt::AlignVCenter);
    if (line == BandStatusLine::updateNeeded) {
        auto *update = new QPushButton(QStringLiteral("Update"), status);
        update->setObjectName(QStringLiteral("updateAppButton"));
        update->setFlat(true);
        update->setToolTip(QStringLiteral("Get the latest version"));
        // onUpdate may be left empty. The other callbacks are called without this check, and
        // calling an empty std::function throws, so whoever fills Args has to set those whose
        // buttons or entries can appear.
        connect(update, &QPushButton::clicked, this, [this] {
            if (m_args->onUpdate)
                m_args->onUpdate();
        });
        row->addWidget(update, 0, Qt::AlignVCenter);
    }
    return status;
}

// Returns one of three cards: the invite section, the rejoin card, or the card for a band that can
// still be shared or merged. The caller puts it into the column and has already deleted the old
// one.
QWidget *BandDetailPane::buildCard()
{
    const Args &a = *m_args;
    const BandDetailCard kind = bandDetailCard({.cloud = isServerBacked(a.band), .accessLost = a.accessLost, .unsynced = a.unsynced});
    if (kind == BandDetailCard::invite) {
        // Filled by position, so the order must match the fields of BandInviteSection::Args. The
        // version flag is turned round on the way: below the minimum becomes false.
        BandInviteSection::Args invite{a.band,         a.busy,       a.memberDevice,    a.memberStore,         a.syncStatus,
                                       a.uid,          !a.belowMinimumVersion, a.webHost, a.onCopyCode, a.onShareInvite,
                                       a.onRotateCode, a.onToggleContributor, a.onRemoveMember};
        m_invite = new BandInviteSection(m_services.repositories, m_services.clock, std::move(invite), m_content);
        return m_invite;
    }
    auto *body = new CardBody();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (kind == BandDetailCard::rejoin) {
        column->addWidget(detailText(QStringLiteral("Rejoining reconnects this band with a current band code."), body));
        auto *rejoin = filledButton(QStringLiteral("Rejoin with band code..."), LucideGlyph::scanQrCode, body);
        rejoin->setObjectName(QStringLiteral("rejoinButton"));
        rejoin->setEnabled(!a.busy);
        ShortcutTooltip::attach(rejoin, QStringLiteral("Rejoin with band code"), QStringLiteral("J"));
        connect(rejoin, &QPushButton::clicked, this, [this] { m_args->onRejoin(); });
        column->addWidget(rejoin, 0, Qt::AlignLeft);
        return new SectionCard(QStringLiteral("Rejoin"), body, m_content);
    }
    // From here on the card is for the kinds that are neither invite nor rejoin.
    auto *invite = filledButton(QStringLiteral("Invite your band..."), LucideGlyph::userPlus, body);
    invite->setObjectName(QStringLiteral("inviteYourBandButton"));
    invite->setEnabled(!a.busy);
    // No code takes the spinner away again: busy is part of this card's key, so the next change
    // builds a new card without it.
    if (a.busy) {
        QPixmap room(kBusySpinnerPx, kBusySpinnerPx);
        room.fill(Qt::transparent);
        invite->setIcon(QIcon(room)); // keeps the icon's room for the spinner
        auto *spinner = new ProgressSpinner(m_services.clock, kBusySpinnerPx, 2, invite);
        spinner->setObjectName(QStringLiteral("inviteBusySpinner"));
        // Placed by hand, as the button has no layout: 12 pixels from the left and centred in
        // height. A button 36 high gives (36 - 16) / 2 = 10 from the top.
        spinner->move(12, (invite->sizeHint().height() - kBusySpinnerPx) / 2);
    }
    ShortcutTooltip::attach(invite, QStringLiteral("Invite your band"), QStringLiteral("I"));
    connect(invite, &QPushButton::clicked, this, [this] { m_args->onInvite(); });
    column->addWidget(invite, 0, Qt::AlignLeft);
    column->addWidget(detailText(QStringLiteral("Your bandmates join with a band code - under 3 minutes, no account."), body));
    auto *devices = new QPushButton(QStringLiteral("Use it on your other devices..."), body);
    devices->setObjectName(QStringLiteral("outlined"));
    devices->setIcon(lucideGlyphIcon(LucideGlyph::monitorSmartphone, 18, devices->palette().color(QPalette::Link)));
    devices->setToolTip(QStringLiteral("Use it on your other devices"));
    devices->setEnabled(!a.busy);
    connect(devices, &QPushButton::clicked, this, [this] { m_args->onUseOnOtherDevices(); });
    column->addWidget(devices, 0, Qt::AlignLeft);
    column->addWidget(detailText(QStringLiteral("Sign in on your other devices and this band appears there - no code needed."), body));
    // The merge button and the note below depend on separate flags, so the caller decides whether
    // one, both or neither shows.
    if (a.canMerge) {
        auto *merge = new QPushButton(QStringLiteral("Merge into a band..."), body);
        merge->setObjectName(QStringLiteral("mergeBandButton"));
        merge->setFlat(true);
        merge->setToolTip(QStringLiteral("Move these songs into a band you already have"));
        merge->setEnabled(!a.busy);
        connect(merge, &QPushButton::clicked, this, [this] { m_args->onMerge(); });
        column->addWidget(merge, 0, Qt::AlignLeft);
    }
    if (a.mergeNeedsEditAccess) {
        auto *note = detailText(QStringLiteral("On this device only - ask your band leader for edit access to merge."), body, kStatusTextPx);
        note->setObjectName(QStringLiteral("mergeEditAccessNote"));
        note->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(note);
    }
    return new SectionCard(QStringLiteral("Invite & sync"), body, m_content);
}

void BandDetailPane::showManageMenu()
{
    // Nothing opens before the first setArgs() or while an action runs, whichever way the call
    // came in.
    if (!m_args || m_args->busy || m_manage == nullptr)
        return;
    const Args &a = *m_args;
    // Lives on the stack, so the menu and its entries are gone when this method returns.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("bandManageMenu"));
    // A style sheet's min-height does not count padding, so 12 is taken off: 48 becomes 36.
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; }").arg(kMenuEntryHeightPx - 12));
    if (a.canRename)
        connect(menu.addAction(QStringLiteral("Rename this band... (E)")), &QAction::triggered, this, [this] { m_args->onRename(); });
    // Needs both flags: a local-only band has no such entry even when syncing is marked as
    // available.
    if (!a.localOnly && a.syncNowAvailable)
        connect(menu.addAction(QStringLiteral("Re-sync this band")), &QAction::triggered, this, [this] { m_args->onReSync(); });
    // Only a member device of a server-backed band leaves it; a member device with a local band,
    // or a device that is not a member's, sees the delete text. Both texts lead to the same
    // callback, which has to tell the cases apart.
    const QString remove = a.memberDevice && isServerBacked(a.band) ? QStringLiteral("Leave this band... (Delete)")
                                                                      : QStringLiteral("Delete this band... (Delete)");
    connect(menu.addAction(remove), &QAction::triggered, this, [this] { m_args->onDeleteOrLeave(); });
    // The button's rectangle is converted to the window's coordinates, the same window that is
    // passed along for placing the menu.
    execInWindow(menu, *window(), QRect(m_manage->mapTo(window(), QPoint(0, 0)), m_manage->size()));
}
