#pragma once

#include <QLineEdit>

#include <functional>

class QToolButton;

// The pictures the button can show.
enum class TBmpCount { VornDown, VornOK, VornLookup, VornFolder, VornFind };

// A one-line edit box with a small square button inside its right end. A
// click on the button puts the focus into the box and raises OnButClick; the
// text stays freely editable.
class TVornEdtBut : public QLineEdit {
    Q_OBJECT
public:
    explicit TVornEdtBut(QWidget* parent = nullptr);

    TBmpCount ButtonBmp() const { return FButtonBmp; }
    void SetButtonBmp(TBmpCount value);
    bool ButVisible() const { return FButVisible; }
    void SetButVisible(bool value);

    // Hides QLineEdit::setFrame: the button is laid out again for the border.
    void setFrame(bool enable);

    // Raised with the box as sender, once the focus is in the box.
    std::function<void(TVornEdtBut* sender)> OnButClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateButtonLayout();
    void ButtonClick();

    QToolButton* FButton;  // a child of the box
    bool FButVisible = true;
    TBmpCount FButtonBmp = TBmpCount::VornDown;
};
