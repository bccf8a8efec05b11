#pragma once

#include "common/async/task.h"

#include <QString>
#include <functional>
#include <optional>

class ModalLayerHost;

struct TextPromptRequest {
    QString title;
    QString label;
    QString initial;
    QString confirmLabel;
    // Shown in the empty field.
    QString hint;
    // The field's text size; none: the dialog's.
    std::optional<qreal> textPx;
    bool selectAll = false;
    // Answers the error text for a rejected entry, or none.
    std::function<std::optional<QString>(const QString &)> validator;
    int width = 420;
};

// One text field in a form dialog. Enter in the field, Ctrl+Enter or the confirm button
// submit the text as typed; a rejected text keeps the dialog open with the error under the
// field. None when cancelled or dismissed.
Task<std::optional<QString>> showTextPromptDialog(ModalLayerHost &host, TextPromptRequest request);
