#pragma once

#include "BaseDlg.h"

#include <QLineEdit>
#include <QString>

#include <functional>

class QLabel;

// The donation settings: section [Donation] of bookkeep.ini, each empty
// when missing.
struct TDonationSettings {
    QString ShopPage;        // the online shop item of a donation
    QString PaymentAccount;  // the account at the payment service
    QString PaymentPage;     // the payment service's home page
    QString HomePage;        // the maker's web site
};

TDonationSettings ReadDonationSettings();

// A read-only, borderless one-line box with a blue, underlined address;
// a mouse click on it raises OnClick, the keyboard never does.
class TLinkEdit : public QLineEdit {
public:
    TLinkEdit(const QString& address, QWidget* parent);

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The donation box: three ways to donate, each with its link.
class TFormLove : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormLove(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QLabel* Label3;
    TLinkEdit* edtLove1;
    QLabel* Label4;
    TLinkEdit* edtLove2;
    QLabel* Label5;
    TLinkEdit* edtLove3;

    void edtLove1Click();
    void edtLove2Click();
    void edtLove3Click();

private:
    QString FPaymentPage;

    void createControls(const TDonationSettings& settings);
};

// Shows the donation box modally.
void ShowFormLove();
