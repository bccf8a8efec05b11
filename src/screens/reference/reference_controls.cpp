/*
 * Keeps a row of play buttons in step with the players. A change in a player calls rebuild(),
 * which asks referenceButtons() for the wanted row and, when it differs from the one shown,
 * replaces all the buttons through buttonFor(). A click goes to press(), which starts the
 * invoker's task for that kind of reference and does not touch the row itself.
 */
#include "screens/reference/reference_controls.h"

#include "common/async/fire_and_forget.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/library_tile_buttons.h"

#include <QHBoxLayout>

namespace {

LucideGlyph glyphOf(const ReferenceButton &button)
{
    // Playing wins over the kind: an active Spotify button shows circlePause, an idle one
    // audioLines.
    if (button.active)
        return LucideGlyph::circlePause;
    // The reference track leaves the switch for the glyph below it. Without a default label,
    // compilers can warn here when a new kind is added.
    switch (button.kind) {
    case ReferenceButton::Kind::spotify: return LucideGlyph::audioLines;
    case ReferenceButton::Kind::youtube: return LucideGlyph::monitorPlay;
    case ReferenceButton::Kind::referenceTrack: break;
    }
    return LucideGlyph::circlePlay;
}

QString objectNameOf(ReferenceButton::Kind kind)
{
    switch (kind) {
    case ReferenceButton::Kind::spotify: return QStringLiteral("referenceSpotify");
    case ReferenceButton::Kind::youtube: return QStringLiteral("referenceYoutube");
    case ReferenceButton::Kind::referenceTrack: break;
    }
    return QStringLiteral("referenceTrack");
}

} // namespace

ReferenceControls::ReferenceControls(ReferenceInvoker &invoker, ViewOf viewOf, Args args, QWidget *parent)
    : QWidget(parent), m_invoker(invoker), m_viewOf(std::move(viewOf)), m_args(std::move(args))
{
    setObjectName(QStringLiteral("referenceControls"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_args.tileStyle ? 0 : 2);
    const ReferencePlayerSet players = m_invoker.players();
    players.localAudio.changes().subscribe(this, [this](std::monostate) { rebuild(); });
    players.youtube.changes().subscribe(this, [this](std::monostate) { rebuild(); });
    // Spotify is the one player that may be missing, so it comes as a pointer and is checked
    // before use.
    if (players.spotify != nullptr)
        players.spotify->changes().subscribe(this, [this](std::monostate) { rebuild(); });
    rebuild();
    // A song's references stay as they are for the row's life: a song without any has an empty row.
    if (m_buttons.empty())
        hide();
}

void ReferenceControls::rebuild()
{
    std::vector<ReferenceButton> buttons = referenceButtons(m_args.song, m_args.hasLocalAudio, m_invoker.players());
    // A player change need not alter any button, and an equal row keeps its widgets. For a song
    // without references both lists are empty and the layout counts 0, so the first call already
    // returns here.
    if (buttons == m_buttons && layout()->count() == static_cast<int>(buttons.size()))
        return;
    m_buttons = std::move(buttons);
    // A press rebuilds the row from inside the pressed button's signal: old buttons go later.
    while (QLayoutItem *item = layout()->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Deferred deletion waits for the event loop, so the old button is hidden now and does
            // not show beside its replacement.
            old->hide();
            old->deleteLater();
        }
        // takeAt() hands the layout item to the caller. Deleting it leaves the widget alone.
        delete item;
    }
    for (const ReferenceButton &button : m_buttons)
        layout()->addWidget(buttonFor(button));
}

// An active button is drawn in the accent colour, an idle one in the text colour.
QWidget *ReferenceControls::buttonFor(const ReferenceButton &button)
{
    const std::optional<QColor> color = button.active ? std::optional<QColor>(palette().color(QPalette::Link)) : std::nullopt;
    // The click handlers capture the kind by value: `button` refers into m_buttons, which the next
    // rebuild() replaces.
    const ReferenceButton::Kind kind = button.kind;
    IconButton *made = nullptr;
    if (m_args.tileStyle) {
        made = new LibraryTileIconButton({glyphOf(button), button.tooltip, button.keys, [this, kind] { press(kind); }, color});
    } else {
        made = new IconButton(glyphOf(button), kTopNavIconButtonStyle);
        made->setIconColor(color);
        ShortcutTooltip::attach(made, button.tooltip, button.keys);
        connect(made, &QAbstractButton::clicked, this, [this, kind] { press(kind); });
    }
    made->setObjectName(objectNameOf(kind));
    made->setAccessibleName(button.tooltip);
    return made;
}

void ReferenceControls::press(ReferenceButton::Kind kind)
{
    // The view is made at the press, with this row as its context.
    const ReferenceView view = m_viewOf(this);
    switch (kind) {
    case ReferenceButton::Kind::spotify: fireAndForget(m_invoker.playSpotifyTrack(view, m_args.song), QStringLiteral("Spotify button")); break;
    case ReferenceButton::Kind::youtube: fireAndForget(m_invoker.playYoutubeVideo(view, m_args.song), QStringLiteral("YouTube button")); break;
    case ReferenceButton::Kind::referenceTrack:
        fireAndForget(m_invoker.toggleLocalAudio(view, m_args.song), QStringLiteral("reference track button"));
        break;
    }
}
