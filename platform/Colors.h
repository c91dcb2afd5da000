#pragma once

#include <QColor>
#include <QPalette>

// A colour as the forms name it: an RGB value or one of the system's
// colours, resolved when painting.
class TColor {
public:
    enum class System { None, Window, InactiveCaption, MenuHighlight };

    static constexpr TColor Rgb(int r, int g, int b) { return TColor(System::None, qRgb(r, g, b)); }
    static constexpr TColor SystemColor(System which) { return TColor(which, 0); }

    QColor Resolve(const QPalette& palette) const;
    friend constexpr bool operator==(TColor, TColor) = default;

private:
    constexpr TColor(System system, QRgb rgb) : FSystem(system), FRgb(rgb) {}
    System FSystem;
    QRgb FRgb;
};

// Window backgrounds: the palette's base colour.
inline constexpr TColor clWindow = TColor::SystemColor(TColor::System::Window);
// An inactive title bar, as Windows shows it: (191, 205, 219).
inline constexpr TColor clInactiveCaption = TColor::SystemColor(TColor::System::InactiveCaption);
// A highlighted menu item, as Windows shows it: (51, 153, 255).
inline constexpr TColor clMenuHighlight = TColor::SystemColor(TColor::System::MenuHighlight);
inline constexpr TColor clSkyBlue = TColor::Rgb(166, 202, 240);
inline constexpr TColor clCream = TColor::Rgb(255, 251, 240);
