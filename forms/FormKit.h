#pragma once

#include <QPalette>
#include <QString>

#include <vector>

class QColor;
class QComboBox;
class QDateEdit;
class QIcon;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TStatusBar;

// The small builders of the forms. Each gives its widget the object name
// by which the form's code and the tests find it.

// `object`, named `name`.
template <typename TObject>
TObject* Named(TObject* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption);
// A list to choose from; nothing can be typed into it.
QComboBox* DropDownList(QWidget* parent, const char* name);
QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
// A day shown as yyyy-MM-dd, typed or picked in a calendar.
QDateEdit* DayPicker(QWidget* parent, const char* name);
// A flat toolbar button with its caption and image, not yet on a bar;
// with a hand cursor where `handCursor` asks for one.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                        Qt::ToolButtonStyle style, bool handCursor);

// A caption of a list window's status bar, and the width of the panel
// after it that holds its value.
struct TTotalPanel {
    QString Caption;
    int CaptionWidth;
    int ValueWidth;
};
// Gives `bar` a right-aligned panel for each caption, each followed by
// the panel of its value, "0" to begin with.
void SetTotalPanels(TStatusBar* bar, const std::vector<TTotalPanel>& totals);

// Sets one colour of the widget's palette, in every colour group.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
// The colour of a label's or a group box's caption.
void SetTextColor(QWidget* widget, const QColor& color);
// A red caption marks what must be filled in or heeded.
void PaintRed(QWidget* widget);

// The last item of every operator box: no operator for an entry, no
// operator filter for a query.
extern const QString NoOperator;
// Fills `box` with the operators' names and NoOperator after them, and
// chooses NoOperator.
void FillOperators(QComboBox& box);
// The operator chosen in `box`; empty when NoOperator is chosen.
QString ChosenOperator(const QComboBox& box);
// The item whose text is `name`, letter case ignored; -1 when none is.
int IndexOfName(const QComboBox& box, const QString& name);
// Chooses the operator `name` in `box`, or NoOperator when it has none of
// that name.
void ChooseOperator(QComboBox& box, const QString& name);
