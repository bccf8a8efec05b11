#pragma once

#include "common/async/task.h"
#include "screen_models/notes/annotate_model.h"

#include <QString>
#include <functional>
#include <optional>

class ModalLayerHost;

struct AnnotateRequest {
    QString initialCommentText;
    bool allowDeleteComment = false;
    CommentStyle initialCommentStyle = CommentStyle::plain;
    // Told each line count the section would cover: after the first frame and after each change.
    std::function<void(int)> onSectionExtentPreview;
    std::optional<SectionEditorConfig> section; // given: section mode
};

// The annotate dialog, a modal layer: a comment's text and style ("Plain", "Italic", "Box"), or
// a section's kind, optional label and the lines it covers with a live preview of them. Esc
// cancels; Ctrl+Enter, and Enter in a text field, save. Completes with the decision, or none when
// cancelled or dismissed; an empty comment is refused silently. It reads and writes nothing itself.
Task<std::optional<AnnotateResult>> showAnnotateDialog(ModalLayerHost &host, AnnotateRequest request);
