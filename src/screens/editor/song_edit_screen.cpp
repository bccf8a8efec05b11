/*
 * Builds and runs the page on which a song is edited, previewed and saved. The shared
 * SongEditState is the source for the widgets: title and artist edits write into it, while
 * dialogs, imports and attachment reads change it and then call stateChanged(), which copies it
 * back into the widgets under a guard flag. Chart typing goes through the import object. Work that
 * waits runs as coroutines and callbacks, which hold guarded pointers or shared objects where they
 * may outlive the page. The commands must be built before the form, whose hint and pills print
 * their keys.
 */
#include "screens/editor/song_edit_screen.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/metadata_edits.h"
#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "common/text.h"
#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/repositories.h"
#include "screen_models/chart/chart_text_styles.h"
#include "screen_models/editor/attachment_reads.h"
#include "screen_models/editor/chord_pro_editing_controller.h"
#include "screen_models/editor/song_edit_import.h"
#include "screen_models/editor/song_save.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/editor/chart_field.h"
#include "screens/editor/chord_pro_intellisense.h"
#include "screens/editor/status_chip.h"
#include "shell/dialogs/confirm_dialogs.h"
#include "shell/dialogs/text_prompt_dialog.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/help_row.h"
#include "shell/keyboard/keys_label.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/keyboard/modal_layer_host.h"
#include "shell/keyboard/route_stack.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/menu/band_menu_state.h"
#include "shell/menu/menu_services.h"
#include "shell/menu/shortcut_entry_lookup.h"
#include "shell/menu_widgets/global_menu_button.h"
#include "shell/root/app_top_bar.h"
#include "shell/tour/coach_mark_pop_advance.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/metadata_pill.h"
#include "shell/widgets/nav_toggle_button.h"
#include "shell/widgets/progress_spinner.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/top_nav_back_button.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPillGapPx = 6;
constexpr int kFieldGapPx = 8;
// The title and artist columns share the row 3 to 2: of 500 pixels to divide, the title gets about
// 300.
constexpr int kTitleStretch = 3;
constexpr int kArtistStretch = 2;
constexpr qreal kFormHintTextPx = 11;
constexpr qreal kLabelTextPx = 12;
constexpr int kSaveSpinnerPx = 18;
constexpr qreal kSaveSpinnerStrokePx = 2;
constexpr int kArtTilePx = 40;
constexpr qreal kTagsTextPx = 12.5;
constexpr int kTagsDialogWidthPx = 420;
// The form's parts top to bottom.
enum EditorPage { formPage, previewPage };

QString trimmedOrEmpty(const QString &text)
{
    return trimText(text);
}

// A caption over a field.
QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(sizedFont(label->font(), kLabelTextPx));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

ChartHighlightFormats highlightFormats(const AppTheme &theme)
{
    ChartHighlightFormats formats;
    formats.section.setFontWeight(QFont::Bold);
    formats.section.setForeground(theme.accents.link);
    formats.chord.setFontWeight(QFont::Bold);
    formats.chord.setForeground(theme.accents.chord);
    formats.comment.setForeground(theme.scheme.secondary);
    formats.otherDirective.setForeground(theme.scheme.onSurfaceVariant);
    return formats;
}

// The key whose hold shows the preview.
constexpr int kPreviewKey = Qt::Key_F8;

// The preview's keys text: its key, and that it is held ("F8 (hold)").
QString previewKeysLabel()
{
    return keysLabelOf({KeyCombination::plain(kPreviewKey)}) + QStringLiteral(" (hold)");
}

// The keys are display text only; no activators are set here, so the row doesn't answer to the
// keys it shows.
GlobalMenuItem menuItem(const QString &label, LucideGlyph icon, const QString &keys, std::function<void()> action)
{
    GlobalMenuItem item;
    item.label = label;
    item.icon = icon;
    item.keysLabel = keys;
    item.onInvoke = std::move(action);
    return item;
}

} // namespace

