#pragma once

#include <QStatusBar>

#include <vector>

class QLabel;

// A panel of a status bar: its text, width and alignment.
struct TStatusPanel {
    QString Text;
    int Width = 50;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A status bar made of fixed panels, as the list windows use it.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // Replaces every panel.
    void SetPanels(const std::vector<TStatusPanel>& panels);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

private:
    std::vector<QLabel*> FPanels;  // owned by the bar as its children
};
