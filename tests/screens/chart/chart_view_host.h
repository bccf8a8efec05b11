#pragma once

#include "chart/chordpro/chord_pro_parser.h"
#include "fakes/virtual_clock.h"
#include "screens/chart/chord_pro_view.h"
#include "shell/theme/app_theme.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>
#include <QWidget>

// A window that holds one chart view filling it, as the chart screens will.
struct ChartViewHost {
    explicit ChartViewHost(QSize size) : view(new ChordProView(clock, buildAppTheme(AppThemeChoice::backstage), &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.setPalette(themePalette(buildAppTheme(AppThemeChoice::backstage)));
        window.setAutoFillBackground(true);
        window.resize(size);
        window.show();
        QApplication::processEvents();
    }

    void showChart(const QString &chart, const std::function<void(ChordProViewArguments &)> &adjust = {})
    {
        ChordProViewArguments arguments;
        arguments.song = parseChordPro(chart);
        if (adjust)
            adjust(arguments);
        view->setArguments(std::move(arguments));
    }

    // The centre of a row, in global coordinates, and in the canvas's.
    QPoint rowPoint(int row) const { return view->canvas()->rowRect(row).topLeft().toPoint() + QPoint(4, 4); }

    VirtualClock clock;
    QWidget window;
    ChordProView *view;
};

// A verse of the given number of lines with chords.
inline QString verseOfLines(int count)
{
    QString chart = QStringLiteral("{sov}\n");
    for (int i = 1; i <= count; ++i)
        chart += QStringLiteral("[G]Line %1 of the [C]verse [D]goes here\n").arg(i);
    return chart + QStringLiteral("{eov}\n");
}

// A chart from tests/screens/chart/data.
inline QString chartFile(const char *name)
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/screens/chart/data/") + QString::fromUtf8(name));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
