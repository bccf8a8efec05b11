#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <Qt>

// Keys and clicks sent through the X server (xdotool's XTEST), so that they reach whichever window
// the server gives the keyboard focus and the pointer to, as a user's keyboard and mouse do. Each
// call waits until the input has arrived at one of the application's windows; input the server
// delivers elsewhere is reported as lost.
class XServerInput : public QObject {
public:
    XServerInput();
    ~XServerInput() override;

    // Whether the application runs on an X server (the xcb platform).
    static bool available();

    // False, with the reason, when the key never reached the application.
    bool press(int key, Qt::KeyboardModifiers modifiers, QString *failure);
    bool type(const QString &text, QString *failure);
    bool click(QPoint global, QString *failure);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(const QStringList &arguments, QString *failure);
    bool awaitArrivals(int keyPresses, int buttonPresses, const QString &what, QString *failure);

    int m_keyPresses = 0;
    int m_buttonPresses = 0;
};
