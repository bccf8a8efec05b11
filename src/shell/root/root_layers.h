#pragma once

#include <QWidget>
#include <array>

// The overlay layers of the window, bottom to top. Every layer fills the window; the ones above
// the pages let clicks through wherever they show nothing.
enum class RootLayer { pages, environmentBadge, coachMarks, globalMenu };

class RootLayers : public QWidget {
    Q_OBJECT
public:
    explicit RootLayers(QWidget *parent = nullptr);

    QWidget *layer(RootLayer which) const { return m_layers[static_cast<std::size_t>(which)]; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::array<QWidget *, 4> m_layers{};
};