// The import object shares the state with the page. Both it and the attachment reads may report
// after the page has closed, so their callbacks go through a guarded pointer and do nothing then.
// The two stores are shared so that a running save can keep them.
SongEditScreen::SongEditScreen(SongEditArguments arguments, Services services, QWidget *parent)
    : QWidget(parent), m_arguments(std::move(arguments)), m_services(std::move(services)),
      m_state(std::make_shared<SongEditState>(m_arguments.song)),
      m_import(std::make_shared<SongEditImport>(m_state, SongEditImport::Services{.spotify = m_services.spotify,
                                                                                  .youtube = m_services.youtube,
                                                                                  .changed =
                                                                                      [page = QPointer<SongEditScreen>(this)] {
                                                                                          if (page)
                                                                                              page->stateChanged();
                                                                                      }})),
      m_pdfCharts(std::make_shared<PdfChartStore>(m_services.repositories.pdfCharts(), m_services.dataDirectory)),
      m_songArt(std::make_shared<SongArtStore>(m_services.repositories.songArt(), m_services.dataDirectory))
{
    setObjectName(QStringLiteral("songEditScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // First: the form's hints and pills show the commands' keys.
    m_commands = buildCommands();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    m_body = new QStackedWidget(this);
    m_body->insertWidget(formPage, buildForm());
    m_body->insertWidget(previewPage, buildPreview());
    column->addWidget(m_body, 1);

    // At the window: F8 previews while held, so its release must reach the page whatever has the focus.
    m_f8Handler = m_services.keys.addHandler([this](const QKeyEvent &event) { return handleF8(event); });
    // Coming back to the application may bring a link or a chart on the clipboard.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            autofillFromClipboard();
    });
    registerHelpEntries();
    ScreenShortcuts::Options options;
    options.screenName = QString::fromLatin1(kScreenName);
    options.menuKeysLabel = keysLabelOf({KeyCombination::plain(Qt::Key_F2)});
    options.menuItems = [this] { return menuItems(); };
    options.actions.set(IntentKind::Confirm, Action::run([this] { save(); }));
    // Escape and the like go through the route stack instead of closing the page directly, so that
    // confirmLeave can be asked.
    options.actions.set(IntentKind::Cancel, Action::run([this] { m_services.shortcuts.routes.maybePop(); }));
    options.confirmLeave = [page = QPointer<SongEditScreen>(this)](QWidget *) -> Task<bool> {
        // With the page already gone there are no changes left to ask about.
        if (!page)
            co_return true;
        co_return co_await page->confirmLeave();
    };
    new ScreenShortcuts(this, std::move(options), m_services.shortcuts);

    // Only a saved song has an id to read attachments by. The results arrive later in the state,
    // and each report redraws the page.
    if (m_arguments.song) {
        startAttachmentReads({m_services.repositories.localAudio(), m_services.repositories.pdfCharts(),
                              m_services.repositories.songArt()},
                             m_arguments.song->id(), m_state, [page = QPointer<SongEditScreen>(this)] {
                                 if (page)
                                     page->stateChanged();
                             });
    }
    // The form was built with an empty pill row and hidden notes; this first pass fills them from
    // the state.
    stateChanged();
}

SongEditScreen::~SongEditScreen()
{
    m_life.end();
    // Takes back the help rows that registerHelpEntries() put in under the same name and owner.
    m_services.shortcuts.registry.unregisterScreen(QString::fromLatin1(kScreenName), this);
}

QWidget *SongEditScreen::buildTopBar()
{
    AppTopBar::Options options;
    options.messages = &m_services.messages;
    // With a tour the page makes its own back button, wrapped so the tour can point at it;
    // otherwise the bar gets the route stack instead.
    if (m_services.coachTour) {
        auto *back = new TopNavBackButton(m_services.shortcuts.routes, &m_services.messages);
        back->setObjectName(QStringLiteral("editorBack"));
        // The tour's Next presses the button: the page pops, its unsaved-changes question still asked.
        auto *target = new CoachMarkTarget(*m_services.coachTour, &m_services.shortcuts.routes,
                                           {CoachMarkStopId::chartEditorBack, [back] { back->click(); }, {}}, back);
        options.leading = new CoachMarkPopAdvance(*m_services.coachTour, m_services.shortcuts.routes, target);
    } else {
        options.routes = &m_services.shortcuts.routes;
    }
    m_topBar = new AppTopBar(songEditTitle(*m_state), options, this);

    NavToggleButton::Config preview;
    preview.icon = LucideGlyph::eye;
    preview.tooltip = QStringLiteral("Preview");
    preview.keys = previewKeysLabel();
    m_previewToggle = new NavToggleButton(preview, m_topBar);
    // The toggle made this tooltip itself. It is kept so that refreshTopBar() can delete it and
    // attach one with the other wording when the preview flips.
    m_previewTooltip = m_previewToggle->findChild<ShortcutTooltip *>();
    m_previewToggle->setObjectName(QStringLiteral("previewToggle"));
    connect(m_previewToggle, &QAbstractButton::clicked, this, [this] { setPreviewing(!m_state->previewing); });
    m_topBar->trailing()->addWidget(m_previewToggle);

    m_saveButton = new IconButton(LucideGlyph::check, kTopNavIconButtonStyle, m_topBar);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setAccessibleName(QStringLiteral("Save"));
    ShortcutTooltip::attach(m_saveButton, QStringLiteral("Save"), AppShortcutRegistry::universalKeysLabel(IntentKind::Confirm));
    connect(m_saveButton, &QAbstractButton::clicked, this, &SongEditScreen::save);
    m_topBar->trailing()->addWidget(m_saveButton);
    // The menu service is optional, and without it the bar has no menu button.
    if (m_services.shortcuts.menu != nullptr)
        m_topBar->trailing()->addWidget(new GlobalMenuButton(m_services.shortcuts.menu->controller, m_topBar));
    return m_topBar;
}

