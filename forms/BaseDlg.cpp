/*
 * Builds the frame that the modal dialogs share and places it when it is first shown. Derived
 * dialogs fill the client area and connect btnOK themselves, while Cancel is wired here to reject.
 * The first show event centres the window and then calls FormShow.
 */
#include "BaseDlg.h"

#include "Application.h"
#include "FormKit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QFrame* Bevel(QWidget* parent, const char* name)
{
    auto* line = Named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A button of the bottom panel; it does not become the default when it takes the focus.
QPushButton* BottomButton(QWidget* parent, const char* name, const QString& caption)
{
    QPushButton* button = Button(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Members are initialised in the order of their declaration, so pnlBottom has to stay declared
// before the two buttons that take it as their parent.
TFormBaseDlg::TFormBaseDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      bvl1(Bevel(this, "bvl1")),
      bvl2(Bevel(this, "bvl2")),
      pnlBottom(Named(new QWidget(this), "pnlBottom")),
      btnOK(BottomButton(pnlBottom, "btnOK", QStringLiteral("确定(&O)"))),
      btnCancel(BottomButton(pnlBottom, "btnCancel", QStringLiteral("取消(&C)"))),
      FClient(new QWidget(this))
{
    pnlBottom->setFixedHeight(34);
    btnOK->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(8, 0, 8, 4);
    buttons->addStretch();
    buttons->addWidget(btnOK, 0, Qt::AlignBottom);
    buttons->addWidget(btnCancel, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bvl2);
    layout->addWidget(FClient, 1);
    layout->addWidget(bvl1);
    layout->addWidget(pnlBottom);
    setTabOrder(btnOK, btnCancel);
}

void TFormBaseDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A later showing neither moves a window that the user has placed nor runs FormShow again.
    if (FShown)
        return;
    FShown = true;
    // Centred on the main window, or on the screen before there is one.
    const QWidget* main = TApplication::MainForm();
    const QRect area = main ? main->frameGeometry() : screen()->availableGeometry();
    // rect() starts at 0,0, so its centre is the offset from corner to middle. For an area centred
    // on 500,400 a dialog of 200 by 100 moves to 401,351.
    move(area.center() - rect().center());
    FormShow();
}

void EchoStars(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*".
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}
