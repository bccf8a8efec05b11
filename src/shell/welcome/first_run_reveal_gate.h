#pragma once

#include <QWidget>
#include <functional>

// The frame around the library on a first run, through which the song list reports how many
// songs it has rendered; it holds no state of its own.
class FirstRunRevealGate final : public QWidget {
    Q_OBJECT
public:
    explicit FirstRunRevealGate(std::function<void(int count)> onLibraryRendered, QWidget *parent = nullptr);

    // Hands the count to the nearest gate above the widget; without one it does nothing.
    static void markLibraryRendered(const QWidget *context, int count);

private:
    std::function<void(int)> m_onLibraryRendered;
};
