#pragma once

#include "import/directory_dialog.h"

#include <QObject>

// A folder dialog that answers a prepared choice and remembers who asked.
class FakeDirectoryDialog final : public DirectoryDialog {
public:
    std::optional<QString> choice;
    int calls = 0;
    QObject *lastContext = nullptr;

    Task<std::optional<QString>> getDirectoryPath(QObject *context) override
    {
        ++calls;
        lastContext = context;
        co_return choice;
    }
};
