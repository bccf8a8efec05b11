#pragma once

#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

// The caption card of a tour stop: the caption with its bold parts, then the counter ("2 of 5")
// and the buttons Skip (not at the last stop), Back (when there is a stop to go back to) and
// Next (Done at the last stop). The counter shares the buttons' row when they all fit, else it
// stands on its own line above them.
class CoachMarkCard final : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString caption;
        std::function<void()> onSkip;
        std::function<void()> onNext;
        std::function<void()> onBack; // none: no Back button
        int stopNumber = 1;
        int stopCount = 1;
        bool isLastStop = false;
    };

    static constexpr int kRadiusPx = 8;

    explicit CoachMarkCard(Content content, QWidget *parent = nullptr);

    // Lays the card out for a width and answers the height it then needs.
    int layOutForWidth(int width);
    bool counterOnOwnLine() const { return m_counterOnOwnLine; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeFooter(bool oneRow);

    QLabel *m_caption;
    QLabel *m_counter;
    QWidget *m_buttons;
    std::vector<QPushButton *> m_textButtons;
    QPushButton *m_primary;
    QGridLayout *m_footer;
    bool m_counterOnOwnLine = false;
};
