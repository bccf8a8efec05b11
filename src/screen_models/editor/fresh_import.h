#pragma once

#include <QString>
#include <optional>

// Whether the edited chart is the imported body with the raw text it came from pasted in once
// more: the edit holds the raw text, and removing its first occurrence leaves the body.
bool isRepeatedPaste(const QString &edited, const QString &importedBody, const QString &clipboardRaw);

// A fresh chart pasted into an auto-filled chart: the text inserted by the edit, or the whole
// edited text when less than a tenth of the auto-filled chart survived it (a select-all and
// paste). Lengths count UTF-16 code units; `caret` is the caret's offset after the edit and
// places an insertion that lies in repeated text. None unless the inserted text spans a line
// break and its format is detected confidently and is no link.
std::optional<QString> freshImportFromEdit(const std::optional<QString> &autofilled, const QString &edited, int caret);
