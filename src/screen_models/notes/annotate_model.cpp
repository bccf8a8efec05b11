/*
 * Holds the annotate dialog's rules as functions without state: its wording, and the answers for
 * save, delete and remove. Saving passes the typed comment or label through sanitizeAnnotation
 * first, so line breaks never reach the saved answer. Deleting skips that step and hands the text
 * back as it stands.
 */
#include "screen_models/notes/annotate_model.h"

#include "common/text.h"

QString sanitizeAnnotation(const QString &text)
{
    QString joined;
    joined.reserve(text.size());
    // True while inside a run of breaks: "a\r\n\nb" gets one space and becomes "a b".
    bool inBreak = false;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            if (!inBreak)
                joined += u' ';
            inBreak = true;
        } else {
            joined += c;
            inBreak = false;
        }
    }
    // Trimming comes last so that spaces made from leading or trailing breaks go too.
    return trimText(joined);
}

QString annotateTitle(AnnotateMode mode, bool allowDeleteComment, bool isEditing)
{
    if (mode == AnnotateMode::comment)
        return allowDeleteComment ? QStringLiteral("Edit comment") : QStringLiteral("Add comment");
    return isEditing ? QStringLiteral("Edit section") : QStringLiteral("Add section");
}

QString coveredLinesText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
}

QString commentStyleLabel(CommentStyle style)
{
    switch (style) {
    case CommentStyle::plain: return QStringLiteral("Plain");
    case CommentStyle::italic: return QStringLiteral("Italic");
    case CommentStyle::box: return QStringLiteral("Box");
    }
    // A style without a case above gets an empty label.
    return {};
}

QString sectionKindLabel(SectionKind kind)
{
    const QString word = sectionKindWord(kind);
    // An empty word stays empty, since left and mid accept a position past the end.
    return word.left(1).toUpper() + word.mid(1);
}

std::optional<AnnotateResult> saveAnnotation(AnnotateMode mode, CommentStyle style, const QString &commentText, SectionKind kind,
                                             const QString &label, int lineCount)
{
    if (mode == AnnotateMode::comment) {
        const QString text = sanitizeAnnotation(commentText);
        if (text.isEmpty())
            return std::nullopt;
        // The section fields get fixed values, so answers with the same style and text compare
        // equal.
        return AnnotateResult{style, text, false, AnnotateMode::comment, SectionKind::verse, std::nullopt, 0};
    }
    // Unlike a comment, a section is saved without text: a blank label becomes none.
    const QString cleanLabel = sanitizeAnnotation(label);
    return AnnotateResult{CommentStyle::plain,
                          QString(),
                          false,
                          AnnotateMode::section,
                          kind,
                          cleanLabel.isEmpty() ? std::nullopt : std::optional<QString>(cleanLabel),
                          lineCount};
}

AnnotateResult deletedComment(CommentStyle style, const QString &typedText)
{
    return AnnotateResult{style, typedText, true, AnnotateMode::comment, SectionKind::verse, std::nullopt, 0};
}

AnnotateResult removedSection(SectionKind kind, int lineCount)
{
    return AnnotateResult{CommentStyle::plain, QString(), true, AnnotateMode::section, kind, std::nullopt, lineCount};
}
