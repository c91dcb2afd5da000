/*
 * Shows the donation box, whose texts and addresses come from the settings file. The constructor
 * reads the settings once, fills three link boxes with them and ties a click on each to a handler
 * that passes an address to the desktop. The second link differs from the others: it shows an
 * account but opens a page kept in FPaymentPage.
 */
#include "Love.h"

#include "FormKit.h"
#include "IniSettings.h"
#include "UiSeam.h"
#include "UntDbAccess.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QLabel* BoxLabel(QWidget* parent, const char* name, const QString& caption, bool wordWrap)
{
    QLabel* label = Label(parent, name, caption);
    // Changes a copy of the label's own font, so that only the size differs.
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setWordWrap(wordWrap);
    return label;
}

// Hands the address to the desktop; an empty one opens nothing, and
// whether a program opens it is not reported.
void OpenAddress(const QString& address)
{
    if (!address.isEmpty())
        Ui().OpenUrl(address);
}

}  // namespace

TDonationSettings ReadDonationSettings()
{
    const QString file = SettingsFileName();
    const auto read = [&file](const char* key) {
        return ReadIniString(file, QStringLiteral("Donation"), QLatin1String(key));
    };
    // The values must stand in the order of TDonationSettings' fields: all four are QString, so
    // two that changed places would still compile.
    return {read("ShopPage"), read("PaymentAccount"), read("PaymentPage"), read("HomePage")};
}

TLinkEdit::TLinkEdit(const QString& address, QWidget* parent) : QLineEdit(address, parent)
{
    setReadOnly(true);
    setFrame(false);
    // The this-> is needed, because the new variable already hides the font() method in its own
    // initializer.
    QFont font = this->font();
    font.setUnderline(true);
    setFont(font);
    SetColor(this, QPalette::Text, Qt::blue);
    // With no frame and a clear base the box looks like a label, yet its text can still be
    // selected and copied.
    SetColor(this, QPalette::Base, Qt::transparent);
    setCursor(Qt::PointingHandCursor);
}

void TLinkEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Qt sends the release to the widget where the press began, even when the pointer has left it.
    // In a box 200 pixels wide a release at x = 210 therefore does nothing. OnClick is tested
    // because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

TFormLove::TFormLove(QWidget* parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormLove"));
    setWindowTitle(QStringLiteral("捐赠"));
    btnOK->setText(QStringLiteral("我要捐赠"));
    btnCancel->setText(QStringLiteral("我不想捐赠"));
    btnCancel->setFixedWidth(85);
    const TDonationSettings settings = ReadDonationSettings();
    // Kept for edtLove2Click, as no control shows this address.
    FPaymentPage = settings.PaymentPage;
    createControls(settings);
    // The OK button does the same as a click on the first link.
    connect(btnOK, &QPushButton::clicked, this, &TFormLove::edtLove1Click);
    // TLinkEdit has no Q_OBJECT and declares no signal, so its click is a plain callback.
    // Capturing this is fine for as long as the form owns the boxes.
    edtLove1->OnClick = [this] { edtLove1Click(); };
    edtLove2->OnClick = [this] { edtLove2Click(); };
    edtLove3->OnClick = [this] { edtLove3Click(); };
}

void TFormLove::createControls(const TDonationSettings& settings)
{
    QWidget* area = ClientArea();
    Label1 = BoxLabel(area, "Label1",
                      QStringLiteral("Tavio记账本软件是免费软件，您可以一直使用下去，不需要支付任何费用。"), true);
    Label2 = BoxLabel(area, "Label2",
                      QStringLiteral("如果本软件对您有所帮助，欢迎您通过下面任意一种方式捐赠，支持它继续完善。"),
                      true);
    Label6 = BoxLabel(area, "Label6", QStringLiteral("捐赠是自愿的，无偿的。"), false);
    PaintRed(Label6);
    Label3 = BoxLabel(area, "Label3", QStringLiteral("方式一：通过下面的网店链接捐赠："), false);
    edtLove1 = Named(new TLinkEdit(settings.ShopPage, area), "edtLove1");
    Label4 = BoxLabel(area, "Label4", QStringLiteral("方式二：通过下面的支付账户转账捐赠："), false);
    edtLove2 = Named(new TLinkEdit(settings.PaymentAccount, area), "edtLove2");
    Label5 = BoxLabel(area, "Label5",
                      QStringLiteral("方式三：访问作者网站，了解其他捐赠方式和更多免费软件："), true);
    edtLove3 = Named(new TLinkEdit(settings.HomePage, area), "edtLove3");

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label6);
    layout->addSpacing(6);
    const std::pair<QLabel*, TLinkEdit*> ways[] = {{Label3, edtLove1}, {Label4, edtLove2}, {Label5, edtLove3}};
    for (const auto& [label, link] : ways) {
        layout->addWidget(label);
        layout->addWidget(link);
        layout->addSpacing(4);
    }
    // The fixed width sets where the wrapping labels break their lines.
    setFixedWidth(440);
    setTabOrder(btnCancel, edtLove1);
    setTabOrder(edtLove1, edtLove2);
    setTabOrder(edtLove2, edtLove3);
}

void TFormLove::edtLove1Click()
{
    OpenAddress(edtLove1->text());
}

void TFormLove::edtLove2Click()
{
    // The box's own text is the account, which is no address to open.
    OpenAddress(FPaymentPage);
}

void TFormLove::edtLove3Click()
{
    OpenAddress(edtLove3->text());
}

void ShowFormLove()
{
    TFormLove form;
    form.exec();
}
