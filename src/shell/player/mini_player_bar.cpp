/*
 * Shows one player's state and sends the user's clicks and drags back to it. A change in any
 * listed player runs rebuild, which picks the first with a track as m_shown, moves the progress
 * subscription to it and refreshes the controls; progress events then need only showProgress.
 * While the slider is dragged, m_seekPreview holds the wanted position, and releasing the slider
 * turns it into one seek. With no player the bar is hidden and the handlers do nothing.
 */
#include "shell/player/mini_player_bar.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "media/playback_time.h"
#include "media/reference_player_controller.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/progress_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStackedLayout>

namespace {

constexpr IconButtonStyle kTransportButtonStyle{MiniPlayerBar::kButtonPx, 20, 6};
constexpr int kSpinnerPx = 16;
constexpr int kTitleShare = 1;
constexpr int kSliderShare = 3;

// Ends a failed seek here with a debug log line, so the exception does not travel on to the caller
// that started the task.
Task<> seekLogged(ReferencePlayerController *player, std::chrono::milliseconds position)
{
    try {
        co_await player->seek(position);
    } catch (...) {
        logDebug(QStringLiteral("Failed to seek reference position: ") + describeException(std::current_exception()));
    }
}

// The title cut with an ellipsis to the label's width; the whole title in its tooltip.
class ElidingTitle final : public QLabel {
public:
    explicit ElidingTitle(QWidget *parent) : QLabel(parent) { setMinimumWidth(0); }
    void setFullText(const QString &text)
    {
        m_full = text;
        refresh();
    }
    // Width zero lets the row squeeze the label below its text; QLabel's own hint would hold it at
    // the width of the text.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts again from the full title, so characters dropped in a narrow window come back when
        // it widens.
        refresh();
    }

private:
    // QLabel's text is the cut title, which is why the whole one has to be kept in m_full.
    void refresh() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
    QString m_full;
};

} // namespace

MiniPlayerBar::MiniPlayerBar(std::vector<ReferencePlayerController *> players, Clock &clock, QWidget *parent)
    : QWidget(parent), m_players(std::move(players)), m_spinner(new ProgressSpinner(clock, kSpinnerPx, 2)),
      m_playPause(new IconButton(LucideGlyph::play, kTransportButtonStyle)), m_title(new ElidingTitle(this)),
      m_slider(new QSlider(Qt::Horizontal)), m_time(new QLabel), m_stop(new IconButton(LucideGlyph::square, kTransportButtonStyle))
{
    setObjectName(QStringLiteral("miniPlayerBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeightPx);
    m_title->setObjectName(QStringLiteral("miniPlayerTitle"));
    m_slider->setObjectName(QStringLiteral("miniPlayerSlider"));
    m_time->setObjectName(QStringLiteral("miniPlayerTime"));
    m_playPause->setObjectName(QStringLiteral("miniPlayerPlayPause"));
    m_stop->setObjectName(QStringLiteral("miniPlayerStop"));

    // Play button and spinner share one slot of fixed size, so switching between them does not
    // shift the rest of the row.
    auto *slot = new QWidget;
    slot->setFixedSize(kButtonPx, kButtonPx);
    auto *slotLayout = new QStackedLayout(slot);
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The order matters: rebuild selects by index, 0 for the button and 1 for the spinner.
    slotLayout->addWidget(m_playPause);
    slotLayout->addWidget(spinnerBox);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(slot);
    row->addWidget(m_title, kTitleShare);
    row->addWidget(m_slider, kSliderShare);
    row->addWidget(m_time);
    row->addWidget(m_stop);

    ShortcutTooltip::attach(m_stop, QStringLiteral("Stop"), QStringLiteral("Ctrl+Shift+Space"));
    connect(m_playPause, &QAbstractButton::clicked, this, [this] {
        if (m_shown != nullptr)
            fireAndForget(m_shown->togglePlayPause(), QStringLiteral("transport play"));
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_shown != nullptr)
            fireAndForget(m_shown->stop(), QStringLiteral("transport stop"));
    });
    // sliderMoved comes from dragging and not from setValue, so the updates made by showProgress
    // cannot be taken for a seek.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        m_seekPreview = value;
        showProgress();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { seekToSlider(); });

    // Every player is watched, not just the shown one, because a player earlier in the list takes
    // over the bar as soon as it has a track.
    for (ReferencePlayerController *player : m_players)
        m_playerChanges.push_back(player->changes().subscribe([this](std::monostate) { rebuild(); }));
    rebuild();
}

