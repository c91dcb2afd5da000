// ledgora-make-pictures DIR: draws every picture of Ledgora (toolbar images,
// tree nodes, edit-box button glyphs, the application icon, the main-window
// background and the login picture) into DIR. The pictures are committed in
// resources/pictures and compiled in through resources/ledgora.qrc; they are
// not made at build time. After changing a drawing, regenerate them from the
// source root with
// `cmake --build BUILD --target ledgora-make-pictures && BUILD/bin/ledgora-make-pictures resources/pictures`
// and commit the changed files with this program.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// One calm palette for every picture.
const QColor Ink(0x3d, 0x4b, 0x5c);
const QColor Slate(0x5e, 0x6e, 0x80);
const QColor Mist(0xe6, 0xec, 0xf2);
const QColor Paper(0xfd, 0xf9, 0xf0);
const QColor Blue(0x4f, 0x86, 0xc6);
const QColor BlueLight(0xb4, 0xd0, 0xee);
const QColor Green(0x4c, 0xa8, 0x62);
const QColor GreenLight(0xc9, 0xe8, 0xd0);
const QColor Red(0xd9, 0x58, 0x52);
const QColor Amber(0xf2, 0xb8, 0x4b);
const QColor AmberBack(0xdf, 0x9f, 0x36);
const QColor NoteYellow(0xfb, 0xe3, 0x8a);
const QColor Wood(0xc0, 0x8a, 0x5e);
const QColor Teal(0x3f, 0x9a, 0x94);
const QColor Pink(0xe8, 0x96, 0x96);
// Colours the second version of the edit-box glyphs, the one with "-disabled" in its file name.
const QColor Disabled(0xa9, 0xb0, 0xb7);

using Draw = std::function<void(QPainter&)>;
using Glyph = void (*)(QPainter&, const QColor&);

// One file to be made. The ending of `name` decides the image format in Write, `size` is in
// pixels, and `draw` gets a fresh painter with its origin at the top left.
struct Picture {
    QString name;
    QSize size;
    Draw draw;
};

QPainterPath Rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath Circle(const QPointF& center, qreal radius)
{
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    // Joins the last point to the first, so that Shape draws the rim all the way round and callers
    // need not repeat the starting point.
    path.closeSubpath();
    return path;
}

