#pragma once

#include "ui/startup/startup_failure.h"

#include <QWidget>

class MessageBarHost;

// What the window shows instead of the library when the start-up failed: the step, the error,
// the database path, and a button that copies the details.
class StartupFailureScreen : public QWidget {
    Q_OBJECT
public:
    StartupFailureScreen(StartupFailure failure, MessageBarHost &messages, QWidget *parent = nullptr);

    void copyDetails();

private:
    StartupFailure m_failure;
    MessageBarHost &m_messages;
};
