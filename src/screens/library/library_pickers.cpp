/*
 * Runs two modal pickers, one for choosing several songs and one for a single setlist, and hands
 * the result back through a coroutine. Each picker builds a search panel, feeds it from a
 * repository watch through a filter, and supplies builders for the rows and the empty state. User
 * actions end in the shared close handle, which completes the outcome the coroutine awaits; an
 * empty optional means the dialog was cancelled. The song picker keeps its selection apart from
 * the rows, so a change updates the selection first and then rebuilds the view from it.
 */
#include "screens/library/library_pickers.h"

#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "screen_models/library/picker_models.h"
#include "screens/art/generated_art.h"
#include "screens/library/tiles/art_list_row.h"
#include "shell/keyboard/dialog_actions.h"
#include "shell/keyboard/modal_dialog_close.h"
#include "shell/keyboard/search_list_keys.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/library_empty_state.h"
#include "shell/widgets/lucide_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kPickerArtPx = 36;
constexpr int kPickerArtRadiusPx = 5;
constexpr int kSongPickerWidthPx = 460;
constexpr int kSetlistPickerWidthPx = 420;

// The plain text format keeps a name that contains markup from being rendered as rich text. The
// label has no parent yet; the row that receives it has to take it over.
QLabel *pickerSubtitle(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

QWidget *pickerEmptyPanel(LucideGlyph icon, const QString &title)
{
    LibraryEmptyState::Args args;
    args.icon = icon;
    args.title = title;
    // The panel appears while the user is typing a search, so it must not claim the keyboard
    // focus.
    args.takesFocusWhenShown = false;
    return new LibraryEmptyState(std::move(args));
}

// The song picker: its selection, the show-all flag and the dialog over the band's songs.
class SongPicker final : public QObject {
public:
    using Close = ModalDialogClose<std::vector<SongSummary>>;

    // The order matters: the panel comes first because the dialog is built over it, and the
    // confirm button must be found before refreshConfirm uses it.
    SongPicker(const LibraryPickerServices &services, const QString &bandId, QSet<QString> excluded, Close close)
        : m_services(services), m_excluded(std::move(excluded)), m_close(std::move(close))
    {
        SearchListPickerPanel::Options options;
        options.title = QStringLiteral("Add songs");
        options.searchHint = QStringLiteral("Search title, artist");
        options.searchFieldWidth = options.dialogWidth = options.listHeight = kSongPickerWidthPx;
        options.onKey = [this](const PickerKey &key) { return onKey(key); };
        options.onCancel = [close = m_close] { close(std::nullopt); };
        m_panel = new SearchListPickerPanel(std::move(options), services.host);
        m_panel->setObjectName(QStringLiteral("songPicker"));
        // The picker becomes a child of its panel and is deleted with it. The callbacks given to
        // the panel capture this, so the two have to share one lifetime.
        setParent(m_panel);

        DialogActionsOptions actions;
        actions.confirmLabel = QStringLiteral("Add");
        actions.confirmKey = DialogConfirmKey::CtrlEnter;
        actions.confirmTooltip = QStringLiteral("Add selected songs");
        actions.onCancel = [close = m_close] { close(std::nullopt); };
        actions.onConfirm = [this] { confirm(); };
        QWidget *row = dialogActions(actions);
        // The button is found by object name, so this string must match the name dialogActions
        // gives it.
        m_confirm = row->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        m_panel->setActions(row);

        SearchListPickerDialog<SongSummary>::Args args;
        args.items = services.repositories.songs().watchAllSummaries(bandId);
        // The filter reads the exclusions and the show-all flag afresh each time it runs, so
        // flipping the flag and rebuilding is enough to change what is listed.
        args.filter = [this](const std::vector<SongSummary> &songs, const QString &query) {
            return songPickerVisible(songs, query, m_excluded, m_showAll);
        };
        args.headerBuilder = [this](const std::vector<SongSummary> &all, const std::vector<SongSummary> &visible) {
            return header(all, visible);
        };
        // The unfiltered list decides the wording: with no songs at all the library is called
        // empty, while with 12 songs and none visible the panel says there are no matches.
        args.emptyBuilder = [](const std::vector<SongSummary> &all) {
            return pickerEmptyPanel(LucideGlyph::listMusic, all.empty() ? QStringLiteral("No songs in the library") : QStringLiteral("No matches"));
        };
        args.listBuilder = [this](const std::vector<SongSummary> &visible) { return listConfig(visible); };
        m_dialog = new SearchListPickerDialog<SongSummary>(*m_panel, std::move(args));
        // Started only after m_dialog is assigned, because the row and header callbacks reach the
        // current items through that pointer.
        m_dialog->start();
        refreshConfirm();
    }

    SearchListPickerPanel *panel() const { return m_panel; }

private:
    // Has to follow each change to the selection or the show-all flag. The rebuild brings the
    // header labels and check marks up to date, and the confirm button, which lies outside the
    // list, is refreshed separately.
    void changed()
    {
        m_dialog->rebuild();
        refreshConfirm();
    }

    void refreshConfirm()
    {
        m_confirm->setText(m_selection.confirmLabel());
        m_confirm->setEnabled(!m_selection.isEmpty());
    }

    // Does nothing when the index is absent or names no item. The song pointer is not used after
    // changed(), since the rebuild may replace the items it points into.
    void toggleAt(std::optional<int> index)
    {
        if (const SongSummary *song = m_dialog->at(index)) {
            m_selection.toggle(song->id());
            changed();
        }
    }

    void confirm()
    {
        // The keyboard handler calls this directly, so the disabled button alone does not keep an
        // empty selection out.
        if (m_selection.isEmpty())
            return;
        // Chosen from the full list, not the visible one, so a song ticked under one search is
        // still returned when a later search hides it.
        m_close(m_selection.chosenFrom(m_dialog->allItems()));
    }

    // Lends the shared multi-select key handling this picker's three operations: confirm, add all
    // visible songs, and toggle the highlighted one. Its answer is passed back unchanged to the
    // panel.
    bool onKey(const PickerKey &key)
    {
        const std::vector<SongSummary> &visible = m_dialog->visibleItems();
        return multiSelectPickerKeys<SongSummary>(
            key.press, key.highlightedIndex, key.listHasFocus, key.searchHasFocus, visible, [this] { confirm(); },
            [this](const std::vector<SongSummary> &all) {
                // Added before changed() runs, because the list passed in may be the dialog's own
                // and the rebuild may replace it.
                m_selection.addAll(all);
                changed();
            },
            [this](std::optional<int> index, const std::vector<SongSummary> &) { toggleAt(index); });
    }

    QWidget *header(const std::vector<SongSummary> &all, const std::vector<SongSummary> &visible)
    {
        if (all.empty())
            return nullptr;
        auto *row = new QWidget();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The show-all button appears only if at least one of the band's songs is excluded; with
        // none, it would have nothing to reveal.
        if (const int excluded = songPickerExcludedCount(all, m_excluded); excluded > 0) {
            auto *showAll = new QPushButton(songPickerShowAllLabel(excluded, m_showAll), row);
            showAll->setObjectName(QStringLiteral("showAllButton"));
            showAll->setFlat(true);
            connect(showAll, &QPushButton::clicked, this, [this] {
                m_showAll = !m_showAll;
                changed();
            });
            layout->addWidget(showAll);
        }
        const QString label = m_selection.toggleAllLabel(visible);
        auto *toggleAll = new QPushButton(label, row);
        toggleAll->setObjectName(QStringLiteral("toggleAllButton"));
        toggleAll->setFlat(true);
        toggleAll->setEnabled(!visible.empty());
        // The button toggles, but the key handler only adds. Once every visible song is chosen the
        // key would change nothing, so the tooltip stops offering it.
        ShortcutTooltip::attach(toggleAll, label, m_selection.allChosen(visible) ? QString() : QStringLiteral("Ctrl+A"));
        connect(toggleAll, &QPushButton::clicked, this, [this] {
            // Takes the songs visible at the moment of the click, not those the header was built
            // with.
            m_selection.toggleAll(m_dialog->visibleItems());
            changed();
        });
        layout->addWidget(toggleAll);
        layout->addStretch(1);
        return row;
    }

    // Only the count is taken from the argument. The callbacks look items up in the dialog when
    // they run, so an index must be valid for the list visible at that time.
    KeyboardListNavigator::Config listConfig(const std::vector<SongSummary> &visible)
    {
        KeyboardListNavigator::Config config;
        config.itemCount = static_cast<int>(visible.size());
        config.onOpen = [this](int index) { toggleAt(index); };
        // The song id identifies a row even when a search moves it to another index, which lets
        // the row be kept.
        config.itemIdentity = [this](int index) { return m_dialog->visibleItems()[static_cast<std::size_t>(index)].id(); };
        config.itemBuilder = [this](QWidget *parent, int index, bool selected) { return row(parent, index, selected); };
        // Brings a kept row up to date without building it again. The cast relies on itemBuilder
        // above making nothing but ArtListRow widgets.
        config.updateItem = [this](QWidget *item, int index, bool selected) {
            auto *row = static_cast<ArtListRow *>(item);
            row->setHighlighted(selected);
            if (auto *check = row->findChild<QCheckBox *>())
                check->setChecked(m_selection.contains(m_dialog->visibleItems()[static_cast<std::size_t>(index)].id()));
        };
        return config;
    }

    // Gives the song's present position, or -1 if the current search hides it. A row built at
    // index 5 whose song is now second in the list yields 1.
    int visibleIndexOf(const QString &songId) const
    {
        const std::vector<SongSummary> &visible = m_dialog->visibleItems();
        const auto found = std::find_if(visible.begin(), visible.end(), [&songId](const SongSummary &song) { return song.id() == songId; });
        return found != visible.end() ? static_cast<int>(found - visible.begin()) : -1;
    }

    QWidget *row(QWidget *parent, int index, bool highlighted)
    {
        // This reference is good only while the items stay as they are, so the closure below
        // copies the id instead of holding the song.
        const SongSummary &song = m_dialog->visibleItems()[static_cast<std::size_t>(index)];
        // The row may be rebuilt by the move: nothing of it is used after. A row kept across a
        // search stands elsewhere than where it was built, so the song is looked up where it is now.
        const auto tapped = [this, id = song.id()] {
            // Selecting may destroy the row and, with it, the closure now running. The picker
            // pointer and the index are therefore held in locals, which remain usable after the
            // captures are gone.
            SongPicker *self = this;
            const int at = self->visibleIndexOf(id);
            if (at < 0)
                return;
            self->m_panel->list().select(at);
            self->toggleAt(at);
        };
        auto *trailing = new QWidget();
        auto *layout = new QHBoxLayout(trailing);
        layout->setContentsMargins(0, 0, 0, 0);
        // An excluded song that is listed gets this mark as a hint only; its check box stays
        // enabled and it can still be chosen.
        if (m_excluded.contains(song.id())) {
            auto *onSetlist = new LucideIcon(LucideGlyph::listMusic, 20, trailing);
            onSetlist->setObjectName(QStringLiteral("alreadyOnSetlist"));
            onSetlist->setToolTip(QStringLiteral("Already on setlist"));
            layout->addWidget(onSetlist);
        }
        auto *check = new QCheckBox(trailing);
        // Clicking the box leaves the keyboard focus where it was, so typing and the list keys go
        // on working.
        check->setFocusPolicy(Qt::NoFocus);
        check->setChecked(m_selection.contains(song.id()));
        // Qt emits clicked for user action but not for setChecked, so updating the box from the
        // selection does not toggle the song again.
        connect(check, &QCheckBox::clicked, this, [tapped] { tapped(); });
        layout->addWidget(check);

        ArtListRow::Args args;
        args.art = new SongArtwork(m_services.art, SongArtwork::Args{song, m_services.metadata, kPickerArtPx, kPickerArtRadiusPx});
        args.artSize = kPickerArtPx;
        args.title = song.title();
        if (!song.artist().isEmpty())
            args.subtitle = pickerSubtitle(song.artist());
        args.trailing = trailing;
        args.dense = true;
        args.highlighted = highlighted;
        args.onTap = tapped;
        return new ArtListRow(m_services.host.clock, std::move(args), parent);
    }

    LibraryPickerServices m_services;
    QSet<QString> m_excluded;
    Close m_close;
    // The one record of what is chosen; the check boxes merely mirror it, so it outlasts rows that
    // a search removes.
    SongPickerSelection m_selection;
    bool m_showAll = false;
    SearchListPickerPanel *m_panel = nullptr;
    SearchListPickerDialog<SongSummary> *m_dialog = nullptr;
    QPushButton *m_confirm = nullptr;
};

// The setlist picker: one setlist chosen by click or Enter.
class SetlistPicker final : public QObject {
public:
    using Close = ModalDialogClose<Setlist>;

    // Built like the song picker, but with no selection to keep: choosing a setlist closes the
    // dialog at once, so the action row needs only Cancel.
    SetlistPicker(const LibraryPickerServices &services, const QString &bandId, Close close)
        : m_services(services), m_close(std::move(close))
    {
        SearchListPickerPanel::Options options;
        options.title = QStringLiteral("Add to setlist");
        options.searchHint = QStringLiteral("Search setlists");
        options.searchFieldWidth = options.dialogWidth = options.listHeight = kSetlistPickerWidthPx;
        options.onKey = [this](const PickerKey &key) { return onKey(key); };
        options.onCancel = [close = m_close] { close(std::nullopt); };
        m_panel = new SearchListPickerPanel(std::move(options), services.host);
        m_panel->setObjectName(QStringLiteral("setlistPicker"));
        // Ties the picker's lifetime to the panel whose callbacks capture it.
        setParent(m_panel);
        auto *actions = new QWidget();
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(dialogCancelAction([close = m_close] { close(std::nullopt); }, QStringLiteral("Cancel"), {}, actions));
        m_panel->setActions(actions);

        SearchListPickerDialog<Setlist>::Args args;
        args.items = services.repositories.setlists().watchAll(bandId);
        args.filter = [](const std::vector<Setlist> &setlists, const QString &query) { return setlistPickerVisible(setlists, query); };
        args.emptyBuilder = [](const std::vector<Setlist> &all) {
            return pickerEmptyPanel(LucideGlyph::listMusic, all.empty() ? QStringLiteral("No setlists yet") : QStringLiteral("No matches"));
        };
        args.listBuilder = [this](const std::vector<Setlist> &visible) { return listConfig(visible); };
        m_dialog = new SearchListPickerDialog<Setlist>(*m_panel, std::move(args));
        m_dialog->start();
    }

    SearchListPickerPanel *panel() const { return m_panel; }

private:
    // Closes the dialog with the setlist at the index; an absent index or one without an item
    // leaves it open.
    void chooseAt(std::optional<int> index)
    {
        if (const Setlist *setlist = m_dialog->at(index))
            m_close(*setlist);
    }

    // Lets Enter choose the highlighted setlist while the focus is still in the search field. It
    // returns false for a key it does not use, including Enter with nothing highlighted. Shift is
    // not tested, so Shift+Enter chooses too.
    bool onKey(const PickerKey &key)
    {
        const KeyCombination &c = key.press.combination;
        const bool enter = (c.key == Qt::Key_Return || c.key == Qt::Key_Enter) && !c.control && !c.alt && !c.meta;
        // Repeats are turned away so that an Enter key held down does not choose a setlist by
        // itself.
        if (!enter || key.press.isRepeat || !key.searchHasFocus || m_dialog->at(key.highlightedIndex) == nullptr)
            return false;
        chooseAt(key.highlightedIndex);
        return true;
    }

    KeyboardListNavigator::Config listConfig(const std::vector<Setlist> &visible)
    {
        KeyboardListNavigator::Config config;
        config.itemCount = static_cast<int>(visible.size());
        config.onOpen = [this](int index) { chooseAt(index); };
        config.itemBuilder = [this](QWidget *parent, int index, bool highlighted) {
            const Setlist &setlist = m_dialog->visibleItems()[static_cast<std::size_t>(index)];
            ArtListRow::Args args;
            args.art = new GeneratedArt(m_services.art.generated, setlist.name(), kPickerArtPx);
            args.artSize = kPickerArtPx;
            args.title = setlist.name();
            args.subtitle = pickerSubtitle(setlistSongCountText(setlist));
            args.dense = true;
            args.highlighted = highlighted;
            args.onTap = [this, index] { chooseAt(index); };
            return new ArtListRow(m_services.host.clock, std::move(args), parent);
        };
        return config;
    }

    LibraryPickerServices m_services;
    Close m_close;
    SearchListPickerPanel *m_panel = nullptr;
    SearchListPickerDialog<Setlist> *m_dialog = nullptr;
};

} // namespace