// An open path without area, meant for Stroke; Fill would show nothing of it.
QPainterPath Line(const QPointF& from, const QPointF& to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// A flat fill with a one-pixel rim of the same hue, darker.
void Shape(QPainter& p, const QPainterPath& path, const QColor& fill, qreal rimPixels = 1)
{
    // A factor of 150 divides the colour's brightness by 1.5.
    QPen rim(fill.darker(150), rimPixels, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // A cosmetic pen keeps its width in pixels whatever the painter's scale, so the rim stays one
    // pixel wide in Exit at size 18 as well as at 32.
    rim.setCosmetic(true);
    p.setPen(rim);
    p.setBrush(fill);
    p.drawPath(path);
}

// Like Shape and Stroke, sets both pen and brush, so the order of calls matters only for what
// covers what.
void Fill(QPainter& p, const QPainterPath& path, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

void Stroke(QPainter& p, const QPainterPath& path, const QColor& color, qreal width,
            Qt::PenCapStyle cap = Qt::RoundCap)
{
    // Unlike the rim in Shape, this width grows and shrinks with the painter's scale. A round cap
    // reaches half the width beyond each end, so lines that must stop exactly at their end points
    // pass Qt::FlatCap.
    p.setPen(QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Outline of a straight arrow from `from` to `to` with a shaft `width` thick.
QPainterPath Arrow(const QPointF& from, const QPointF& to, qreal width)
{
    const QLineF line(from, to);
    // A vector of length 1 towards the tip. `from` and `to` must differ, or this divides by zero.
    const QPointF along = (to - from) / line.length();
    const QPointF across(-along.y(), along.x());
    // The head begins 1.7 widths before the tip and reaches 1.45 widths to each side. The arrow in
    // Exit, 4 thick and ending at x 30.5, has its head from x 23.7 and from y 10.2 to 21.8.
    const QPointF base = to - along * width * 1.7;
    const qreal shaft = width / 2;
    const qreal head = width * 1.45;
    // Runs up one side to the tip and back down the other, so the outline does not cross itself.
    return Polygon({from + across * shaft, base + across * shaft, base + across * head, to,
                    base - across * head, base - across * shaft, from - across * shaft});
}

// A pencil whose point is at `tip`, lying along `degrees` (0 points it left).
void Pencil(QPainter& p, const QPointF& tip, qreal degrees, qreal length, qreal width)
{
    p.save();
    // Moves the tip to the origin and turns the axes, so everything below is drawn as a pencil
    // lying along the x axis.
    p.translate(tip);
    p.rotate(degrees);
    const qreal half = width / 2;
    // With width 5 and length 22 the point takes 6.5, the body runs from there to 17.5, the
    // ferrule to 19.3 and the eraser to 22.
    const qreal point = width * 1.3;
    const qreal eraser = width * 0.9;
    Shape(p, Polygon({{0, 0}, {point, -half}, {point, half}}), QColor(0xf3, 0xd9, 0xab));
    // Both measures are 0.4 of the wooden point's, so the lead's edges lie along the edges of the
    // point.
    Fill(p, Polygon({{0, 0}, {point * 0.4, -half * 0.4}, {point * 0.4, half * 0.4}}), Ink);
    QPainterPath body;
    body.addRect(point, -half, length - point - eraser, width);
    Shape(p, body, Amber);
    QPainterPath ferrule;
    ferrule.addRect(length - eraser, -half, eraser * 0.4, width);
    Shape(p, ferrule, Mist.darker(115));
    Shape(p, Rounded({length - eraser * 0.6, -half, eraser * 0.6, width}, width * 0.25), Pink);
    // Takes back the move and the turn for whatever the caller draws next.
    p.restore();
}

// A folder filling `rect`, closed or opened with a sheet inside.
void Folder(QPainter& p, const QRectF& rect, bool open)
{
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const qreal tab = h * 0.2;
    const qreal radius = w * 0.07;
    // The tab is made twice its visible height to overlap the body, and uniting the two gives one
    // outline without a rim line between them.
    Shape(p, Rounded({x, y + tab, w, h - tab}, radius).united(Rounded({x, y, w * 0.45, tab * 2}, radius)),
          AmberBack);
    if (open) {
        QPainterPath sheet;
        // The sheet reaches from 0.22 to 0.82 of the height and the front starts at 0.5, so the
        // sheet has to be drawn first for the front to hide its lower part.
        sheet.addRect(x + w * 0.12, y + tab * 1.1, w * 0.76, h * 0.6);
        Shape(p, sheet, Paper);
        Shape(p, Polygon({{x + w * 0.22, y + h * 0.5}, {x + w, y + h * 0.5}, {x + w * 0.8, y + h}, {x, y + h}}),
              Amber);
    } else {
        // Starts at 0.38 of the height, which leaves a strip of the back and its tab in view.
        Shape(p, Rounded({x, y + tab * 1.9, w, h - tab * 1.9}, radius), Amber);
    }
}

// A round badge with a white arrow pointing up (`up`) or down.
void Badge(QPainter& p, const QPointF& center, qreal radius, const QColor& color, bool up)
{
    Shape(p, Circle(center, radius), color);
    // With radius 7 the arrow reaches 4.34 either way from the centre. y grows downwards, so the
    // upward arrow starts at center + reach.
    const QPointF reach(0, radius * 0.62);
    Fill(p, up ? Arrow(center + reach, center - reach, radius * 0.42) : Arrow(center - reach, center + reach, radius * 0.42),
         Qt::white);
}

// A magnifier whose lens is centred on `center`.
void Magnifier(QPainter& p, const QPointF& center, qreal radius, qreal ring, qreal handle, const QColor& color,
               const QColor& lens)
{
    // A unit vector pointing down and to the right at 45 degrees.
    const QPointF diagonal(std::numbers::sqrt2 / 2, std::numbers::sqrt2 / 2);
    // Starts at the ring's outer edge and is drawn before the ring, which then covers the inner
    // part of its round cap.
    Stroke(p, Line(center + diagonal * (radius + ring / 2), center + diagonal * radius * 2.05), color, handle);
    p.setPen(QPen(color, ring));
    p.setBrush(lens);
    p.drawEllipse(center, radius, radius);
}

// A door standing open with an arrow leaving through it, in a `size` square.
void Exit(QPainter& p, qreal size)
{
    // The coordinates below are on a 32 grid; size 18 scales them by 0.5625. The scale is not
    // undone, so nothing else should be drawn on this painter afterwards.
    p.scale(size / 32, size / 32);
    Shape(p, Rounded({4.5, 3.5, 16, 25}, 1), Slate);
    // The leaf shares its left edge with the frame, and its free edge is set lower, which makes it
    // seem to swing towards the viewer.
    Shape(p, Polygon({{4.5, 3.5}, {13, 7}, {13, 31}, {4.5, 28.5}}), Wood);
    Fill(p, Circle({11, 18.5}, 1.3), Wood.darker(160));
    // Starts to the right of the leaf, which ends at x 13, and crosses the frame's edge at 20.5.
    Shape(p, Arrow({15, 16}, {30.5, 16}, 4), Green);
}

// Heart curve fitted into `rect`.
QPainterPath Heart(const QRectF& rect)
{
    QPolygonF curve;
    // 120 points, 3 degrees apart, are enough for the curve to look smooth at this size.
    for (int i = 0; i < 120; ++i) {
        const double t = 2 * std::numbers::pi * i / 120;
        // y is negated because the painter's y grows downwards. At t = 0 it is -5, the notch
        // between the lobes; at t = pi it is 17, the tip at the bottom.
        curve << QPointF(16 * std::pow(std::sin(t), 3),
                         -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)));
    }
    const QRectF bounds = curve.boundingRect();
    // The call made last acts on the points first: they move to the origin, are scaled, and then
    // move into `rect`. Width and height are scaled separately, so the heart fills `rect` whatever
    // its proportions.
    QTransform fit;
    fit.translate(rect.x(), rect.y());
    fit.scale(rect.width() / bounds.width(), rect.height() / bounds.height());
    fit.translate(-bounds.x(), -bounds.y());
    QPainterPath path;
    path.addPolygon(fit.map(curve));
    path.closeSubpath();
    return path;
}

// Main toolbar, 32 x 32.

void MainEntries(QPainter& p)
{
    Shape(p, Rounded({4.5, 2.5, 20, 27}, 2), Blue);
    QPainterPath page;
    page.addRect(8.5, 4.5, 14, 23);
    Shape(p, page, Paper);
    for (qreal y : {9.5, 13.5, 17.5, 21.5})
        Stroke(p, Line({10, y}, {21, y}), BlueLight, 1, Qt::FlatCap);
    Stroke(p, Line({12.5, 5}, {12.5, 27}), Red.lighter(140), 1, Qt::FlatCap);
    // Drawn last to lie over the page; from its tip at (15, 27) it rises to about (27.6, 9).
    Pencil(p, {15, 27}, -55, 22, 5);
}

void MainAccounts(QPainter& p)
{
    // Only the blue card is tilted, around its own middle, so the transform is undone before the
    // upright parts. The teal body comes later and covers the card's lower part.
    p.save();
    p.translate(16, 11);
    p.rotate(-10);
    Shape(p, Rounded({-10.5, -6.5, 20, 12}, 1.5), Blue);
    Fill(p, Rounded({-8, -4, 4, 3}, 0.8), Amber);
    p.restore();
    Shape(p, Rounded({3.5, 11.5, 25, 17}, 3), Teal);
    Stroke(p, Line({6, 14.5}, {26, 14.5}), Teal.lighter(130), 1, Qt::FlatCap);
    Shape(p, Rounded({19.5, 16.5, 10, 7}, 2), Teal.darker(120));
    Fill(p, Circle({23.5, 20}, 1.6), Amber);
}

void MainCategories(QPainter& p, const QColor& badge, bool up)
{
    // Both category buttons share this folder and differ only in the badge's colour and direction.
    // The badge reaches x 31 and y 30, just inside the picture.
    Folder(p, {2.5, 5.5, 24, 19}, false);
    Badge(p, {24, 23}, 7, badge, up);
}

void MainCalculator(QPainter& p)
{
    Shape(p, Rounded({6.5, 2.5, 19, 27}, 3), Slate);
    Fill(p, Rounded({9, 5, 14, 6}, 1), GreenLight);
    Stroke(p, Line({16, 8}, {21, 8}), Ink, 1.5, Qt::FlatCap);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Keys stand 5 apart and measure 4 by 3.5, so the last, at the lower right, ends at
            // (23, 27.5); it alone is amber.
            const bool equals = row == 2 && column == 2;
            Fill(p, Rounded({9.0 + column * 5, 14.0 + row * 5, 4, 3.5}, 0.8), equals ? Amber : Mist);
        }
    }
}

void MainMemo(QPainter& p)
{
    // The cut corner and the turned-up flap both use this length, so they stay fitted together
    // when it changes.
    const qreal fold = 7;
    Shape(p, Polygon({{4.5, 5.5}, {27.5, 5.5}, {27.5, 28.5 - fold}, {27.5 - fold, 28.5}, {4.5, 28.5}}), NoteYellow);
    Shape(p, Polygon({{27.5, 28.5 - fold}, {27.5 - fold, 28.5 - fold}, {27.5 - fold, 28.5}}), NoteYellow.darker(115));
    for (qreal y : {12.5, 16.5})
        Stroke(p, Line({8, y}, {24, y}), AmberBack, 1, Qt::FlatCap);
    Stroke(p, Line({8, 20.5}, {18, 20.5}), AmberBack, 1, Qt::FlatCap);
    QColor tape = BlueLight;
    // Works on a copy because the palette colours are const; at 200 of 255 the note shows through
    // faintly.
    tape.setAlpha(200);
    Fill(p, Polygon({{11, 2}, {21, 2}, {21, 8}, {11, 8}}), tape);
}

void MainDonation(QPainter& p)
{
    Shape(p, Heart({3.5, 5, 25, 23}), Red);
    QColor shine = Qt::white;
    shine.setAlpha(120);
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(QPointF(10, 10.5), 3, 2);
}

// List window toolbar, 18 x 18.

void ListAdd(QPainter& p)
{
    // Uniting the bars gives a single outline; drawn one after the other they would show rim lines
    // across the middle.
    Shape(p, Rounded({7, 1.5, 4, 15}, 1).united(Rounded({1.5, 7, 15, 4}, 1)), Green);
}

void ListModify(QPainter& p)
{
    Pencil(p, {2, 16}, -45, 19, 5);
}

void ListDelete(QPainter& p)
{
    // Around the picture's centre the same crossed bars as in ListAdd, turned by 45 degrees,
    // become an x.
    p.translate(9, 9);
    p.rotate(45);
    Shape(p, Rounded({-2, -8, 4, 16}, 1).united(Rounded({-8, -2, 16, 4}, 1)), Red);
}

void ListExport(QPainter& p)
{
    QPainterPath sheet;
    sheet.addRect(1.5, 1.5, 12, 15);
    Shape(p, sheet, Qt::white);
    QPainterPath header;
    header.addRect(2, 2, 11, 3);
    Fill(p, header, Green);
    for (qreal x : {5.5, 9.5})
        Stroke(p, Line({x, 5}, {x, 16}), GreenLight.darker(115), 1, Qt::FlatCap);
    for (qreal y : {8.5, 11.5, 14.5})
        Stroke(p, Line({2, y}, {13, y}), GreenLight.darker(115), 1, Qt::FlatCap);
    // Starts inside the sheet and ends at x 17.5, beyond its right edge at 13.5.
    Shape(p, Arrow({8, 12.5}, {17.5, 12.5}, 3), Blue);
}

void ListRefresh(QPainter& p)
{
    const QPointF center(9, 9);
    const qreal radius = 5.5;
    // Qt counts arc angles in degrees counterclockwise from three o'clock. The arc runs from 70 to
    // 360, which leaves the gap at the upper right.
    const qreal start = 70, sweep = 290;
    QPainterPath arc;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, sweep);
    Stroke(p, arc, Blue, 2.5, Qt::FlatCap);
    // 360 degrees here, so the arc ends at (14.5, 9). The sine is negated below because y grows
    // downwards.
    const double end = (start + sweep) * std::numbers::pi / 180;
    const QPointF at = center + QPointF(std::cos(end), -std::sin(end)) * radius;
    // The direction of travel at the arc's end, here (0, -1), straight up. The arrowhead then has
    // its tip at (14.5, 5.5) and its base from x 11 to 18, so it follows the arc if the angles
    // change.
    const QPointF along(-std::sin(end), -std::cos(end));
    const QPointF across(-along.y(), along.x());
    Fill(p, Polygon({at + along * 3.5, at + across * 3.5, at - across * 3.5}), Blue);
}