QWidget *SongEditScreen::buildForm()
{
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(kSideMarginPx, kSideMarginPx, kSideMarginPx, kSideMarginPx);
    auto *body = new QWidget(page);
    body->setObjectName(QStringLiteral("editorBody"));
    body->setMaximumWidth(kBodyMaxWidthPx);
    // The body takes the row's width up to its own; the room past that stays free at the right.
    outer->addWidget(body, 1);
    outer->addStretch(0);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldGapPx);

    m_pillRow = new QWidget(body);
    m_pillRow->setObjectName(QStringLiteral("metadataRow"));
    new FlowRowLayout(kPillGapPx, kPillGapPx, m_pillRow);
    column->addWidget(m_pillRow);

    // The hint takes its keys from the command list, so a changed activator shows here too.
    m_youtubeHint = new QLabel(commandKeysLabel(m_commands, QStringLiteral("edit.findOnYoutube")) + QStringLiteral(" to find the video"), body);
    m_youtubeHint->setFont(sizedFont(m_youtubeHint->font(), kFormHintTextPx));
    m_youtubeHint->setForegroundRole(QPalette::PlaceholderText);
    m_youtubeHint->setAlignment(Qt::AlignRight);
    m_youtubeHint->hide();
    column->addWidget(m_youtubeHint);

    m_status = new StatusChip(body);
    m_status->hide();
    column->addWidget(m_status, 0, Qt::AlignLeft);

    auto *names = new QHBoxLayout;
    names->setSpacing(kFieldGapPx);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(2);
    // The title, artist and chart get their first text before the signals are connected at the end
    // of this method, so filling them doesn't count as an edit.
    m_title = new QLineEdit(m_state->form.title, body);
    m_title->setObjectName(QStringLiteral("titleField"));
    titleColumn->addWidget(fieldLabel(QStringLiteral("Title"), body));
    titleColumn->addWidget(m_title);
    m_titleError = new QLabel(body);
    m_titleError->setObjectName(QStringLiteral("titleError"));
    m_titleError->setStyleSheet(QStringLiteral("color: %1;").arg(m_services.theme.scheme.error.name()));
    m_titleError->hide();
    titleColumn->addWidget(m_titleError);
    auto *artistColumn = new QVBoxLayout;
    artistColumn->setSpacing(2);
    m_artist = new QLineEdit(m_state->form.artist, body);
    m_artist->setObjectName(QStringLiteral("artistField"));
    artistColumn->addWidget(fieldLabel(QStringLiteral("Artist"), body));
    artistColumn->addWidget(m_artist);
    artistColumn->addStretch(1);
    names->addLayout(titleColumn, kTitleStretch);
    names->addLayout(artistColumn, kArtistStretch);
    column->addLayout(names);

    column->addWidget(fieldLabel(QStringLiteral("ChordPro chart"), body));
    m_chart = new ChartField(highlightFormats(m_services.theme), body);
    m_chart->setInitialText(m_state->form.chordproBody);
    m_intellisense = new ChordProIntellisense(
        m_chart, body,
        {m_services.clock, m_services.links, m_services.referenceLinks, m_services.theme});
    column->addWidget(m_chart, 1);

    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) {
        // stateChanged() is writing the field from the state, so there is nothing to store; its
        // own refreshes follow.
        if (m_showingState)
            return;
        m_state->form.title = text;
        // Typing in the title takes back the error left by a save without a title, without waiting
        // for the next save.
        m_state->titleError.reset();
        refreshTitleError();
        refreshTopBar();
    });
    connect(m_artist, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_showingState)
            m_state->form.artist = text;
    });
    connect(m_chart, &QTextEdit::textChanged, this, &SongEditScreen::chartEdited);
    TextEntryShortcutGuard::install(body, false);
    return page;
}

QWidget *SongEditScreen::buildPreview()
{
    // Made without a parent; the page stack adopts it when the constructor inserts it.
    m_preview = new ChordProView(m_services.clock, m_services.theme);
    m_preview->setObjectName(QStringLiteral("editorPreview"));
    return m_preview;
}

