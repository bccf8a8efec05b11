#pragma once

#include <QWidget>

// One line of text cut with an ellipsis when it does not fit its width.
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The shown text as last measured, for the room, font and resolution it was measured in: a
    // label is painted again far more often than any of them change.
    struct Measured {
        QString text;
        int room = -1;
        QFont font;
        int dpi = 0;
        QString shown;
    };
    mutable Measured m_measured;
};
