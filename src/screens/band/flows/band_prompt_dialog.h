#pragma once

#include "common/async/task.h"
#include "screen_models/band/flows/band_prompt_model.h"
#include "screens/signin/busy_form_body.h"

class Clock;
class ModalLayerHost;
class QLabel;
class QLineEdit;

// The body of the band flows' two-field prompt: the first field (band name or code) with its
// error, the user's own name with its error, and the footer. While a submission runs both fields
// are read-only, the confirm button spins and the form cannot be cancelled.
class BandPromptDialog final : public BusyFormBody {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 420;
    static constexpr int kFieldGapPx = 12;
    static constexpr qreal kFooterPx = 12;

    BandPromptDialog(BandPrompt prompt, Clock &clock, QWidget *parent = nullptr);

    BandPromptModel &model() { return m_model; }
    QLineEdit *firstField() const { return m_first; }
    QLineEdit *nameField() const { return m_name; }
    // Enter in the first field submits once a name is there, else moves on to the name.
    void connectSubmit(const std::function<void()> &submit) override;

private:
    void follow(const BandPromptModel::State &state);

    BandPromptModel m_model;
    QLineEdit *m_first;
    QLabel *m_firstError;
    QLineEdit *m_name;
    QLabel *m_nameError;
};

// Shows the prompt; the checked values once it closed with them, or none when cancelled.
Task<std::optional<BandPromptResult>> showBandPromptDialog(ModalLayerHost &host, Clock &clock, BandPrompt prompt);
