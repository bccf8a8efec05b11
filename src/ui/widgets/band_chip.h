#pragma once

#include <QAbstractButton>
#include <QString>

class BandMenuState;
class ElidedLabel;
class LucideIcon;

// What the library header's band chip shows and opens: the active band's name and the menu state
// that holds the Rodo Dad opener. The app shell builds it and hands it to the library pages.
struct BandChipData {
    QString bandName;
    BandMenuState *band = nullptr;
};

// The top-bar band pill: the band icon, and the band's name when expanded. A press opens the
// Rodo Dad through the band menu state.
class BandChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidthPx = 60;
    static constexpr int kNameMaxWidthPx = 120;
    static constexpr int kHeightPx = 32;

    BandChip(BandChipData data, bool expanded, QWidget *parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    ElidedLabel *nameLabel() const { return m_name; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BandChipData m_data;
    bool m_expanded;
    LucideIcon *m_icon;
    ElidedLabel *m_name;
};
