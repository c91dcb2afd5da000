#pragma once

#include "BaseDlg.h"

#include <QDateTime>
#include <QLocale>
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
    QString NoteText() const;

    // The memo as loaded, and as the note holds it right after loading.
    QString FLoadedText;
    QString FShownText;
};

// The locale's short date, a blank and its long time without the time
// zone; the date alone at midnight.
QString NoteTimeStamp(const QDateTime& moment, const QLocale& locale = QLocale::system());

// Shows the memo modally.
void ShowFormBookmark();
