/*
 * Drives the application in-process for the journeys, and reads back what its window shows. The
 * constructor puts a refusing proxy in place for the process, and start() then builds the window
 * and session over the members' fakes and runs the session's start-up to its end. press(), type()
 * and click() each send input, move the virtual clock on a moment and let the event loop settle,
 * so a journey's next line sees the result. waitFor() instead spends real time until a condition
 * holds. Lookups go through the session's page stack, so they find widgets only between start()
 * and exit().
 */
#include "journeys/running_app.h"

#include "app/stagequire_assembly.h"
#include "screens/chart/chart_canvas.h"
#include "screens/notes/note_card_body.h"
#include "screens/stage/stage_title_block.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"
#include "shell/app_session.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/widgets/elided_label.h"
#include "signin/auth_startup.h"
#include "support/event_loop.h"
#include "support/watched_step.h"
#include "support/widget_grab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The moment that passes after each thing the user does, before the next: enough for the
// screens' fades and short animations to end, well below any time-out the user would notice.
constexpr std::chrono::milliseconds kMomentMs{300};

// A widget goes by its object name, its accessible name, or the message of its tooltip.
bool nameMatches(const QWidget *widget, const QString &name)
{
    if (widget->objectName() == name || widget->accessibleName() == name)
        return true;
    // Only the widget's own tooltips count; a search through all descendants would let a panel
    // answer to the name of a button inside it.
    const auto tips = widget->findChildren<ShortcutTooltip *>(Qt::FindDirectChildrenOnly);
    return std::any_of(tips.begin(), tips.end(), [&name](const ShortcutTooltip *tip) { return tip->message() == name; });
}

bool isInside(const QWidget *widget, const QWidget *within)
{
    // The widget itself is compared too, since isAncestorOf() is false for a widget and itself.
    return within != nullptr && (widget == within || within->isAncestorOf(widget));
}

// How a step names the widget it acts on: its object name, else its class.
std::string nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName().toStdString();
}

std::string keyText(int key, Qt::KeyboardModifiers modifiers)
{
    // QKeySequence takes modifiers and key in one number: Qt::Key_N with Qt::ControlModifier reads
    // "Ctrl+N".
    return QKeySequence(static_cast<int>(modifiers) | key).toString().toStdString();
}

} // namespace

// The fake dialogs, or the desktop's while the journey asks for them.
class RunningApp::FileDialogChoice final : public FileDialogPlatform {
public:
    explicit FileDialogChoice(RunningApp &app) : m_app(app) {}
    Task<std::optional<QString>> openFile(QWidget *parent, QStringList extensions) override
    {
        return chosen().openFile(parent, std::move(extensions));
    }
    Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString fileName, QStringList extensions) override
    {
        return chosen().saveFile(parent, std::move(title), std::move(fileName), std::move(extensions));
    }
    Task<std::optional<QString>> directory(QWidget *parent) override { return chosen().directory(parent); }

private:
    // Asked again for each dialog, so a journey can flip desktopFileDialogs while the application
    // runs. The cast gives both branches one common type.
    FileDialogPlatform &chosen() { return m_app.desktopFileDialogs ? static_cast<FileDialogPlatform &>(m_desktop) : m_app.fileDialogs; }

    RunningApp &m_app;
    QtFileDialogPlatform m_desktop;
};

