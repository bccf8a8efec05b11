#pragma once

#include <QWidget>

// The empty area that fills a library list's space while it has no data yet; no spinner.
class LibraryLoadingPlaceholder final : public QWidget {
public:
    explicit LibraryLoadingPlaceholder(QWidget *parent = nullptr) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
};
