#pragma once

#include "common/async/task.h"
#include "ui/band/flows/model/band_prompt_model.h"

#include <QPointer>
#include <QWidget>

class BusyButtonContent;
class Clock;
class FormDialog;
class ModalLayerHost;
class QLabel;
class QLineEdit;

// The body of the band flows' two-field prompt: the first field (band name or code) with its
// error, the user's own name with its error, and the footer. While a submission runs both fields
// are read-only, the confirm button spins and the form cannot be cancelled.
class BandPromptDialog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 420;
    static constexpr int kFieldGapPx = 12;
    static constexpr qreal kFooterPx = 12;

    BandPromptDialog(BandPrompt prompt, Clock &clock, QWidget *parent = nullptr);

    BandPromptModel &model() { return m_model; }
    QLineEdit *firstField() const { return m_first; }
    QLineEdit *nameField() const { return m_name; }
    BusyButtonContent *confirmContent() const { return m_confirmContent; }
    void setForm(FormDialog *form);

private:
    void follow(const BandPromptModel::State &state);

    BandPromptModel m_model;
    QLineEdit *m_first;
    QLabel *m_firstError;
    QLineEdit *m_name;
    QLabel *m_nameError;
    BusyButtonContent *m_confirmContent;
    QPointer<FormDialog> m_form;
};

// Shows the prompt; the checked values once it closed with them, or none when cancelled.
Task<std::optional<BandPromptResult>> showBandPromptDialog(ModalLayerHost &host, Clock &clock, BandPrompt prompt);
