#pragma once

#include <QString>
#include <functional>

// What the page of one tab of a band's tab shell is built for.
struct TabPageContext {
    QString bandId;
    QString bandName;
    bool serverBacked = false;
    int tabIndex = 0; // 0 Songs, 1 Setlists
    std::function<void(int index)> selectTab;
};
