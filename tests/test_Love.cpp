#include "About.h"
#include "FormsSupport.h"
#include "IniSettings.h"
#include "LedgerFiles.h"
#include "Love.h"
#include "TestSupport.h"
#include "UntPublic.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failures.

namespace {

// The four values differ from one another, so a link wired to the wrong setting shows up in the
// comparisons.
const QString Shop = QStringLiteral("https://shop.example.org/item/42");
const QString Account = QStringLiteral("donate@example.org");
const QString PaymentHome = QStringLiteral("https://pay.example.org/");
const QString Home = QStringLiteral("https://maker.example.org/");

// The settings folder taken as the application directory.
class DonationTest : public ::testing::Test {
protected:
    void SetUp() override { AppPath = Dir.Path(); }
    // AppPath is global and outlives the fixture; clearing it keeps later tests from using a
    // folder that is gone.
    void TearDown() override { AppPath.clear(); }

    void WriteSettings()
    {
        WriteNewIniFile(SettingsFileIn(Dir.Path()), QStringLiteral("Donation"),
                        {{"ShopPage", Shop}, {"PaymentAccount", Account}, {"PaymentPage", PaymentHome}, {"HomePage", Home}});
    }

    TTestDir Dir;
    TRecordingUi Ui;
};

TEST_F(DonationTest, TheBoxShowsTheShopTheAccountAndTheWebSite)
{
    WriteSettings();
    TFormLove box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("捐赠"));
    EXPECT_EQ(box.edtLove1->text(), Shop);
    EXPECT_EQ(box.edtLove2->text(), Account);
    // The third link shows the home page. PaymentPage appears in no field; it is seen only when
    // the account link is clicked.
    EXPECT_EQ(box.edtLove3->text(), Home);
    EXPECT_EQ(box.Label6->text(), QStringLiteral("捐赠是自愿的，无偿的。"));
    EXPECT_EQ(box.btnOK->text(), QStringLiteral("我要捐赠"));
    EXPECT_EQ(box.btnCancel->text(), QStringLiteral("我不想捐赠"));
    for (const TLinkEdit* link : {box.edtLove1, box.edtLove2, box.edtLove3}) {
        EXPECT_TRUE(link->isReadOnly());
        EXPECT_TRUE(link->font().underline());
    }
}

// Each way to open an address opens it once, through the desktop, and the
// box stays open.
TEST_F(DonationTest, ClicksOpenTheirAddressAndTheBoxStaysOpen)
{
    WriteSettings();
    // Entry i of this table belongs to entry i of opened below, so a new action needs its address
    // at the same position.
    const std::pair<const char*, std::function<void(TFormLove&)>> clicks[] = {
        {"the shop link", [](TFormLove& box) { QTest::mouseClick(box.edtLove1, Qt::LeftButton); }},
        {"我要捐赠", [](TFormLove& box) { QTest::mouseClick(box.btnOK, Qt::LeftButton); }},
        {"Enter", [](TFormLove& box) { QTest::keyClick(box.edtLove2, Qt::Key_Return); }},
        {"the account", [](TFormLove& box) { QTest::mouseClick(box.edtLove2, Qt::LeftButton); }},
        {"the web site", [](TFormLove& box) { QTest::mouseClick(box.edtLove3, Qt::LeftButton); }},
    };
    const QString opened[] = {Shop, Shop, Shop, PaymentHome, Home};
    for (std::size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(clicks[i].first);
        // Ui serves all rounds of the loop, so the addresses of the round before must be dropped.
        Ui.OpenedUrls.clear();
        TFormLove box;
        bool stayedOpen = false;
        const TOnNextModal inside([&](QWidget*) {
            clicks[i].second(box);
            // Noted before Escape closes the box; after exec returns it would be too late to tell.
            stayedOpen = box.isVisible();
            QTest::keyClick(box.edtLove1, Qt::Key_Escape);
        });
        EXPECT_EQ(box.exec(), QDialog::Rejected);
        EXPECT_TRUE(stayedOpen);
        // Comparing the whole list also catches an address that was opened twice.
        EXPECT_EQ(Ui.OpenedUrls, std::vector<QString>{opened[i]});
        EXPECT_TRUE(Ui.Messages.empty());
    }
}

TEST_F(DonationTest, TabbingThroughTheLinksOpensNothing)
{
    WriteSettings();
    TFormLove box;
    QStringList visited;
    const TOnNextModal inside([&](QWidget*) {
        // Starts from Cancel, so that three Tabs walk through the three links in order and each
        // gains the focus from the keyboard.
        box.btnCancel->setFocus();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(box.focusWidget(), Qt::Key_Tab);
            visited << box.focusWidget()->objectName();
        }
        QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
    });
    box.exec();
    EXPECT_EQ(visited, (QStringList{"edtLove1", "edtLove2", "edtLove3"}));
    EXPECT_TRUE(Ui.OpenedUrls.empty());
}

TEST_F(DonationTest, WithoutSettingsTheLinksAreEmptyAndOpenNothing)
{
    // No settings were written, so the box finds no addresses in the empty folder.
    TFormLove box;
    // Shown without exec: nothing here needs the modal loop, and the clicks can be sent directly.
    box.show();
    for (TLinkEdit* link : {box.edtLove1, box.edtLove2, box.edtLove3}) {
        EXPECT_EQ(link->text(), QString());
        QTest::mouseClick(link, Qt::LeftButton);
    }
    QTest::mouseClick(box.btnOK, Qt::LeftButton);
    EXPECT_TRUE(Ui.OpenedUrls.empty());
}

TEST_F(DonationTest, TheAboutBoxShowsTheWebSiteAndItsButtonsCloseIt)
{
    WriteSettings();
    // Runs once for each button through a pointer to member, with a new box each time because the
    // first click closes it.
    for (QPushButton* TFormAbout::*button : {&TFormAbout::btnOK, &TFormAbout::btnCancel}) {
        TFormAbout box;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("关于"));
        EXPECT_TRUE(box.mmo1->isReadOnly());
        const QStringList lines = box.mmo1->toPlainText().split(u'\n');
        EXPECT_EQ(lines.size(), 7);
        // Compares complete lines, so the address has to stand on a line of its own.
        EXPECT_TRUE(lines.contains(Home));
        EXPECT_FALSE(box.img1->pixmap().isNull());
        // The loop ends only if the button closes the box; isVisible below then confirms it.
        const TOnNextModal inside([&](QWidget*) { QTest::mouseClick(box.*button, Qt::LeftButton); });
        box.exec();
        EXPECT_FALSE(box.isVisible());
    }
    EXPECT_TRUE(Ui.OpenedUrls.empty());
}

TEST_F(DonationTest, TheOpenersShowTheirBoxModally)
{
    // The openers construct their boxes themselves, so the test reaches them only as the next
    // modal window and tells them apart by caption.
    for (const auto& [opener, caption] :
         {std::pair{&ShowFormAbout, QStringLiteral("关于")}, std::pair{&ShowFormLove, QStringLiteral("捐赠")}}) {
        QString shown;
        const TOnNextModal inside([&](QWidget* modal) {
            shown = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        opener();
        // If no modal window had appeared, shown would still be empty and the comparison would
        // fail.
        EXPECT_EQ(shown, caption);
    }
}

}  // namespace
