#pragma once

#include <QWidget>

class Clock;
class ProgressSpinner;
class QStackedLayout;

// What a filled button shows: its label, or while busy a 16-pixel spinner (stroke 2) in the
// button's text colour in its place.
class BusyButtonContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinnerPx = 16;
    static constexpr qreal kSpinnerStrokePx = 2;

    BusyButtonContent(const QString &label, Clock &clock, QWidget *parent = nullptr);

    void setBusy(bool busy);
    ProgressSpinner *spinner() const { return m_spinner; }

private:
    QStackedLayout *m_pages;
    ProgressSpinner *m_spinner;
};