RunningApp::RunningApp()
    : m_dataDirectory([this] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), m_dataFolder.path()}}; },
                      [] { return QString(); }),
      m_fileDialogChoice(std::make_unique<FileDialogChoice>(*this))
{
    // No port is named, so the system picks a free one; serverPort() below knows it only once this
    // call has been made.
    m_refusingProxy.listen(QHostAddress::LocalHost);
    QObject::connect(&m_refusingProxy, &QTcpServer::newConnection, &m_refusingProxy, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_refusingProxy.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    // This proxy belongs to the whole process, not to this object, which is why the destructor
    // sets it back.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_refusingProxy.serverPort()));
    // Whether m_xInput is set decides later between input through the X server and events sent by
    // QTest.
    if (XServerInput::available())
        m_xInput = std::make_unique<XServerInput>();
}

RunningApp::~RunningApp()
{
    // Closes a window still open while the clock and the fakes it was started with exist; members
    // are destroyed only after this body.
    exit();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

void RunningApp::start(QSize windowSize)
{
    // A failed assertion leaves this method only; the caller's next line still runs.
    ASSERT_EQ(m_window, nullptr) << "the application is running already";
    // A desktop smaller than the window asked for holds the window at its own size.
    if (m_xInput)
        windowSize = windowSize.boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size());
    m_window = new QMainWindow;
    m_window->resize(windowSize);
    PlatformSeams seams{clock, m_dataDirectory, preferences, audio, *m_fileDialogChoice, keepAwake, fullScreen, urlLauncher};
    // The flag is read at each start, so it must be set before start(); a change made while
    // running counts from the next restart().
    if (!cloudConfigured)
        seams.startAuth = [this](const QString &dataDirectory) {
            return startAuthService(EnvConfig{}, CloudEndpoints{}, dataDirectory, {}, clock);
        };
    AppSession &session = startStageQuire(*m_window, std::move(seams));
    m_session = &session;
    awaitTask(session.run());
    // Sized again because start-up may have changed the window's state or size since the first
    // resize.
    resize(windowSize);
    // Offscreen nothing activates a window; on an X server the application must ask for it.
    if (m_xInput) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window)) << "the window was never activated";
        settle();
    } else {
        activate();
    }
}

void RunningApp::activate()
{
    QApplication::setActiveWindow(m_window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window)) << "the window was never activated";
    settle();
}

void RunningApp::exit()
{
    // A second exit() does nothing, so a journey may close the application itself before the
    // destructor does.
    if (m_window == nullptr)
        return;
    // The tear-down is awaited while the window still exists. The QPointer is null if the session
    // has already gone.
    if (m_session)
        awaitTask(m_session->tearDown());
    delete m_window;
    m_window = nullptr;
    settle();
}

void RunningApp::restart()
{
    // The size is taken before exit() deletes the window. The data folder, preferences and fakes
    // are members, so they carry over into the new run.
    const QSize size = m_window != nullptr ? m_window->size() : QSize(1400, 900);
    exit();
    start(size);
}

