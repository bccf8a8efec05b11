#pragma once

#include "keyboard/message_bar_host.h"

#include <QStringList>

// A message bar that keeps every message it was asked to show.
class RecordingMessageBar final : public MessageBarHost {
public:
    void showMessage(const QString &message) override { shown << message; }
    void hideCurrent() override { ++hidden; }

    QStringList shown;
    int hidden = 0;
};
