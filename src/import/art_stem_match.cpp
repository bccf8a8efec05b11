/*
 * Splits the last path component at its final point and derives the extension, the stem and the
 * pairing key from the halves.
 */
#include "import/art_stem_match.h"

#include "common/text.h"

namespace {

struct NameParts {
    QString stem;
    QString extension; // with its point
};

NameParts split(const QString &fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Index 0 is a leading point, -1 none at all; ".." would otherwise split into two points.
    if (name == QLatin1String("..") || dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

QString fileNameExtension(const QString &fileName)
{
    return toLowerText(split(fileName).extension.mid(1));
}

QString fileNameStem(const QString &fileName)
{
    return split(fileName).stem;
}

QString artStemKey(const QString &fileName)
{
    return toLowerText(trimText(fileNameStem(fileName)));
}