MiniPlayerBar::~MiniPlayerBar() = default;

ReferencePlayerController *MiniPlayerBar::transportPlayer() const
{
    return firstWithTrack(m_players);
}

void MiniPlayerBar::rebuild()
{
    ReferencePlayerController *player = transportPlayer();
    // Changes of the same player, such as pausing, keep the subscription and a drag in progress. A
    // different player drops the preview, since that position belonged to the other track.
    if (player != m_shown) {
        m_shown = player;
        m_seekPreview.reset();
        m_progress = player != nullptr ? player->progress().subscribe([this](const PlaybackProgress &) { showProgress(); }) : Subscription();
    }
    setVisible(player != nullptr);
    if (player == nullptr)
        return;
    // Adding the button to the stacked layout made the slot its parent, so the parent's layout is
    // that QStackedLayout. Wrapping the button in another widget would break this cast.
    static_cast<QStackedLayout *>(m_playPause->parentWidget()->layout())->setCurrentIndex(player->isBuffering() ? 1 : 0);
    m_playPause->setGlyph(player->isPlaying() ? LucideGlyph::pause : LucideGlyph::play);
    retip(m_playPause, m_playPauseTip, player->isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"), QStringLiteral("Ctrl+Space"));
    static_cast<ElidingTitle *>(m_title)->setFullText(player->title().value_or(QString()));
    showProgress();
}

void MiniPlayerBar::showProgress()
{
    if (m_shown == nullptr)
        return;
    const qint64 durationMs = m_shown->duration().count();
    // At least 1, so the slider keeps a non-empty range: a duration of 0 gives 0 to 1, and the
    // slider is disabled below.
    const int maximum = static_cast<int>(std::max<qint64>(1, durationMs));
    const qint64 value = m_seekPreview.value_or(m_shown->position().count());
    m_slider->setMaximum(maximum);
    // The handle is left alone while the user holds it, or playback would pull it away. Otherwise
    // the value is kept in range: 61000 in a track of 60000 ms shows as 60000.
    if (!m_slider->isSliderDown())
        m_slider->setValue(static_cast<int>(std::clamp<qint64>(value, 0, maximum)));
    m_slider->setEnabled(durationMs > 0);
    m_time->setText(formatPlaybackTime(m_shown->position()) + QStringLiteral(" / ") + formatPlaybackTime(m_shown->duration()));
}

void MiniPlayerBar::seekToSlider()
{
    // The preview is taken and cleared in one step, even with no player left, so later updates
    // follow the player's position again. A release without a move has no preview and uses the
    // slider's own value.
    const std::optional<qint64> preview = std::exchange(m_seekPreview, std::nullopt);
    if (m_shown == nullptr)
        return;
    fireAndForget(seekLogged(m_shown, std::chrono::milliseconds(preview.value_or(m_slider->value()))), QStringLiteral("transport seek"));
}

void MiniPlayerBar::retip(QWidget *control, QPointer<ShortcutTooltip> &tip, const QString &message, const QString &keys)
{
    // rebuild calls this on every player change; an unchanged message keeps the existing tooltip.
    // Only the message is compared, so new keys with the same message would not be picked up.
    if (tip && tip->message() == message)
        return;
    // The QPointer becomes null if the tooltip was already destroyed, and deleting null does
    // nothing.
    delete tip.data();
    tip = ShortcutTooltip::attach(control, message, keys);
}
