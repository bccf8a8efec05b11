#pragma once

#include <functional>
#include <memory>

// What a key means. Only the callback intent carries data.
enum class IntentKind {
    Confirm,
    Cancel,
    FocusSearch,
    ShowMenu,
    ShowShortcutHelp,
    UndoDelete,
    TogglePlayback,
    ToggleSecondaryPlayback,
    EditItem,
    ToggleNoteVisibility, // Ctrl+E in the note editor: my note or band note
    Consent,  // Y in the consent form of a dialog
    Callback, // carries its own callback; acted on at the root
    Stop,     // ends the key's travel without consuming it, so a text field types it
};

class Intent {
public:
    Intent(IntentKind kind) : m_kind(kind) {} // NOLINT: intents read as their kind
    static Intent callback(std::function<void()> run)
    {
        Intent intent(IntentKind::Callback);
        intent.m_callback = std::make_shared<const std::function<void()>>(std::move(run));
        return intent;
    }

    IntentKind kind() const { return m_kind; }

    // Runs the carried callback; nothing for other intents.
    void runCallback() const
    {
        if (m_callback && *m_callback)
            (*m_callback)();
    }

private:
    IntentKind m_kind;
    std::shared_ptr<const std::function<void()>> m_callback;
};
