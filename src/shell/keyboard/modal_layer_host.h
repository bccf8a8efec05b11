#pragma once

#include <QSize>
#include <functional>

class QWidget;

// Shows dialogs as modal layers inside the window: a dim barrier and the dialog's panel.
class ModalLayerHost {
public:
    struct Options {
        bool fullWindow = false; // covers the window instead of floating centred
        // A click on the barrier or the system back action asks to dismiss; the dialog
        // closes itself if it agrees. None: the barrier does nothing.
        std::function<void()> onDismissRequest;
    };

    virtual ~ModalLayerHost() = default;

    // Takes the panel, shows it above everything else and gives it focus.
    virtual void openModal(QWidget *panel, Options options) = 0;
    // Removes the panel's layer and deletes the panel later.
    virtual void closeModal(QWidget *panel) = 0;
    virtual QSize windowSize() const = 0;
};