void ListFind(QPainter& p)
{
    Magnifier(p, {7, 7}, 4.5, 2, 3, Slate, BlueLight.lighter(110));
}

void ListPrint(QPainter& p)
{
    QPainterPath paper;
    // Three overlapping layers: the body hides the foot of this sheet, and the printed sheet is
    // then laid over the body.
    paper.addRect(4.5, 1.5, 9, 6);
    Shape(p, paper, Qt::white);
    Shape(p, Rounded({1.5, 6.5, 15, 7}, 1.5), Slate.lighter(130));
    QPainterPath output;
    output.addRect(4.5, 10.5, 9, 6);
    Shape(p, output, Qt::white);
    for (qreal y : {12.5, 14.5})
        Stroke(p, Line({6, y}, {12, y}), BlueLight.darker(110), 1, Qt::FlatCap);
    Fill(p, Circle({14, 8.8}, 0.9), Green);
}

// Tree nodes, 16 x 16.

void TreeRoot(QPainter& p)
{
    const std::array<QColor, 3> shades{Blue.darker(115), Blue, Blue.lighter(125)};
    for (int layer = 0; layer < 3; ++layer) {
        // The tops lie at 7.5, 4.5 and 1.5. The lowest and darkest layer comes first, so each
        // later one covers part of the one below.
        const qreal top = 7.5 - layer * 3;
        Shape(p, Polygon({{8, top}, {15.5, top + 3.5}, {8, top + 7}, {0.5, top + 3.5}}), shades[layer]);
    }
}