std::vector<Command> SongEditScreen::buildCommands()
{
    using K = KeyCombination;
    // Wraps an operation as a command action, leaving out the widget that commands pass along.
    const auto op = [this](SongEditOperation operation) { return [this, operation](QWidget *) { run(operation); }; };
    std::vector<Command> commands;
    // Only a new song can take a chart file. registerHelpEntries() and the import button test the
    // same condition, and must keep doing so because they look this command up by its id.
    if (!m_arguments.song)
        commands.push_back(Command{.id = QStringLiteral("edit.importChart"),
                                   .label = QStringLiteral("Import a chart file"),
                                   .run = op(SongEditOperation::pickChartFile),
                                   .activators = {K::ctrl(Qt::Key_I)}});
    commands.push_back(Command{.id = QStringLiteral("edit.findLyrics"),
                               .label = QStringLiteral("Find chords & lyrics"),
                               .run = op(SongEditOperation::findLyrics),
                               .icon = LucideGlyph::search,
                               .activators = {K::ctrl(Qt::Key_L)},
                               .helpLabel = QStringLiteral("Find chords & lyrics on the web")});
    commands.push_back(Command{.id = QStringLiteral("edit.key"),
                               .label = QStringLiteral("Edit key"),
                               .run = [this](QWidget *) { editKey(); },
                               .activators = {K::ctrl(Qt::Key_K)}});
    commands.push_back(Command{.id = QStringLiteral("edit.tempo"),
                               .label = QStringLiteral("Edit tempo"),
                               .run = [this](QWidget *) { editTempo(); },
                               .activators = {K::ctrl(Qt::Key_M)}});
    commands.push_back(Command{.id = QStringLiteral("edit.tags"),
                               .label = QStringLiteral("Edit tags"),
                               .run = [this](QWidget *) { editTags(); },
                               .activators = {K::ctrl(Qt::Key_G)}});
    commands.push_back(Command{.id = QStringLiteral("edit.spotifyLink"),
                               .label = QStringLiteral("Edit Spotify link"),
                               .run = op(SongEditOperation::editSpotifyLink),
                               .activators = {K::ctrl(Qt::Key_S)}});
    commands.push_back(Command{.id = QStringLiteral("edit.youtubeLink"),
                               .label = QStringLiteral("Edit YouTube link"),
                               .run = op(SongEditOperation::editYoutubeLink),
                               .activators = {K::ctrl(Qt::Key_U)}});
    commands.push_back(Command{.id = QStringLiteral("edit.findOnYoutube"),
                               .label = QStringLiteral("Find on YouTube"),
                               .run = op(SongEditOperation::findOnYoutube),
                               .activators = {K::ctrl(Qt::Key_Y)}});
    commands.push_back(Command{.id = QStringLiteral("edit.audioUrl"),
                               .label = QStringLiteral("Edit audio URL"),
                               .run = op(SongEditOperation::editAudioUrl),
                               .activators = {K::ctrl(Qt::Key_D)}});
    commands.push_back(Command{.id = QStringLiteral("edit.attachAudio"),
                               .label = QStringLiteral("Attach audio file..."),
                               .run =
                                   [this](QWidget *) {
                                       // The command stays in the list for a new song so that its
                                       // help row can be shown, but does nothing until the song
                                       // has been saved.
                                       if (m_arguments.song)
                                           run(SongEditOperation::attachAudioFile);
                                   },
                               .icon = LucideGlyph::fileMusic,
                               .activators = {K::ctrl(Qt::Key_T)},
                               .helpLabel = QStringLiteral("Attach audio file (saved songs only)")});
    commands.push_back(Command{.id = QStringLiteral("edit.openBandHub"),
                               .label = QStringLiteral("Rodo Dad - switch, start, or join a band"),
                               .run =
                                   [this](QWidget *) {
                                       // Without the menu service there is no band menu to open,
                                       // and the key does nothing.
                                       if (m_services.shortcuts.menu)
                                           m_services.shortcuts.menu->band.open(this);
                                   },
                               .activators = BandMenuState::openKeys()});
    return commands;
}

void SongEditScreen::registerHelpEntries()
{
    // The rows are looked up by command id, so an id changed in buildCommands() has to change
    // here, in menuItems() and in rebuildPills() as well.
    const ShortcutEntryLookup lookup(m_commands, this);
    std::vector<ShortcutEntry> entries;
    if (!m_arguments.song)
        entries.push_back(lookup(QStringLiteral("edit.importChart")));
    entries.push_back(lookup(QStringLiteral("edit.findLyrics")));
    // F8 and the brace aren't commands: one is handled by a key handler and the other by the chart
    // field's suggestions. Their rows are therefore written by hand.
    entries.push_back(helpRow(previewKeysLabel(), QStringLiteral("Preview the chart while held")));
    entries.push_back(helpRow(QStringLiteral("{"), QStringLiteral("Directive suggestions (ChordPro intellisense)")));
    for (const char *id : {"edit.key", "edit.tempo", "edit.tags", "edit.spotifyLink", "edit.youtubeLink", "edit.findOnYoutube", "edit.audioUrl",
                           "edit.attachAudio", "edit.openBandHub"})
        entries.push_back(lookup(QString::fromLatin1(id)));
    m_services.shortcuts.registry.registerScreen(QString::fromLatin1(kScreenName), std::move(entries), this);
}

// The rows name their keys: Save and Discard those of the universal confirm and cancel, which the
// page takes; the open menu takes none of them.
std::vector<GlobalMenuItem> SongEditScreen::menuItems()
{
    const auto commandRow = [this](const char *id) {
        // The row is made from the command itself, so its label, icon and action stay the same as
        // those of the key.
        GlobalMenuItem item = commandById(m_commands, QString::fromLatin1(id)).toGlobalMenuItem(this);
        item.activators.clear();
        return item;
    };
    std::vector<GlobalMenuItem> items;
    items.push_back(menuItem(QStringLiteral("Save"), LucideGlyph::check, AppShortcutRegistry::universalKeysLabel(IntentKind::Confirm),
                             [this] { save(); }));
    // The label follows the state at the moment the list is built, while the action reads the flag
    // again when it runs.
    const bool previewing = m_state->previewing;
    items.push_back(menuItem(previewing ? QStringLiteral("Back to editing") : QStringLiteral("Preview chart"),
                             previewing ? LucideGlyph::pencil : LucideGlyph::eye, previewKeysLabel(),
                             [this] { setPreviewing(!m_state->previewing); }));
    items.push_back(commandRow("edit.findLyrics"));
    // Left out for a new song, for which the command would do nothing.
    if (m_arguments.song)
        items.push_back(commandRow("edit.attachAudio"));
    items.push_back(menuItem(QStringLiteral("Discard and close"), LucideGlyph::x, AppShortcutRegistry::universalKeysLabel(IntentKind::Cancel),
                             [this] { m_services.shortcuts.routes.maybePop(); }));
    return items;
}

MetadataPill *SongEditScreen::pill(const QString &name) const
{
    // Gives null when no pill has this name, which is usual for the optional ones such as the
    // local audio pill.
    return m_pillRow->findChild<MetadataPill *>(name, Qt::FindDirectChildrenOnly);
}

