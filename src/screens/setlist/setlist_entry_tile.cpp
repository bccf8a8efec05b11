/*
 * Builds the widget for one row of a setlist and switches its highlight afterwards. An entry that
 * is a break gets its own tile class, while any other entry fills the arguments of an ArtListRow,
 * where a null song pointer selects the faded "removed" look. Both paths take their grip from the
 * same helper, and the editing controls are created only when the arguments permit editing. Once
 * built, a row is changed here only through setEntryTileHighlighted, which works out from the
 * widget's class which kind it was given.
 */
#include "screens/setlist/setlist_entry_tile.h"

#include "screen_models/setlist/entry_metadata_line.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/library/tiles/library_row_highlight.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/library_tile_buttons.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shared by the song artwork and the box that replaces it for a missing song, so both kinds of row
// have art of equal size.
constexpr int kEntryArtPx = 64;
constexpr int kEntryArtCornerPx = 5;
// Applied as a minimum, so a larger label font can still make the row taller.
constexpr int kBreakRowHeightPx = 44;
constexpr qreal kMetadataTextPx = 11.5;
constexpr int kOverriddenWeight = 600;

// Gives the "#rrggbb" form used in the style attributes below; the alpha channel is not carried
// over.
QString colourName(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// The metadata line as rich text: muted default parts, accented overridden ones, " · " between.
QString metadataLineHtml(const std::vector<EntryMetadataSegment> &segments, const QPalette &palette)
{
    const QString muted = colourName(palette.color(QPalette::PlaceholderText));
    const QString accent = colourName(palette.color(QPalette::Highlight));
    QStringList parts;
    for (const EntryMetadataSegment &segment : segments) {
        // The result is parsed as rich text, so a segment such as "A<B" must become "A&lt;B" or
        // part of it would be read as a tag.
        const QString text = segment.text.toHtmlEscaped();
        // The segment text is filled in last, or together with the colour in one call, so a "%1"
        // inside it stays literal instead of being replaced by a later argument.
        parts << (segment.overridden ? QStringLiteral("<span style=\"color:%1; font-weight:%2\">%3</span>").arg(accent).arg(kOverriddenWeight).arg(text)
                                     : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(muted, text));
    }
    // Joining puts the separator only between parts: three segments get two dots, one segment gets
    // none, and an empty list gives an empty string.
    return parts.join(QStringLiteral("<span style=\"color:%1\"> · </span>").arg(muted));
}

// Returns null when editing is not allowed. Otherwise the grip has no parent yet, and the row it
// is placed in has to take it over.
QWidget *handleFor(const EntryTileArgs &args)
{
    if (!args.mayEdit)
        return nullptr;
    auto *handle = new DragHandle;
    KeyboardListNavigator::makeDragHandle(handle);
    return handle;
}

QWidget *removedArt()
{
    auto *box = new QLabel(QStringLiteral("♪"));
    box->setObjectName(QStringLiteral("removedSongArt"));
    box->setFixedSize(kEntryArtPx, kEntryArtPx);
    box->setAlignment(Qt::AlignCenter);
    // Disabling the label makes the note draw in the palette's disabled text colour, which sets it
    // apart from real artwork.
    box->setEnabled(false);
    box->setStyleSheet(QStringLiteral("QLabel { border-radius: %1px; background: palette(midlight); font-size: 24px; }").arg(kEntryArtCornerPx));
    return box;
}

// The break row: the label across the row, with the handle and the remove button at its ends.
class BreakTile final : public QWidget {
public:
    BreakTile(Clock &clock, EntryTileArgs args, QWidget *parent) : QWidget(parent), m_onTap(std::move(args.onTap))
    {
        // Everything visible goes into this inner widget, which the highlight then wraps; the tile
        // itself holds only the highlight, with no margins, so that it covers the whole row.
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(8, 0, 8, 0);
        if (QWidget *handle = handleFor(args))
            row->addWidget(handle);
        auto *label = new QLabel(args.entry.breakLabel());
        label->setObjectName(QStringLiteral("breakLabel"));
        label->setAlignment(Qt::AlignCenter);
        // Plain text keeps a label containing markup characters from being interpreted as HTML.
        label->setTextFormat(Qt::PlainText);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setForegroundRole(QPalette::PlaceholderText);
        // The stretch of 1 gives the label all the spare width, pushing the grip and the remove
        // button to the ends.
        row->addWidget(label, 1);
        if (args.mayEdit) {
            auto *remove = new LibraryTileIconButton(
                LibraryTileIconButton::Args{LucideGlyph::x, QStringLiteral("Remove break"), QStringLiteral("Delete"), args.onRemove, {}});
            remove->setObjectName(QStringLiteral("removeEntryButton"));
            row->addWidget(remove);
        }
        content->setMinimumHeight(kBreakRowHeightPx);
        m_highlight = new LibraryRowHighlight(clock, args.highlighted, content, this);
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_highlight);
    }
    LibraryRowHighlight *highlight() const { return m_highlight; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release, and only with the left button and the pointer still inside the
        // tile, so dragging off the row before letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            runTap(*event, m_onTap);
    }

private:
    std::function<void()> m_onTap;
    // Owned by the tile as its child widget, so the pointer stays valid for the tile's life and is
    // not deleted by hand.
    LibraryRowHighlight *m_highlight;
};

