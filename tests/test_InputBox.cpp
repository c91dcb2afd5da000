/*
 * Tests the modal box that asks for one line of text. A TOnNextModal callback types into the edit
 * and presses Return or Escape while ShowFormInPutBox is waiting, and the test then checks the
 * result code, the returned value and the recorded messages. A refused text keeps the box open, so
 * the callback has to close it itself.
 */
#include "FormsSupport.h"
#include "InputBox.h"
#include "TestSupport.h"
#include "TypingSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Readable failures.

namespace {

TFormInPutBox* Box(QWidget* modal)
{
    // The cast gives null for a widget of another class, which is recorded here as a failure.
    auto* box = qobject_cast<TFormInPutBox*>(modal);
    EXPECT_NE(box, nullptr);
    return box;
}

TEST(InputBoxTest, OpensEmptyWithItsCaptionAndPromptAndTheFocusInTheEdit)
{
    TRecordingUi ui;
    // Filled while the box is up, before anything is typed, and compared after it has closed.
    QString caption, prompt, typed, focused;
    const TOnNextModal answer([&](QWidget* modal) {
        TFormInPutBox* box = Box(modal);
        caption = box->windowTitle();
        prompt = box->LabTitle->text();
        typed = box->EdtValues->text();
        focused = box->focusWidget() ? box->focusWidget()->objectName() : QString();
        TypeText(box->EdtValues, QStringLiteral("工资"));
        QTest::keyClick(box->EdtValues, Qt::Key_Return);
    });
    // The old content must neither appear in the edit nor survive the call; Cancel below starts
    // from the same text and ends with an empty value.
    QString value = QStringLiteral("left over");
    EXPECT_EQ(ShowFormInPutBox(QStringLiteral("增加收入类别"), QStringLiteral("收入类别"), value), QDialog::Accepted);
    EXPECT_EQ(caption, QStringLiteral("增加收入类别"));
    EXPECT_EQ(prompt, QStringLiteral("收入类别"));
    EXPECT_EQ(typed, QString());
    EXPECT_EQ(focused, QStringLiteral("EdtValues"));
    EXPECT_EQ(value, QStringLiteral("工资"));
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(InputBoxTest, CancelEmptiesTheValue)
{
    const TOnNextModal answer([](QWidget* modal) {
        TFormInPutBox* box = Box(modal);
        TypeText(box->EdtValues, QStringLiteral("工资"));
        QTest::keyClick(box->EdtValues, Qt::Key_Escape);
    });
    QString value = QStringLiteral("left over");
    EXPECT_EQ(ShowFormInPutBox(QStringLiteral("修改收入类别"), QStringLiteral("收入类别"), value), QDialog::Rejected);
    EXPECT_EQ(value, QString());
}

// What is refused is what is empty once characters up to code 32 are cut
// from both ends; an accepted text comes back exactly as typed.
TEST(InputBoxTest, OnlyBlanksAndControlCharactersAreRefused)
{
    // The third row consists of codes 9, 32, 1, 31 and 32, all within the limit, so nothing is
    // left of it. "!" is code 33 and the full-width blank is U+3000, far above 32, so both count
    // as text.
    const struct {
        const char* name;
        QString text;
        bool accepted;
    } cases[] = {
        {"nothing", QString(), false},
        {"blanks", QStringLiteral("   "), false},
        {"tabs and control characters", QStringLiteral("\t \x01\x1f "), false},
        {"blanks around a name", QStringLiteral("  工资\t"), true},
        {"a full-width blank", QStringLiteral("\u3000\u3000"), true},
        {"the first character above 32", QStringLiteral("!"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so that a row counts only its own messages.
        TRecordingUi ui;
        bool stayedOpen = false;
        QString textAfterRefusal;
        const TOnNextModal answer([&](QWidget* modal) {
            TFormInPutBox* box = Box(modal);
            TypeText(box->EdtValues, c.text);
            QTest::keyClick(box->EdtValues, Qt::Key_Return);
            // Both values are read before Escape is sent, since afterwards the box is closed in
            // either case.
            stayedOpen = box->isVisible();
            textAfterRefusal = box->EdtValues->text();
            // After a refusal the modal call is still waiting; Escape ends it and yields the
            // Rejected result expected below.
            if (stayedOpen)
                QTest::keyClick(box->EdtValues, Qt::Key_Escape);
        });
        QString value;
        const int result = ShowFormInPutBox(QStringLiteral("增加支出类别"), QStringLiteral("支出类别"), value);
        if (c.accepted) {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(value, c.text);
            EXPECT_TRUE(ui.Messages.empty());
        } else {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_TRUE(stayedOpen);
            // The refused text stays in the edit, so that the user can go on from it.
            EXPECT_EQ(textAfterRefusal, c.text);
            ASSERT_EQ(ui.Messages.size(), 1u);
            EXPECT_EQ(ui.Messages[0].Text, QStringLiteral("输入不能为空！"));
            EXPECT_EQ(ui.Messages[0].Icon, TMsgIcon::Information);
        }
    }
}

}  // namespace
