#include "screens/chart_view/top_bar_title.h"

#include "shell/root/app_top_bar.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/sized_font.h"

#include <QBoxLayout>
#include <QLabel>

TopBarTitle::TopBarTitle(AppTopBar &bar) : QWidget(&bar), m_title(new ElidedLabel(QString(), this)), m_artist(new ElidedLabel(QString(), this))
{
    setObjectName(QStringLiteral("chartTitle"));
    m_title->setObjectName(QStringLiteral("chartTitleText"));
    m_title->setFont(sizedFont(m_title->font(), kTitlePx, QFont::DemiBold));
    m_artist->setObjectName(QStringLiteral("chartArtistText"));
    m_artist->setFont(sizedFont(m_artist->font(), kArtistPx));
    m_artist->setForegroundRole(QPalette::PlaceholderText);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(m_title);
    column->addWidget(m_artist);
    column->addStretch(1);
    // The bar's own title stays empty; this one stands in its place in the bar's row.
    if (auto *own = bar.findChild<QLabel *>(QStringLiteral("appTopBarTitle"))) {
        if (auto *row = qobject_cast<QBoxLayout *>(own->parentWidget()->layout())) {
            setParent(own->parentWidget());
            row->insertWidget(row->indexOf(own) + 1, this, 1);
            own->hide();
            // The title takes the free width of the row, instead of sharing it with the stretch
            // that followed the bar's own title.
            const int after = row->indexOf(this) + 1;
            if (after < row->count() && row->itemAt(after)->spacerItem() != nullptr)
                row->setStretch(after, 0);
        }
    }
}

void TopBarTitle::setTexts(const QString &title, const QString &artist)
{
    m_title->setText(title);
    m_artist->setText(artist);
    m_artist->setVisible(!artist.isEmpty());
}