// Returns null when there is neither an artist nor metadata, so no empty widget takes up space
// under the title; with just one of them, a single line is built.
QWidget *songSubtitle(const SongSummary &song, const SetlistEntry &entry)
{
    const std::vector<EntryMetadataSegment> segments = entryMetadataSegments(song, entry);
    if (song.artist().isEmpty() && segments.empty())
        return nullptr;
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    if (!song.artist().isEmpty()) {
        auto *artist = new QLabel(song.artist());
        artist->setObjectName(QStringLiteral("entryArtist"));
        artist->setTextFormat(Qt::PlainText);
        artist->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(artist);
    }
    if (!segments.empty()) {
        auto *metadata = new QLabel;
        metadata->setObjectName(QStringLiteral("entryMetadata"));
        // Set explicitly so that the spans are always parsed, rather than leaving the label to
        // guess the format from its text.
        metadata->setTextFormat(Qt::RichText);
        metadata->setFont(sizedFont(metadata->font(), kMetadataTextPx));
        metadata->setText(metadataLineHtml(segments, metadata->palette()));
        column->addWidget(metadata);
    }
    return lines;
}

QWidget *songTrailing(const EntryTileArgs &args)
{
    if (!args.mayEdit)
        return nullptr;
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // An entry whose song is gone has no key, capo or tempo to start from, so it offers removal
    // alone.
    if (args.song != nullptr) {
        auto *tune = new LibraryTileIconButton(LibraryTileIconButton::Args{
            LucideGlyph::slidersHorizontal, QStringLiteral("Override key, capo or tempo"), QStringLiteral("O"), args.onOverride, {}});
        tune->setObjectName(QStringLiteral("overrideEntryButton"));
        row->addWidget(tune);
    }
    auto *remove = new LibraryTileIconButton(
        LibraryTileIconButton::Args{LucideGlyph::listMinus, QStringLiteral("Remove from setlist"), QStringLiteral("Delete"), args.onRemove, {}});
    remove->setObjectName(QStringLiteral("removeEntryButton"));
    row->addWidget(remove);
    return buttons;
}

} // namespace

DragHandle::DragHandle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dragHandle"));
    setCursor(Qt::OpenHandCursor);
    // Only the width is fixed, at 20 px from the size hint; the height is left to the row's
    // layout.
    setFixedWidth(sizeHint().width());
}

void DragHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::PlaceholderText));
    // The floating-point rectangle gives the exact middle, where the integer one would round. At
    // 20 by 32 px the centre is (10, 16), which puts the dots at x 7 and 13 and at y 11, 16 and
    // 21.
    const QPointF centre = QRectF(rect()).center();
    for (int column : {-1, 1})
        for (int row : {-1, 0, 1})
            painter.drawEllipse(centre + QPointF(column * 3.0, row * 5.0), 1.6, 1.6);
}

QWidget *buildEntryTile(Clock &clock, const SongArtworkServices &art, SpotifyMetadataService *metadata, EntryTileArgs args,
                        QWidget *parent)
{
    QWidget *tile = nullptr;
    if (args.entry.isBreak()) {
        // The arguments are moved away here, so nothing after this line may read them on the break
        // path; the song path copies the callbacks it needs instead.
        tile = new BreakTile(clock, std::move(args), parent);
        tile->setObjectName(QStringLiteral("breakTile"));
    } else {
        ArtListRow::Args row;
        row.dragHandle = handleFor(args);
        row.artSize = kEntryArtPx;
        row.highlighted = args.highlighted;
        row.onTap = args.onTap;
        row.trailing = songTrailing(args);
        if (args.song != nullptr) {
            row.art = new SongArtwork(art, SongArtwork::Args{*args.song, metadata, kEntryArtPx, kEntryArtCornerPx, false});
            row.title = args.song->title();
            row.subtitle = songSubtitle(*args.song, args.entry);
        } else {
            row.art = removedArt();
            row.title = QStringLiteral("(removed)");
            // The title label does not exist until the row is built, so a temporary widget
            // supplies the default font to make italic.
            QFont faded = QWidget().font();
            faded.setItalic(true);
            row.titleStyle = faded;
        }
        auto *songRow = new ArtListRow(clock, std::move(row), parent);
        songRow->setObjectName(args.song != nullptr ? QStringLiteral("songEntryTile") : QStringLiteral("removedEntryTile"));
        // The colour role has to wait until the row has been constructed, because it is set on the
        // row's own title label.
        if (args.song == nullptr)
            songRow->titleLabel()->setForegroundRole(QPalette::PlaceholderText);
        tile = songRow;
    }
    return tile;
}

// BreakTile has no Q_OBJECT macro, so it is recognised with dynamic_cast rather than qobject_cast.
// A null pointer or a widget of another class matches neither test and is left alone.
void setEntryTileHighlighted(QWidget *tile, bool highlighted)
{
    if (auto *row = qobject_cast<ArtListRow *>(tile))
        row->setHighlighted(highlighted);
    else if (auto *breakTile = dynamic_cast<BreakTile *>(tile))
        breakTile->highlight()->setHighlighted(highlighted);
}
