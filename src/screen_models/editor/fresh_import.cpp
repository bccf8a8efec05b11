/*
 * Compares a chart before and after an edit to work out what was pasted. isRepeatedPaste() looks
 * for the same raw text added again; freshImportFromEdit() derives the changed range from the
 * common prefix and suffix, then checks the format of the text found.
 */
#include "screen_models/editor/fresh_import.h"

#include "chart/convert/chart_formats.h"
#include "chart/convert/format_detection.h"
#include "import/chart_draft.h"

#include <algorithm>

namespace {

// The limit must not exceed either length, as nothing else bounds the indexing.
qsizetype commonPrefix(const QString &a, const QString &b, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

qsizetype commonSuffix(const QString &a, const QString &b, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

} // namespace

bool isRepeatedPaste(const QString &edited, const QString &importedBody, const QString &clipboardRaw)
{
    if (edited.size() < importedBody.size() + clipboardRaw.size())
        return false;
    const qsizetype at = edited.indexOf(clipboardRaw);
    if (at < 0)
        return false;
    return QStringView(edited).left(at) == QStringView(importedBody).left(at) &&
           QStringView(edited).mid(at + clipboardRaw.size()) == QStringView(importedBody).mid(at);
}

std::optional<QString> freshImportFromEdit(const std::optional<QString> &autofilled, const QString &edited, int caret)
{
    if (!autofilled || autofilled->isEmpty())
        return std::nullopt;
    const QString &body = *autofilled;
    const qsizetype bodyLength = body.size();
    const qsizetype shorter = std::min(bodyLength, edited.size());
    // Measured prefix first, then suffix first; the two differ when the edit fits more than one
    // place. Each second measure is limited to what the first left, so no character counts twice.
    const qsizetype p1 = commonPrefix(body, edited, shorter);
    const qsizetype s1 = commonSuffix(body, edited, shorter - p1);
    const qsizetype s2 = commonSuffix(body, edited, shorter);
    const qsizetype p2 = commonPrefix(body, edited, shorter - s2);

    qsizetype start = p1;
    qsizetype keptSuffix = s1;
    if (p1 != p2 || s1 != s2) {
        // The edit lies in repeated text: only a pure insertion, placed by the caret at its end.
        if (p1 + s1 != bodyLength || p2 + s2 != bodyLength)
            return std::nullopt;
        // For "aa" edited to "aaa", p1 is 2 and p2 is 0; caret 2 gives start 2 - 1 = 1, leaving a
        // suffix of 1.
        start = caret - (edited.size() - bodyLength);
        if (start < p2 || start > p1)
            return std::nullopt;
        keptSuffix = bodyLength - start;
    }
    const QString inserted = edited.mid(start, edited.size() - keptSuffix - start);
    if (!inserted.contains(u'\n'))
        return std::nullopt;
    QString candidate = inserted;
    if (start + keptSuffix < bodyLength) {
        // Of 200 units, 19 kept pass (190 < 200) and 20 do not.
        if ((start + keptSuffix) * 10 >= bodyLength)
            return std::nullopt;
        candidate = edited;
    }
    const DetectedFormat format = detectFormat(candidate);
    if (!isConfidentlyDetected(format) || chartFormat(format).isLink)
        return std::nullopt;
    return candidate;
}
