#include "band_screen_fixture.h"

#include "layout/layout_check.h"
#include "screens/band/band_detail_pane.h"
#include "shell/widgets/elided_label.h"
#include "support/widget_grab.h"

namespace {

using BandDetailPaneTest = BandScreenFixture;

QRect inPane(const QWidget *widget, const QWidget *pane)
{
    return {widget->mapTo(pane, QPoint(0, 0)), widget->size()};
}

// The current band's badge stands where the header's width puts it, whatever width the pane had
// when the band was shown: at the end of the status line, under the name, where the name block
// is 320 or wider; right after the name where it is narrower, the name cut only where the two
// leave it too little room.
TEST_F(BandDetailPaneTest, TheCurrentBadgeFollowsTheWidthTheHeaderHas)
{
    useBackstageTheme();
    const Band band = device.band(QStringLiteral("Garage Trio"), QStringLiteral("LOCAL1"), QStringLiteral("l1"));
    QWidget window;
    auto *pane = new BandDetailPane({device.repositories, device.clock, art}, &window);
    BandDetailPane::Args args{BandDetailFlags{.current = true}, band};
    // Shown before the pane has been laid out, as when the band screen opens.
    pane->setArgs(args);
    struct Case {
        int width;
        bool besideName;
        bool nameCut;
    };
    // At 440 the name and the badge fit on their line; at 380 the name gives way.
    for (const Case c : {Case{900, false, false}, Case{440, true, false}, Case{380, true, true}, Case{900, false, false}}) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 500);
        pane->setGeometry(window.rect());
        window.show();
        settle();
        settle();
        const QWidget *badge = pane->findChild<QWidget *>(QStringLiteral("currentBadge"));
        ASSERT_NE(badge, nullptr);
        const QRect shown = inPane(badge, pane);
        const QRect name = inPane(pane->nameLabel(), pane);
        if (c.besideName) {
            EXPECT_LT(shown.top(), name.bottom()) << "beside the name";
            EXPECT_LE(name.width(), pane->nameLabel()->sizeHint().width()) << "no wider than the name";
            EXPECT_LE(shown.left() - name.right(), 10) << "right after the name";
        } else {
            EXPECT_GT(shown.top(), name.bottom()) << "under the name";
        }
        EXPECT_EQ(pane->nameLabel()->isElided(), c.nameCut) << pane->nameLabel()->shownText().toStdString();
        const QWidget *header = pane->findChild<QWidget *>(QStringLiteral("bandDetailHeader"));
        for (const LayoutFault &fault : layoutFaults(*header, {}))
            ADD_FAILURE() << describe(fault).toStdString();
        saveWidgetGrab(window, QStringLiteral("band_detail_current_badge_%1").arg(c.width));
    }
}

} // namespace
