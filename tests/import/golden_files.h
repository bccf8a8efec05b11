/*
 * Loads the golden cases of a folder below the test data directory, and rewrites expected files
 * when an environment variable asks for it. Files are opened without text translation, so line
 * endings count in a comparison.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Pairs of golden files: "<case>.txt" holds the input, "<case><expectedSuffix>" the
// exact expected output.
struct GoldenCase {
    QString name;
    QString input;
    QString expected;
};

inline QString readUtf8File(const QString &path)
{
    QFile file(path);
    // The failure is recorded but does not stop the test: an unreadable file yields an empty
    // string.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

inline QDir goldenFolder(const QString &folder)
{
    return QDir(QStringLiteral(STAGEQUIRE_TEST_DATA_DIR "/golden/") + folder);
}

// With STAGEQUIRE_UPDATE_GOLDEN set, (re)writes a case's expected file for review in the diff.
inline void updateGoldenIfAsked(const QString &folder, const QString &fileName, const QString &actual)
{
    // Being set is enough, whatever the value.
    if (!qEnvironmentVariableIsSet("STAGEQUIRE_UPDATE_GOLDEN"))
        return;
    QFile file(goldenFolder(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << file.fileName().toStdString();
    file.write(actual.toUtf8());
}

inline QList<GoldenCase> goldenCases(const QString &folder, const QString &expectedSuffix)
{
    const QDir dir = goldenFolder(folder);
    QList<GoldenCase> cases;
    // Sorted by name for a stable order. The suffix must not end in ".txt", or expected files
    // would be taken for inputs too.
    for (const QString &file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString name = file.chopped(4);
        cases.append({name, readUtf8File(dir.filePath(file)), readUtf8File(dir.filePath(name + expectedSuffix))});
    }
    return cases;
}
