#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class Clock;
class ExternalLinks;
class QMenu;

struct SignInPopoverInputs {
    ExternalLinks &links;
    Clock &clock;
    // The product site's host, for the "Your data" and privacy pages.
    QString webHost;
    bool marketingOptIn = false;
    std::function<void(bool)> onConsentChanged;
    std::function<void()> onSignInWithGoogle;
    std::function<void()> onSignInWithEmail;
};

// What the signed-out strip's sign-in door opens: where the songs stay, the product-news
// consent and the provider buttons, Google first and focused.
class SignInPopoverContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidthPx = 280;
    static constexpr int kMaxWidthPx = 340;
    static constexpr qreal kTextPx = 12;

    // `close` closes the popover before a provider runs.
    SignInPopoverContent(SignInPopoverInputs inputs, std::function<void()> close, QWidget *parent = nullptr);

    static QString introText();
};

// Opens the popover under the door, as wide as the door allows within its limits; it closes on
// Esc, a click outside, or a provider button.
QMenu *openSignInPopover(QWidget *door, SignInPopoverInputs inputs);