// Copies the whole state into the widgets. Whatever changes the state outside the fields has to
// call this afterwards, or the page goes on showing old values.
void SongEditScreen::stateChanged()
{
    // Tells the three edit handlers that the changes below come from the state, so they don't
    // write them back or treat them as typing.
    m_showingState = true;
    // Written only when different: setText() moves the cursor to the end and drops the undo
    // history, which would disturb someone typing while a look-up reports.
    if (m_title->text() != m_state->form.title)
        m_title->setText(m_state->form.title);
    if (m_artist->text() != m_state->form.artist)
        m_artist->setText(m_state->form.artist);
    if (m_chart->chartText() != m_state->form.chordproBody) {
        // Reached only when the chart was changed from outside the field, such as by an import or
        // the key dialog. The old caret position may mean nothing in the new text, so the caret
        // goes to the end.
        m_chart->replaceChartText(m_state->form.chordproBody);
        QTextCursor caret = m_chart->textCursor();
        caret.movePosition(QTextCursor::End);
        m_chart->setTextCursor(caret);
    }
    // Lowered before the refreshes, which don't write to the fields; left up, it would make later
    // typing go unnoticed.
    m_showingState = false;
    // The hint needs both the state's wish to show it and a missing YouTube link; a link of spaces
    // counts as missing.
    m_youtubeHint->setVisible(m_state->showYoutubeSearchHint && isWhiteSpaceOnly(m_state->form.youtubeUrl.value_or(QString())));
    if (m_state->status)
        m_status->setStatus(*m_state->status);
    m_status->setVisible(m_state->status.has_value());
    refreshTitleError();
    refreshTopBar();
    rebuildPills();
    // An import or an answer can arrive while the preview is up, so it is parsed again from the
    // new text.
    if (m_state->previewing)
        showPreviewContent();
}

void SongEditScreen::setChartBody(const QString &chart)
{
    // For changes made on the user's behalf, such as a new key or tempo: the state changes first
    // and the field follows through stateChanged(), the reverse of typing.
    m_state->setChartBody(chart);
    stateChanged();
}

void SongEditScreen::chartEdited()
{
    if (m_showingState)
        return;
    const QString chart = m_chart->chartText();
    // QTextEdit also reports a change when only formatting was altered, as highlighting does.
    // Equal text therefore means that nothing was typed.
    if (chart == m_state->form.chordproBody)
        return;
    // The import object takes the new text together with the caret position; this handler doesn't
    // store the text itself.
    m_import->handleChartChanged(chart, m_chart->textCursor().position());
}

void SongEditScreen::refreshTitleError()
{
    m_titleError->setText(m_state->titleError.value_or(QString()));
    m_titleError->setVisible(m_state->titleError.has_value());
}

void SongEditScreen::refreshTopBar()
{
    m_topBar->setTitle(songEditTitle(*m_state));
    // The toggle doubles as the record of what was last shown, so the tooltip is replaced only
    // when the preview has really flipped, not on each title keystroke.
    if (m_previewToggle->isActive() != m_state->previewing) {
        m_previewToggle->setActive(m_state->previewing);
        delete m_previewTooltip;
        m_previewTooltip = ShortcutTooltip::attach(
            m_previewToggle, m_state->previewing ? QStringLiteral("Edit") : QStringLiteral("Preview"), previewKeysLabel());
    }
    // Disabled during a link look-up, whose answer may still fill the form, and during a running
    // save.
    m_saveButton->setEnabled(!m_state->resolvingLink && !m_state->saving);
    // While a pasted link is looked up the check mark gives way to a progress ring.
    if (m_state->resolvingLink != (m_saveSpinner != nullptr)) {
        // Reached only when the ring that is wanted and the one present differ, so a turning ring
        // isn't restarted by later refreshes. Null takes the ring away once the look-up has ended.
        m_saveSpinner = m_state->resolvingLink ? new ProgressSpinner(m_services.clock, kSaveSpinnerPx, kSaveSpinnerStrokePx) : nullptr;
        m_saveButton->setIconView(m_saveSpinner);
    }
}

