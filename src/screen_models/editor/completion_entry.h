#pragma once

#include "chart/chordpro/directive_reference.h"
#include "chart/chords/chord.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

enum class CompletionKind { Directive, Chord };

// A chord offered by the completion: the parsed chord and its canonical quality.
struct ChordSuggestion {
    Chord chord;
    QString quality;

    // Root, written quality and "/" plus bass.
    QString text() const { return chord.text(); }
};

// One row of a suggestion list, or the subject of a help box.
struct CompletionEntry {
    std::variant<ChordProDirectiveInfo, ChordSuggestion> subject;

    CompletionKind kind() const { return subject.index() == 0 ? CompletionKind::Directive : CompletionKind::Chord; }
    const ChordProDirectiveInfo *directive() const { return std::get_if<ChordProDirectiveInfo>(&subject); }
    const ChordSuggestion *chord() const { return std::get_if<ChordSuggestion>(&subject); }

    // The directive's name or the chord's text.
    QString label() const;
    // "{name: }", "{name}" or "[chord]".
    QString insertion() const;
    // Before a directive's closing brace when it takes a value, else after the insertion.
    qsizetype caretOffsetInInsertion() const;
    // "Insert {name}" or "Insert [chord]".
    QString acceptDescription() const;
};

using CompletionEntries = std::vector<CompletionEntry>;

// What a help box says about its subject: a bold heading and the lines under it.
struct CompletionHelp {
    QString heading;
    QStringList lines;
};
CompletionHelp completionHelpOf(const CompletionEntry &entry);
