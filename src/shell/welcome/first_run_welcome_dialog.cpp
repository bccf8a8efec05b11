/*
 * Builds the welcome panel and holds it open until the preparation task has ended, whether that
 * succeeds or fails. Button, Enter and Esc all lead to start, which launches a coroutine that
 * awaits the task, closes the modal and completes the closed signal that showFirstRunWelcomeDialog
 * waits for. The task and that signal live in a shared Preparation, because the coroutine can
 * outlast the dialog.
 */
#include "shell/welcome/first_run_welcome_dialog.h"

#include "common/async/completion.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/brand_wordmark.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kTourLabelPx = 20;
constexpr int kTourIconGapPx = 8;
constexpr qreal kTourSpinnerStroke = 2;
const QString kSongbookIcon = QStringLiteral(":/assets/branding/songbook-icon-dark.png");

// The three fixed paragraphs; they name what the tour seeding makes and are not computed from it.
const char *const kWelcomeParagraphs[] = {
    "We created <b>14 sample songs</b> and <b>2 setlists</b> to explore.",
    "Set 1: <b>StageQuire Features</b><br>Set 2: <b>ChordPro Tour</b>",
    "Explore the songs, then open <b>Rodo Dad</b> (top left) to switch or create your own bands.",
};

QLabel *songbookIcon(QWidget *parent)
{
    auto *icon = new QLabel(parent);
    QPixmap image(kSongbookIcon);
    const qreal ratio = parent->devicePixelRatioF();
    // Scaled in device pixels to stay sharp: at a ratio of 2 the 42 px icon becomes an 84 px
    // image, and setting the ratio on it below makes it draw at 42 again.
    image = image.scaled(QSize(FirstRunWelcomeDialog::kTourIconPx, FirstRunWelcomeDialog::kTourIconPx) * ratio,
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    icon->setPixmap(image);
    icon->setFixedSize(FirstRunWelcomeDialog::kTourIconPx, FirstRunWelcomeDialog::kTourIconPx);
    icon->setAccessibleName(QStringLiteral("Rodo Dad"));
    return icon;
}

} // namespace

// Shared by the dialog and the coroutine in start, so the awaited task stays alive even if the
// dialog is destroyed in the middle of it.
struct FirstRunWelcomeDialog::Preparation {
    Task<> task;
    Completion<bool> closed;
};

FirstRunWelcomeDialog::FirstRunWelcomeDialog(Task<> preparation, ModalLayerHost &host, Clock &clock, QWidget *parent)
    : QFrame(parent), m_preparation(std::make_shared<Preparation>(Preparation{std::move(preparation), {}})), m_host(host)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPanelMarginPx, kPanelMarginPx, kPanelMarginPx, kPanelMarginPx);
    column->setSpacing(20);

    auto *wordmark = new BrandWordmark(kWordmarkMaxWidthPx, QStringLiteral("Welcome to StageQuire"), this);
    column->addWidget(wordmark, 0, Qt::AlignHCenter);

    auto *content = new QWidget(this);
    content->setMaximumWidth(kContentMaxWidthPx);
    auto *paragraphs = new QVBoxLayout(content);
    paragraphs->setContentsMargins(0, 0, 0, 0);
    paragraphs->setSpacing(kParagraphGapPx);
    for (const char *text : kWelcomeParagraphs) {
        auto *paragraph = new QLabel(QString::fromUtf8(text), content);
        paragraph->setTextFormat(Qt::RichText);
        paragraph->setWordWrap(true);
        paragraphs->addWidget(paragraph);
    }
    column->addWidget(content);

    m_tourButton = new QPushButton(this);
    m_tourButton->setObjectName(QStringLiteral("welcomeTourButton"));
    m_tourButton->setStyleSheet(QStringLiteral("QPushButton#welcomeTourButton { border-radius: 8px; padding: 0 16px; }"));
    m_tourButton->setFixedHeight(kTourButtonHeightPx);
    m_tourButton->setMaximumWidth(kContentMaxWidthPx);
    m_tourButton->setFocusPolicy(Qt::NoFocus); // the dialog's keys start; focus stays on the dialog
    auto *face = new QHBoxLayout(m_tourButton);
    face->setContentsMargins(16, 3, 16, 3);
    face->setSpacing(0);
    m_idle = new QWidget(m_tourButton);
    // The face lies on top of the button; without this its child widgets would take the clicks
    // meant for the button.
    m_idle->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *idle = new QHBoxLayout(m_idle);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(kTourIconGapPx);
    idle->addWidget(songbookIcon(m_idle));
    auto *label = new ElidedLabel(QStringLiteral("StageQuire Tour"), m_idle);
    label->setObjectName(QStringLiteral("welcomeTourLabel"));
    label->setFont(sizedFont(label->font(), kTourLabelPx, QFont::Bold));
    QPalette onPrimary = label->palette();
    // The label sits on the button rather than on the window background, so it takes the text
    // colour that goes with the highlight. The spinner, which gets the same colour through its
    // Highlight role, matches it.
    onPrimary.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    label->setPalette(onPrimary);
    idle->addWidget(label, 1);
    face->addWidget(m_idle, 1);
    m_spinner = new ProgressSpinner(clock, kTourSpinnerPx, kTourSpinnerStroke, m_tourButton);
    QPalette spinnerOnPrimary = m_spinner->palette();
    spinnerOnPrimary.setColor(QPalette::Highlight, palette().color(QPalette::HighlightedText));
    m_spinner->setPalette(spinnerOnPrimary);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden before the width is measured below, so the layout counts only the icon and label. The
    // fixed width then keeps the button from shrinking when the spinner replaces them.
    m_spinner->hide();
    face->addWidget(m_spinner, 0, Qt::AlignCenter);
    // As wide as its face, at most as wide as the content.
    m_tourButton->setFixedWidth(std::min(kContentMaxWidthPx, face->sizeHint().width()));
    ShortcutTooltip::attach(m_tourButton, QStringLiteral("Explore StageQuire"), QStringLiteral("Enter"));
    connect(m_tourButton, &QPushButton::clicked, this, [this] { start(); });
    column->addWidget(m_tourButton, 0, Qt::AlignHCenter);

    KeyboardDialogBindings::Options keys;
    // Cancel starts as well, so Esc cannot leave the dialog before the preparation has ended.
    keys.onCancel = [this] { start(); };
    keys.onConfirm = [this] { start(); };
    keys.confirmOnEnter = true;
    keys.autofocus = true;
    m_keys = KeyboardDialogBindings::install(this, keys);
}

