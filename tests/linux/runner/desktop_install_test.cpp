/*
 * Installs the desktop component of the build tree into a temporary prefix and checks what a
 * desktop would read from it. The install runs first, and its exit code is asserted because the
 * checks that follow look at the files it writes. The desktop entry is then validated by an
 * outside tool, the icons and type cache are looked up, and a probe process reports which MIME
 * type it sees for chart names.
 */
#include "support/qt_printers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kToolMs = 60000;

QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
            int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output joins the returned text, so a failed tool's complaint appears in the test
    // message. It also means the probe must print nothing but the type for the comparison below to
    // hold.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(kToolMs);
    // A tool that could not start, crashed or ran past the limit gives -1, so a caller comparing
    // with 0 never takes it for success.
    if (exitCode != nullptr)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll()).trimmed();
}

} // namespace

TEST(DesktopInstall, TheEntryIsValidAndChartFilesHaveTheirTypeAfterAnInstall)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    int code = -1;
    const QString installLog = run(QStringLiteral(STAGEQUIRE_CMAKE),
                                   {QStringLiteral("--install"), QStringLiteral(STAGEQUIRE_BUILD_DIR), QStringLiteral("--prefix"),
                                    prefix.path(), QStringLiteral("--component"), QStringLiteral("desktop")},
                                   QProcessEnvironment::systemEnvironment(), &code);
    ASSERT_EQ(code, 0) << installLog.toStdString();

    const QDir share(prefix.filePath(QStringLiteral("share")));
    const QString validation = run(QStringLiteral("desktop-file-validate"), {share.filePath(QStringLiteral("applications/stagequire.desktop"))},
                                   QProcessEnvironment::systemEnvironment(), &code);
    EXPECT_EQ(code, 0) << validation.toStdString();
    EXPECT_TRUE(QFileInfo::exists(share.filePath(QStringLiteral("icons/hicolor/scalable/apps/stagequire.svg"))));
    EXPECT_TRUE(QFileInfo::exists(share.filePath(QStringLiteral("icons/hicolor/48x48/apps/stagequire.png"))));
    ASSERT_TRUE(QFileInfo::exists(share.filePath(QStringLiteral("mime/mime.cache")))) << "the install refreshed the type database";

    // A process that reads the installed types, as the desktop would.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The installed folder stands first and the system's types stay reachable behind it. The
    // variable is read by the child process only; the test's own environment is unchanged.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), share.path() + QStringLiteral(":/usr/share"));
    const struct {
        const char *file;
        const char *type;
    } cases[] = {{"song.cho", "text/x-chordpro"}, {"song.chordpro", "text/x-chordpro"}, {"song.crd", "text/x-chordpro"}};
    for (const auto &c : cases) {
        // Each insert replaces the previous name, so one environment serves all cases. The files
        // need not exist, since the probe matches by extension alone.
        environment.insert(QStringLiteral("STAGEQUIRE_PROBE_MIME_OF"), QString::fromLatin1(c.file));
        EXPECT_EQ(run(QStringLiteral(STAGEQUIRE_LINK_PROBE), {}, environment), QString::fromLatin1(c.type)) << c.file;
    }
}
