/*
 * Builds the forms' named widgets, sets their colours and manages the operator boxes. The operator
 * functions share one layout: FillOperators puts NoOperator last, and ChosenOperator and
 * ChooseOperator find it by that position, not by its text. A box they work on must therefore not
 * get further items at its end.
 */
#include "FormKit.h"

#include "StatusBar.h"
#include "UntOper.h"

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

const QString NoOperator = QStringLiteral("全部");

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QLabel(caption, parent), name);
}

QComboBox* DropDownList(QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(false);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

QDateEdit* DayPicker(QWidget* parent, const char* name)
{
    auto* picker = Named(new QDateEdit(parent), name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& caption, const QIcon& icon,
                        Qt::ToolButtonStyle style, bool handCursor)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setText(caption);
    button->setIcon(icon);
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

void SetTotalPanels(TStatusBar* bar, const std::vector<TTotalPanel>& totals)
{
    // Captions and values alternate, so the value of total i stands in panel 2 * i + 1: two totals
    // make four panels, with the values in 1 and 3.
    std::vector<TStatusPanel> panels;
    for (const TTotalPanel& total : totals) {
        panels.push_back({total.Caption, total.CaptionWidth, Qt::AlignRight | Qt::AlignVCenter});
        panels.push_back({QStringLiteral("0"), total.ValueWidth});
    }
    bar->SetPanels(panels);
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    // Starting from the widget's present palette keeps the colours set before; TLinkEdit relies on
    // this when it sets its text and its base in turn.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    SetColor(widget, QPalette::WindowText, color);
}

void PaintRed(QWidget* widget)
{
    SetTextColor(widget, Qt::red);
}

void FillOperators(QComboBox& box)
{
    QStringList names;
    OperObj->FillNames(names);
    box.clear();
    box.addItems(names);
    box.addItem(NoOperator);
    // With three operators the names take items 0 to 2 and NoOperator is item 3, which is count()
    // - 1.
    box.setCurrentIndex(box.count() - 1);
}

QString ChosenOperator(const QComboBox& box)
{
    // An empty box also gives an empty name: its current index is -1, and so is count() - 1.
    return box.currentIndex() == box.count() - 1 ? QString() : box.currentText();
}

int IndexOfName(const QComboBox& box, const QString& name)
{
    return box.findText(name, Qt::MatchFixedString);
}

void ChooseOperator(QComboBox& box, const QString& name)
{
    const int index = IndexOfName(box, name);
    // IndexOfName gives -1 for a name the box lacks, and the last item is NoOperator.
    box.setCurrentIndex(index >= 0 ? index : box.count() - 1);
}
