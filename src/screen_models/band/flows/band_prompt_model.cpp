/*
 * Checks the prompt's two fields, runs the optional asynchronous submission and publishes errors
 * and progress through one observable state. A submit trims and transforms the input, validates
 * it, then either returns the values at once or waits for the submission's answer. The submitting
 * flag keeps runs apart, and a life token tells a resumed run whether the model still exists.
 */
#include "screen_models/band/flows/band_prompt_model.h"

#include "common/errors.h"
#include "screen_models/band/flows/band_flow_texts.h"

BandPromptModel::BandPromptModel(BandPrompt prompt) : m_prompt(std::move(prompt)) {}

BandPromptModel::~BandPromptModel()
{
    m_life.end();
}

void BandPromptModel::firstEdited()
{
    State next = m_state.value();
    next.firstError.reset();
    m_state.set(next);
}

Task<std::optional<BandPromptResult>> BandPromptModel::submit(QString first, QString name)
{
    if (m_state.value().submitting)
        co_return std::nullopt;
    QString value = first.trimmed();
    // The transform runs before the validator, so the check and the returned result both see the
    // transformed value.
    if (m_prompt.firstTransform)
        value = m_prompt.firstTransform(value);
    const QString ownName = name.trimmed();
    State checked;
    checked.firstError = m_prompt.validator ? m_prompt.validator(value) : std::nullopt;
    if (ownName.isEmpty())
        checked.nameError = bandFlowTexts::kEnterYourName;
    // This fresh state also clears errors left from an earlier attempt.
    m_state.set(checked);
    if (checked.firstError || checked.nameError)
        co_return std::nullopt;
    if (!m_prompt.asyncSubmit)
        co_return BandPromptResult{value, ownName};

    m_state.set(State{std::nullopt, std::nullopt, true});
    const LifeToken alive = m_life.token();
    std::optional<QString> refused;
    try {
        Task<std::optional<QString>> submitting = m_prompt.asyncSubmit(value, ownName);
        refused = co_await submitting;
    } catch (...) {
        // The submission answers its failures as texts; anything it throws still stays in the prompt.
        refused = describeException(std::current_exception());
    }
    // The model may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!alive)
        co_return std::nullopt;
    // A present text refuses even if it is empty; only a missing one closes the prompt.
    if (refused) {
        m_state.set(State{refused, std::nullopt, false});
        co_return std::nullopt;
    }
    m_state.set(State{});
    co_return BandPromptResult{value, ownName};
}
