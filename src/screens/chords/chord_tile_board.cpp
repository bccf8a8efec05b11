/*
 * Places the tiles by hand, without a QLayout: ChordHelpBodyLayout gives the cells and the total
 * size, from the width beside the chart and from the height below it. A change of side, count or
 * size ends in placeTiles(), and updateGeometry() announces new size hints when the side or count
 * is set.
 */
#include "screens/chords/chord_tile_board.h"

#include "screen_models/chords/chord_help_body_layout.h"
#include "screens/chords/chord_tile.h"

ChordTileBoard::ChordTileBoard(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSide(true);
}

void ChordTileBoard::setSide(bool side)
{
    m_side = side;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The scroll area looks for this flag in the size policy, so overriding hasHeightForWidth()
    // alone would not be enough.
    policy.setHeightForWidth(side);
    setSizePolicy(policy);
    updateGeometry();
    placeTiles();
}

void ChordTileBoard::setTileCount(std::size_t count)
{
    while (m_tiles.size() > count) {
        delete m_tiles.back();
        m_tiles.pop_back();
    }
    while (m_tiles.size() < count) {
        auto *tile = new ChordTile(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        m_tiles.push_back(tile);
    }
    updateGeometry();
    placeTiles();
}

int ChordTileBoard::heightForWidth(int width) const
{
    return ChordHelpBodyLayout::grid(width).contentSize(static_cast<int>(m_tiles.size())).height();
}

QSize ChordTileBoard::sizeHint() const
{
    const int count = static_cast<int>(m_tiles.size());
    return m_side ? ChordHelpBodyLayout::grid(width()).contentSize(count) : ChordHelpBodyLayout::strip(height()).contentSize(count);
}

QSize ChordTileBoard::minimumSizeHint() const
{
    // Beside the chart the height follows from the width (heightForWidth); below the chart the
    // tiles need their whole row, and the scroll area scrolls it.
    return m_side ? QSize(0, 0) : QSize(sizeHint().width(), 0);
}

void ChordTileBoard::resizeEvent(QResizeEvent *)
{
    placeTiles();
}

void ChordTileBoard::placeTiles()
{
    // Uses the same layouts as sizeHint(), so that the cells match the size the board asks for.
    const ChordHelpBodyLayout layout = m_side ? ChordHelpBodyLayout::grid(width()) : ChordHelpBodyLayout::strip(height());
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setGeometry(layout.cell(static_cast<int>(i)));
}
