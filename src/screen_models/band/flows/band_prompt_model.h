#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The two-field prompt of the band flows: a first value (band name or band code) and the user's
// own name in the band.
struct BandPrompt {
    QString title;
    QString firstLabel;
    QString initialFirst;
    QString firstHint;
    // Every typed letter shows in capitals.
    bool firstUpperCase = false;
    // Reads the trimmed first value (a pasted join link gives its code); none keeps it.
    std::function<QString(const QString &)> firstTransform;
    std::function<std::optional<QString>(const QString &)> validator;
    QString nameLabel;
    QString initialName;
    QString confirmLabel;
    // Shown under the fields; empty: none.
    QString footer;
    // Runs with the checked values before the prompt closes; an error text keeps it open and
    // shows under the first field. None: the prompt closes at once.
    std::function<Task<std::optional<QString>>(QString first, QString name)> asyncSubmit;
};

struct BandPromptResult {
    QString first;
    QString name;
    bool operator==(const BandPromptResult &) const = default;
};

// The prompt's checks and its one submission at a time.
class BandPromptModel {
public:
    struct State {
        std::optional<QString> firstError;
        std::optional<QString> nameError;
        bool submitting = false;
        bool operator==(const State &) const = default;
    };

    explicit BandPromptModel(BandPrompt prompt);
    BandPromptModel(const BandPromptModel &) = delete;
    BandPromptModel &operator=(const BandPromptModel &) = delete;
    ~BandPromptModel();

    const BandPrompt &prompt() const { return m_prompt; }
    ValueHolder<State> &state() { return m_state; }

    // A keystroke in the first field takes its error away.
    void firstEdited();
    // Both checks at once; the values to close with, or none while the prompt stays open (a
    // check failed, the submission was refused, or one already runs).
    Task<std::optional<BandPromptResult>> submit(QString first, QString name);

private:
    BandPrompt m_prompt;
    ValueHolder<State> m_state;
    LifeGuard m_life;
};