// Edit-box button glyphs, 10 x 10, drawn in one colour.

void GlyphDown(QPainter& p, const QColor& color)
{
    Fill(p, Polygon({{1.5, 3}, {8.5, 3}, {5, 7}}), color);
}

void GlyphOk(QPainter& p, const QColor& color)
{
    // One path for both strokes of the tick, so the corner at (4, 7.7) gets a round join.
    QPainterPath check({1.5, 5.2});
    check.lineTo(4, 7.7);
    check.lineTo(8.5, 2.3);
    Stroke(p, check, color, 1.8);
}

void GlyphLookup(QPainter& p, const QColor& color)
{
    // Dots 2 wide with gaps of 1 run from 1 to 9, leaving equal margins on the 10 grid.
    for (qreal x : {1.0, 4.0, 7.0})
        Fill(p, Rounded({x, 6, 2, 2}, 0.4), color);
}

void GlyphFolder(QPainter& p, const QColor& color)
{
    QColor inside = color;
    // A translucent version of the same colour gives the folder a body while the glyph keeps to
    // one colour, in the disabled picture too.
    inside.setAlpha(90);
    p.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(inside);
    p.drawPath(Polygon({{0.5, 1.5}, {4, 1.5}, {5, 2.5}, {9.5, 2.5}, {9.5, 8.5}, {0.5, 8.5}}));
    Stroke(p, Line({0.5, 4}, {9.5, 4}), color, 1, Qt::FlatCap);
}

