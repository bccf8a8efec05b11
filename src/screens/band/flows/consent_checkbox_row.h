#pragma once

#include <QWidget>
#include <functional>

class Clock;
class DenseCheckboxRow;

// The product-news consent: a dense checkbox row, always enabled, whose label ends in the
// underlined "Privacy" link.
class ConsentCheckboxRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kTextPx = 12;

    ConsentCheckboxRow(bool value, std::function<void(bool)> onChanged, std::function<void()> onPrivacy, Clock &clock,
                       QWidget *parent = nullptr);

    DenseCheckboxRow *row() const { return m_row; }

private:
    DenseCheckboxRow *m_row;
};