// Brings the metadata row in line with the state by making its widgets anew, then repairs what
// that destroys: the tab order and the keyboard focus.
void SongEditScreen::rebuildPills()
{
    const auto keys = [this](const char *id) { return commandKeysLabel(m_commands, QString::fromLatin1(id)); };
    const EditorPills pills = editorPills(*m_state, m_state->derived(),
                                          {.key = keys("edit.key"),
                                           .tempo = keys("edit.tempo"),
                                           .tags = keys("edit.tags"),
                                           .youtube = keys("edit.youtubeLink"),
                                           .spotify = keys("edit.spotifyLink"),
                                           .audioUrl = keys("edit.audioUrl"),
                                           .attachAudio = keys("edit.attachAudio")});
    // Most edits leave the pills as they are, and the row is then kept. The count is checked as
    // well because on the first call the row is still empty, even if the new pills equal the
    // default ones.
    if (pills == m_pills && m_pillRow->layout()->count() > 0)
        return;
    m_pills = pills;
    QWidget *focused = m_pillRow->focusWidget();
    // The widget that has the focus is about to be deleted, so only its object name is kept;
    // focusPill() finds its successor by it at the end.
    const QString focusedName = focused && m_pillRow->isAncestorOf(focused) ? focused->objectName() : QString();
    QLayout *row = m_pillRow->layout();
    // takeAt() hands over the layout item but leaves its widget alive, so both have to be deleted.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addPill = [this, row](const QString &name, const EditorPill &view, std::function<void()> onTap,
                                     std::function<void()> onClear, std::optional<LucideGlyph> icon = std::nullopt) {
        MetadataPill::Options options;
        options.icon = icon;
        options.onTap = std::move(onTap);
        // A pill that has nothing to clear gets no clear action, even where the caller passed one.
        if (view.clearable)
            options.onClear = std::move(onClear);
        options.tooltip = view.tooltip;
        options.tooltipKeys = view.keys;
        options.warning = view.warning;
        options.emphasised = view.emphasised;
        auto *pill = new MetadataPill(view.label, options, m_pillRow);
        pill->setObjectName(name);
        row->addWidget(pill);
        return pill;
    };
    const auto addButton = [this, row](const QString &name, LucideGlyph glyph, const QString &tooltip, const QString &keys,
                                       SongEditOperation operation) {
        // Buttons of this kind keep the same look and are bound to an operation, so they end up in
        // run() like the commands.
        auto *button = new IconButton(glyph, IconButtonStyle{28, 18, 6}, m_pillRow);
        button->setObjectName(name);
        ShortcutTooltip::attach(button, tooltip, keys);
        connect(button, &QAbstractButton::clicked, this, [this, operation] { run(operation); });
        row->addWidget(button);
    };
    const auto op = [this](SongEditOperation operation) { return [this, operation] { run(operation); }; };
    addPill(QStringLiteral("keyPill"), pills.key, [this] { editKey(); }, {});
    addPill(QStringLiteral("tempoPill"), pills.tempo, [this] { editTempo(); }, {});
    addPill(QStringLiteral("tagsPill"), pills.tags, [this] { editTags(); }, {});
    addButton(QStringLiteral("webSearchButton"), LucideGlyph::search, QStringLiteral("Search web for chords & lyrics"),
              keys("edit.findLyrics"), SongEditOperation::findLyrics);
    addButton(QStringLiteral("youtubeSearchButton"), LucideGlyph::video, QStringLiteral("Search YouTube for a video"),
              keys("edit.findOnYoutube"), SongEditOperation::findOnYoutube);
    addPill(QStringLiteral("youtubePill"), pills.youtube, op(SongEditOperation::editYoutubeLink), [this] {
        m_state->form.youtubeUrl.reset();
        stateChanged();
    });
    addPill(QStringLiteral("spotifyPill"), pills.spotify, op(SongEditOperation::editSpotifyLink), [this] {
        m_state->form.spotifyUrl.reset();
        stateChanged();
    });
    addPill(QStringLiteral("audioUrlPill"), pills.audioUrl, op(SongEditOperation::editAudioUrl), [this] {
        m_state->form.audioUrl.reset();
        stateChanged();
    });
    // Present only while the state describes such a file. Tapping the pill picks another one;
    // clearing goes through run(), as the audio file is cleared by a coroutine.
    if (pills.localAudio)
        addPill(QStringLiteral("localAudioPill"), *pills.localAudio, op(SongEditOperation::attachAudioFile),
                op(SongEditOperation::clearLocalAudio), LucideGlyph::fileMusic);
    if (pills.pdfChart)
        addPill(QStringLiteral("pdfChartPill"), *pills.pdfChart, op(SongEditOperation::pickPdfChart),
                op(SongEditOperation::clearPdfChart), LucideGlyph::fileText);
    if (!m_arguments.song)
        addButton(QStringLiteral("importButton"), LucideGlyph::fileText, QStringLiteral("Import a chart file"),
                  keys("edit.importChart"), SongEditOperation::pickChartFile);
    addButton(QStringLiteral("guideButton"), LucideGlyph::circleHelp, QStringLiteral("ChordPro guide"), QString(),
              SongEditOperation::openChordProGuide);
    // Artwork counts as present when a picture is staged, or when a stored one exists and isn't
    // marked as removed. After a stored picture is cleared the tile offers "Set artwork" again, as
    // it does until the stored artwork has been read.
    const bool replaces = m_state->songArtLoaded && (m_state->stagedArtwork || (m_state->songArt && !m_state->songArtRemoved));
    auto *art = new IconButton(LucideGlyph::sparkles, IconButtonStyle{kArtTilePx, 22, 5}, m_pillRow);
    art->setObjectName(QStringLiteral("artworkTile"));
    ShortcutTooltip::attach(art, replaces ? QStringLiteral("Replace artwork") : QStringLiteral("Set artwork"));
    connect(art, &QAbstractButton::clicked, this, [this] { run(SongEditOperation::pickSongArt); });
    row->addWidget(art);

    // Keyboard traversal: title, artist, chart, then the metadata row in its order.
    QWidget *previous = m_chart;
    // New widgets join the end of the window's tab chain, so the order has to be set again after
    // each rebuild.
    setTabOrder(m_title, m_artist);
    setTabOrder(m_artist, m_chart);
    for (int i = 0; i < row->count(); ++i) {
        QWidget *next = row->itemAt(i)->widget();
        // Skipped so that the chain links one focusable widget to the next.
        if (next->focusPolicy() == Qt::NoFocus)
            continue;
        setTabOrder(previous, next);
        previous = next;
    }
    // Comes last, when the new widgets exist and are in order.
    if (!focusedName.isEmpty())
        focusPill(focusedName);
}

