#pragma once

#include "common/async/task.h"

#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Asks whether the user may leave a screen with unsaved changes.
using ConfirmLeave = std::function<Task<bool>(QWidget *context)>;

// The leave confirmations of the open editors, in the order they were bound. A callback has no
// identity, so bind hands out a registration that unbind takes back.
class UnsavedChangesGuard {
public:
    using Registration = quint64;

    Registration bind(ConfirmLeave confirm);
    void unbind(Registration registration);
    std::size_t size() const { return m_confirmations.size(); }

    // Asks the confirmations newest first, one after another; false at the first that does not
    // answer true, without asking the rest; one unbound meanwhile is skipped. True when all agree.
    Task<bool> confirmLeave(QWidget *context);

private:
    bool isBound(Registration registration) const;

    std::vector<std::pair<Registration, ConfirmLeave>> m_confirmations;
    Registration m_next = 1;
};
