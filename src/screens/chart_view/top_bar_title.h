#pragma once

#include <QString>
#include <QWidget>

class AppTopBar;
class ElidedLabel;

// The chart page's title in its top bar: the song's title on one line (14.5 px semi-bold) and, when
// asked, its artist in a small muted line below; both end in an ellipsis where the bar's actions
// begin. It takes the place of the bar's own title.
class TopBarTitle final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kTitlePx = 14.5;
    static constexpr qreal kArtistPx = 11;

    explicit TopBarTitle(AppTopBar &bar);
    // An empty artist hides its line.
    void setTexts(const QString &title, const QString &artist);

    ElidedLabel *title() const { return m_title; }
    ElidedLabel *artist() const { return m_artist; }

private:
    ElidedLabel *m_title;
    ElidedLabel *m_artist;
};
