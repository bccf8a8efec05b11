#pragma once

#include <QMainWindow>

class ExitRequest;

// The application's window. Its close starts the exit request; it closes only once the
// app's tear-down let the host quit.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(ExitRequest &exitRequest);

    // Brings the window to the front when a second start handed links to this one.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ExitRequest &m_exitRequest;
};
