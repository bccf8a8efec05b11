#pragma once

#include "chart/chordpro/comment_style.h"
#include "chart/chordpro/section_kind.h"

#include <QString>
#include <functional>
#include <optional>

// What the annotate dialog edits: a comment line, or a section.
enum class AnnotateMode { comment, section };

// The section the host lets the dialog edit.
struct SectionEditorConfig {
    SectionKind kind = SectionKind::verse;
    std::optional<QString> label;
    int lineCount = 1;
    int minLineCount = 1;
    int maxLineCount = 1;
    bool isEditing = false; // an existing section: "Edit section", with "Remove section"
    // The lines a count would cover, in short; lines separated by line feeds.
    std::function<QString(int)> previewText;
};

// The annotate dialog's answer. Comment mode: the style, the text, verse, no label and 0 lines;
// section mode: plain, "", the kind, the label and the line count.
struct AnnotateResult {
    CommentStyle commentStyle = CommentStyle::plain;
    QString commentText;
    bool toDelete = false; // the comment is to be deleted, or the section removed
    AnnotateMode mode = AnnotateMode::comment;
    SectionKind sectionKind = SectionKind::verse;
    std::optional<QString> sectionLabel;
    int sectionLineCount = 0;

    bool operator==(const AnnotateResult &) const = default;
};

// Every run of carriage returns and line feeds becomes one space; then the text is trimmed.
QString sanitizeAnnotation(const QString &text);

QString annotateTitle(AnnotateMode mode, bool allowDeleteComment, bool isEditing);
// "1 line", else the count and " lines".
QString coveredLinesText(int count);
// The name a style or a kind goes by on its pill: "Plain", "Chorus".
QString commentStyleLabel(CommentStyle style);
QString sectionKindLabel(SectionKind kind);

// Save: in comment mode none (nothing happens) for an empty sanitized text.
std::optional<AnnotateResult> saveAnnotation(AnnotateMode mode, CommentStyle style, const QString &commentText, SectionKind kind,
                                             const QString &label, int lineCount);
// "Delete": the comment as typed, untrimmed, with its style.
AnnotateResult deletedComment(CommentStyle style, const QString &typedText);
// "Remove section": the kind and the count shown, without a label.
AnnotateResult removedSection(SectionKind kind, int lineCount);
