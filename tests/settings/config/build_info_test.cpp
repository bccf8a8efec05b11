#include "settings/config/build_info.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(BuildInfo, CarriesTheProjectVersionAndBuildNumber)
{
    EXPECT_EQ(BuildInfo::load(), (BuildInfo{QStringLiteral(EXPECTED_VERSION), QStringLiteral(EXPECTED_BUILD_NUMBER)}));
}

TEST(BuildInfo, DisplayVersionMarksEveryEnvironmentButProduction)
{
    const BuildInfo info{QStringLiteral("2.4.1"), QStringLiteral("88")};
    EXPECT_EQ(BuildInfo::displayVersion(info, Env::dev), "v2.4.1 - DEV");
    EXPECT_EQ(BuildInfo::displayVersion(info, Env::stg), "v2.4.1 - STG");
    EXPECT_EQ(BuildInfo::displayVersion(info, Env::prod), "v2.4.1");
}
