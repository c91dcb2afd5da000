/*
 * Checks in one table how NameFilter turns a filter written as description, bar and pattern into
 * the text shown to the user.
 */
#include "TestSupport.h"
#include "UiSeam.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(NameFilterTest, ShowsTheDescriptionWithItsPatternOnce)
{
    // The pattern is appended in parentheses unless the description already ends with it; one at
    // the front, or .bat against .bak, does not count.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Excel文件|*.xlsx"), QStringLiteral("Excel文件 (*.xlsx)")},
        {QStringLiteral("数据文件 (*.bat)|*.bat"), QStringLiteral("数据文件 (*.bat)")},
        {QStringLiteral("数据文件(*.bat)|*.bat"), QStringLiteral("数据文件(*.bat)")},
        {QStringLiteral("数据文件 (*.bat)|*.bak"), QStringLiteral("数据文件 (*.bat) (*.bak)")},
        {QStringLiteral("(*.bat) 数据文件|*.bat"), QStringLiteral("(*.bat) 数据文件 (*.bat)")},
        {QStringLiteral("所有文件 (*)"), QStringLiteral("所有文件 (*)")},
    };
    for (const auto& [filter, shown] : cases)
        EXPECT_EQ(NameFilter(filter), shown) << filter.toStdString();
}

}  // namespace