// The width is fixed at 420 + 2 * 24 = 468 px, whatever the labels ask for; only the height comes
// from the layout.
QSize FirstRunWelcomeDialog::sizeHint() const
{
    // The paragraphs wrap at the content's full width where the window allows it.
    return {kContentMaxWidthPx + 2 * kPanelMarginPx, QFrame::sizeHint().height()};
}

void FirstRunWelcomeDialog::takeFocus()
{
    m_keys->takeFocus();
}

FirstRunWelcomeDialog::~FirstRunWelcomeDialog()
{
    // The window went away with the dialog: it has closed all the same.
    m_preparation->closed.complete(true);
}

void FirstRunWelcomeDialog::start()
{
    // The flag is never reset, so the task is awaited at most once per dialog, however many keys
    // and clicks arrive.
    if (m_busy)
        return;
    m_busy = true;
    m_idle->hide();
    m_spinner->show();
    // The lambda captures nothing and takes its state as parameters, which are copied into the
    // coroutine's frame. Captures would belong to the local lambda object, which is gone once
    // start returns while the coroutine may still be suspended.
    const auto finish = [](std::shared_ptr<Preparation> preparation, QPointer<FirstRunWelcomeDialog> dialog) -> Task<> {
        try {
            co_await preparation->task;
        } catch (...) {
            // The stack is not kept with C++ exceptions; the line break stays where it would follow.
            logDebug(QStringLiteral("First-run Tour seed failed: ") + describeException(std::current_exception())
                     + QStringLiteral("\n"));
        }
        // The dialog may have been destroyed during the await, which leaves the QPointer null;
        // then there is nothing to close.
        if (dialog)
            dialog->m_host.closeModal(dialog);
        // Reached through the shared state and not through the dialog, which closing may have
        // deleted.
        preparation->closed.complete(true);
    };
    fireAndForget(finish(m_preparation, this), QStringLiteral("first-run welcome"));
}

// Waiters should take this before the dialog can go away, as they cannot ask a deleted dialog for
// it.
Completion<bool> FirstRunWelcomeDialog::closed() const
{
    return m_preparation->closed;
}

Task<> showFirstRunWelcomeDialog(ModalLayerHost &host, Clock &clock, Task<> preparation)
{
    auto *dialog = new FirstRunWelcomeDialog(std::move(preparation), host, clock);
    // Fetched while the dialog surely exists; after the await the dialog pointer may dangle and is
    // not used again.
    Completion<bool> closed = dialog->closed();
    // No dismiss request: a click outside the dialog does nothing.
    host.openModal(dialog, ModalLayerHost::Options{});
    dialog->takeFocus();
    co_await closed;
}
