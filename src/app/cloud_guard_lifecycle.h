#pragma once

#include <QObject>

class CloudLaunchGuard;

// Tells the cloud launch guard when the application leaves the foreground: hidden or suspended,
// or quitting. A window that only loses the focus stays in the foreground.
class CloudGuardLifecycle final : public QObject {
public:
    explicit CloudGuardLifecycle(CloudLaunchGuard &guard);

    void applicationStateChanged(Qt::ApplicationState state);

private:
    CloudLaunchGuard &m_guard;
};
