#pragma once

#include "records/targets/reference_target.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

// What the chart page offers depends on these facts, read when its commands are built.
struct ChartPageFacts {
    bool pdfMode = false;
    bool inSet = false;
    bool hasLibrarySequence = false;
    bool canEdit = true;
    bool hasChords = false;
    bool transposeCapoDirty = false;
    bool printEnabled = false;
    bool metronomeRunning = false;
    bool chordsShown = true;
    bool commentsShown = true;
    bool notesShown = true;
    bool chordHelpShown = false;
    int unanchoredNotes = 0;
    // The song's reference sources (a local file attached, its links) and the players' targets.
    bool hasLocalAudioFile = false;
    bool hasSpotifyLink = false;
    bool hasYoutubeLink = false;
    ReferenceTarget currentTarget = ReferenceTarget::none;
    ReferenceTarget nextTarget = ReferenceTarget::none;
};

// Everything a key, help row or menu row of the chart page can do.
enum class ChartAction {
    edit, openKeyDialog, transposeUp, transposeDown, capoUp, capoDown, saveTransposeCapo, copyToClipboard,
    print, perform, settings, toggleChords, toggleComments, toggleNotes, enlarge, shrink, toggleChordHelp,
    cycleChordHelpInstrument, scrollChordHelpUp, scrollChordHelpDown, togglePlayback, toggleSecondaryPlayback,
    toggleMetronome, toggleFlash, openTempoDialog, jumpToTop, jumpToBottom, toggleAutoscroll, autoscrollSlower,
    autoscrollFaster, previousSong, nextSong, openBandMenu, playSpotify, playYoutube, toggleLocalAudio,
    addGeneralComment, addSongNote, exportFile,
};

// A key with exact modifiers; `key` is a Qt::Key as the key dispatcher names it (shifted punctuation
// as its base key with shift, the keypad "+" as Qt::Key_Plus).
struct ChartKey {
    int key = 0;
    bool control = false;
    bool shift = false;
    bool operator==(const ChartKey &) const = default;
};

// When a help row is listed besides not being hidden; keys are bound whatever it says.
enum class ChartHelpWhen { always, canEdit, printEnabled };

// A row's keys text is made from its keys by the page, as every keys text is: from its shown keys,
// else its activators.
struct ChartShortcutRow {
    std::vector<ChartKey> activators;
    // The keys its text names where they are not its activators, one from the next by the separator:
    // the keys of a row that only documents keys bound elsewhere ("+ / -"), or the one key the text
    // names of several bound ("<" of ",", "<" and "[").
    std::vector<ChartKey> shownKeys;
    QString separator = QStringLiteral(" or ");
    QString description;
    QString group;
    bool hiddenInHelp = false;
    ChartHelpWhen listedWhen = ChartHelpWhen::always;
    // None for a row that only documents keys bound elsewhere.
    std::optional<ChartAction> action;
};

// The key bindings and help rows of the chart page, in help order.
std::vector<ChartShortcutRow> buildShortcutEntries(const ChartPageFacts &facts);

// Each action's keys text as the page's controls name it, made by the page from its key table's
// rows, so that a key changed there changes every tooltip that names it.
struct ChartActionKeys {
    std::map<ChartAction, QString> texts;
    // Empty for an action with no keys now.
    QString of(ChartAction action) const;
};

enum class ChartMenuSection { playback, view, annotate, share, app };
enum class ChartStepper { transpose, capo, textSize };

struct ChartMenuStepperRow {
    ChartStepper kind = ChartStepper::transpose;
    QString decrementLabel;
    QString incrementLabel;
    std::vector<ChartKey> decrementActivators;
    std::vector<ChartKey> incrementActivators;
    ChartAction decrement = ChartAction::transposeDown;
    ChartAction increment = ChartAction::transposeUp;
    // Value width of every stepper here.
    static constexpr int kValueWidthPx = 24;
};

// A menu row's keys text, and its stepper's, is made from its activators; none without them.
struct ChartMenuRow {
    QString label;
    std::vector<ChartKey> activators;
    ChartMenuSection section = ChartMenuSection::view;
    // None for a stepper row, whose buttons act.
    std::optional<ChartAction> action;
    std::optional<int> badge;
    std::optional<ChartMenuStepperRow> stepper;
};

// The global menu's rows while the chart page is current, in order.
std::vector<ChartMenuRow> chartMenuItems(const ChartPageFacts &facts);