void GlyphFind(QPainter& p, const QColor& color)
{
    Magnifier(p, {4, 4}, 2.7, 1.3, 1.9, color, Qt::transparent);
}

// Application icon: a ledger with a square-holed coin, drawn on a 64 grid.
void AppIcon(QPainter& p, int size)
{
    // Handed to the cosmetic pen, so it is in real pixels and not on the 64 grid: 1 for sizes up
    // to 32, 1.5 at 48 and 4 at 128.
    const qreal rim = std::max(1.0, size / 32.0);
    p.scale(size / 64.0, size / 64.0);
    // The cover drawn later ends at x 46, so only a strip of this page block up to x 50 stays in
    // view, and the short lines below are placed in it.
    Shape(p, Rounded({14, 8, 36, 46}, 3), Paper, rim);
    for (qreal y : {16.0, 24.0, 32.0, 40.0})
        Stroke(p, Line({46.5, y}, {49, y}), AmberBack.lighter(130), 1, Qt::FlatCap);
    Shape(p, Rounded({6, 5, 40, 54}, 4), Blue, rim);
    Fill(p, Rounded({9, 8, 6, 48}, 2), Blue.darker(118));
    Fill(p, Rounded({21, 14, 20, 13}, 2), Paper);
    Stroke(p, Line({24, 19}, {38, 19}), BlueLight.darker(110), 1.6, Qt::FlatCap);
    Stroke(p, Line({24, 23}, {34, 23}), BlueLight.darker(110), 1.6, Qt::FlatCap);
    const QPointF center(44, 44);
    QPainterPath hole;
    hole.addRect(center.x() - 4, center.y() - 4, 8, 8);
    // Cutting the square out of the path, instead of painting over it, lets the cover show through
    // and gives the hole a rim as well.
    Shape(p, Circle(center, 16).subtracted(hole), Amber, rim);
    p.setPen(QPen(AmberBack, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(center, 11.5, 11.5);
    QColor shine = Qt::white;
    shine.setAlpha(140);
    QPainterPath gleam;
    // Moves to the arc's start first; without it arcTo would draw a line from the origin. From 110
    // to 160 degrees the gleam sits at the upper left, between the inner ring and the rim.
    gleam.arcMoveTo(QRectF(center.x() - 13.5, center.y() - 13.5, 27, 27), 110);
    gleam.arcTo(QRectF(center.x() - 13.5, center.y() - 13.5, 27, 27), 110, 50);
    Stroke(p, gleam, shine, 2.2);
}

void Login(QPainter& p)
{
    Shape(p, Circle({19, 14}, 8.5), Blue, 1.5);
    QPainterPath body({3.5, 43.5});
    body.cubicTo(3.5, 30, 10, 25.5, 19, 25.5);
    body.cubicTo(28, 25.5, 34.5, 30, 34.5, 43.5);
    body.closeSubpath();
    Shape(p, body, Blue, 1.5);
    // The shackle's ends reach down to y 32 and the lock's body starts at 30.5, so drawing the
    // body afterwards hides them.
    QPainterPath shackle({31, 32});
    shackle.lineTo(31, 27);
    shackle.cubicTo(31, 21, 41, 21, 41, 27);
    shackle.lineTo(41, 32);
    Stroke(p, shackle, Slate, 3);
    Shape(p, Rounded({26.5, 30.5, 19, 15}, 2.5), Amber, 1.5);
    Fill(p, Circle({36, 36.5}, 2.2), AmberBack.darker(150));
    Fill(p, Rounded({35, 37, 2, 5}, 0.8), AmberBack.darker(150));
}

// Light wash behind the main window's child windows.
void Background(QPainter& p, const QSize& size)
{
    const qreal w = size.width(), h = size.height();
    // Runs from the top left corner to the bottom right one.
    QLinearGradient wash(0, 0, w, h);
    wash.setColorAt(0, QColor(0xe2, 0xe9, 0xf0));
    wash.setColorAt(0.55, QColor(0xf1, 0xf4, 0xf7));
    wash.setColorAt(1, QColor(0xfd, 0xfd, 0xfe));
    p.fillRect(QRectF(0, 0, w, h), wash);

    struct Disc {
        QPointF center;
        qreal radius;
        QColor color;
    };
    // Centres and radii are fractions of the size, so the composition follows a change of it. The
    // fourth colour value is the opacity, out of 255.
    const std::array discs{
        Disc{{w * 0.80, h * 0.18}, h * 0.55, QColor(0xc6, 0xd7, 0xea, 70)},
        Disc{{w * 0.12, h * 0.85}, h * 0.60, QColor(0xd3, 0xdf, 0xec, 70)},
        Disc{{w * 0.45, h * 0.40}, h * 0.35, QColor(0xff, 0xff, 0xff, 90)},
    };
    p.setPen(Qt::NoPen);
    for (const Disc& disc : discs) {
        QRadialGradient glow(disc.center, disc.radius);
        QColor edge = disc.color;
        edge.setAlpha(0);
        glow.setColorAt(0, disc.color);
        // Holds the colour up to 0.6 of the radius and then fades to nothing at the rim, so the
        // disc shows no hard edge.
        glow.setColorAt(0.6, disc.color);
        glow.setColorAt(1, edge);
        p.setBrush(glow);
        p.drawEllipse(disc.center, disc.radius, disc.radius);
    }

    // The first value is the height at which the wave starts on the left: 0.74 of 1200 is 888, and
    // the right end lies 0.05 higher, at 828. Both areas reach the bottom, so the lower one
    // darkens the other where they overlap.
    const std::array waves{std::pair{0.74, QColor(0xc3, 0xd3, 0xe4, 45)},
                           std::pair{0.84, QColor(0xb8, 0xcb, 0xdf, 40)}};
    for (const auto& [level, color] : waves) {
        QPainterPath wave({0, h * level});
        wave.cubicTo(w * 0.3, h * (level - 0.12), w * 0.6, h * (level + 0.10), w, h * (level - 0.05));
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        Fill(p, wave, color);
    }
}

std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures;
    // Builds file names from the stem and the place in the list, counted from 0. The order is
    // therefore part of the result: a picture inserted in the middle renames those after it.
    const auto numbered = [&pictures](const char* stem, int side, const std::vector<Draw>& draws) {
        for (std::size_t i = 0; i < draws.size(); ++i)
            pictures.push_back({QStringLiteral("%1-%2.png").arg(QLatin1String(stem)).arg(i), {side, side}, draws[i]});
    };
    numbered("main-toolbar", 32,
             {MainEntries, MainAccounts, [](QPainter& p) { MainCategories(p, Green, true); },
              [](QPainter& p) { MainCategories(p, Red, false); }, MainCalculator, MainMemo, MainDonation,
              [](QPainter& p) { Exit(p, 32); }});
    numbered("list-toolbar", 18,
             {ListAdd, ListModify, ListDelete, ListExport, ListRefresh, ListFind, ListPrint,
              [](QPainter& p) { Exit(p, 18); }});
    // The order root, closed folder, open folder must match the image indexes in UntTV.cpp, which
    // loads tree-0 to tree-2 by number.
    numbered("tree", 16,
             {TreeRoot, [](QPainter& p) { Folder(p, {0.5, 2.5, 15, 11}, false); },
              [](QPainter& p) { Folder(p, {0.5, 2.5, 15, 11}, true); }});

    const std::array<std::pair<const char*, Glyph>, 5> glyphs{{{"VORNDOWN", GlyphDown},
                                                                {"VORNOK", GlyphOk},
                                                                {"VORNLOOKUP", GlyphLookup},
                                                                {"VORNFOLDER", GlyphFolder},
                                                                {"VORNFIND", GlyphFind}}};
    for (const auto& [name, glyph] : glyphs) {
        const QString stem = QLatin1String(name);
        // The drawing functions run after this function has returned, so the lambdas here and
        // below capture by value; a reference would dangle.
        pictures.push_back({stem + ".png", {10, 10}, [glyph](QPainter& p) { glyph(p, Ink); }});
        pictures.push_back({stem + "-disabled.png", {10, 10}, [glyph](QPainter& p) { glyph(p, Disabled); }});
    }

    // Each size is drawn anew, not scaled from a larger picture, so AppIcon can choose a fitting
    // rim.
    for (int side : {16, 24, 32, 48, 64, 72, 96, 128})
        pictures.push_back({QStringLiteral("ledgora-%1.png").arg(side), {side, side},
                            [side](QPainter& p) { AppIcon(p, side); }});

    const QSize wall(2000, 1200);
    pictures.push_back({QStringLiteral("background.jpg"), wall, [wall](QPainter& p) { Background(p, wall); }});
    pictures.push_back({QStringLiteral("login.png"), {48, 48}, Login});
    return pictures;
}

// PNG pictures keep a transparent background; the JPEG one is opaque.
bool Write(const Picture& picture, const QDir& dir)
{
    // JPEG stores no transparency, so that picture gets a format without alpha.
    const bool jpeg = picture.name.endsWith(QLatin1String(".jpg"));
    QImage image(picture.size, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn.
    image.fill(jpeg ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.draw(painter);
    painter.end();
    const QString path = dir.filePath(picture.name);
    // With no format given, Qt takes it from the file ending. 85 is the JPEG quality; -1 leaves
    // PNG at its default.
    if (!image.save(path, nullptr, jpeg ? 85 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication is built, which picks its platform then. The offscreen one
    // lets the program run without a display; a value already set in the environment is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is built, because QGuiApplication removes the options it knows
    // from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ledgora-make-pictures DIR\n");
        return 2;
    }
    const QDir dir(QFile::decodeName(argv[1]));
    // Creates the directory itself along with missing parents, and succeeds if it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // Stops at the first picture that cannot be written; those saved before it stay in the
    // directory.
    for (const Picture& picture : Pictures()) {
        if (!Write(picture, dir))
            return 1;
    }
    return 0;
}
