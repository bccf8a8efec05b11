/*
 * Sends keys, text and clicks by running xdotool, then holds the caller until the application has
 * received them. An event filter on the application object counts presses as they reach windows;
 * each sending method notes the count, runs the tool, and processes events until the count has
 * grown by the expected amount. The counters are never reset, so only their growth means anything.
 * The application object must exist before an instance is built and still exist when it is
 * destroyed.
 */
#include "journeys/x_server_input.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWindow>
#include <array>

namespace {

// How long input may take to arrive on a loaded machine before it counts as lost.
constexpr int kArrivalCapMs = 15000;
// Milliseconds that one xdotool run may take, separate from the wait for arrivals that follows it.
constexpr int kToolCapMs = 60000;

// The X key names of the printable ASCII characters from space to tilde, in order.
constexpr std::array<const char *, 95> kAsciiKeyNames{
    "space",     "exclam",      "quotedbl",     "numbersign", "dollar",     "percent",    "ampersand",   "apostrophe",
    "parenleft", "parenright",  "asterisk",     "plus",       "comma",      "minus",      "period",      "slash",
    "0",         "1",           "2",            "3",          "4",          "5",          "6",           "7",
    "8",         "9",           "colon",        "semicolon",  "less",       "equal",      "greater",     "question",
    "at",        "a",           "b",            "c",          "d",          "e",          "f",           "g",
    "h",         "i",           "j",            "k",          "l",          "m",          "n",           "o",
    "p",         "q",           "r",            "s",          "t",          "u",          "v",           "w",
    "x",         "y",           "z",            "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "grave",     "a",           "b",            "c",          "d",          "e",          "f",           "g",
    "h",         "i",           "j",            "k",          "l",          "m",          "n",           "o",
    "p",         "q",           "r",            "s",          "t",          "u",          "v",           "w",
    "x",         "y",           "z",            "braceleft",  "bar",        "braceright", "asciitilde"};

// Gives the key name xdotool expects, or an empty string for a key it doesn't cover, which press()
// turns into a failure before anything is sent.
QString keyName(int key)
{
    // Qt's codes here equal ASCII, so the offset from space is the index: Key_A is 65, 65 - 32 =
    // 33, which holds "a". Letters map to lower case, so Shift comes only from the modifiers
    // passed to press().
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString::fromLatin1(kAsciiKeyNames[static_cast<size_t>(key - Qt::Key_Space)]);
    // Qt numbers the function keys consecutively, so Key_F5 - Key_F1 + 1 = 5 gives "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_Enter: return QStringLiteral("KP_Enter");
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Tab: return QStringLiteral("Tab");
    // Qt reports Shift+Tab as a key of its own, so this name brings its shift along.
    case Qt::Key_Backtab: return QStringLiteral("shift+Tab");
    case Qt::Key_Backspace: return QStringLiteral("BackSpace");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    // X calls Page Up and Page Down "Prior" and "Next".
    case Qt::Key_PageUp: return QStringLiteral("Prior");
    case Qt::Key_PageDown: return QStringLiteral("Next");
    default: return QString();
    }
}

// A combination such as Ctrl+N also delivers a press for Ctrl itself. Leaving modifiers out of the
// count makes one combination worth exactly one press; otherwise the wait could end before N
// arrived.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

XServerInput::XServerInput()
{
    // A filter on the application object sees the events of all objects in the main thread, so
    // windows opened later are covered as well.
    QCoreApplication::instance()->installEventFilter(this);
}

XServerInput::~XServerInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool XServerInput::available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool XServerInput::press(int key, Qt::KeyboardModifiers modifiers, QString *failure)
{
    const QString name = keyName(key);
    if (name.isEmpty()) {
        *failure = QStringLiteral("no X key name for Qt key 0x%1").arg(key, 0, 16);
        return false;
    }
    // Modifiers go in front of the key name, joined by plus signs: Ctrl+Shift+Space becomes
    // "ctrl+shift+space".
    QString combination;
    if (modifiers & Qt::ControlModifier)
        combination += QStringLiteral("ctrl+");
    if (modifiers & Qt::AltModifier)
        combination += QStringLiteral("alt+");
    if (modifiers & Qt::ShiftModifier)
        combination += QStringLiteral("shift+");
    combination += name;
    // The count has to be taken before the tool runs, or a press could be missed. The current
    // button count is passed as its own target, so that half of the wait is already met.
    const int before = m_keyPresses;
    return run({QStringLiteral("key"), combination}, failure) && awaitArrivals(before + 1, m_buttonPresses, combination, failure);
}

bool XServerInput::type(const QString &text, QString *failure)
{
    const int before = m_keyPresses;
    // One key press is expected per character: "132" raises the target by 3. The "--" ends the
    // options, so text that starts with a dash is still typed.
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--"), text}, failure)
        && awaitArrivals(before + static_cast<int>(text.size()), m_buttonPresses, QStringLiteral("the text \"%1\"").arg(text), failure);
}

bool XServerInput::click(QPoint global, QString *failure)
{
    const int before = m_buttonPresses;
    // No --sync: it waits for a motion that never comes when the pointer is there already; the
    // server takes the motion and the click in order all the same.
    return run({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                QStringLiteral("click"), QStringLiteral("1")},
               failure)
        && awaitArrivals(m_keyPresses, before + 1, QStringLiteral("a click at %1,%2").arg(global.x()).arg(global.y()), failure);
}

bool XServerInput::eventFilter(QObject *watched, QEvent *event)
{
    // Counted once, where the platform hands the input to a window. Presses, because they act:
    // a release may be held back from a window that the press has just covered with a dialog.
    if (event->spontaneous() && watched->isWindowType()) {
        // Qt passes a window's input on to the widgets inside it; counting only at the window
        // keeps one press from being counted again for each receiver.
        if (event->type() == QEvent::KeyPress && !isModifierKey(static_cast<QKeyEvent *>(event)->key()))
            ++m_keyPresses;
        else if (event->type() == QEvent::MouseButtonPress)
            ++m_buttonPresses;
    }
    // The event is never consumed, so the application handles the input as usual.
    return false;
}

bool XServerInput::run(const QStringList &arguments, QString *failure)
{
    // Ahead of the application's own filters, which may consume the input.
    QCoreApplication::instance()->removeEventFilter(this);
    // Qt calls the filter installed last first, so installing again moves this one ahead of
    // filters added since.
    QCoreApplication::instance()->installEventFilter(this);
    QProcess tool;
    // Error output joins the normal output, so the failure message below can quote it.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("xdotool"), arguments);
    // This blocks without running the application's event loop, so the input is handled later, in
    // awaitArrivals(). A tool that can't be started also ends up here, as waitForFinished() then
    // returns false.
    if (!tool.waitForFinished(kToolCapMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *failure = QStringLiteral("xdotool %1 failed: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(tool.readAll()));
        return false;
    }
    return true;
}

// Both numbers are totals to reach, not increments. When both are already met it returns at once,
// without processing events.
bool XServerInput::awaitArrivals(int keyPresses, int buttonPresses, const QString &what, QString *failure)
{
    QElapsedTimer waited;
    waited.start();
    while (m_keyPresses < keyPresses || m_buttonPresses < buttonPresses) {
        if (waited.elapsed() > kArrivalCapMs) {
            *failure = QStringLiteral("%1 never reached the application's windows (the X server delivered it elsewhere)").arg(what);
            return false;
        }
        // The counters move only while events are processed, through eventFilter(). The
        // application also reacts to the input here, so windows may have opened or closed by the
        // time the caller continues.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}