// The parameters are taken by value because the coroutine is suspended while the dialog is open,
// and references to a caller's temporaries could be gone by then. What the services refer to must
// still outlive the dialog.
Task<std::optional<std::vector<SongSummary>>> showSongPickerDialog(LibraryPickerServices services, QString bandId,
                                                                   QSet<QString> excludedSongIds)
{
    // The picker gets a copy of this handle, and calling that copy completes the outcome awaited
    // below.
    SongPicker::Close close(services.host.dialogs);
    // The panel owns the picker, so the pointer must not be used once the dialog has closed.
    auto *picker = new SongPicker(services, bandId, std::move(excludedSongIds), close);
    close.open(picker->panel());
    const DialogOutcome<std::optional<std::vector<SongSummary>>> outcome = close.outcome();
    co_return co_await outcome;
}

// Runs the song picker and reduces its result to ids in the same order. Cancelling stays an empty
// optional, distinct from a list.
Task<std::optional<QStringList>> showSongIdPickerDialog(LibraryPickerServices services, QString bandId,
                                                       QSet<QString> excludedSongIds)
{
    Task<std::optional<std::vector<SongSummary>>> picking =
        showSongPickerDialog(std::move(services), std::move(bandId), std::move(excludedSongIds));
    const std::optional<std::vector<SongSummary>> picked = co_await picking;
    if (!picked)
        co_return std::nullopt;
    QStringList ids;
    for (const SongSummary &song : *picked)
        ids << song.id();
    co_return ids;
}

// Follows the same steps as the song picker and yields the chosen setlist, or an empty optional
// when cancelled.
Task<std::optional<Setlist>> showAddToSetlistDialog(LibraryPickerServices services, QString bandId)
{
    SetlistPicker::Close close(services.host.dialogs);
    auto *picker = new SetlistPicker(services, bandId, close);
    close.open(picker->panel());
    const DialogOutcome<std::optional<Setlist>> outcome = close.outcome();
    co_return co_await outcome;
}
