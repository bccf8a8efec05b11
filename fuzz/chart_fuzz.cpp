#include "chart/chordpro/chord_pro_parser.h"
#include "chart/convert/chart_formats.h"
#include "chart/convert/format_detection.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

// A failed property stops the run with the input saved by libFuzzer.
void check(bool holds, const char *property)
{
    if (!holds) {
        fprintf(stderr, "property failed: %s\n", property);
        abort();
    }
}

} // namespace

// Any bytes, read as UTF-8: parse, write, transpose, detection and every format's converter. Besides
// the sanitizers' findings, writing a parsed, transposed or converted chart must be stable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const int steps = size > 0 ? data[0] % 12 : 0;

    const ChordProSong song = parseChordPro(text);
    const QString written = song.toChordPro();
    check(parseChordPro(written).toChordPro() == written, "writing is stable");
    const QString moved = song.transpose(steps).toChordPro();
    check(parseChordPro(moved).toChordPro() == moved, "a transposed chart writes stably");

    detectFormat(text);
    for (const ChartFormat &format : chartFormats()) {
        if (!format.toChordPro)
            continue;
        const QString chart = parseChordPro(format.toChordPro(text)).toChordPro();
        check(parseChordPro(chart).toChordPro() == chart, "a converted chart writes stably");
    }
    return 0;
}
