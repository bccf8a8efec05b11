/*
 * Builds the chart page's two command tables from the page facts: buildShortcutEntries gives the
 * bound keys with their help rows, and chartMenuItems gives the menu. Both assemble their rows
 * with the small builders above them and take the stepper keys from the same functions, so help
 * and menu agree on those. Neither keeps state, so changed facts need a new call.
 * ChartActionKeys::of is the lookup by which other parts of the page get an action's key text.
 */
#include "screen_models/chart_view/chart_view_commands.h"

#include <Qt>

namespace {

using A = ChartAction;

// The members of ChartKey used here are the key, then Ctrl, then Shift; a modifier left out keeps
// its default.
ChartKey plainKey(int key)
{
    return {key};
}
ChartKey ctrlKey(int key)
{
    return {key, true};
}
ChartKey shiftKey(int key)
{
    return {key, false, true};
}

// These strings are set up at program start, so the tables must not be built from a static
// initialiser in another source file, where the names might still be empty.
const QString kSong = QStringLiteral("Song");
const QString kDisplay = QStringLiteral("Display");
const QString kPlayback = QStringLiteral("Playback");
const QString kTempo = QStringLiteral("Tempo");
const QString kNavigation = QStringLiteral("Navigation");

// The activators of the steppers, shared by the help rows and the menu's steppers.
std::vector<ChartKey> transposeUpKeys()
{
    // On a US layout the plus sign is Shift with the equals key, and the press may be reported as
    // either key, so both are listed.
    return {shiftKey(Qt::Key_Equal), shiftKey(Qt::Key_Plus)};
}
std::vector<ChartKey> transposeDownKeys()
{
    return {shiftKey(Qt::Key_Minus)};
}
std::vector<ChartKey> capoUpKeys()
{
    // The equals key counts with and without Shift, so Ctrl works whether the user thinks of it as
    // "=" or "+".
    return {ctrlKey(Qt::Key_Equal), ChartKey{Qt::Key_Equal, true, true}, ctrlKey(Qt::Key_Plus)};
}
std::vector<ChartKey> capoDownKeys()
{
    return {ctrlKey(Qt::Key_Minus)};
}
// The same physical keys serve three steppers, and only the modifier tells them apart: none for
// size, Shift for transpose, Ctrl for capo. A shifted key added here would clash with transpose
// up.
std::vector<ChartKey> enlargeKeys()
{
    return {plainKey(Qt::Key_Equal), plainKey(Qt::Key_Plus)};
}
std::vector<ChartKey> shrinkKeys()
{
    return {plainKey(Qt::Key_Minus)};
}

// The members not named here keep their defaults; hiddenRow and pairRow set them on the returned
// row. Designated initialisers must follow the order in which the struct declares its members.
ChartShortcutRow row(std::vector<ChartKey> keys, QString description, const QString &group, std::optional<ChartAction> action,
                     ChartHelpWhen listedWhen = ChartHelpWhen::always)
{
    return {.activators = std::move(keys), .description = std::move(description), .group = group, .listedWhen = listedWhen, .action = action};
}

// Bound, but left out of the help, where a documenting row names it with its pair.
ChartShortcutRow hiddenRow(std::vector<ChartKey> keys, QString description, const QString &group, ChartAction action,
                           std::vector<ChartKey> shownKeys = {})
{
    // The row keeps its activators and action, so it still binds. shownKeys is for keys whose
    // printed form differs from the bound one, such as "<" for Shift with comma.
    ChartShortcutRow hidden = row(std::move(keys), std::move(description), group, action);
    hidden.shownKeys = std::move(shownKeys);
    hidden.hiddenInHelp = true;
    return hidden;
}

// A help row of keys bound by the hidden rows beside it: "+ / -".
ChartShortcutRow pairRow(std::vector<ChartKey> shownKeys, QString description, const QString &group)
{
    // Without activators and action this row binds nothing, so it cannot compete with the hidden
    // rows for the same keys.
    ChartShortcutRow pair = row({}, std::move(description), group, std::nullopt);
    pair.shownKeys = std::move(shownKeys);
    pair.separator = QStringLiteral(" / ");
    return pair;
}

// The last two members stay empty: stepperRow fills the final one itself, and chartMenuItems sets
// a badge afterwards on the notes row.
ChartMenuRow menuRow(QString label, std::vector<ChartKey> keys, ChartMenuSection section, ChartAction action)
{
    return {std::move(label), std::move(keys), section, action, std::nullopt, std::nullopt};
}

ChartMenuRow keyedRow(QString label, int key, ChartMenuSection section, ChartAction action)
{
    return menuRow(std::move(label), {plainKey(key)}, section, action);
}

// Space for the current target, Shift+Space for the next one, else no keys.
ChartMenuRow referenceRow(QString label, ReferenceTarget target, const ChartPageFacts &facts, ChartAction action)
{
    // The current target is tested first, so if current and next were the same the row would show
    // plain Space. With YouTube current and Spotify next, YouTube gets Space, Spotify gets
    // Shift+Space and the local track gets no keys.
    if (target == facts.currentTarget)
        return menuRow(std::move(label), {plainKey(Qt::Key_Space)}, ChartMenuSection::playback, action);
    if (target == facts.nextTarget)
        return menuRow(std::move(label), {shiftKey(Qt::Key_Space)}, ChartMenuSection::playback, action);
    return menuRow(std::move(label), {}, ChartMenuSection::playback, action);
}

// The row has no keys or action of its own; both directions keep theirs inside the stepper.
ChartMenuRow stepperRow(QString label, ChartMenuStepperRow stepper)
{
    return {std::move(label), {}, ChartMenuSection::view, std::nullopt, std::nullopt, std::move(stepper)};
}

// The label names what choosing the row will do, not the present state: shown chords read "Hide
// chords".
QString shownLabel(bool shown, const char *what)
{
    return (shown ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + QString::fromLatin1(what);
}

} // namespace

std::vector<ChartShortcutRow> buildShortcutEntries(const ChartPageFacts &facts)
{
    // Every chart that is not a PDF counts as text; the rows that need chart text hang on this
    // flag.
    const bool text = !facts.pdfMode;
    std::vector<ChartShortcutRow> rows;
    // The edit right is not tested here: the row is present for everyone and carries canEdit as
    // the condition for listing it.
    rows.push_back(row({plainKey(Qt::Key_E)}, QStringLiteral("Edit this song"), kSong, A::edit, ChartHelpWhen::canEdit));
    rows.push_back(row({plainKey(Qt::Key_K)}, QStringLiteral("Open key editor"), kSong, A::openKeyDialog, ChartHelpWhen::canEdit));
    if (text) {
        rows.push_back(row(transposeUpKeys(), QStringLiteral("Transpose up"), kSong, A::transposeUp));
        rows.push_back(row(transposeDownKeys(), QStringLiteral("Transpose down"), kSong, A::transposeDown));
        rows.push_back(row(capoUpKeys(), QStringLiteral("Capo up"), kSong, A::capoUp));
        rows.push_back(row(capoDownKeys(), QStringLiteral("Capo down"), kSong, A::capoDown));
        // In a set there is no row for Ctrl+S at all, which is stronger than leaving it out of the
        // help.
        if (!facts.inSet)
            rows.push_back(row({ctrlKey(Qt::Key_S)}, QStringLiteral("Save transpose/capo to song"), kSong, A::saveTransposeCapo,
                               ChartHelpWhen::canEdit));
        rows.push_back(row({ctrlKey(Qt::Key_C)}, QStringLiteral("Copy chart to clipboard"), kSong, A::copyToClipboard));
    }
    // Present for PDFs too, with the print condition carried by the row, whereas chartMenuItems
    // drops its print row when printing is off.
    rows.push_back(row({ctrlKey(Qt::Key_P)}, QStringLiteral("Print this chart"), kSong, A::print, ChartHelpWhen::printEnabled));
    rows.push_back(row({plainKey(Qt::Key_F5)}, QStringLiteral("Perform (fullscreen stage view)"), kSong, A::perform));
    rows.push_back(row({plainKey(Qt::Key_F9)}, QStringLiteral("Settings"), kSong, A::settings));
    if (text) {
        rows.push_back(row({plainKey(Qt::Key_H)}, QStringLiteral("Show/Hide chords"), kDisplay, A::toggleChords));
        rows.push_back(row({plainKey(Qt::Key_C)}, QStringLiteral("Show/Hide comments"), kDisplay, A::toggleComments));
        rows.push_back(row({plainKey(Qt::Key_N)}, QStringLiteral("Show/Hide my notes"), kDisplay, A::toggleNotes));
    }
    // Both modes share the enlarge and shrink actions; only the wording changes from text size to
    // zoom.
    rows.push_back(hiddenRow(enlargeKeys(), text ? QStringLiteral("Bigger text") : QStringLiteral("Zoom in"), kDisplay, A::enlarge));
    rows.push_back(hiddenRow(shrinkKeys(), text ? QStringLiteral("Smaller text") : QStringLiteral("Zoom out"), kDisplay, A::shrink));
    // Shows "+ / -" only, although enlargeKeys also binds the plain equals key.
    rows.push_back(pairRow({plainKey(Qt::Key_Plus), plainKey(Qt::Key_Minus)},
                           text ? QStringLiteral("Bigger/smaller text") : QStringLiteral("Zoom in/out (also pinch, or Ctrl+scroll)"), kDisplay));
    if (text) {
        rows.push_back(row({plainKey(Qt::Key_D)}, QStringLiteral("Show/Hide chord help (fingering diagrams)"), kDisplay, A::toggleChordHelp));
        rows.push_back(row({plainKey(Qt::Key_I)}, QStringLiteral("Switch chord help instrument"), kDisplay, A::cycleChordHelpInstrument));
        // Two hidden rows bind the keys and the pair row documents them. A change of keys has to
        // be made in both places, since the pair row repeats them.
        rows.push_back(hiddenRow({ctrlKey(Qt::Key_Up)}, QStringLiteral("Scroll chord help up"), kDisplay, A::scrollChordHelpUp));
        rows.push_back(hiddenRow({ctrlKey(Qt::Key_Down)}, QStringLiteral("Scroll chord help down"), kDisplay, A::scrollChordHelpDown));
        rows.push_back(pairRow({ctrlKey(Qt::Key_Up), ctrlKey(Qt::Key_Down)}, QStringLiteral("Scroll chord help up/down"), kDisplay));
    }
    // The two playback rows do not depend on which links the song has; the menu instead puts these
    // keys on the row of the source they reach.
    rows.push_back(row({plainKey(Qt::Key_Space)}, QStringLiteral("Play/pause this song's reference (file, YouTube, Spotify)"), kPlayback,
                       A::togglePlayback));
    rows.push_back(row({shiftKey(Qt::Key_Space)}, QStringLiteral("Play this song's next reference source"), kPlayback,
                       A::toggleSecondaryPlayback));
    rows.push_back(row({plainKey(Qt::Key_M)}, QStringLiteral("Metronome (starts with the count-in from Settings)"), kTempo, A::toggleMetronome));
    rows.push_back(row({plainKey(Qt::Key_F)}, QStringLiteral("Toggle metronome flash"), kTempo, A::toggleFlash));
    rows.push_back(row({plainKey(Qt::Key_T)}, QStringLiteral("Tap tempo trainer"), kTempo, A::openTempoDialog));
    rows.push_back(row({plainKey(Qt::Key_Home)}, QStringLiteral("Jump to chart top"), kNavigation, A::jumpToTop));
    rows.push_back(row({plainKey(Qt::Key_End)}, QStringLiteral("Jump to chart bottom"), kNavigation, A::jumpToBottom));
    rows.push_back(row({plainKey(Qt::Key_A)}, QStringLiteral("Play/pause autoscroll"), kNavigation, A::toggleAutoscroll));
    // On a US layout "<" and ">" are Shift with comma and period, so those keys are bound with and
    // without Shift, and the brackets serve as alternatives. Key_Less and Key_Greater are only
    // what is shown and are not among the activators.
    rows.push_back(hiddenRow({plainKey(Qt::Key_Comma), shiftKey(Qt::Key_Comma), plainKey(Qt::Key_BracketLeft)},
                             QStringLiteral("Autoscroll slower"), kNavigation, A::autoscrollSlower, {plainKey(Qt::Key_Less)}));
    rows.push_back(hiddenRow({plainKey(Qt::Key_Period), shiftKey(Qt::Key_Period), plainKey(Qt::Key_BracketRight)},
                             QStringLiteral("Autoscroll faster"), kNavigation, A::autoscrollFaster, {plainKey(Qt::Key_Greater)}));
    rows.push_back(pairRow({plainKey(Qt::Key_Less), plainKey(Qt::Key_Greater)}, QStringLiteral("Autoscroll slower/faster"), kNavigation));
    // Without a set or library sequence, Left and Right get no rows. The set is asked first, so a
    // page with both reads "in the set".
    if (facts.inSet || facts.hasLibrarySequence) {
        const QString where = facts.inSet ? QStringLiteral(" in the set") : QStringLiteral(" in the library");
        rows.push_back(row({plainKey(Qt::Key_Left)}, QStringLiteral("Previous song") + where, kNavigation, A::previousSong));
        rows.push_back(row({plainKey(Qt::Key_Right)}, QStringLiteral("Next song") + where, kNavigation, A::nextSong));
    }
    rows.push_back(row({ctrlKey(Qt::Key_B)}, QStringLiteral("Rodo Dad - switch, start, or join a band"), kNavigation, A::openBandMenu));
    return rows;
}

QString ChartActionKeys::of(ChartAction action) const
{
    // An action without an entry gives an empty text, so callers can use the result unchecked.
    // Using find also avoids adding an entry, which operator[] would do.
    const auto found = texts.find(action);
    return found == texts.end() ? QString() : found->second;
}

// Rows whose condition fails are left out here, rather than being marked with a condition as in
// buildShortcutEntries. Rows are added section by section, from playback to app, so a new one
// belongs beside its own section's rows.
std::vector<ChartMenuRow> chartMenuItems(const ChartPageFacts &facts)
{
    using S = ChartMenuSection;
    const bool text = !facts.pdfMode;
    std::vector<ChartMenuRow> rows;
    rows.push_back(keyedRow(QStringLiteral("Perform"), Qt::Key_F5, S::playback, A::perform));
    // One action both starts and stops the metronome; the running state changes only the label.
    rows.push_back(keyedRow(facts.metronomeRunning ? QStringLiteral("Stop metronome") : QStringLiteral("Metronome"), Qt::Key_M, S::playback,
                            A::toggleMetronome));
    // Each source has its own flag, so a song may get from none to three of these rows;
    // referenceRow then decides which of them carry Space keys.
    if (facts.hasSpotifyLink)
        rows.push_back(referenceRow(QStringLiteral("Play on Spotify"), ReferenceTarget::spotify, facts, A::playSpotify));
    if (facts.hasYoutubeLink)
        rows.push_back(referenceRow(QStringLiteral("Play YouTube video"), ReferenceTarget::youtube, facts, A::playYoutube));
    if (facts.hasLocalAudioFile)
        rows.push_back(referenceRow(QStringLiteral("Play/pause reference track"), ReferenceTarget::localAudio, facts, A::toggleLocalAudio));
    rows.push_back(keyedRow(QStringLiteral("Play/pause autoscroll"), Qt::Key_A, S::playback, A::toggleAutoscroll));
    // Asks for chords rather than for text, so a chart of lyrics alone gets neither this row nor
    // the chord help row below.
    if (facts.hasChords)
        rows.push_back(keyedRow(shownLabel(facts.chordsShown, "chords"), Qt::Key_H, S::view, A::toggleChords));
    if (text) {
        rows.push_back(keyedRow(shownLabel(facts.commentsShown, "comments"), Qt::Key_C, S::view, A::toggleComments));
        ChartMenuRow notes = keyedRow(shownLabel(facts.notesShown, "my notes"), Qt::Key_N, S::view, A::toggleNotes);
        // With no unanchored notes the badge stays unset instead of showing 0.
        if (facts.unanchoredNotes > 0)
            notes.badge = facts.unanchoredNotes;
        rows.push_back(std::move(notes));
    }
    if (facts.hasChords)
        rows.push_back(keyedRow(shownLabel(facts.chordHelpShown, "chord help"), Qt::Key_D, S::view, A::toggleChordHelp));
    if (text) {
        // The stepper's members come in down and up pairs: labels, keys, then actions. The two of
        // a pair have the same type, so swapping them still compiles but reverses the buttons.
        rows.push_back(stepperRow(QStringLiteral("Transpose"), {ChartStepper::transpose, QStringLiteral("Transpose down"),
                                                                QStringLiteral("Transpose up"), transposeDownKeys(), transposeUpKeys(),
                                                                A::transposeDown, A::transposeUp}));
        rows.push_back(stepperRow(QStringLiteral("Capo"), {ChartStepper::capo, QStringLiteral("Capo down"), QStringLiteral("Capo up"),
                                                           capoDownKeys(), capoUpKeys(), A::capoDown, A::capoUp}));
    }
    // Also present for PDFs, where zooming reuses the textSize stepper with its keys and actions.
    rows.push_back(stepperRow(text ? QStringLiteral("Text size") : QStringLiteral("Zoom"),
                              {ChartStepper::textSize, text ? QStringLiteral("Smaller text") : QStringLiteral("Zoom out"),
                               text ? QStringLiteral("Bigger text") : QStringLiteral("Zoom in"), shrinkKeys(), enlargeKeys(), A::shrink,
                               A::enlarge}));
    if (facts.canEdit)
        rows.push_back(keyedRow(QStringLiteral("Edit song"), Qt::Key_E, S::annotate, A::edit));
    // All three must hold: the edit right, a page outside a set, and a transpose or capo change to
    // save. The Ctrl+S shortcut row is not tied to there being a change.
    if (facts.canEdit && !facts.inSet && facts.transposeCapoDirty)
        rows.push_back(menuRow(QStringLiteral("Save transpose/capo"), {ctrlKey(Qt::Key_S)}, S::annotate, A::saveTransposeCapo));
    if (text) {
        // These two actions have no keys and no shortcut row, so of the two tables only the menu
        // offers them.
        rows.push_back(menuRow(QStringLiteral("Add general comment"), {}, S::annotate, A::addGeneralComment));
        rows.push_back(menuRow(QStringLiteral("Add song note"), {}, S::annotate, A::addSongNote));
    }
    // One export action serves both modes, and only the label names the format; it has no keys
    // either.
    rows.push_back(menuRow(text ? QStringLiteral("Export as ChordPro...") : QStringLiteral("Export PDF..."), {}, S::share, A::exportFile));
    if (text)
        rows.push_back(menuRow(QStringLiteral("Copy chart to clipboard"), {ctrlKey(Qt::Key_C)}, S::share, A::copyToClipboard));
    if (facts.printEnabled)
        rows.push_back(menuRow(QStringLiteral("Print chart..."), {ctrlKey(Qt::Key_P)}, S::share, A::print));
    rows.push_back(keyedRow(QStringLiteral("Settings"), Qt::Key_F9, S::app, A::settings));
    return rows;
}
