#pragma once

#include "shell/keyboard/dialog_outcome.h"
#include "shell/keyboard/modal_layer_host.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

// Closes a dialog shown as a modal panel: the first answer completes the outcome and removes the
// panel; a barrier click or the back action answers none, as does a panel destroyed unanswered.
// Copies close the same dialog, so the panel's buttons may each hold one.
template<typename T>
class ModalDialogClose {
public:
    explicit ModalDialogClose(ModalLayerHost &host) : m_host(&host) {}

    void operator()(std::optional<T> answer) const
    {
        if (m_outcome.isComplete())
            return;
        m_outcome.complete(std::move(answer));
        if (*m_panel)
            m_host->closeModal(*m_panel);
    }

    // Shows the panel, floating, above everything else.
    void open(QWidget *panel) const
    {
        *m_panel = panel;
        QObject::connect(panel, &QObject::destroyed, [outcome = m_outcome] { outcome.complete(std::nullopt); });
        m_host->openModal(panel, ModalLayerHost::Options{false, [close = *this] { close(std::nullopt); }});
    }

    const DialogOutcome<std::optional<T>> &outcome() const { return m_outcome; }

private:
    ModalLayerHost *m_host;
    std::shared_ptr<QPointer<QWidget>> m_panel = std::make_shared<QPointer<QWidget>>();
    DialogOutcome<std::optional<T>> m_outcome;
};