void SongEditScreen::focusPill(const QString &name)
{
    // Does nothing when the name is gone, as when the focused PDF pill was just cleared away.
    if (QWidget *target = m_pillRow->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        target->setFocus(Qt::OtherFocusReason);
}

void SongEditScreen::setPreviewing(bool previewing)
{
    // The toggle, the menu row and F8 all end here, so asking for the state already shown must be
    // harmless.
    if (m_state->previewing == previewing)
        return;
    m_state->previewing = previewing;
    // The view is filled before its page comes up, so the chart of an earlier preview isn't seen
    // first.
    if (previewing)
        showPreviewContent();
    m_body->setCurrentIndex(previewing ? previewPage : formPage);
    refreshTopBar();
}

void SongEditScreen::showPreviewContent()
{
    // Parsed from the form, not from the stored song, so unsaved typing is what the preview shows.
    ChordProViewArguments arguments{parseChordPro(m_state->form.chordproBody)};
    arguments.title = trimmedOrEmpty(m_state->form.title);
    arguments.artist = trimmedOrEmpty(m_state->form.artist);
    arguments.songKey = m_state->form.songKey;
    // A missing tempo leaves the view's default; int() drops a fraction, should there be one.
    if (m_state->form.tempo)
        arguments.tempo = int(*m_state->form.tempo);
    arguments.fontFamilyFallback = tabFontFamilies();
    m_preview->setArguments(std::move(arguments));
}

bool SongEditScreen::handleF8(const QKeyEvent &event)
{
    // The handler sits at the window and sees every key, so it takes F8 alone, and only while the
    // page is visible.
    if (event.key() != kPreviewKey || !isVisible())
        return false;
    if (m_services.shortcuts.menu && m_services.shortcuts.menu->controller.isOpen())
        return false;
    // Leaves the key to a dialog or another page lying on top.
    if (!m_services.shortcuts.routes.isRouteCurrent(this))
        return false;
    // X11 sends a held key as press and release pairs, each flagged as a repeat.
    if (event.isAutoRepeat())
        return true;
    // A press while the toggle already shows the preview changes nothing, but the release after it
    // still goes back to the form.
    if (event.type() == QEvent::KeyPress && !m_state->previewing) {
        setPreviewing(true);
    } else if (event.type() == QEvent::KeyRelease && m_state->previewing) {
        setPreviewing(false);
        // The form page was hidden during the preview and the chart with it, so the focus is given
        // back a frame after the page returns. It goes to the chart, wherever it was before.
        runAfterFrame(this, [this] { m_chart->setFocus(Qt::OtherFocusReason); });
    }
    return true;
}

void SongEditScreen::editKey()
{
    // Starts the dialog and returns at once; the result is applied inside the coroutine. The tempo
    // and tags editors work the same way.
    fireAndForget(runKeyDialog(), QStringLiteral("song editor key"));
}

void SongEditScreen::editTempo()
{
    fireAndForget(runTempoDialog(), QStringLiteral("song editor tempo"));
}

void SongEditScreen::editTags()
{
    fireAndForget(runTagsDialog(), QStringLiteral("song editor tags"));
}

OwnedTask<> SongEditScreen::runKeyDialog()
{
    // The dialog is supplied from outside and may be missing; the only effect is then that the
    // pill takes the focus.
    if (!m_services.seams.showKeyDialog) {
        focusPill(QStringLiteral("keyPill"));
        co_return;
    }
    Task<std::optional<QString>> dialog = m_services.seams.showKeyDialog(this, m_state->derived().keyText);
    const std::optional<QString> key = co_await dialog;
    // The focus returns to the pill whether the dialog was confirmed or cancelled. If the chart
    // then changes and the row is rebuilt, rebuildPills() carries the focus over to the new pill
    // by name.
    focusPill(QStringLiteral("keyPill"));
    // The chart is read now, not before the dialog, so a change that arrived during the wait is
    // kept.
    if (key)
        setChartBody(setMetadataDirective(m_state->form.chordproBody, QStringLiteral("key"), *key));
}

OwnedTask<> SongEditScreen::runTempoDialog()
{
    if (!m_services.seams.showTempoDialog) {
        focusPill(QStringLiteral("tempoPill"));
        co_return;
    }
    // One copy feeds both starting values, so the tempo and the time signature come from the same
    // chart.
    const SongEditDerived derived = m_state->derived();
    Task<std::optional<TempoDialogResult>> dialog = m_services.seams.showTempoDialog(this, derived.tempoValue, derived.timeSignature);
    const std::optional<TempoDialogResult> result = co_await dialog;
    focusPill(QStringLiteral("tempoPill"));
    if (result) {
        // Worked out again after the wait, since the chart may have changed; applyTempoResult()
        // gets the present time signature beside the chosen one.
        const QString current = m_state->derived().timeSignature;
        setChartBody(applyTempoResult(m_state->form.chordproBody, result->bpm, current, result->timeSignature));
    }
}

OwnedTask<> SongEditScreen::runTagsDialog()
{
    TextPromptRequest request;
    request.title = QStringLiteral("Tags");
    request.label = QStringLiteral("Tags (comma-separated)");
    request.hint = QStringLiteral("classic-rock, set-opener");
    request.textPx = kTagsTextPx;
    request.initial = m_state->tagsText();
    request.confirmLabel = QStringLiteral("Save");
    request.width = kTagsDialogWidthPx;
    Task<std::optional<QString>> dialog = showTextPromptDialog(m_services.dialogs, std::move(request));
    const std::optional<QString> tags = co_await dialog;
    // Cancelling gives nothing and keeps the tags, while an empty text is a real answer and goes
    // to setTagsText().
    if (tags) {
        m_state->setTagsText(*tags);
        stateChanged();
    }
    // Here the focus is set after the redraw, so it lands directly on the rebuilt pill; it also
    // returns after a cancel.
    focusPill(QStringLiteral("tagsPill"));
}

void SongEditScreen::save()
{
    // This first step decides on the spot whether a save may start. Ignored ends it silently, a
    // missing title sends the user back to the field, and otherwise the writing begins.
    const SongSaveBegin begin = beginSongSave(*m_state);
    if (begin.start == SongSaveStart::Ignored)
        return;
    if (begin.start == SongSaveStart::TitleRequired) {
        // Only the error line needs a redraw, as no save has begun. The title takes the focus a
        // frame later, after the chart has let go of it.
        refreshTitleError();
        m_chart->clearFocus();
        runAfterFrame(this, [this] { m_title->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Shows what the first step changed in the state before the writing starts.
    stateChanged();
    if (begin.harvestMessage)
        showValidationMessage(m_services.messages, *begin.harvestMessage);
    fireAndForget(runSave(), QStringLiteral("song editor save"));
}

OwnedTask<> SongEditScreen::runSave()
{
    // The write goes on if the page closes: this frame keeps the stores it writes through until it ends.
    const std::shared_ptr<PdfChartStore> pdfCharts = m_pdfCharts;
    const std::shared_ptr<SongArtStore> songArt = m_songArt;
    // Refers to the stores through the two locals above, which are declared first and so outlive
    // it in this frame.
    SongSaveServices saving{.songs = m_services.repositories.songs(),
                            .localEdit = m_services.localEdit,
                            .pdfCharts = *pdfCharts,
                            .songArt = *songArt,
                            .identity = m_services.identity};
    Task<SongSaveOutcome> writing = writeSongSave(saving, m_state, m_arguments.bandId, m_arguments.onCreated);
    const SongSaveOutcome outcome = co_await writing;
    if (outcome.message)
        showValidationMessage(m_services.messages, *outcome.message);
    // Picks the route by its page, not by its place on top of the stack, since the write may have
    // taken a while.
    if (outcome.close) {
        m_services.shortcuts.routes.popRouteOf(this);
        co_return;
    }
    // The page stays open when the save doesn't ask to close it, so the state is shown again and
    // the save button follows it.
    stateChanged();
}

Task<bool> SongEditScreen::confirmLeave()
{
    // An unchanged song closes without a question. Otherwise the answer of the dialog is the
    // result, and true lets the page go along with its changes.
    if (!m_state->isDirty())
        co_return true;
    ConfirmDialogRequest request;
    request.title = QStringLiteral("Discard changes?");
    request.confirmLabel = QStringLiteral("Discard");
    request.message = QStringLiteral("This song has unsaved changes that will be lost.");
    co_return co_await showKeyboardConfirmDialog(m_services.dialogs, std::move(request));
}

void SongEditScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page reappears, for instance after another page covered
    // it, but the starting steps must run only once.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    runAfterFrame(this, [this] { firstFrame(); });
}

void SongEditScreen::firstFrame()
{
    if (!m_arguments.song) {
        // The focus is set first, so whichever start follows, a new song leaves the user in the
        // title field.
        m_title->setFocus(Qt::OtherFocusReason);
        // One start is chosen, in this order: the file picker if the caller asked for it, then a
        // given file, then the clipboard. A file that was asked for thus isn't mixed with a link
        // that happens to be on the clipboard.
        if (m_arguments.openFilePicker)
            run(SongEditOperation::pickChartFile);
        else if (m_arguments.importFileUri)
            run(SongEditOperation::importFileUri);
        else
            run(SongEditOperation::autofillFromClipboard);
        return;
    }
    const FirstRunCoachTour *tour = m_services.coachTour;
    // The tour is pointing at the back button, so the chart must not take the focus from it.
    if (tour && tour->tourActive() && tour->liveStopId() == CoachMarkStopId::chartEditorBack)
        return;
    m_chart->setFocus(Qt::OtherFocusReason);
    // A saved song opens with the caret at the start of its chart, unlike a replaced chart, which
    // leaves it at the end.
    QTextCursor cursor = m_chart->textCursor();
    cursor.setPosition(0);
    m_chart->setTextCursor(cursor);
}

Task<> openSongEditor(PageContext context, SongEditScreen::Services services, SongEditArguments arguments)
{
    // The lambda moves from this coroutine's own parameters by reference. They stay in its frame
    // until the awaited screen is done, so the page may be made at any point before that.
    Task<> shown = pushLibraryScreen(context, [&] { return new SongEditScreen(std::move(arguments), std::move(services)); });
    co_await shown;
}
