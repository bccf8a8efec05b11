/*
 * Carries a rendered song count up the widget tree to a callback, so the reporting widget needs no
 * pointer to the gate.
 */
#include "shell/welcome/first_run_reveal_gate.h"

#include <QVBoxLayout>

FirstRunRevealGate::FirstRunRevealGate(std::function<void(int)> onLibraryRendered, QWidget *parent)
    : QWidget(parent), m_onLibraryRendered(std::move(onLibraryRendered))
{
    setObjectName(QStringLiteral("firstRunRevealGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FirstRunRevealGate::markLibraryRendered(const QWidget *context, int count)
{
    // The search starts at the widget itself and stops at the first gate, even if its callback is
    // empty; gates further out are not told.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *gate = qobject_cast<const FirstRunRevealGate *>(w)) {
            if (gate->m_onLibraryRendered)
                gate->m_onLibraryRendered(count);
            return;
        }
    }
}
