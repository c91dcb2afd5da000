/*
 * Asks for one line of text in a modal box and refuses a blank one. ShowFormInPutBox sets the
 * captions, runs the box and copies the text out after OK; btnOKClick decides whether the box may
 * close.
 */
#include "InputBox.h"

#include "FormKit.h"
#include "UntPublic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Whether nothing is left once the characters up to code 32 (blanks, tabs,
// control characters) are cut from both ends.
bool IsBlank(const QString& text)
{
    // An empty text counts as blank, since all_of is true for no characters. A blank and a tab (32
    // and 9) are blank too, but a full-width space (12288) is not.
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() <= 32; });
}

}  // namespace

TFormInPutBox::TFormInPutBox(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormInPutBox"));
    createControls();
    connect(btnOK, &QPushButton::clicked, this, &TFormInPutBox::btnOKClick);
}

void TFormInPutBox::createControls()
{
    LabTitle = Label(ClientArea(), "LabTitle", QStringLiteral("标题："));
    LabTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdtValues = Named(new QLineEdit(ClientArea()), "EdtValues");
    EdtValues->setMinimumWidth(200);

    auto* layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(LabTitle);
    layout->addWidget(EdtValues, 1);
    setTabOrder(btnCancel, EdtValues);
}

void TFormInPutBox::FormShow()
{
    // The tab order puts the edit after Cancel, so it needs the focus explicitly for typing to
    // start at once.
    EdtValues->setFocus();
}

void TFormInPutBox::btnOKClick()
{
    if (IsBlank(EdtValues->text())) {
        ShowInfo(QStringLiteral("输入不能为空！"));
        // Returning without accept keeps the box open with the text as it was.
        return;
    }
    accept();
}

int ShowFormInPutBox(const QString& Caption, const QString& Title, QString& Value)
{
    Value.clear();
    TFormInPutBox box;
    box.setWindowTitle(Caption);
    box.LabTitle->setText(Title);
    const int result = box.exec();
    // The box object outlives exec, so its edit can still be read here.
    if (result == QDialog::Accepted)
        Value = box.EdtValues->text();
    return result;
}
