#pragma once

#include <QString>
#include <optional>

// The system clipboard's plain text; none when it holds no text. Kept in memory only: it may
// hold anything the user copied elsewhere, so it is never logged.
std::optional<QString> readClipboardText();
