/*
 * Builds a modal box with the program's icon beside a read-only text. ShowFormAbout keeps the form
 * on the stack for as long as it is shown, and the constructor reads the donation settings anew
 * for the web address.
 */
#include "About.h"

#include "FormKit.h"
#include "Love.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The program's icon in its eight sizes.
QIcon ProgramIcon()
{
    QIcon icon;
    // Each size has its own picture, so the 64 by 64 pixmap asked for below can come from a file
    // of that size.
    for (const int side : {16, 24, 32, 48, 64, 72, 96, 128})
        icon.addFile(QStringLiteral(":/pictures/ledgora-%1.png").arg(side), QSize(side, side));
    return icon;
}

QString AboutText(const QString& homePage)
{
    // The text has seven lines in either case, because an empty address becomes a notice and not a
    // gap.
    return QStringList{QStringLiteral("Tavio记账本软件1.0"),
                       QStringLiteral("一款简单、方便、永久免费的记账软件，"),
                       QStringLiteral("适合个人和家庭记录日常收支。"),
                       QStringLiteral("更多免费软件请访问作者网站："),
                       homePage.isEmpty() ? QStringLiteral("（未设置网站地址）") : homePage,
                       QString(),
                       QStringLiteral("遇到技术问题，欢迎到作者网站留言咨询。")}
        .join(u'\n');
}

}  // namespace

TFormAbout::TFormAbout(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("关于"));
    createControls();
    // OK closes the box, as Cancel does.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::createControls()
{
    img1 = Named(new QLabel(ClientArea()), "img1");
    img1->setPixmap(ProgramIcon().pixmap(64, 64));
    mmo1 = Named(new QPlainTextEdit(AboutText(ReadDonationSettings().HomePage), ClientArea()), "mmo1");
    mmo1->setReadOnly(true);
    mmo1->setFrameShape(QFrame::NoFrame);
    // With no wrapping and no scroll bars, the minimum size below has to leave room for the lines
    // of AboutText.
    mmo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetColor(mmo1, QPalette::Text, Qt::blue);
    // The window's colour as background makes the edit look like a plain label.
    SetColor(mmo1, QPalette::Base, palette().color(QPalette::Window));
    mmo1->setMinimumSize(320, 150);

    auto* layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(img1, 0, Qt::AlignTop);
    layout->addWidget(mmo1, 1);
}

void ShowFormAbout()
{
    TFormAbout form;
    form.exec();
}
