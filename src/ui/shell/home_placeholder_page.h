#pragma once

#include <QWidget>

// The home page until the library screens exist: the top bar over an empty page that says so.
class HomePlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit HomePlaceholderPage(QWidget *parent = nullptr);
};
