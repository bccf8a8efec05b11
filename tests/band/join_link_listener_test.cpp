/*
 * Feeds a join link listener from a scripted source, both the link present at start and later
 * ones, and checks which reach the code callback, which the file callback and which neither.
 */
#include "band/incoming_links.h"
#include "band/join_link_listener.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class ScriptedLinks final : public IncomingLinks {
public:
    QString initial;
    std::function<void(const QString &)> listener;

    QString initialLink() override { return initial; }
    void setListener(std::function<void(const QString &)> l) override { listener = std::move(l); }
};

} // namespace

TEST(JoinLinkListener, JoinLinksGiveTheirCodeFileLinksTheirAddressAndTheRestIsIgnored)
{
    ScriptedLinks links;
    links.initial = QStringLiteral("https://stagequire.example/join/abc123");
    JoinLinkListener listener(links, QStringLiteral("stagequire.example"));
    QStringList codes;
    QStringList files;
    listener.start([&](const QString &code) { codes << code; }, [&](const QString &file) { files << file; });
    ASSERT_TRUE(links.listener);
    links.listener(QStringLiteral("https://stagequire.example/join"));
    links.listener(QStringLiteral("https://stagequire.example/join/AB%2FC12"));
    links.listener(QStringLiteral("FILE:///x.cho"));
    links.listener(QStringLiteral("https://elsewhere.test/join/ABC123"));
    links.listener(QStringLiteral("https://stagequire.example/join?code=XYZ789&pad=") + QString(2048, QLatin1Char('a')));
    // The first code is the initial link's abc123 in upper case. The later own-host links add just
    // two empty codes; neither the encoded slash in AB%2FC12 nor XYZ789 in the link over 2048
    // characters comes through as a code.
    EXPECT_EQ(codes, QStringList({"ABC123", "", ""}));
    EXPECT_EQ(files, QStringList{"FILE:///x.cho"});
}
