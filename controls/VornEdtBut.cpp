#include "VornEdtBut.h"

#include <QIcon>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <array>

namespace {

constexpr std::array<QStringView, 5> GlyphNames{u"VORNDOWN", u"VORNOK", u"VORNLOOKUP", u"VORNFOLDER", u"VORNFIND"};
constexpr QSize GlyphSize(10, 10);
// The three-dimensional border, on each side of the box.
constexpr int BorderWidth = 2;

// The picture of a kind, normal and disabled; each is loaded once, on the
// first use of any.
const QIcon& ButtonGlyph(TBmpCount kind)
{
    static const std::array<QIcon, GlyphNames.size()> glyphs = [] {
        std::array<QIcon, GlyphNames.size()> icons;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const QString path = QStringLiteral(":/pictures/%1").arg(GlyphNames[i]);
            icons[i].addPixmap(QPixmap(path + QStringLiteral(".png")), QIcon::Normal);
            icons[i].addPixmap(QPixmap(path + QStringLiteral("-disabled.png")), QIcon::Disabled);
        }
        return icons;
    }();
    return glyphs[static_cast<std::size_t>(kind)];
}

// Shows its disabled picture only when disabled itself, not when the box
// it sits in is.
class TGlyphButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override
    {
        QToolButton::initStyleOption(option);
        if (!testAttribute(Qt::WA_ForceDisabled))
            option->state |= QStyle::State_Enabled;
    }
};

}  // namespace

TVornEdtBut::TVornEdtBut(QWidget* parent) : QLineEdit(parent), FButton(new TGlyphButton(this))
{
    FButton->setAutoRaise(true);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setIconSize(GlyphSize);
    FButton->setIcon(ButtonGlyph(FButtonBmp));
    connect(FButton, &QToolButton::clicked, this, &TVornEdtBut::ButtonClick);
}

void TVornEdtBut::SetButtonBmp(TBmpCount value)
{
    if (value == FButtonBmp)
        return;
    FButtonBmp = value;
    FButton->setIcon(ButtonGlyph(value));
}

void TVornEdtBut::SetButVisible(bool value)
{
    if (value == FButVisible)
        return;
    FButVisible = value;
    UpdateButtonLayout();
}

void TVornEdtBut::setFrame(bool enable)
{
    QLineEdit::setFrame(enable);
    UpdateButtonLayout();
}

void TVornEdtBut::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    UpdateButtonLayout();
}

void TVornEdtBut::UpdateButtonLayout()
{
    QMargins margins = textMargins();
    if (FButVisible) {
        // Placed in the area inside the border, at the height's distance
        // from the box's right end.
        const int border = hasFrame() ? BorderWidth : 0;
        const int side = height() - 2 * border;
        FButton->setGeometry(border + width() - height(), border, side, side);
        margins.setRight(side);
    } else {
        FButton->setGeometry(0, 0, 0, 0);
        margins.setRight(0);
    }
    setTextMargins(margins);
}

void TVornEdtBut::ButtonClick()
{
    setFocus();
    if (OnButClick)
        OnButClick(this);
}
