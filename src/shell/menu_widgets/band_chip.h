#pragma once

#include <QAbstractButton>
#include <QString>

class BandMenuState;
class ElidedLabel;
class QLabel;
class SyncStatusController;

// What the library header's band chip shows and opens, for the active band.
struct BandChipData {
    QString bandName;
    BandMenuState *band = nullptr; // holds the Rodo Dad opener; none: the chip opens nothing
    bool serverBacked = false;     // a cloud band
    SyncStatusController *syncStatus = nullptr; // given only for a cloud band
    bool signedOut = false;
};

// The pill of the band chip: the product icon, the band's name when shown, and the status dot
// over its bottom-right corner.
class BandHubPill final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 44;
    static constexpr int kRadiusPx = 8;
    static constexpr int kPaddingPx = 12;
    static constexpr int kIconNamedPx = 26;
    static constexpr int kIconAlonePx = 36;
    static constexpr int kNameGapPx = 6;
    static constexpr int kNameMaxWidthPx = 110;
    static constexpr int kNamePx = 13;
    static constexpr int kDotPx = 7;
    static constexpr int kDotInsetPx = 3;

    BandHubPill(const BandChipData &data, bool showName, QWidget *parent = nullptr);

    void setShowName(bool show);
    ElidedLabel *nameLabel() const { return m_name; }
    QWidget *dot() const { return m_dot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QLabel *m_icon;
    ElidedLabel *m_name;
    QWidget *m_dot;
    bool m_showName;
};

// The band chip in the top bar of the library pages: a click, or Ctrl+B, opens the Rodo Dad.
class BandChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidthPx = 2 * BandHubPill::kPaddingPx + BandHubPill::kIconAlonePx;

    BandChip(BandChipData data, bool showName, QWidget *parent = nullptr);

    void setExpanded(bool showName);
    bool isExpanded() const { return m_showName; }
    BandHubPill *pill() const { return m_pill; }
    ElidedLabel *nameLabel() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BandChipData m_data;
    bool m_showName;
    BandHubPill *m_pill;
};
