/*
 * Lays out a row of sunken, fixed-width labels, one per TStatusPanel, which are then read and
 * written by their index from 0.
 */
#include "StatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

void TStatusBar::SetPanels(const std::vector<TStatusPanel>& panels)
{
    // Deleting a label also takes it out of the bar, so no old panel stays beside the new ones.
    for (QLabel* label : FPanels)
        delete label;
    FPanels.clear();
    for (const TStatusPanel& panel : panels) {
        auto* label = new QLabel(panel.Text, this);
        label->setFixedWidth(panel.Width);
        label->setAlignment(panel.Alignment);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        FPanels.push_back(label);
    }
}

QString TStatusBar::PanelText(int index) const
{
    // at() throws std::out_of_range for an index without a panel.
    return FPanels.at(static_cast<std::size_t>(index))->text();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    FPanels.at(static_cast<std::size_t>(index))->setText(text);
}
