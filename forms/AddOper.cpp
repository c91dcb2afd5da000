/*
 * Asks for one operator name in a modal dialog and passes it on through the shared OperObj. The
 * base form builds the row and checks the input; on OK it writes OperObj->OperName and then calls
 * StoreName, which the derived form answers with OperObj->Add.
 */
#include "AddOper.h"

#include "FormKit.h"
#include "UntOper.h"
#include "UntPublic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormOperName::TFormOperName(const QString& caption, QWidget* parent) : TFormBaseDlg(parent)
{
    setWindowTitle(caption);
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormOperName::btnOKClick);
}

void TFormOperName::createControls()
{
    Label1 = Label(ClientArea(), "Label1", QStringLiteral("用户名："));
    edtOperName = Named(new QLineEdit(ClientArea()), "edtOperName");
    edtOperName->setMinimumWidth(200);
    Label1->setBuddy(edtOperName);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(edtOperName, 1);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addLayout(row);
    setTabOrder(btnCancel, edtOperName);
}

void TFormOperName::btnOKClick()
{
    // After the message the dialog stays open with the focus back in the box, and OperObj is left
    // untouched.
    if (edtOperName->text().isEmpty()) {
        ShowInfo(QStringLiteral("用户名不能为空！"));
        edtOperName->setFocus();
        return;
    }
    OperObj->OperName = edtOperName->text();
    StoreName();
    // Comes after StoreName, so the caller sees Accepted only once StoreName has returned.
    accept();
}

TFormAddOper::TFormAddOper(QWidget* parent) : TFormOperName(QStringLiteral("增加信息"), parent)
{
    setObjectName(QStringLiteral("FormAddOper"));
    createNote();
}

void TFormAddOper::createNote()
{
    Label2 = Label(ClientArea(), "Label2", QStringLiteral("用户密码：使该用户登录软件后在系统信息下修改登录密码中修改"));
    Label2->setWordWrap(true);
    // The base constructor has already given the client area its layout, so the note lands below
    // the name row.
    ClientArea()->layout()->addWidget(Label2);
}

void TFormAddOper::FormShow()
{
    edtOperName->setFocus();
}

void TFormAddOper::StoreName()
{
    OperObj->Add();
}

int ShowFormAddOper()
{
    TFormAddOper form;
    return form.exec();
}
