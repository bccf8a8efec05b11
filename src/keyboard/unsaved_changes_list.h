#pragma once

#include "common/async/task.h"

#include <functional>

class QWidget;

// Asks whether the user may leave a screen with unsaved changes.
using ConfirmLeave = std::function<Task<bool>(QWidget *context)>;

// The leave confirmations of the open editors, in the order they opened.
class UnsavedChangesList {
public:
    virtual ~UnsavedChangesList() = default;
    virtual void add(const void *owner, ConfirmLeave confirm) = 0;
    virtual void remove(const void *owner) = 0;
};
