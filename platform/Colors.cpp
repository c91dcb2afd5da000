/*
 * Turns a colour into a concrete QColor; Window follows the given palette, the other cases are
 * fixed values.
 */
#include "Colors.h"

QColor TColor::Resolve(const QPalette& palette) const
{
    switch (FSystem) {
    case System::Window:
        return palette.color(QPalette::Base);
    case System::InactiveCaption:
        return QColor(191, 205, 219);
    case System::MenuHighlight:
        return QColor(51, 153, 255);
    case System::None:
        break;
    }
    return QColor::fromRgb(FRgb);
}
