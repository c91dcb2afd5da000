#pragma once

#include "BaseDlg.h"

#include <QDateTime>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The household's memo: read, edit, stamp the time, search, save.
class TFormBookmark : public TFormBaseDlg {
    Q_OBJECT
public:
    explicit TFormBookmark(QWidget* parent = nullptr);

    QWidget* pnl1;
    QPushButton* btnTime;
    QLabel* Label1;
    QLineEdit* EdtQuery;
    QPushButton* btn2;
    QTextEdit* EdtNote;

    void btnOKClick();
    void btnTimeClick();
    void btn2Click();

protected:
    void FormShow() override;

private:
    void createControls();
    void createSearchPanel();
};

// The locale's short date, a blank and its long time; the date alone at
// midnight.
QString NoteTimeStamp(const QDateTime& moment);

// Shows the memo modally.
void ShowFormBookmark();
