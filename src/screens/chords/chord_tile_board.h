#pragma once

#include <QWidget>
#include <vector>

class ChordTile;

// The scrolled content of the chord help panel: its tiles in two square columns (beside the
// chart) or in one row (below it).
class ChordTileBoard final : public QWidget {
public:
    explicit ChordTileBoard(QWidget *parent = nullptr);

    void setSide(bool side);
    // Keeps the first tiles and adds or removes tiles at the end.
    void setTileCount(std::size_t count);
    const std::vector<ChordTile *> &tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return m_side; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTiles();

    bool m_side = true;
    std::vector<ChordTile *> m_tiles;
};
