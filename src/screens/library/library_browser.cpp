/*
 * Keeps the lower-cased query and passes highlight requests to a navigator that may be absent or
 * destroyed by then.
 */
#include "screens/library/library_browser.h"

#include "common/async/after_frame.h"
#include "common/text.h"
#include "shell/lists/keyboard_list_navigator.h"

std::optional<int> LibraryBrowser::highlightedIndex() const
{
    if (!m_navigator || m_navigator->config().itemCount == 0)
        return std::nullopt;
    return m_navigator->selectedIndex();
}

void LibraryBrowser::highlightAfterFrame(int index)
{
    runAfterFrame(this, [this, index] {
        if (m_navigator)
            m_navigator->select(index);
    });
}

bool LibraryBrowser::takeSearchText(const QString &text)
{
    // Normalising comes before the comparison, so typing a trailing space after "abc" emits
    // nothing.
    const QString query = toLowerText(trimText(text));
    if (query == m_query)
        return false;
    m_query = query;
    emit queryChanged(m_query);
    return true;
}
