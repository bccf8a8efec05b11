/*
 * Skips leading white space, then compares the start with the marker, case-sensitively.
 */
#include "print/export/clipboard_export.h"

#include "common/text.h"

bool isOwnClipboardExport(const QString &text)
{
    return trimTextStart(text).startsWith(kClipboardExportMarker);
}
