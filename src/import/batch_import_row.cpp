/*
 * Names each row kind as text; the unreadable case breaks out to the final return, so that string
 * also answers for a value outside the enum.
 */
#include "import/batch_import_row.h"

QString toString(BatchImportRowKind kind)
{
    switch (kind) {
    case BatchImportRowKind::newSong:
        return QStringLiteral("BatchImportRowKind.newSong");
    case BatchImportRowKind::duplicate:
        return QStringLiteral("BatchImportRowKind.duplicate");
    case BatchImportRowKind::unreadable:
        break;
    }
    return QStringLiteral("BatchImportRowKind.unreadable");
}
