#pragma once

#include <QString>
#include <QStringList>

// What the program asks of the desktop: message boxes, file dialogs,
// opening an address, starting a program. One object answers them; tests
// install their own to answer and record.
enum class TMsgIcon { None, Information, Question, Error };
enum class TMsgButtons { Ok, YesNo };
enum class TMsgResult { Ok, Yes, No };

struct TMessageRequest {
    QString Caption;
    QString Text;
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgResult DefaultButton = TMsgResult::Ok;
};

struct TFileDialogRequest {
    QString Filter;    // "Description|*.ext"
    QString FileName;  // the name chosen last time
};

class TUiSeam {
public:
    virtual ~TUiSeam() = default;
    virtual TMsgResult MessageBox(const TMessageRequest& request) = 0;
    // The chosen name, or empty when the user cancels.
    virtual QString SaveFileName(const TFileDialogRequest& request) = 0;
    virtual QString OpenFileName(const TFileDialogRequest& request) = 0;
    virtual bool OpenUrl(const QString& address) = 0;
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

// The seam in use; the desktop's own until one is installed.
TUiSeam& Ui();
// Installs `seam` (not owned) and returns the one it replaces; null
// restores the desktop's own.
TUiSeam* SetUi(TUiSeam* seam);

// "Description|*.ext" as a file dialog's name filter: "Description (*.ext)",
// or the description alone when it ends with "(*.ext)" already.
QString NameFilter(const QString& filter);

// A file dialog that starts with the name chosen last time.
class TFileDialog {
public:
    enum class Kind { Save, Open };
    TFileDialog(Kind kind, QString filter) : Filter(std::move(filter)), FKind(kind) {}

    QString Filter;
    QString FileName;

    // Asks for a name; false when the user cancels.
    bool Execute();

private:
    Kind FKind;
};
