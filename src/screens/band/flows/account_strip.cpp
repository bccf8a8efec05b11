/*
 * Shows one of four views in a single slot: the code card, the waiting view, the signed-in strip
 * or the invitation to sign in. New inputs that differ, or a width that crosses the compact limit,
 * lead to rebuild, which picks the view and makes it from the stored inputs. Presses leave through
 * the action callbacks and do not alter the view themselves; it follows when the next inputs
 * arrive. The code card is updated in place where the other views are replaced.
 */
#include "screens/band/flows/account_strip.h"

#include "common/clock.h"
#include "screens/band/flows/account_menus.h"
#include "screens/band/flows/provider_sign_in_button.h"
#include "screens/band/flows/sign_in_popover.h"
#include "screens/signin/email_code_card.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/error_details_expander.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStripGapPx = 8;
constexpr int kStripBackupGapPx = 12;
constexpr int kStripBackupIconPx = 14;
constexpr qreal kStripBackupTextPx = 11;
constexpr qreal kStripNamePx = 13;
constexpr qreal kStripErrorPx = 12.5;
constexpr qreal kStripTimedOutPx = 12;

// There is no default label, so a compiler can warn when a new icon is added without a case. The
// plain cloud breaks out to the return at the end.
LucideGlyph backupGlyph(accountStrip::BackupLineIcon icon)
{
    switch (icon) {
    case accountStrip::BackupLineIcon::cloudDone: return LucideGlyph::check;
    case accountStrip::BackupLineIcon::otherDevices: return LucideGlyph::users;
    case accountStrip::BackupLineIcon::cloudOff: return LucideGlyph::circleAlert;
    case accountStrip::BackupLineIcon::cloud: break;
    }
    return LucideGlyph::download;
}

// A round avatar with the first letter of the shown name, or a person for a guest.
class StripAvatar final : public QWidget {
public:
    StripAvatar(std::optional<QString> letter, QWidget *parent) : QWidget(parent), m_letter(std::move(letter))
    {
        setFixedSize(2 * AccountStrip::kAvatarRadiusPx, 2 * AccountStrip::kAvatarRadiusPx);
        if (!m_letter) {
            auto *person = new LucideIcon(LucideGlyph::users, 13, this);
            // The guest's icon is a child widget placed by whole-number division: the avatar is 22
            // wide, so (22 - 13) / 2 puts it at 4, with 5 pixels left on the far side.
            person->move((width() - 13) / 2, (height() - 13) / 2);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawEllipse(rect());
        // For a guest only the disc is painted here. The icon is a child, and children are painted
        // after their parent, so it lands on top.
        if (!m_letter)
            return;
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.setFont(sizedFont(font(), 11, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, *m_letter);
    }

private:
    std::optional<QString> m_letter;
};

QLabel *stripText(const QString &text, qreal px, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A QLabel otherwise guesses the format, and an error text that looks like markup would be
    // rendered as rich text instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sizedFont(label->font(), px));
    return label;
}

// A card: centred, at most 440 wide, with 16 pixels beside it and 10 above and below.
QWidget *asCard(QWidget *content, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 10, 16, 10);
    // The holder becomes the content's owner here, so callers may pass a widget made without a
    // parent, and deleting the holder frees both.
    content->setParent(holder);
    content->setMaximumWidth(AccountStrip::kCardMaxWidthPx);
    row->addWidget(content, 1, Qt::AlignHCenter);
    return holder;
}

} // namespace

