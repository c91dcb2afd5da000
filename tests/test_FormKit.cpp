#include "FormKit.h"
#include "RecordsFixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <utility>

namespace {

// An operator box over three operators, one of them named as the last item.
class OperatorBoxTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ExecSQL(QStringLiteral("insert into Oper(OperName) values ('Ann')@#@"
                               "insert into Oper(OperName) values ('全部')@#@"
                               "insert into Oper(OperName) values ('张三')"));
        FillOperators(Box);
    }

    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < Box.count(); ++i)
            items << Box.itemText(i);
        return items;
    }

    QComboBox Box;
};

TEST_F(OperatorBoxTest, TheOperatorsComeFirstAndNoOperatorLastAndChosen)
{
    const QStringList expected = {"Ann", "全部", "张三", "全部"};
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(Box.currentIndex(), 3);
    Box.setCurrentIndex(0);
    FillOperators(Box);
    EXPECT_EQ(Items(), expected) << "filled again, the box holds each item once";
    EXPECT_EQ(Box.currentIndex(), 3);
}

TEST_F(OperatorBoxTest, OnlyTheLastItemStandsForNoOperator)
{
    const QString chosen[] = {"Ann", "全部", "张三", ""};
    for (int index = 0; index < Box.count(); ++index) {
        Box.setCurrentIndex(index);
        EXPECT_EQ(ChosenOperator(Box), chosen[index]) << index;
    }
}

TEST_F(OperatorBoxTest, ChoosingANameIgnoresLetterCaseAndFallsBackToNoOperator)
{
    const std::pair<QString, int> cases[] = {{"Ann", 0}, {"ANN", 0}, {"全部", 1}, {"张三", 2}, {"Bob", 3}, {"", 3}};
    for (const auto& [name, index] : cases) {
        Box.setCurrentIndex(0);
        ChooseOperator(Box, name);
        EXPECT_EQ(Box.currentIndex(), index) << name.toStdString();
    }
}

}  // namespace
