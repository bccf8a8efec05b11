/*
 * Reads plain text from the application's clipboard, treating a null clipboard and empty text
 * alike as no result.
 */
#include "screen_models/editor/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

std::optional<QString> readClipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return std::nullopt;
    QString text = clipboard->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
