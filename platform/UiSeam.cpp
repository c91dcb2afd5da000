/*
 * Answers the program's requests to the desktop with Qt dialogs and services, behind a replaceable
 * object. Callers reach it through Ui, which follows CurrentUi; SetUi redirects that pointer, and
 * TFileDialog::Execute goes the same way. The dialogs are modal: the call returns once the user
 * has answered.
 */
#include "UiSeam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

class TDesktopUi : public TUiSeam {
public:
    TMsgResult MessageBox(const TMessageRequest& request) override
    {
        QMessageBox box(BoxIcon(request.Icon), request.Caption, request.Text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        if (request.Buttons == TMsgButtons::YesNo) {
            QPushButton* yes = box.addButton(QMessageBox::Yes);
            QPushButton* no = box.addButton(QMessageBox::No);
            // Yes is the default unless No is asked for, so a request that leaves DefaultButton at
            // Ok gets Yes.
            box.setDefaultButton(request.DefaultButton == TMsgResult::No ? no : yes);
            // Escape or closing the box counts as No.
            box.setEscapeButton(static_cast<QAbstractButton*>(no));
        } else {
            box.addButton(QMessageBox::Ok);
        }
        // Whatever closes a box without Yes and No, the answer is Ok.
        return box.exec() == QMessageBox::Yes ? TMsgResult::Yes
               : request.Buttons == TMsgButtons::YesNo ? TMsgResult::No
                                                        : TMsgResult::Ok;
    }

    QString SaveFileName(const TFileDialogRequest& request) override
    {
        // Qt's own overwrite question is turned off, so a caller that wants one must ask it before
        // writing.
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), request.FileName,
                                            NameFilter(request.Filter), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }

    // Like the save dialog, it takes a typed name of a file that does not
    // exist; whoever opens the file reports that.
    QString OpenFileName(const TFileDialogRequest& request) override
    {
        QFileDialog dialog(QApplication::activeWindow(), QString(), request.FileName, NameFilter(request.Filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    bool OpenUrl(const QString& address) override { return QDesktopServices::openUrl(QUrl(address)); }

    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

TDesktopUi DesktopUi;
TUiSeam* CurrentUi = &DesktopUi;

}  // namespace

QString NameFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    // Only a single description and pattern are rewritten. "A|*.a|B|*.b" splits into four parts
    // and comes back unchanged, as does a text without a bar.
    if (parts.size() != 2)
        return filter;
    const QString& description = parts[0];
    const QString pattern = '(' + parts[1] + ')';
    // "Text|*.txt" becomes "Text (*.txt)", while "Text (*.txt)|*.txt" keeps its description and
    // does not show the pattern twice.
    return description.endsWith(pattern) ? description : description + ' ' + pattern;
}

TUiSeam& Ui()
{
    return *CurrentUi;
}

// The installed object must outlive its use here. Passing the returned pointer to a later SetUi
// puts the earlier one back.
TUiSeam* SetUi(TUiSeam* seam)
{
    TUiSeam* previous = CurrentUi;
    CurrentUi = seam ? seam : &DesktopUi;
    return previous;
}

bool TFileDialog::Execute()
{
    const TFileDialogRequest request{Filter, FileName};
    const QString chosen = FKind == Kind::Save ? Ui().SaveFileName(request) : Ui().OpenFileName(request);
    // On cancel FileName keeps its old value, so the next Execute starts from it again.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}
