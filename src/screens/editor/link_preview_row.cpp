/*
 * Shows the state of a link look-up in two nested stacks. The outer one flips between the waiting
 * row and the preview; the inner one flips between generated art and the downloaded picture.
 * setPreview() drives both: it fills the texts and starts a download only when the artwork address
 * has changed. The download checks on its return that its address is still the wanted one, and
 * showPicture() then picks the inner page from m_picture alone.
 */
#include "screens/editor/link_preview_row.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/art/artwork_images.h"
#include "screens/art/generated_art.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kSpinnerPx = 16;
constexpr qreal kLookupSpinnerStrokePx = 2;
constexpr qreal kArtistTextPx = 12;
constexpr int kRowGapPx = 10;

// Used as stack indexes, so the constructor must insert the pages in this order.
enum PreviewRowPage { lookingUpRowPage, previewShownRowPage };

// Missing parts count as empty: title "Hello" without an artist gives "Hello|", and neither gives
// "|".
QString previewArtName(const LinkPreviewData &preview)
{
    return preview.title.value_or(QString()) + u'|' + preview.artist.value_or(QString());
}

// The picture cropped to fill the square, with rounded corners.
QPixmap roundedSquare(const QImage &image, int size, qreal ratio)
{
    // The side in device pixels: size 40 at a ratio of 1.5 gives 60. All painting below is in
    // these units, so the corner radius is scaled too, from 6 to 9.
    const int side = int(std::lround(size * ratio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), LinkPreviewRow::kPictureCornerPx * ratio, LinkPreviewRow::kPictureCornerPx * ratio);
    painter.setClipPath(clip);
    // Scaled until the shorter side fills the square, then centred so the excess falls outside. A
    // 200 by 100 image for a side of 60 becomes 120 by 60 and is drawn at x = -30, losing 30
    // pixels at each end.
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((side - filled.width()) / 2, (side - filled.height()) / 2), filled);
    painter.end();
    // Set only after painting has ended; from here the 60-pixel pixmap counts as 40 logical
    // pixels.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

LinkPreviewRow::LinkPreviewRow(Clock &clock, SongArtworkServices art, QWidget *parent) : QWidget(parent), m_art(art)
{
    setObjectName(QStringLiteral("linkPreviewRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);

    auto *lookingUp = new QWidget;
    auto *lookingUpRow = new QHBoxLayout(lookingUp);
    lookingUpRow->setContentsMargins(0, 0, 0, 0);
    lookingUpRow->addWidget(new ProgressSpinner(clock, kSpinnerPx, kLookupSpinnerStrokePx, lookingUp));
    auto *lookingUpText = new QLabel(QStringLiteral("Looking up..."), lookingUp);
    lookingUpText->setObjectName(QStringLiteral("lookingUp"));
    lookingUpText->setForegroundRole(QPalette::PlaceholderText);
    lookingUpRow->addWidget(lookingUpText, 1);
    m_pages->insertWidget(lookingUpRowPage, lookingUp);

    auto *shown = new QWidget;
    auto *row = new QHBoxLayout(shown);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowGapPx);
    auto *pictures = new QStackedWidget(shown);
    pictures->setFixedSize(kPictureSizePx, kPictureSizePx);
    // Made without a parent: adding it to the inner stack makes that stack its parent, which
    // showPicture() relies on.
    m_generated = new GeneratedArt(m_art.generated, QString(), kPictureSizePx);
    m_pictureLabel = new QLabel;
    pictures->addWidget(m_generated);
    pictures->addWidget(m_pictureLabel);
    row->addWidget(pictures, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLabel(QString(), shown);
    m_title->setObjectName(QStringLiteral("previewTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_artist = new ElidedLabel(QString(), shown);
    m_artist->setObjectName(QStringLiteral("previewArtist"));
    m_artist->setFont(sizedFont(m_artist->font(), kArtistTextPx));
    m_artist->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_title);
    texts->addWidget(m_artist);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_pages->insertWidget(previewShownRowPage, shown);
    // Starts on the waiting page, before the caller has anything to show.
    setPreview(std::nullopt);
}

void LinkPreviewRow::setPreview(const std::optional<LinkPreviewData> &preview)
{
    m_preview = preview;
    m_pages->setCurrentIndex(preview ? previewShownRowPage : lookingUpRowPage);
    // The texts and the picture of the last preview stay as they were behind the waiting page, so
    // the same artwork address coming back needs no second download.
    if (!preview)
        return;
    const QString title = titleText();
    m_title->setText(title);
    m_title->setToolTip(title);
    m_artist->setText(artistText());
    m_artist->setVisible(!artistText().isEmpty());
    m_generated->setName(previewArtName(*preview));
    // Without artwork from the start both sides are empty, nothing changes, and the inner stack
    // stays on its first page, the generated art.
    if (preview->artworkUrl != m_pictureUrl) {
        m_pictureUrl = preview->artworkUrl;
        // The old picture goes at once, so the generated art stands in while the new one loads.
        m_picture.reset();
        showPicture();
        if (m_pictureUrl)
            fireAndForget(loadPicture(*m_pictureUrl, int(std::lround(kPictureSizePx * devicePixelRatioF()))),
                          QStringLiteral("link preview picture"));
    }
}

QString LinkPreviewRow::titleText() const
{
    if (!m_preview)
        return QString();
    // A title has three states: missing means it is still being looked up, empty means the look-up
    // found none, and anything else is shown as it is.
    if (!m_preview->title)
        return QStringLiteral("Looking up title...");
    if (m_preview->title->isEmpty())
        return QStringLiteral("Title unavailable");
    return *m_preview->title;
}

QString LinkPreviewRow::artistText() const
{
    return m_preview ? m_preview->artist.value_or(QString()) : QString();
}

// The address is taken by value because m_pictureUrl, from which the caller copies it, can change
// while the load is suspended.
OwnedTask<> LinkPreviewRow::loadPicture(QString url, int widthPx)
{
    Task<std::optional<QImage>> loading = m_art.images.load(ArtworkImageKey::network(url, widthPx));
    std::optional<QImage> picture = co_await loading;
    // If the link changed from A to B during the load, A's late answer is dropped instead of
    // replacing B's picture.
    if (m_pictureUrl != url)
        co_return;
    // A load that gave no picture leaves this empty, and showPicture() then keeps the generated
    // art.
    m_picture = std::move(picture);
    showPicture();
}

void LinkPreviewRow::showPicture()
{
    // The cast holds only while the generated art sits directly in the inner stack, where the
    // constructor put it.
    auto *pictures = static_cast<QStackedWidget *>(m_generated->parentWidget());
    if (!m_picture) {
        pictures->setCurrentWidget(m_generated);
        return;
    }
    m_pictureLabel->setPixmap(roundedSquare(*m_picture, kPictureSizePx, devicePixelRatioF()));
    pictures->setCurrentWidget(m_pictureLabel);
}
