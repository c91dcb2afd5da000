#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

// The modal dialog: a top line, the dialog's own area, a bottom line and a
// bottom panel with OK (the default button) and Cancel (Escape).
class TFormBaseDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFormBaseDlg(QWidget* parent = nullptr);

    QFrame* bvl1;
    QFrame* bvl2;
    QWidget* pnlBottom;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // Where a derived dialog lays out its own controls.
    QWidget* ClientArea() const { return FClient; }
    // Runs once, at the first showing.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;

private:
    QWidget* FClient;
    bool FShown = false;
};

// Makes `edit` a password box that shows "*" for every character.
void EchoStars(QLineEdit* edit);
