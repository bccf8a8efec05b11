/*
 * Keeps leave confirmations under increasing numbers and asks them in reverse order of binding:
 * with 1, 2 and 3 bound, 3 is asked first.
 */
#include "shell/menu/unsaved_changes_guard.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

UnsavedChangesGuard::Registration UnsavedChangesGuard::bind(ConfirmLeave confirm)
{
    const Registration registration = m_next++;
    m_confirmations.emplace_back(registration, std::move(confirm));
    return registration;
}

void UnsavedChangesGuard::unbind(Registration registration)
{
    std::erase_if(m_confirmations, [registration](const auto &entry) { return entry.first == registration; });
}

bool UnsavedChangesGuard::isBound(Registration registration) const
{
    return std::any_of(m_confirmations.begin(), m_confirmations.end(),
                       [registration](const auto &entry) { return entry.first == registration; });
}

Task<bool> UnsavedChangesGuard::confirmLeave(QWidget *context)
{
    // The context may be destroyed during a wait; later confirmations then get null instead of a
    // dangling pointer.
    const QPointer<QWidget> guardedContext(context);
    // Copied because a bind or unbind during a wait could invalidate iterators into the live list.
    const std::vector<std::pair<Registration, ConfirmLeave>> newestFirst(m_confirmations.rbegin(), m_confirmations.rend());
    for (const auto &[registration, confirm] : newestFirst) {
        if (!isBound(registration))
            continue;
        if (!co_await confirm(guardedContext.data()))
            co_return false;
    }
    co_return true;
}
