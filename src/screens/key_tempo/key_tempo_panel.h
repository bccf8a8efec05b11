#pragma once

#include "common/async/task.h"
#include "screens/key_tempo/key_tempo_dialogs.h"

#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QPushButton;
class QWidget;

// One key or tempo dialog: its title and body, its own keys and when Save may close it.
struct KeyTempoPanelContent {
    QString title;
    QWidget *body = nullptr; // the panel takes it
    std::optional<int> width;
    // The dialog's own keys; true consumes the key. Asked only for key-downs while its route is on top.
    std::function<bool(const QKeyEvent &event)> onKey;
    std::function<bool()> canSave;
    // Receives the Save button before the dialog is shown, to enable it as the dialog changes.
    std::function<void(QPushButton *save)> onSaveButton;
};

// Shows the dialog as a modal layer with "Cancel" and "Save (Enter)", Esc and Enter, and its own
// key handler on the app's key filter, which is removed when the dialog closes by any means.
// True on Save (only while canSave), false on Cancel, Esc, the barrier or the panel going away.
Task<bool> runKeyTempoPanel(KeyTempoDialogHost host, KeyTempoPanelContent content);
