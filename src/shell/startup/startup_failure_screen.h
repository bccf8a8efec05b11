#pragma once

#include "shell/startup/startup_failure.h"

#include <QWidget>

class ShellMessageBar;

// What the window shows instead of the library when the start-up failed: the step, the error,
// the database path, and a button that copies the details.
class StartupFailureScreen : public QWidget {
    Q_OBJECT
public:
    StartupFailureScreen(StartupFailure failure, ShellMessageBar &messages, QWidget *parent = nullptr);

    void copyDetails();

private:
    StartupFailure m_failure;
    ShellMessageBar &m_messages;
};
