#include "UpOperPass.h"

#include "FormKit.h"
#include "UntOper.h"
#include "UntPublic.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormUpOperPass::TFormUpOperPass(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormUpOperPass"));
    setWindowTitle(QStringLiteral("修改登录密码"));
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormUpOperPass::btnOKClick);
}

QLineEdit* TFormUpOperPass::AddRow(QGridLayout* fields, QLabel*& label, const char* labelName,
                                   const QString& caption, const char* editName)
{
    const int row = fields->rowCount();
    label = Label(ClientArea(), labelName, caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = Named(new QLineEdit(ClientArea()), editName);
    edit->setMinimumWidth(180);
    label->setBuddy(edit);
    fields->addWidget(label, row, 0);
    fields->addWidget(edit, row, 1);
    return edit;
}

void TFormUpOperPass::createControls()
{
    auto* fields = new QGridLayout(ClientArea());
    fields->setContentsMargins(24, 16, 32, 16);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    edtOperName = AddRow(fields, Label1, "Label1", QStringLiteral("登录用户："), "edtOperName");
    edtOldPass = AddRow(fields, Label2, "Label2", QStringLiteral("输入旧密码："), "edtOldPass");
    edtNewPass = AddRow(fields, Label3, "Label3", QStringLiteral("新密码："), "edtNewPass");
    edtPass = AddRow(fields, Label4, "Label4", QStringLiteral("再输入次："), "edtPass");
    edtOperName->setEnabled(false);
    for (QLineEdit* edit : {edtOldPass, edtNewPass, edtPass})
        EchoStars(edit);
    // Each call puts its second widget right after its first, so the chain is built front to back.
    setTabOrder(btnCancel, edtOperName);
    setTabOrder(edtOperName, edtOldPass);
    setTabOrder(edtOldPass, edtNewPass);
    setTabOrder(edtNewPass, edtPass);
}

void TFormUpOperPass::FormShow()
{
    edtOperName->setText(OperObj->CurOperName);
}

void TFormUpOperPass::btnOKClick()
{
    if (!MatchPassword(edtOldPass->text(), OperObj->CurOperPass)) {
        ShowInfo(QStringLiteral("旧密码输入错误，请重新输入！"));
        edtOldPass->setFocus();
        return;
    }
    if (edtPass->text() != edtNewPass->text()) {
        ShowInfo(QStringLiteral("两次输入密码不同，请重新输入！"));
        edtNewPass->setFocus();
        return;
    }
    OperObj->ChangePassword(edtPass->text());
    ShowInfo(QStringLiteral("修改密码成功！"));
    // ShowFormUpOperPass ignores the result of exec(), so a plain close is enough.
    close();
}

void ShowFormUpOperPass()
{
    TFormUpOperPass form;
    form.exec();
}
