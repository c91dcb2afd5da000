/*
 * Shows the login dialog and keeps it open until the operator's name and password are accepted or
 * the user leaves. FormShow fills the name list from OperObj, which must exist by then, and
 * btnOKClick has the same object check the entry.
 */
#include "Login.h"

#include "FormKit.h"
#include "UntOper.h"
#include "UntPublic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* LoginLabel(QWidget* parent, const char* name, const QString& caption)
{
    QLabel* label = Label(parent, name, caption);
    QFont font(QStringLiteral("隶书"));
    // A size in pixels does not change with the screen's DPI setting, as one in points would.
    font.setPixelSize(20);
    label->setFont(font);
    return label;
}

}  // namespace

TFormLogin::TFormLogin(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("软件登录"));
    // The & makes O the shortcut letter, so Alt+O presses the button.
    btnOK->setText(QStringLiteral("登录(&O)"));
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormLogin::btnOKClick);
}

void TFormLogin::createControls()
{
    Label1 = LoginLabel(ClientArea(), "Label1", QStringLiteral("用 户 名："));
    Label2 = LoginLabel(ClientArea(), "Label2", QStringLiteral("密    码："));
    img1 = Named(new QLabel(ClientArea()), "img1");
    img1->setPixmap(QPixmap(QStringLiteral(":/pictures/login.png")));
    cbbUserID = DropDownList(ClientArea(), "cbbUserID");
    cbbUserID->setMinimumWidth(180);
    edtPass = Named(new QLineEdit(ClientArea()), "edtPass");
    EchoStars(edtPass);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(cbbUserID, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(edtPass, 1, 1);
    auto* layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(16, 16, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(img1, 0, Qt::AlignVCenter);
    layout->addLayout(fields);
    // From Cancel the Tab key reaches the password first and then the name list, though the list
    // stands above it.
    setTabOrder(btnCancel, edtPass);
    setTabOrder(edtPass, cbbUserID);
}

void TFormLogin::FormShow()
{
    QStringList names;
    OperObj->FillNames(names);
    // Cleared first, so showing the dialog again does not list the names twice.
    cbbUserID->clear();
    cbbUserID->addItems(names);
    if (!names.isEmpty())
        cbbUserID->setCurrentIndex(0);
}

void TFormLogin::btnOKClick()
{
    // The list takes no typing, so the name is one that FillNames gave, or empty when it gave
    // none.
    if (OperObj->CheckLogin(cbbUserID->currentText(), edtPass->text())) {
        accept();
        return;
    }
    // One message serves a wrong name and a wrong password. The dialog stays open, with the focus
    // back in the password field.
    ShowInfo(QStringLiteral("用户名或密码错误!"));
    edtPass->setFocus();
}

int ShowFormLogin()
{
    TFormLogin form;
    return form.exec();
}