void RunningApp::press(int key, Qt::KeyboardModifiers modifiers)
{
    const WatchedStep step("pressing " + keyText(key, modifiers) + " at the window");
    QString lost;
    // A failure is recorded without leaving the method, so the clock still moves on.
    if (m_xInput)
        EXPECT_TRUE(m_xInput->press(key, modifiers, &lost)) << qPrintable(lost);
    else
        QTest::keyClick(m_window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    advance(kMomentMs);
}

void RunningApp::type(const QString &text)
{
    const WatchedStep step("typing \"" + text.toStdString() + "\" at the window");
    QString lost;
    if (m_xInput) {
        EXPECT_TRUE(m_xInput->type(text, &lost)) << qPrintable(lost);
        advance(kMomentMs);
        return;
    }
    for (const QChar character : text) {
        // The character travels as the event's text with no real key code; a journey that means a
        // particular key uses press().
        QTest::sendKeyEvent(QTest::KeyAction::Click, m_window->windowHandle(), Qt::Key_unknown, character, Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    advance(kMomentMs);
}

void RunningApp::click(QWidget *widget)
{
    // The null check lets a journey pass the result of shown() or shownText() straight in: a
    // missing widget fails here and no click is sent.
    ASSERT_NE(widget, nullptr) << "nothing to click";
    ASSERT_TRUE(widget->isVisible()) << qPrintable(widget->objectName()) << " is not shown";
    const WatchedStep step("a click on " + nameOf(widget));
    QWidget *window = widget->window();
    QString lost;
    if (m_xInput) {
        EXPECT_TRUE(m_xInput->click(widget->mapToGlobal(widget->rect().center()), &lost)) << qPrintable(lost);
    } else {
        // The window may be a popup, so the point is in that window's coordinates. A 100 x 40
        // button at (20, 10) has its centre at (49, 19) and is clicked at (69, 29).
        const QPoint at = widget->mapTo(window, widget->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    advance(kMomentMs);
}

void RunningApp::resize(QSize size)
{
    // A maximized or full-screen window would not take the new size, so it returns to normal
    // first.
    m_window->showNormal();
    m_window->resize(size);
    settle();
}

bool RunningApp::waitFor(const std::function<bool()> &condition, std::chrono::seconds cap, const std::source_location &where)
{
    const WatchedStep step("waiting until the condition at " + placeInTests(where) + " holds", WatchedStep::cappedAt(cap));
    QElapsedTimer waited;
    waited.start();
    // The condition is tried before the time, so one that holds already succeeds at once. Virtual
    // time stands still here: something due on the clock needs advance().
    while (!condition()) {
        if (std::chrono::milliseconds(waited.elapsed()) > cap)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        // processEvents() leaves deferred deletes alone when no event loop is running, so they are
        // sent by hand; otherwise closed widgets would linger and still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The condition is not tried again after this settling.
    settle();
    return true;
}

void RunningApp::settle()
{
    // Handling one event may post another, so several rounds run; the fixed count ends even when
    // work keeps posting itself.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void RunningApp::advance(std::chrono::milliseconds by)
{
    clock.advance(by);
    settle();
}

QWidget *RunningApp::shown(const QString &name) const
{
    if (m_window == nullptr)
        return nullptr;
    // Remembers the first match outside the top route, used only when the route has none. With a
    // "Sign in" on both the page below and the dialog on top, the dialog's wins.
    QWidget *fallback = nullptr;
    const Route *top = pages().top();
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (!nameMatches(widget, name) || !widget->isVisible())
            continue;
        if (top != nullptr && isInside(widget, top->widget))
            return widget;
        if (fallback == nullptr)
            fallback = widget;
    }
    return fallback;
}

QString RunningApp::textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // Under AutoText, "<b>Hi</b>" counts as rich and reads "Hi"; a label set to plain text
        // gives it back with its tags.
        const bool rich = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    }
    if (const auto *stageTitle = qobject_cast<const StageTitleBlock *>(widget))
        return stageTitle->title() + QLatin1Char('\n') + stageTitle->factsLine();
    if (const auto *card = qobject_cast<const NoteCardBody *>(widget))
        return card->body();
    if (const auto *elided = qobject_cast<const ElidedLabel *>(widget))
        return elided->text();
    if (const auto *keys = qobject_cast<const KeyCapsLabel *>(widget))
        return keys->keysLabel();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return rich->toPlainText();
    // A null widget ends here too, since qobject_cast passes null through; a wait can therefore
    // ask for the text of a widget that does not exist yet.
    return QString();
}

QStringList RunningApp::textsIn(const QWidget *within) const
{
    QStringList texts;
    if (within == nullptr)
        return texts;
    // Descendants at every depth are read, but not the widget's own text.
    for (const QWidget *widget : within->findChildren<QWidget *>()) {
        const QString text = textOf(widget);
        if (!text.isEmpty() && widget->isVisible())
            texts << text;
    }
    return texts;
}

QStringList RunningApp::shownChartLines() const
{
    QStringList lines;
    if (m_window == nullptr)
        return lines;
    for (const ChartCanvas *canvas : m_window->findChildren<ChartCanvas *>()) {
        if (!canvas->isVisible())
            continue;
        for (int row = 0; row < canvas->rowCount(); ++row) {
            QString line;
            // Pieces are joined with nothing between them: "Har" and "bor" give "Harbor".
            for (const ChartTextPiece &piece : canvas->drawingAt(row).texts)
                line += piece.text;
            lines << line;
        }
    }
    return lines;
}

QWidget *RunningApp::shownText(const QString &text) const
{
    if (m_window == nullptr)
        return nullptr;
    QWidget *fallback = nullptr;
    const Route *top = pages().top();
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        // The whole text must match, case included; part of a label's text finds nothing.
        if (!widget->isVisible() || textOf(widget) != text)
            continue;
        if (top != nullptr && isInside(widget, top->widget))
            return widget;
        if (fallback == nullptr)
            fallback = widget;
    }
    return fallback;
}

void RunningApp::grab(const QString &name)
{
    saveWidgetGrab(*m_window, name);
}

QString RunningApp::topRoute() const
{
    const Route *top = pages().top();
    return top != nullptr ? top->name : QString();
}

QWidget *RunningApp::topPage() const
{
    return pages().topPage();
}

QWidget *RunningApp::focused() const
{
    // Focus is the application's, so this may be a widget of another of its windows, or null.
    return QApplication::focusWidget();
}

PageStack &RunningApp::pages() const
{
    // Needs a live session: shown() and shownText() check the window first, while topRoute() and
    // topPage() rely on the caller having started the application.
    return m_session->root()->pages();
}
