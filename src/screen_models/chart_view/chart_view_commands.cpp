#include "screen_models/chart_view/chart_view_commands.h"

#include <Qt>

namespace {

using A = ChartAction;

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

const QString kSong = QStringLiteral("Song");
const QString kDisplay = QStringLiteral("Display");
const QString kPlayback = QStringLiteral("Playback");
const QString kTempo = QStringLiteral("Tempo");
const QString kNavigation = QStringLiteral("Navigation");

// The activators of the steppers, shared by the help rows and the menu's steppers.
std::vector<ChartKey> transposeUpKeys()
{
    return {shiftKey(Qt::Key_Equal), shiftKey(Qt::Key_Plus)};
}
std::vector<ChartKey> transposeDownKeys()
{
    return {shiftKey(Qt::Key_Minus)};
}
std::vector<ChartKey> capoUpKeys()
{
    return {ctrlKey(Qt::Key_Equal), ChartKey{Qt::Key_Equal, true, true}, ctrlKey(Qt::Key_Plus)};
}
std::vector<ChartKey> capoDownKeys()
{
    return {ctrlKey(Qt::Key_Minus)};
}
std::vector<ChartKey> enlargeKeys()
{
    return {plainKey(Qt::Key_Equal), plainKey(Qt::Key_Plus)};
}
std::vector<ChartKey> shrinkKeys()
{
    return {plainKey(Qt::Key_Minus)};
}

ChartShortcutRow row(std::vector<ChartKey> keys, const char *label, QString description, const QString &group,
                     std::optional<ChartAction> action, ChartHelpWhen listedWhen = ChartHelpWhen::always)
{
    return {std::move(keys), QString::fromUtf8(label), std::move(description), group, false, listedWhen, action};
}

ChartShortcutRow hiddenRow(std::vector<ChartKey> keys, const char *label, QString description, const QString &group,
                           ChartAction action)
{
    ChartShortcutRow hidden = row(std::move(keys), label, std::move(description), group, action);
    hidden.hiddenInHelp = true;
    return hidden;
}

ChartMenuRow menuRow(QString label, std::vector<ChartKey> keys, std::optional<QString> keysLabel, ChartMenuSection section,
                     ChartAction action)
{
    return {std::move(label), std::move(keys), std::move(keysLabel), section, action, std::nullopt, std::nullopt};
}

ChartMenuRow keyedRow(QString label, int key, const char *keysLabel, ChartMenuSection section, ChartAction action)
{
    return menuRow(std::move(label), {plainKey(key)}, QString::fromLatin1(keysLabel), section, action);
}

// Space for the current target, Shift+Space for the next one, else no keys.
ChartMenuRow referenceRow(QString label, ReferenceTarget target, const ChartPageFacts &facts, ChartAction action)
{
    if (target == facts.currentTarget)
        return menuRow(std::move(label), {plainKey(Qt::Key_Space)}, QStringLiteral("Space"), ChartMenuSection::playback, action);
    if (target == facts.nextTarget)
        return menuRow(std::move(label), {shiftKey(Qt::Key_Space)}, QStringLiteral("Shift+Space"), ChartMenuSection::playback,
                       action);
    return menuRow(std::move(label), {}, std::nullopt, ChartMenuSection::playback, action);
}

ChartMenuRow stepperRow(QString label, ChartMenuStepperRow stepper)
{
    ChartMenuRow stepperMenuRow{std::move(label), {}, std::nullopt, ChartMenuSection::view, std::nullopt, std::nullopt, std::move(stepper)};
    return stepperMenuRow;
}

QString shownLabel(bool shown, const char *what)
{
    return (shown ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + QString::fromLatin1(what);
}

} // namespace

std::vector<ChartShortcutRow> buildShortcutEntries(const ChartPageFacts &facts)
{
    const bool text = !facts.pdfMode;
    std::vector<ChartShortcutRow> rows;
    rows.push_back(row({plainKey(Qt::Key_E)}, "E", QStringLiteral("Edit this song"), kSong, A::edit, ChartHelpWhen::canEdit));
    rows.push_back(row({plainKey(Qt::Key_K)}, "K", QStringLiteral("Open key editor"), kSong, A::openKeyDialog, ChartHelpWhen::canEdit));
    if (text) {
        rows.push_back(row(transposeUpKeys(), "Shift +", QStringLiteral("Transpose up"), kSong, A::transposeUp));
        rows.push_back(row(transposeDownKeys(), "Shift -", QStringLiteral("Transpose down"), kSong, A::transposeDown));
        rows.push_back(row(capoUpKeys(), "Ctrl +", QStringLiteral("Capo up"), kSong, A::capoUp));
        rows.push_back(row(capoDownKeys(), "Ctrl -", QStringLiteral("Capo down"), kSong, A::capoDown));
        if (!facts.inSet)
            rows.push_back(row({ctrlKey(Qt::Key_S)}, "Ctrl+S", QStringLiteral("Save transpose/capo to song"), kSong,
                               A::saveTransposeCapo, ChartHelpWhen::canEdit));
        rows.push_back(row({ctrlKey(Qt::Key_C)}, "Ctrl+C", QStringLiteral("Copy chart to clipboard"), kSong, A::copyToClipboard));
    }
    rows.push_back(row({ctrlKey(Qt::Key_P)}, "Ctrl+P", QStringLiteral("Print this chart"), kSong, A::print, ChartHelpWhen::printEnabled));
    rows.push_back(row({plainKey(Qt::Key_F5)}, "F5", QStringLiteral("Perform (fullscreen stage view)"), kSong, A::perform));
    rows.push_back(row({plainKey(Qt::Key_F9)}, "F9", QStringLiteral("Settings"), kSong, A::settings));
    if (text) {
        rows.push_back(row({plainKey(Qt::Key_H)}, "H", QStringLiteral("Show/Hide chords"), kDisplay, A::toggleChords));
        rows.push_back(row({plainKey(Qt::Key_C)}, "C", QStringLiteral("Show/Hide comments"), kDisplay, A::toggleComments));
        rows.push_back(row({plainKey(Qt::Key_N)}, "N", QStringLiteral("Show/Hide my notes"), kDisplay, A::toggleNotes));
    }
    rows.push_back(hiddenRow(enlargeKeys(), "+", text ? QStringLiteral("Bigger text") : QStringLiteral("Zoom in"), kDisplay, A::enlarge));
    rows.push_back(hiddenRow(shrinkKeys(), "-", text ? QStringLiteral("Smaller text") : QStringLiteral("Zoom out"), kDisplay, A::shrink));
    rows.push_back(row({}, "+ / -",
                       text ? QStringLiteral("Bigger/smaller text") : QStringLiteral("Zoom in/out (also pinch, or Ctrl+scroll)"),
                       kDisplay, std::nullopt));
    if (text) {
        rows.push_back(row({plainKey(Qt::Key_D)}, "D", QStringLiteral("Show/Hide chord help (fingering diagrams)"), kDisplay,
                           A::toggleChordHelp));
        rows.push_back(row({plainKey(Qt::Key_I)}, "I", QStringLiteral("Switch chord help instrument"), kDisplay,
                           A::cycleChordHelpInstrument));
        rows.push_back(hiddenRow({ctrlKey(Qt::Key_Up)}, "Ctrl+Up", QStringLiteral("Scroll chord help up"), kDisplay, A::scrollChordHelpUp));
        rows.push_back(hiddenRow({ctrlKey(Qt::Key_Down)}, "Ctrl+Down", QStringLiteral("Scroll chord help down"), kDisplay,
                                 A::scrollChordHelpDown));
        rows.push_back(row({}, "Ctrl+Up / Ctrl+Down", QStringLiteral("Scroll chord help up/down"), kDisplay, std::nullopt));
    }
    rows.push_back(row({plainKey(Qt::Key_Space)}, "Space", QStringLiteral("Play/pause this song's reference (file, YouTube, Spotify)"),
                       kPlayback, A::togglePlayback));
    rows.push_back(row({shiftKey(Qt::Key_Space)}, "Shift+Space", QStringLiteral("Play this song's next reference source"), kPlayback,
                       A::toggleSecondaryPlayback));
    rows.push_back(row({plainKey(Qt::Key_M)}, "M", QStringLiteral("Metronome (starts with the count-in from Settings)"), kTempo,
                       A::toggleMetronome));
    rows.push_back(row({plainKey(Qt::Key_F)}, "F", QStringLiteral("Toggle metronome flash"), kTempo, A::toggleFlash));
    rows.push_back(row({plainKey(Qt::Key_T)}, "T", QStringLiteral("Tap tempo trainer"), kTempo, A::openTempoDialog));
    rows.push_back(row({plainKey(Qt::Key_Home)}, "Home", QStringLiteral("Jump to chart top"), kNavigation, A::jumpToTop));
    rows.push_back(row({plainKey(Qt::Key_End)}, "End", QStringLiteral("Jump to chart bottom"), kNavigation, A::jumpToBottom));
    rows.push_back(row({plainKey(Qt::Key_A)}, "A", QStringLiteral("Play/pause autoscroll"), kNavigation, A::toggleAutoscroll));
    rows.push_back(hiddenRow({plainKey(Qt::Key_Comma), shiftKey(Qt::Key_Comma), plainKey(Qt::Key_BracketLeft)}, "<",
                             QStringLiteral("Autoscroll slower"), kNavigation, A::autoscrollSlower));
    rows.push_back(hiddenRow({plainKey(Qt::Key_Period), shiftKey(Qt::Key_Period), plainKey(Qt::Key_BracketRight)}, ">",
                             QStringLiteral("Autoscroll faster"), kNavigation, A::autoscrollFaster));
    rows.push_back(row({}, "< / >", QStringLiteral("Autoscroll slower/faster"), kNavigation, std::nullopt));
    if (facts.inSet || facts.hasLibrarySequence) {
        const QString where = facts.inSet ? QStringLiteral(" in the set") : QStringLiteral(" in the library");
        rows.push_back(row({plainKey(Qt::Key_Left)}, "Left", QStringLiteral("Previous song") + where, kNavigation, A::previousSong));
        rows.push_back(row({plainKey(Qt::Key_Right)}, "Right", QStringLiteral("Next song") + where, kNavigation, A::nextSong));
    }
    rows.push_back(row({ctrlKey(Qt::Key_B)}, "Ctrl+B", QStringLiteral("Rodo Dad - switch, start, or join a band"), kNavigation,
                       A::openBandMenu));
    return rows;
}

std::vector<ChartMenuRow> chartMenuItems(const ChartPageFacts &facts)
{
    using S = ChartMenuSection;
    const bool text = !facts.pdfMode;
    std::vector<ChartMenuRow> rows;
    rows.push_back(keyedRow(QStringLiteral("Perform"), Qt::Key_F5, "F5", S::playback, A::perform));
    rows.push_back(keyedRow(facts.metronomeRunning ? QStringLiteral("Stop metronome") : QStringLiteral("Metronome"), Qt::Key_M, "M",
                            S::playback, A::toggleMetronome));
    if (facts.hasSpotifyLink)
        rows.push_back(referenceRow(QStringLiteral("Play on Spotify"), ReferenceTarget::spotify, facts, A::playSpotify));
    if (facts.hasYoutubeLink)
        rows.push_back(referenceRow(QStringLiteral("Play YouTube video"), ReferenceTarget::youtube, facts, A::playYoutube));
    if (facts.hasLocalAudioFile)
        rows.push_back(referenceRow(QStringLiteral("Play/pause reference track"), ReferenceTarget::localAudio, facts, A::toggleLocalAudio));
    rows.push_back(keyedRow(QStringLiteral("Play/pause autoscroll"), Qt::Key_A, "A", S::playback, A::toggleAutoscroll));
    if (facts.hasChords)
        rows.push_back(keyedRow(shownLabel(facts.chordsShown, "chords"), Qt::Key_H, "H", S::view, A::toggleChords));
    if (text) {
        rows.push_back(keyedRow(shownLabel(facts.commentsShown, "comments"), Qt::Key_C, "C", S::view, A::toggleComments));
        ChartMenuRow notes = keyedRow(shownLabel(facts.notesShown, "my notes"), Qt::Key_N, "N", S::view, A::toggleNotes);
        if (facts.unanchoredNotes > 0)
            notes.badge = facts.unanchoredNotes;
        rows.push_back(std::move(notes));
    }
    if (facts.hasChords)
        rows.push_back(keyedRow(shownLabel(facts.chordHelpShown, "chord help"), Qt::Key_D, "D", S::view, A::toggleChordHelp));
    if (text) {
        rows.push_back(stepperRow(QStringLiteral("Transpose"),
                                  {ChartStepper::transpose, QStringLiteral("Transpose down"), QStringLiteral("Transpose up"),
                                   QStringLiteral("Shift -"), QStringLiteral("Shift +"), transposeDownKeys(), transposeUpKeys(),
                                   A::transposeDown, A::transposeUp}));
        rows.push_back(stepperRow(QStringLiteral("Capo"), {ChartStepper::capo, QStringLiteral("Capo down"), QStringLiteral("Capo up"),
                                                           QStringLiteral("Ctrl -"), QStringLiteral("Ctrl +"), capoDownKeys(),
                                                           capoUpKeys(), A::capoDown, A::capoUp}));
    }
    rows.push_back(stepperRow(text ? QStringLiteral("Text size") : QStringLiteral("Zoom"),
                              {ChartStepper::textSize, text ? QStringLiteral("Smaller text") : QStringLiteral("Zoom out"),
                               text ? QStringLiteral("Bigger text") : QStringLiteral("Zoom in"), QStringLiteral("-"),
                               QStringLiteral("+"), shrinkKeys(), enlargeKeys(), A::shrink, A::enlarge}));
    if (facts.canEdit)
        rows.push_back(keyedRow(QStringLiteral("Edit song"), Qt::Key_E, "E", S::annotate, A::edit));
    if (facts.canEdit && !facts.inSet && facts.transposeCapoDirty)
        rows.push_back(menuRow(QStringLiteral("Save transpose/capo"), {ctrlKey(Qt::Key_S)}, QStringLiteral("Ctrl+S"), S::annotate,
                               A::saveTransposeCapo));
    if (text) {
        rows.push_back(menuRow(QStringLiteral("Add general comment"), {}, std::nullopt, S::annotate, A::addGeneralComment));
        rows.push_back(menuRow(QStringLiteral("Add song note"), {}, std::nullopt, S::annotate, A::addSongNote));
    }
    rows.push_back(menuRow(text ? QStringLiteral("Export as ChordPro...") : QStringLiteral("Export PDF..."), {}, std::nullopt, S::share,
                           A::exportFile));
    if (text)
        rows.push_back(menuRow(QStringLiteral("Copy chart to clipboard"), {ctrlKey(Qt::Key_C)}, QStringLiteral("Ctrl+C"), S::share,
                               A::copyToClipboard));
    if (facts.printEnabled)
        rows.push_back(menuRow(QStringLiteral("Print chart..."), {ctrlKey(Qt::Key_P)}, QStringLiteral("Ctrl+P"), S::share, A::print));
    rows.push_back(keyedRow(QStringLiteral("Settings"), Qt::Key_F9, "F9", S::app, A::settings));
    return rows;
}
