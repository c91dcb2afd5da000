#pragma once

#include <QWidget>

// What a closing window does afterwards.
enum class TCloseAction { caNone, caHide, caFree };

// A child window inside the main window, destroyed when it is closed.
class TFormBaseMDIChild : public QWidget {
    Q_OBJECT
public:
    explicit TFormBaseMDIChild(QWidget* parent = nullptr);

    // Closes the window, with its frame in the main window.
    void Close();

protected:
    // Runs once, at the first showing.
    virtual void FormShow() {}
    virtual void FormClose(TCloseAction& Action);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool FShown = false;
};