AccountStrip::AccountStrip(AccountStripActions actions, ExternalLinks &links, Clock &clock, QString webHost, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_links(links), m_clock(clock), m_webHost(std::move(webHost))
{
    setObjectName(QStringLiteral("accountStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void AccountStrip::setInputs(AccountStripInputs inputs)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC);
    // The first call always builds, even for inputs equal to the defaults, because m_built is
    // still false. Later, equal inputs keep the existing widgets, and with them the keyboard focus
    // and an opened error expander. The backup inputs are compared by the line they produce, both
    // worded for the same instant.
    const bool same = m_built && inputs.user == m_inputs.user && inputs.busy == m_inputs.busy && inputs.signIn == m_inputs.signIn &&
                      accountStrip::backupLine(inputs.backup, now) == accountStrip::backupLine(m_inputs.backup, now);
    // Stored even when nothing is rebuilt, since a later resize and the popover read from here.
    m_inputs = std::move(inputs);
    if (!same)
        rebuild();
}

void AccountStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the first inputs there is nothing to lay out again. After that, only crossing the
    // compact limit rebuilds, so dragging the window edge on one side of it keeps the same
    // widgets.
    if (m_built && accountStrip::isCompact(width()) != m_compact)
        rebuild();
}

void AccountStrip::rebuild()
{
    m_built = true;
    m_compact = accountStrip::isCompact(width());
    const SignInFlows::State &signIn = m_inputs.signIn;
    // The choice depends on three facts only: whether a code is pending, whether a sign-in runs,
    // and who is signed in.
    const accountStrip::Content kind = accountStrip::content(signIn.pendingEmailCode.has_value(), signIn.signingIn, m_inputs.user);

    // Filled only when the code card is wanted; the other views leave it empty and unused.
    EmailCodeCard::Inputs card;
    if (kind == accountStrip::Content::emailCode) {
        card.email = signIn.pendingEmailCode->email;
        card.busy = signIn.signingIn;
        card.canResend = signIn.canResendEmailCode;
        card.onSubmit = m_actions.verifyEmailCode;
        card.onCancel = m_actions.cancelEmailCode;
        card.onResend = m_actions.resendEmailCode;
        card.error = signIn.error;
        card.errorDetail = signIn.errorDetail;
        // The card keeps the typed code: it follows new inputs in place.
        if (m_card) {
            m_card->setInputs(std::move(card));
            return;
        }
    }
    // A button of the old content may be the one being pressed: it goes once its event is over.
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deletion waits for the event loop, so the old view has to be hidden now or it would stay
        // visible beside the new one.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // The old door still exists until its deferred deletion, so the pointer would not turn null by
    // itself yet. Clearing it makes openPopover answer null at once in views without a door;
    // buildSignedOut sets it again.
    m_door = nullptr;
    switch (kind) {
    case accountStrip::Content::emailCode: {
        auto *codeCard = new EmailCodeCard(std::move(card), m_clock);
        m_card = codeCard;
        m_content = asCard(codeCard, this);
        break;
    }
    case accountStrip::Content::waiting: m_content = asCard(buildWaiting(), this); break;
    // Relies on accountStrip::content answering signedIn only when a user is set.
    case accountStrip::Content::signedIn: m_content = buildSignedIn(*m_inputs.user); break;
    case accountStrip::Content::signedOut: m_content = buildSignedOut(); break;
    }
    layout()->addWidget(m_content);
    m_content->show();
}

QWidget *AccountStrip::buildWaiting()
{
    // Made without a parent because asCard adopts it right after.
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("signInWaiting"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(new ProgressSpinner(m_clock, 16, 2, view));
    QLabel *text = stripText(accountStrip::waitingText(m_inputs.signIn.phase), 13, view);
    text->setObjectName(QStringLiteral("signInWaitingText"));
    // stripText turns wrapping on; here the phase text should stay on one line beside the spinner,
    // with the two stretches centring the pair.
    text->setWordWrap(false);
    text->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(text);
    row->addStretch(1);
    column->addLayout(row);
    auto *cancel = new QPushButton(QStringLiteral("Cancel (Esc)"), view);
    cancel->setObjectName(QStringLiteral("cancelSignIn"));
    ShortcutTooltip::attach(cancel, QStringLiteral("Cancel sign-in"), QStringLiteral("Esc"));
    // The callback is looked up at the press, and an empty one is ignored.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_actions.cancelSignIn)
            m_actions.cancelSignIn();
    });
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    return view;
}

QWidget *AccountStrip::buildSignedIn(const AuthUser &user)
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("signedInStrip"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(12, 6, 8, 6);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new StripAvatar(accountStrip::avatarLetter(user), view));
    row->addSpacing(kStripGapPx);
    auto *name = new ElidedLabel(accountStrip::shownName(user), view);
    name->setObjectName(QStringLiteral("accountName"));
    name->setFont(sizedFont(name->font(), kStripNamePx));
    // In the compact form the name takes all the spare width. Otherwise it shares that width with
    // the backup line, which has the same stretch factor, and both can shorten their text.
    row->addWidget(name, 1);
    if (!m_compact) {
        const accountStrip::BackupLine line =
            accountStrip::backupLine(m_inputs.backup, QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC));
        auto *backup = new QPushButton(view);
        backup->setObjectName(QStringLiteral("backupLine"));
        backup->setFlat(true);
        // Without a cloud backup the line is only a status: disabled, out of the tab order, and
        // with neither tooltip nor click handler. While the screen is busy it is disabled too, but
        // keeps its focus policy.
        backup->setEnabled(m_inputs.backup.available && !m_inputs.busy);
        backup->setFocusPolicy(m_inputs.backup.available ? Qt::StrongFocus : Qt::NoFocus);
        auto *inside = new QHBoxLayout(backup);
        inside->setContentsMargins(2, 2, 2, 2);
        inside->setSpacing(4);
        auto *icon = new LucideIcon(backupGlyph(line.icon), kStripBackupIconPx, backup);
        icon->setColor(palette().color(QPalette::PlaceholderText));
        inside->addWidget(icon);
        auto *text = new ElidedLabel(line.text, backup);
        text->setObjectName(QStringLiteral("backupLineText"));
        text->setFont(sizedFont(text->font(), kStripBackupTextPx));
        text->setForegroundRole(QPalette::PlaceholderText);
        inside->addWidget(text, 1);
        backup->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; text-align: left; }"));
        backup->setMinimumWidth(kStripBackupIconPx + 12);
        // The margins take 4 pixels and the gap another 4, so the 12 added to the icon leaves 4 to
        // spare. A text 100 pixels wide gives a maximum of 126, which stops the button from
        // stretching past its words; the minimum of 26 lets the text shrink away down to the icon.
        // The label's font must be set before this, as the width is measured with it.
        backup->setMaximumWidth(QFontMetrics(text->font()).horizontalAdvance(line.text) + kStripBackupIconPx + 12);
        if (m_inputs.backup.available) {
            ShortcutTooltip::attach(backup, QStringLiteral("Cloud backup"));
            connect(backup, &QPushButton::clicked, this, [this] {
                if (m_actions.openCloudBackup)
                    m_actions.openCloudBackup();
            });
        }
        row->addSpacing(kStripBackupGapPx);
        row->addWidget(backup, 1);
    }
    row->addSpacing(kStripGapPx);
    // These are copies: m_actions must stay filled for the next rebuild, so only the copy is moved
    // into the button.
    ManageMenuButton::Actions manage{m_actions.upgrade, m_actions.emailPreferences, m_actions.signOut, m_actions.deleteAccount};
    row->addWidget(new ManageMenuButton(m_compact, user.isAnonymous(), m_inputs.busy, std::move(manage), view));
    column->addLayout(row);
    addErrorBlock(column);
    return view;
}

