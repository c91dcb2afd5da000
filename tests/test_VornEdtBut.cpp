/*
 * Puts a line edit with a tool button at its right end into a real window and checks where the
 * button sits, which picture it draws and what a click does. The fixture starts with the focus in
 * a neighbouring line edit, so focus found in the box later must come from the click. Pictures are
 * compared with the resource images loaded separately by name, and drawing is checked by grabbing
 * the button and searching its pixels.
 */
#include "TestSupport.h"
#include "VornEdtBut.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// with QRect; from the unnamed namespace below it would not be found.
static void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ')';
}

namespace {

// A box in a shown, active window, beside another control that has the focus.
class EdtButTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(300, 100);
        Other->move(0, 50);
        // A fatal assertion inside a helper returns only from that helper. The wrapper ends
        // SetUp() as well, and GoogleTest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(ShowWithFocus(Window, Other));
    }

    QToolButton* Button() const { return Box->findChild<QToolButton*>(); }

    // Declared first because the initialisers below pass its address as the parent. As the parent
    // it also deletes both boxes.
    QWidget Window;
    TVornEdtBut* Box = new TVornEdtBut(&Window);
    QLineEdit* Other = new QLineEdit(&Window);
};

QImage Picture(const QString& name)
{
    return QImage(QStringLiteral(":/pictures/%1.png").arg(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Glyph(const QToolButton& button, QIcon::Mode mode)
{
    // QIcon scales a larger picture down but never a smaller one up, so the comparison with
    // Picture() holds only for pictures that fit into 10 x 10.
    return button.icon().pixmap(QSize(10, 10), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The colour of a picture's first opaque pixel.
QColor Ink(const QImage& picture)
{
    // Partly transparent pixels are passed over because they blend with the background when drawn,
    // and Shows() compares colours exactly.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).alpha() == 255)
                return picture.pixelColor(x, y);
    return QColor();
}

// Whether the button as drawn shows any pixel of `color`.
bool Shows(QToolButton& button, QColor color)
{
    const QImage image = button.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

// --- layout ---

TEST_F(EdtButTest, TheButtonFillsTheRightEndAndTheTextStopsShortOfIt)
{
    // Inside the border the area starts 2 pixels in on each side.
    struct TCase {
        bool Frame;
        QSize Size;
        QRect Button;
    };
    // With the frame, 121 x 21 leaves 117 x 17 inside. The button is a square of that height, so
    // it starts at 2 + 117 - 17 = 102. Without the frame it starts at 121 - 21 = 100.
    const TCase cases[] = {
        {true, {121, 21}, {102, 2, 17, 17}},
        {true, {200, 30}, {172, 2, 26, 26}},
        {false, {121, 21}, {100, 0, 21, 21}},
        {false, {80, 25}, {55, 0, 25, 25}},
    };
    // A left margin set from outside has to survive: the layout may rewrite only the right one.
    Box->setTextMargins(3, 0, 0, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.Frame << ", " << c.Size.width() << " x " << c.Size.height());
        Box->setFrame(c.Frame);
        Box->resize(c.Size);
        EXPECT_EQ(Button()->geometry(), c.Button);
        EXPECT_EQ(Box->textMargins(), QMargins(3, 0, c.Button.width(), 0));
    }
}

TEST_F(EdtButTest, FollowsEveryResizeAndTheBorder)
{
    Box->resize(121, 21);
    Box->resize(160, 30);
    EXPECT_EQ(Button()->geometry(), QRect(132, 2, 26, 26));
    // No resize follows, so the frame change alone has to move the button, to 160 - 30 = 130.
    Box->setFrame(false);
    EXPECT_EQ(Button()->geometry(), QRect(130, 0, 30, 30));
    EXPECT_EQ(Box->textMargins().right(), 30);
}

TEST_F(EdtButTest, AHiddenButtonHasNoSizeAndComesBackInPlace)
{
    Box->resize(121, 21);
    EXPECT_TRUE(Box->ButVisible());
    Box->SetButVisible(false);
    EXPECT_FALSE(Box->ButVisible());
    EXPECT_EQ(Button()->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(Box->textMargins().right(), 0);
    // A resize while the button is hidden must not give it a size again.
    Box->resize(150, 25);
    EXPECT_EQ(Button()->geometry(), QRect(0, 0, 0, 0));
    Box->resize(121, 21);

    Box->SetButVisible(true);
    EXPECT_EQ(Button()->geometry(), QRect(102, 2, 17, 17));
    EXPECT_EQ(Box->textMargins().right(), 17);
}

// --- pictures ---

TEST_F(EdtButTest, ButtonBmpChoosesThePicture)
{
    const std::pair<TBmpCount, QString> pictures[] = {
        {TBmpCount::VornOK, "VORNOK"},         {TBmpCount::VornLookup, "VORNLOOKUP"},
        {TBmpCount::VornFolder, "VORNFOLDER"}, {TBmpCount::VornFind, "VORNFIND"},
        {TBmpCount::VornDown, "VORNDOWN"},
    };
    EXPECT_EQ(Box->ButtonBmp(), TBmpCount::VornDown);
    EXPECT_EQ(Glyph(*Button(), QIcon::Normal), Picture("VORNDOWN"));
    TVornEdtBut second;
    for (const auto& [kind, name] : pictures) {
        SCOPED_TRACE(name.toStdString());
        Box->SetButtonBmp(kind);
        EXPECT_EQ(Box->ButtonBmp(), kind);
        EXPECT_EQ(Glyph(*Button(), QIcon::Normal), Picture(name));
        EXPECT_EQ(Glyph(*Button(), QIcon::Disabled), Picture(name + "-disabled"));
        // Every box shows the one picture loaded.
        second.SetButtonBmp(kind);
        // Copies of a QIcon keep its cache key, while a second load would get a new one, so equal
        // keys prove sharing.
        EXPECT_EQ(second.findChild<QToolButton*>()->icon().cacheKey(), Button()->icon().cacheKey());
    }
}

TEST_F(EdtButTest, OnlyADisabledButtonShowsTheDisabledPicture)
{
    const QColor normal = Ink(Picture("VORNDOWN"));
    const QColor disabled = Ink(Picture("VORNDOWN-disabled"));
    ASSERT_NE(normal, disabled);
    Box->resize(121, 21);
    EXPECT_TRUE(Shows(*Button(), normal));
    EXPECT_FALSE(Shows(*Button(), disabled));

    // Qt disables children along with their parent, yet the button is expected to keep its normal
    // picture here.
    Box->setEnabled(false);
    EXPECT_TRUE(Shows(*Button(), normal));
    EXPECT_FALSE(Shows(*Button(), disabled));

    Box->setEnabled(true);
    Button()->setEnabled(false);
    EXPECT_FALSE(Shows(*Button(), normal));
    EXPECT_TRUE(Shows(*Button(), disabled));
}

// --- the click ---

TEST_F(EdtButTest, AClickMovesTheFocusIntoTheBoxThenRaisesOnButClick)
{
    Box->resize(121, 21);
    int clicks = 0;
    // The focus is checked inside the handler, since a check after the click could not tell which
    // came first.
    Box->OnButClick = [&](TVornEdtBut* sender) {
        ++clicks;
        EXPECT_EQ(sender, Box);
        EXPECT_TRUE(Box->hasFocus());
    };
    QTest::mouseClick(Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Box->hasFocus());
}

TEST_F(EdtButTest, AClickWithoutAHandlerOnlyMovesTheFocus)
{
    Box->resize(121, 21);
    Box->setText("abc");
    QTest::mouseClick(Button(), Qt::LeftButton);
    EXPECT_TRUE(Box->hasFocus());
    EXPECT_EQ(Box->text(), "abc");
}

}  // namespace
