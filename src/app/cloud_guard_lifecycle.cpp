/*
 * Turns two Qt signals, a state change to hidden or suspended and the coming quit, into
 * reportLeftResumed() on the guard.
 */
#include "app/cloud_guard_lifecycle.h"

#include "signin/cloud_launch_guard.h"

#include <QGuiApplication>

CloudGuardLifecycle::CloudGuardLifecycle(CloudLaunchGuard &guard) : m_guard(guard)
{
    // Null when the running application object is no QGuiApplication; then nothing gets connected.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &CloudGuardLifecycle::applicationStateChanged);
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_guard.reportLeftResumed(); });
    }
}

void CloudGuardLifecycle::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        m_guard.reportLeftResumed();
}
