#pragma once

#include <functional>

class QWidget;

// The "Recently Deleted" opener and whether the trash holds anything, both from the tab shell.
class TrashMenuState {
public:
    using Opener = std::function<void(QWidget *context)>;

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    bool hasItems() const { return m_hasItems; }
    void setHasItems(bool hasItems) { m_hasItems = hasItems; }
    // Pushes the trash page through the opener; nothing without one.
    void open(QWidget *context) const
    {
        if (m_opener)
            m_opener(context);
    }

private:
    Opener m_opener;
    bool m_hasItems = false;
};
