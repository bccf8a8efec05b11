/*
 * Locates, reads and compares expected files, or rewrites them when the update variable is set.
 */
#include "golden_files.h"

#include "support/qt_printers.h"

#include <QFile>
#include <gtest/gtest.h>

QString goldenPath(const QString &relative)
{
    return QStringLiteral(STAGEQUIRE_TEST_DATA_DIR "/golden/") + relative;
}

QString readGolden(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // This failure doesn't stop the test; the caller goes on with an empty string.
        ADD_FAILURE() << "missing golden file " << path.toStdString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

void expectGolden(const QString &path, const QString &actual)
{
    if (qEnvironmentVariableIsSet("STAGEQUIRE_UPDATE_GOLDEN")) {
        QFile file(path);
        // The assertion leaves this function alone, so the calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(actual.toUtf8());
        return;
    }
    EXPECT_EQ(readGolden(path), actual) << "golden file " << path.toStdString();
}
