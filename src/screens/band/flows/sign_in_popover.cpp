/*
 * Builds the sign-in popover and shows it in a menu placed by the widget that opened it, the door.
 * openSignInPopover makes the menu and hands the content a callback that closes it; the content
 * lays out the intro, the consent row and the two provider buttons. A press closes the menu first
 * and then runs the caller's callback for that provider. The content keeps a pointer to the links
 * object it is given, so that object must outlive the popover.
 */
#include "screens/band/flows/sign_in_popover.h"

#include "screens/band/flows/consent_checkbox_row.h"
#include "screens/band/flows/provider_sign_in_button.h"
#include "screens/band/flows/sign_in_marks.h"
#include "screens/band/seams/band_hub_keys.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/keys_label.h"
#include "shell/widgets/inline_url_text.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/popup_placement.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int kPopoverGapPx = 6;
constexpr int kPopoverBelowDoorPx = 4;

// The parts are joined as they stand, so the host comes without a scheme and the path begins with
// a slash.
QUrl productPage(const QString &host, const QString &path)
{
    return QUrl(QStringLiteral("https://") + host + path);
}

} // namespace

// The closing words "Your data" are passed again by the constructor, next to the page they belong
// to, so a change to them here needs the same change there.
QString SignInPopoverContent::introText()
{
    return QStringLiteral("Your songs stay on this device. Signing in adds a private cloud backup tied to your account. Your data");
}

SignInPopoverContent::SignInPopoverContent(SignInPopoverInputs inputs, std::function<void()> close, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signInPopover"));
    setMinimumWidth(kMinWidthPx);
    setMaximumWidth(kMaxWidthPx);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(kPopoverGapPx);

    const QString host = inputs.webHost;
    auto *intro = new InlineUrlText(inputs.links, introText(), QStringLiteral("Your data"), productPage(host, QStringLiteral("/your-data/")),
                                    QStringLiteral("Opens ") + host + QStringLiteral("/your-data in your browser"), this);
    intro->setObjectName(QStringLiteral("signInPopoverIntro"));
    intro->setFont(sizedFont(intro->font(), kTextPx));
    intro->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(intro);

    // The consent row's lambda runs after the constructor has returned and its by-value inputs are
    // gone, so it captures the address of the links object, a copy of the host and a guarded
    // pointer that turns null once this widget is destroyed.
    ExternalLinks *links = &inputs.links;
    QPointer<SignInPopoverContent> self(this);
    column->addWidget(new ConsentCheckboxRow(
        inputs.marketingOptIn, inputs.onConsentChanged,
        [links, self, host] { links->launchExternalUrl(self.data(), productPage(host, QStringLiteral("/privacy/"))); }, inputs.clock, this));

    auto *providers = new QHBoxLayout;
    providers->setSpacing(8);
    providers->addStretch(1);
    auto *lead = new QLabel(QStringLiteral("Sign in with:"), this);
    lead->setForegroundRole(QPalette::PlaceholderText);
    providers->addWidget(lead);

    // Decided once, while the popover is built: a palette change while it is open leaves the
    // Google button's colours as they are.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    ProviderSignInButton::Config google;
    google.focusLabel = QStringLiteral("Sign in with Google");
    google.autofocus = true;
    google.tooltip = google.focusLabel;
    google.tooltipKeys = keysLabelOf(bandHubKeys::signInWithGoogle());
    google.icon = new GoogleGLogo;
    google.label = google.focusLabel;
    google.compact = true;
    // Closing comes first so that the popover is out of the way before the sign-in starts. The
    // menu's delete-on-close is deferred to the event loop, so this closure is still alive when
    // run is called. With an empty callback the press only closes the popover.
    google.onPressed = [close, run = inputs.onSignInWithGoogle] {
        close();
        if (run)
            run();
    };
    google.style = {dark ? QColor(0x13, 0x13, 0x14) : QColor(Qt::white), dark ? QColor(Qt::white) : QColor(0x1F, 0x1F, 0x1F),
                    dark ? QColor(0x8E, 0x91, 0x8F) : QColor(0x74, 0x77, 0x75), std::nullopt};
    providers->addWidget(new ProviderSignInButton(std::move(google), this));

    const QColor primary = palette().color(QPalette::Highlight);
    const QColor onPrimary = palette().color(QPalette::HighlightedText);
    ProviderSignInButton::Config email;
    email.focusLabel = QStringLiteral("Sign in with Email");
    email.tooltip = email.focusLabel;
    email.tooltipKeys = keysLabelOf(bandHubKeys::signInWithEmail());
    auto *mail = new LucideIcon(LucideGlyph::mailOpen, 16);
    mail->setColor(onPrimary);
    email.icon = mail;
    email.label = email.focusLabel;
    email.compact = true;
    email.onPressed = [close, run = inputs.onSignInWithEmail] {
        close();
        if (run)
            run();
    };
    // Taken from the palette's highlight pair, unlike the Google button's fixed colours, so this
    // button follows the application's theme.
    email.style = {primary, onPrimary, std::nullopt, onPrimary};
    providers->addWidget(new ProviderSignInButton(std::move(email), this));
    // Pairs with the stretch before the label; the two equal stretches keep the row centred.
    providers->addStretch(1);
    column->addLayout(providers);
}

// The door is the menu's parent, so the menu goes with it at the latest. It also deletes itself
// after closing, so a caller that keeps the returned pointer should hold it in a QPointer.
QMenu *openSignInPopover(QWidget *door, SignInPopoverInputs inputs)
{
    auto *menu = new QMenu(door);
    menu->setObjectName(QStringLiteral("signInPopoverMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The close callback is copied into the buttons' handlers; through the guard it does nothing
    // once the menu has been deleted.
    QPointer<QMenu> guarded(menu);
    auto *content = new SignInPopoverContent(std::move(inputs), [guarded] {
        if (guarded)
            guarded->close();
    });
    // The popover is as wide as the door within the content's limits: a narrower door gets
    // kMinWidthPx, a wider one kMaxWidthPx. The width is read once, at opening.
    content->setFixedWidth(std::clamp(door->width(), SignInPopoverContent::kMinWidthPx, SignInPopoverContent::kMaxWidthPx));
    auto *entry = new QWidgetAction(menu);
    // The action takes ownership of the content and is itself a child of the menu, so deleting the
    // menu frees both.
    entry->setDefaultWidget(content);
    menu->addAction(entry);
    // The door's rectangle is converted to its window's coordinates: a door at (10, 5) in a panel
    // at (100, 50) gives (110, 55).
    popupInWindow(*menu, *door->window(), QRect(door->mapTo(door->window(), QPoint(0, 0)), door->size()), kPopoverBelowDoorPx);
    return menu;
}