QWidget *AccountStrip::buildSignedOut()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("signedOutStrip"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(12, 6, 8, 6);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *invite = stripText(QStringLiteral("Sign in to back up your song library."), 13, view);
    invite->setFont(sizedFont(invite->font(), 13, QFont::DemiBold));
    row->addWidget(invite, 1);
    ProviderSignInButton::Config door;
    door.focusLabel = QStringLiteral("Sign in");
    door.autofocus = true;
    door.tooltip = QStringLiteral("Sign in");
    door.tooltipKeys = QStringLiteral("Enter");
    door.label = QStringLiteral("Sign in");
    door.style = {QColor(Qt::transparent), palette().color(QPalette::Link), palette().color(QPalette::Highlight), std::nullopt};
    // Capturing this is enough, because the button sits inside the strip and is destroyed with it.
    door.onPressed = [this] { openPopover(); };
    auto *button = new ProviderSignInButton(std::move(door), view);
    // Remembered as the widget the popover is opened from.
    m_door = button;
    row->addWidget(button);
    column->addLayout(row);
    // The time-out note is separate from the error block, so both can appear, the note first.
    if (m_inputs.signIn.timedOut) {
        column->addSpacing(6);
        QLabel *timedOut = stripText(QStringLiteral("Sign-in timed out - try again"), kStripTimedOutPx, view);
        timedOut->setObjectName(QStringLiteral("signInTimedOut"));
        timedOut->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(timedOut);
    }
    addErrorBlock(column);
    return view;
}

void AccountStrip::addErrorBlock(QVBoxLayout *column)
{
    const SignInFlows::State &signIn = m_inputs.signIn;
    // Without an error nothing is added, not even the spacing, and a detail that comes without an
    // error is not shown.
    if (!signIn.error)
        return;
    column->addSpacing(8);
    // The column was created on its view, so parentWidget gives that view and the new widgets
    // belong to it. A layout not yet set on a widget would give null here.
    QLabel *error = stripText(*signIn.error, kStripErrorPx, column->parentWidget());
    error->setObjectName(QStringLiteral("signInError"));
    error->setForegroundRole(QPalette::BrightText);
    column->addWidget(error);
    if (signIn.errorDetail)
        column->addWidget(new ErrorDetailsExpander(*signIn.errorDetail, column->parentWidget()));
}

QMenu *AccountStrip::openPopover()
{
    // Only the signed-out view has a door, so callers must expect null in the others.
    if (!m_door)
        return nullptr;
    SignInPopoverInputs inputs{m_links, m_clock, m_webHost, m_inputs.signIn.marketingOptIn, m_actions.consentChanged,
                               m_actions.signInWithGoogle, m_actions.signInWithEmail};
    return openSignInPopover(m_door, std::move(inputs));
}
