/*
 * Draws named symbols as vector paths and shows one, tinted, as a Qt Quick item. A name picks a
 * drawing from a constant table, `draw()` scales its 24-unit grid to the wanted side, and
 * `image()` paints it on a transparent picture. `updatePaintNode()` asks first for a live shared
 * texture, then for a recently kept picture, and paints only when both fail. Setters and item
 * events merely request an update, so the scene graph decides when the drawing runs. An icon
 * without a colour of its own follows the palette and its enabled state.
 */
#include "desktop/views/SymbolIcon.h"

#include "desktop/views/RecentPictures.h"
#include "desktop/views/SecondaryStyle.h"
#include "desktop/views/SharedTexture.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGTexture>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>

namespace Vantrel::Desktop {

namespace {

// Each drawing works on a 24 × 24 grid; `pen` strokes outlines, `fill` paints solids.
struct Canvas {
    // Borrowed from the caller of `draw()`, already scaled to the grid; a Canvas must not outlive
    // it.
    QPainter& painter;
    QColor color;

    // The width is in grid units and scales with the symbol: 2 units are 4 pixels in a 48-pixel
    // picture. Round caps reach half the width past the end points, so a line from x 8 to 16 at
    // width 2 covers 7 to 17; drawings have to leave room for that at the grid's edge.
    QPen pen(qreal width = 2) const
    {
        QPen pen(color, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    // The line lies centred on the path, half of it on either side: a circle of radius 10 stroked
    // at width 2 covers the radii 9 to 11.
    void stroke(const QPainterPath& path, qreal width = 2) const { painter.strokePath(path, pen(width)); }
    void fill(const QPainterPath& path) const { painter.fillPath(path, color); }
    // Makes the covered pixels transparent again, whatever colour is given, so what lies behind
    // the icon shows through. It affects only what is already drawn, hence a drawing fills first
    // and clears afterwards, and the target needs an alpha channel. The restore brings back the
    // former composition mode; without it later strokes would erase too.
    void clear(const QPainterPath& path) const
    {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(path, Qt::transparent);
        painter.restore();
    }
};

// Joins the points by straight lines in the order given. `closed` matters for stroking: it adds
// the last edge and gives the first point a round join. Filling closes an open path by itself. An
// empty list gives an empty path, which draws nothing.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    if (closed) {
        path.closeSubpath();
    }
    return path;
}

// Takes the top left corner and size of the bounding box, not the centre: `ellipse(2, 2, 20, 20)`
// is the circle of radius 10 around (12, 12).
QPainterPath ellipse(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

// The radius is in grid units for both axes. Half the shorter side gives a pill: a height of 7
// with a radius of 3.5 has semicircular ends.
QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// Angles are in degrees, 0 at three o'clock and growing counterclockwise; a negative sweep runs
// clockwise. So 135 with a sweep of 90 is the left quarter of the ellipse, and 0 with 180 its
// upper half. Moving to the start first matters, since `arcTo` would otherwise draw a line from
// the path's current position, (0, 0), to the arc.
QPainterPath arc(qreal x, qreal y, qreal w, qreal h, qreal start, qreal sweep)
{
    QPainterPath path;
    path.arcMoveTo(QRectF(x, y, w, h), start);
    path.arcTo(QRectF(x, y, w, h), start, sweep);
    return path;
}

// A shield's outline, pointed at the bottom.
QPainterPath shieldOutline()
{
    QPainterPath shield;
    shield.moveTo(12, 2);
    shield.lineTo(20, 5);
    // The two curves meet at the tip (12, 22) and mirror each other about x 12: control points 20
    // and 17 on the right answer to 4 and 7 on the left. Move both sides together to keep the
    // shield even.
    shield.cubicTo(20, 14, 17, 19, 12, 22);
    shield.cubicTo(7, 19, 4, 14, 4, 5);
    shield.closeSubpath();
    return shield;
}

// Draws a head and shoulders in a circle, either cut out of a solid disc or as outlines. The
// filled form has to paint its disc before it clears anything from it.
void person(const Canvas& c, bool filled)
{
    QPainterPath head = ellipse(8.5, 5.5, 7, 7);
    QPainterPath body = arc(5.5, 14, 13, 10, 0, 180);
    if (filled) {
        c.fill(ellipse(2, 2, 20, 20));
        c.clear(head);
        // The head ends at y 12.5 and this arc's top is at 14.5. Cut 2.4 wide, the arc begins at
        // 13.3, which leaves 0.8 units of solid disc as a neck between the two gaps.
        QPainterPath shoulders = arc(5.5, 14.5, 13, 10, 10, 160);
        // `Canvas::clear()` erases filled areas only, so a line to be erased sets the composition
        // mode itself, within its own save and restore.
        c.painter.save();
        c.painter.setCompositionMode(QPainter::CompositionMode_Clear);
        c.painter.strokePath(shoulders, c.pen(2.4));
        c.painter.restore();
    } else {
        c.stroke(ellipse(2, 2, 20, 20));
        c.stroke(head);
        c.stroke(arc(5.5, 15, 13, 10, 20, 140));
    }
}

void gear(const Canvas& c, qreal cx, qreal cy, qreal r)
{
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(cx, cy);
        // The calls apply to a point in reverse order: the tooth, modelled pointing up from the
        // origin, is first turned about the origin and then moved to the centre. With i = 2 it is
        // turned by 90 degrees and points right.
        t.rotate(i * 45);
        QPainterPath tooth;
        // The tooth runs from 0.65 r to 1.15 r, so its root lies under the disc of radius 0.85 r
        // and no gap shows. At the root it spans about 18.7 degrees to each side, less than the
        // 22.5 that would make neighbours touch; overlapping teeth in one path would leave holes
        // under the default odd-even fill.
        tooth.addRect(QRectF(-r * 0.22, -r * 1.15, r * 0.44, r * 0.5));
        teeth.addPath(t.map(tooth));
    }
    c.fill(teeth);
    c.fill(ellipse(cx - r * 0.85, cy - r * 0.85, r * 1.7, r * 1.7));
    c.clear(ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.7, r * 0.7));
}

using Drawing = std::function<void(const Canvas&)>;

/// A filled speaker with two sound waves.
void speakerWithWaves(const Canvas& c)
{
    // The body ends at x 12; the waves are right-hand arcs from -60 to 60 degrees whose outermost
    // points lie at x 16 and 21, both centred on y 12 like the body.
    c.fill(polyline({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}, true));
    c.stroke(arc(9, 8, 7, 8, -60, 120), 1.8);
    c.stroke(arc(8, 4.5, 13, 15, -60, 120), 1.8);
}

/// A filled triangle pointing right at a bar.
void triangleAtBar(const Canvas& c)
{
    // The tip stops at x 16 and the bar starts at 17, so one unit stays free between them.
    c.fill(polyline({{4, 5}, {16, 12}, {4, 19}}, true));
    c.fill(rounded(17, 5, 3, 14, 1));
}

/// A downward arrow cut out of what is drawn.
void clearedDownArrow(const Canvas& c)
{
    // The shape has to be filled before this is called, since clearing an empty area leaves no
    // arrow. The shaft ends half a unit short of the head's tip at y 17, where the round strokes
    // merge.
    c.painter.save();
    c.painter.setCompositionMode(QPainter::CompositionMode_Clear);
    c.painter.strokePath(polyline({{12, 6.5}, {12, 16.5}}), c.pen(2.4));
    c.painter.strokePath(polyline({{7.5, 12.5}, {12, 17}, {16.5, 12.5}}), c.pen(2.4));
    c.painter.restore();
}

// Maps a symbol's name to the function that draws it. The table is built at the first call, which
// C++ makes safe between threads, and is constant afterwards, so the GUI thread and render threads
// can read it without a lock. Drawings capture nothing and keep no state; a new symbol needs one
// more entry with a name of its own.
const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> table = {
        {QStringLiteral("house.fill"),
         [](const Canvas& c) {
             // A single outline holds roof and walls; the eaves are the steps from x 22 to 19 and
             // from 5 to 2. The door cleared next ends at y 21, on the same line as the floor.
             c.fill(polyline({{12, 3}, {22, 12}, {19, 12}, {19, 21}, {5, 21}, {5, 12}, {2, 12}}, true));
             c.clear(rounded(10, 14, 4, 7, 1));
         }},
        {QStringLiteral("film.fill"),
         [](const Canvas& c) {
             c.fill(rounded(3, 2, 18, 20, 2));
             // The holes start at y 4, 8.5, 13 and 17.5; the last ends at 20, inside the strip
             // that ends at 22. Both columns stand 1.5 units in from the strip's edges.
             for (int i = 0; i < 4; ++i) {
                 c.clear(rounded(4.5, 4 + i * 4.5, 2, 2.5, 0.5));
                 c.clear(rounded(17.5, 4 + i * 4.5, 2, 2.5, 0.5));
             }
             c.painter.save();
             c.painter.setCompositionMode(QPainter::CompositionMode_Clear);
             c.painter.strokePath(polyline({{8.5, 12}, {15.5, 12}}), c.pen(1.2));
             c.painter.restore();
         }},
        {QStringLiteral("film"),
         [](const Canvas& c) {
             c.stroke(rounded(3, 2, 18, 20, 2));
             c.stroke(polyline({{7.5, 2}, {7.5, 22}}), 1.5);
             c.stroke(polyline({{16.5, 2}, {16.5, 22}}), 1.5);
             c.stroke(polyline({{7.5, 12}, {16.5, 12}}), 1.5);
         }},
        {QStringLiteral("tv.fill"),
         [](const Canvas& c) {
             c.fill(rounded(2, 4, 20, 14, 2.5));
             c.stroke(polyline({{8, 21}, {16, 21}}));
         }},
        {QStringLiteral("dot.radiowaves.left.and.right"),
         [](const Canvas& c) {
             c.fill(ellipse(9.5, 9.5, 5, 5));
             // The arcs share the dot's centre (12, 12), with radii 6.5 and 10.5. Starting at 135
             // gives the left quarter, at -45 the right one.
             c.stroke(arc(5.5, 5.5, 13, 13, 135, 90));
             c.stroke(arc(5.5, 5.5, 13, 13, -45, 90));
             c.stroke(arc(1.5, 1.5, 21, 21, 135, 90));
             c.stroke(arc(1.5, 1.5, 21, 21, -45, 90));
         }},
        {QStringLiteral("person.crop.circle.fill"), [](const Canvas& c) { person(c, true); }},
        {QStringLiteral("person.crop.circle"), [](const Canvas& c) { person(c, false); }},
        {QStringLiteral("magnifyingglass"),
         [](const Canvas& c) {
             c.stroke(ellipse(3, 3, 13, 13), 2.2);
             // The lens has its centre at (9.5, 9.5) and a radius of 6.5. The handle starts about
             // 7.07 from that centre, within the rim's stroke, which reaches 7.6, so the two join
             // without a gap or a line inside the lens.
             c.stroke(polyline({{14.5, 14.5}, {21, 21}}), 2.8);
         }},
        {QStringLiteral("tray"),
         [](const Canvas& c) {
             c.stroke(polyline({{2, 13}, {5, 4}, {19, 4}, {22, 13}, {22, 20}, {2, 20}}, true));
             c.stroke(polyline({{2, 13}, {8, 13}, {9, 16}, {15, 16}, {16, 13}, {22, 13}}));
         }},
        {QStringLiteral("arrow.down.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20));
             c.stroke(polyline({{12, 6.5}, {12, 17}}));
             c.stroke(polyline({{7.5, 12.5}, {12, 17}, {16.5, 12.5}}));
         }},
        {QStringLiteral("gearshape.2"),
         [](const Canvas& c) {
             // The gears' centres are about 12 units apart. The second gear's hole has a radius of
             // only 1.575, so clearing it cannot bite into the first gear, although that one is
             // already painted.
             gear(c, 9, 9, 6.5);
             gear(c, 17.5, 17.5, 4.5);
         }},
        // The cards', rails' and detail pages' symbols.
        {QStringLiteral("exclamationmark.triangle"),
         [](const Canvas& c) {
             c.stroke(polyline({{12, 3}, {22, 20.5}, {2, 20.5}}, true));
             c.stroke(polyline({{12, 9}, {12, 14}}), 2.2);
             c.fill(ellipse(10.8, 16.2, 2.4, 2.4));
         }},
        {QStringLiteral("exclamationmark.triangle.fill"),
         [](const Canvas& c) {
             c.fill(polyline({{12, 2.5}, {22.5, 21}, {1.5, 21}}, true));
             // The mark is a tapering shape, 2 units wide at the top and 1.2 at the bottom, so it
             // is cleared as an area instead of as a line of one width.
             c.clear(polyline({{11, 9}, {13, 9}, {12.6, 15}, {11.4, 15}}, true));
             c.clear(ellipse(10.8, 16.6, 2.4, 2.4));
         }},
        {QStringLiteral("plus"),
         [](const Canvas& c) {
             c.stroke(polyline({{12, 4}, {12, 20}}), 2.2);
             c.stroke(polyline({{4, 12}, {20, 12}}), 2.2);
         }},
        {QStringLiteral("play.fill"), [](const Canvas& c) { c.fill(polyline({{6, 3}, {21, 12}, {6, 21}}, true)); }},
        {QStringLiteral("play.circle.fill"),
         [](const Canvas& c) {
             c.fill(ellipse(1, 1, 22, 22));
             // The triangle looks centred because its centroid is near the disc's centre: (9.5 +
             // 17.5 + 9.5) / 3 is about 12.17. Centring its bounding box instead would shift it to
             // the left.
             c.clear(polyline({{9.5, 7}, {17.5, 12}, {9.5, 17}}, true));
         }},
        {QStringLiteral("clock"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20));
             c.stroke(polyline({{12, 6.5}, {12, 12}, {16, 14.5}}));
         }},
        {QStringLiteral("star.fill"),
         [](const Canvas& c) {
             QPainterPath star;
             // Ten corners, 36 degrees apart, alternate between the outer radius 10.5 and the
             // inner 4.4. The first, at -90 degrees, is the top tip at (12, 2.3); the next, at
             // -54, lies near (14.6, 9.2).
             for (int i = 0; i < 10; ++i) {
                 const qreal radius = i % 2 == 0 ? 10.5 : 4.4;
                 const qreal angle = (-90 + i * 36) * 3.14159265358979 / 180;
                 // The centre is at y 12.8 because the lower tips reach only about 8.5 units down
                 // while the top one reaches 10.5 up. The star so spans about 2.3 to 21.3.
                 const QPointF point(12 + radius * std::cos(angle), 12.8 + radius * std::sin(angle));
                 i == 0 ? star.moveTo(point) : star.lineTo(point);
             }
             star.closeSubpath();
             c.fill(star);
         }},
        {QStringLiteral("link"),
         [](const Canvas& c) {
             // Turns the links about the grid's centre: a point is moved by -12, rotated and moved
             // back. Without the two moves the rotation would go about the corner (0, 0) and carry
             // the links off their place.
             QTransform turn;
             turn.translate(12, 12);
             turn.rotate(-45);
             turn.translate(-12, -12);
             // The pills overlap between x 11 and 13 before the turn, which makes the links look
             // joined.
             c.stroke(turn.map(rounded(2, 8.5, 11, 7, 3.5)));
             c.stroke(turn.map(rounded(11, 8.5, 11, 7, 3.5)));
         }},
        {QStringLiteral("arrow.up.right"),
         [](const Canvas& c) {
             c.stroke(polyline({{6, 18}, {18, 6}}));
             c.stroke(polyline({{9, 6}, {18, 6}, {18, 15}}));
         }},
        {QStringLiteral("square.and.arrow.up"),
         [](const Canvas& c) {
             c.stroke(polyline({{12, 2.5}, {12, 15}}));
             c.stroke(polyline({{7.5, 7}, {12, 2.5}, {16.5, 7}}));
             // The box stays open at the top between x 8.5 and 15.5, so that the arrow's shaft at
             // x 12 passes through without touching it.
             c.stroke(polyline({{8.5, 10}, {5, 10}, {5, 21.5}, {19, 21.5}, {19, 10}, {15.5, 10}}));
         }},
        {QStringLiteral("checkmark"), [](const Canvas& c) { c.stroke(polyline({{5, 12.5}, {10, 17.5}, {19, 7}})); }},
        {QStringLiteral("checkmark.circle.fill"),
         [](const Canvas& c) {
             c.fill(ellipse(1, 1, 22, 22));
             c.painter.save();
             c.painter.setCompositionMode(QPainter::CompositionMode_Clear);
             c.painter.strokePath(polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}), c.pen(2.4));
             c.painter.restore();
         }},
        {QStringLiteral("ellipsis.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20));
             // The numbers are the dots' centres; half the diameter of 2.8 is taken off because
             // `ellipse()` wants the left edge. The middle dot thus runs from 10.6 to 13.4.
             for (const qreal x : {7.0, 12.0, 17.0}) {
                 c.fill(ellipse(x - 1.4, 10.6, 2.8, 2.8));
             }
         }},
        {QStringLiteral("chevron.left"), [](const Canvas& c) { c.stroke(polyline({{15, 4}, {7, 12}, {15, 20}}), 2.5); }},
        {QStringLiteral("chevron.right"), [](const Canvas& c) { c.stroke(polyline({{9, 4}, {17, 12}, {9, 20}}), 2.5); }},
        {QStringLiteral("chevron.up"), [](const Canvas& c) { c.stroke(polyline({{4, 16}, {12, 8}, {20, 16}}), 2.5); }},
        {QStringLiteral("chevron.down"), [](const Canvas& c) { c.stroke(polyline({{4, 8}, {12, 16}, {20, 8}}), 2.5); }},
        {QStringLiteral("arrow.clockwise"),
         [](const Canvas& c) {
             // The arc covers 300 degrees counterclockwise from 60 and leaves the upper right
             // sixth open. The arrowhead sits at the arc's start, near (16, 5), with its tip to
             // the right, which makes the ring read as clockwise.
             c.stroke(arc(4, 4, 16, 16, 60, 300), 2.2);
             c.fill(polyline({{13, 1.5}, {19, 5}, {13, 9}}, true));
         }},
        {QStringLiteral("lock.shield"),
         [](const Canvas& c) {
             c.stroke(shieldOutline());
             c.fill(rounded(8.5, 11, 7, 6, 1));
             // The shackle's ends are at y 10.5 and the lock's body starts at 11. The round caps
             // add 0.8 units and close that gap.
             c.stroke(arc(9.5, 7.5, 5, 6, 0, 180), 1.6);
         }},
        {QStringLiteral("server.rack"),
         [](const Canvas& c) {
             // The three units start at y 3, 9.5 and 16, and the last ends at 21. The lights use
             // the same step of 6.5, so both numbers have to change together.
             for (int i = 0; i < 3; ++i) {
                 c.stroke(rounded(3, 3 + i * 6.5, 18, 5, 1.2), 1.6);
                 c.fill(ellipse(5.5, 4.8 + i * 6.5, 1.6, 1.6));
             }
         }},
        {QStringLiteral("wifi.exclamationmark"),
         [](const Canvas& c) {
             // Both arcs are centred on (10, 14), left of the grid's middle, which leaves the
             // right side free for the exclamation mark at x 20. From 45 with a sweep of 90 they
             // cover the top quarter.
             c.stroke(arc(2, 6, 16, 16, 45, 90));
             c.stroke(arc(5.5, 9.5, 9, 9, 45, 90));
             c.fill(ellipse(8.5, 17, 3, 3));
             c.stroke(polyline({{20, 5}, {20, 14}}), 2.4);
             c.fill(ellipse(18.7, 17.5, 2.6, 2.6));
         }},
        // The downloads pages' symbols.
        {QStringLiteral("arrow.down.circle.fill"),
         [](const Canvas& c) {
             c.fill(ellipse(1, 1, 22, 22));
             clearedDownArrow(c);
         }},
        {QStringLiteral("trash"),
         [](const Canvas& c) {
             c.stroke(polyline({{3.5, 6}, {20.5, 6}}));
             c.stroke(polyline({{9, 6}, {9.5, 3}, {14.5, 3}, {15, 6}}));
             c.stroke(polyline({{5.5, 6}, {6.5, 21}, {17.5, 21}, {18.5, 6}}));
             c.stroke(polyline({{10, 10}, {10, 17}}), 1.6);
             c.stroke(polyline({{14, 10}, {14, 17}}), 1.6);
         }},
        {QStringLiteral("wifi.slash"),
         [](const Canvas& c) {
             // The sweep from 40 to 140 degrees is even about the vertical, and both arcs share
             // the centre (12, 16) with radii 11 and 7.
             c.stroke(arc(1, 5, 22, 22, 40, 100));
             c.stroke(arc(5, 9, 14, 14, 40, 100));
             c.fill(ellipse(10.5, 17, 3, 3));
             c.stroke(polyline({{3, 3}, {21, 21}}), 2.2);
         }},
        {QStringLiteral("circle"), [](const Canvas& c) { c.stroke(ellipse(2.5, 2.5, 19, 19)); }},
        {QStringLiteral("largecircle.fill.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2.5, 2.5, 19, 19));
             c.fill(ellipse(7, 7, 10, 10));
         }},
        // The activity feed's entry types and error groups.
        {QStringLiteral("play.rectangle.fill"),
         [](const Canvas& c) {
             c.fill(rounded(2, 4, 20, 16, 3));
             c.clear(polyline({{9.5, 8}, {16, 12}, {9.5, 16}}, true));
         }},
        {QStringLiteral("arrow.down.square.fill"),
         [](const Canvas& c) {
             c.fill(rounded(2, 2, 20, 20, 4));
             clearedDownArrow(c);
         }},
        {QStringLiteral("questionmark.circle.fill"),
         [](const Canvas& c) {
             c.fill(ellipse(1, 1, 22, 22));
             c.painter.save();
             c.painter.setCompositionMode(QPainter::CompositionMode_Clear);
             // The hook runs clockwise from the left over the top to -70 degrees, near (13.2,
             // 12.3). The line to (12, 14) continues the same path, so hook and stem are one
             // stroke with a round join.
             QPainterPath hook = arc(8.5, 5.5, 7, 7, 180, -250);
             hook.lineTo(12, 14);
             c.painter.strokePath(hook, c.pen(2.4));
             c.painter.fillPath(ellipse(10.6, 16.2, 2.8, 2.8), Qt::transparent);
             c.painter.restore();
         }},
        {QStringLiteral("exclamationmark.bubble.fill"),
         [](const Canvas& c) {
             QPainterPath bubble = rounded(2, 3, 20, 15, 4);
             bubble.addPath(polyline({{6, 16}, {5, 21.5}, {11, 17}}, true));
             // The tail's two upper corners lie inside the bubble. Filled as they are, the
             // odd-even rule would leave that overlap empty; `simplified()` merges the two into
             // one outline first.
             c.fill(bubble.simplified());
             c.painter.save();
             c.painter.setCompositionMode(QPainter::CompositionMode_Clear);
             c.painter.strokePath(polyline({{12, 6}, {12, 11.5}}), c.pen(2.4));
             c.painter.fillPath(ellipse(10.7, 13.2, 2.6, 2.6), Qt::transparent);
             c.painter.restore();
         }},
        // The playback window's controls.
        {QStringLiteral("speaker.wave.2"), speakerWithWaves},
        // The trailer preview's sound button: the same filled speaker.
        {QStringLiteral("speaker.wave.2.fill"), speakerWithWaves},
        {QStringLiteral("captions.bubble"),
         [](const Canvas& c) {
             QPainterPath bubble = rounded(2, 3.5, 20, 14, 3);
             bubble.addPath(polyline({{7, 17.5}, {6, 21.5}, {11, 17.5}}));
             // This bubble is stroked, so body and tail need no merging. The tail starts and ends
             // on the body's lower edge at y 17.5.
             c.stroke(bubble, 1.8);
             c.stroke(polyline({{6, 9}, {10, 9}}), 1.8);
             c.stroke(polyline({{12.5, 9}, {18, 9}}), 1.8);
             c.stroke(polyline({{6, 12.5}, {14, 12.5}}), 1.8);
         }},
        {QStringLiteral("speedometer"),
         [](const Canvas& c) {
             // The dial runs from -20 to 200 degrees, even about the vertical, around (12, 14).
             // The needle starts at that point and the hub's dot is centred on it: 10.3 + 1.7 and
             // 12.3 + 1.7.
             c.stroke(arc(2, 4, 20, 20, -20, 220), 2);
             c.stroke(polyline({{12, 14}, {17, 8.5}}), 2.2);
             c.fill(ellipse(10.3, 12.3, 3.4, 3.4));
         }},
        {QStringLiteral("4k.tv"),
         [](const Canvas& c) {
             c.stroke(rounded(2, 3.5, 20, 14, 2), 1.8);
             c.stroke(polyline({{8, 21}, {16, 21}}), 1.8);
             // The digit and the letter are drawn as lines, so the symbol depends on no installed
             // font and scales like the rest.
             c.stroke(polyline({{9, 7}, {6.5, 12}, {10.5, 12}}), 1.6);
             c.stroke(polyline({{9.5, 9.5}, {9.5, 14}}), 1.6);
             c.stroke(polyline({{13, 7}, {13, 14}}), 1.6);
             c.stroke(polyline({{17, 7}, {13.3, 10.8}, {17, 14}}), 1.6);
         }},
        {QStringLiteral("forward.end"), triangleAtBar},
        // The picture's own controls.
        {QStringLiteral("pause.fill"),
         [](const Canvas& c) {
             c.fill(rounded(5, 3, 5, 18, 1));
             c.fill(rounded(14, 3, 5, 18, 1));
         }},
        // One picture back or on: a film frame and a small step beside it, unlike the skip to
        // an end (a triangle at a bar).
        {QStringLiteral("backward.frame.fill"),
         [](const Canvas& c) {
             // This drawing and the next mirror each other about x 12: a value x here is 24 - x
             // there. The triangle's 10 and 3 become 14 and 21, and the small squares' 14.5 to
             // 16.1 become 7.9 to 9.5. A change to one needs the same in the other.
             c.fill(polyline({{10, 7}, {3, 12}, {10, 17}}, true));
             c.stroke(rounded(12.5, 4.5, 9, 15, 1.5), 1.8);
             c.fill(rounded(14.5, 6.5, 1.6, 1.6, 0.4));
             c.fill(rounded(14.5, 15.9, 1.6, 1.6, 0.4));
         }},
        {QStringLiteral("forward.frame.fill"),
         [](const Canvas& c) {
             c.stroke(rounded(2.5, 4.5, 9, 15, 1.5), 1.8);
             c.fill(rounded(7.9, 6.5, 1.6, 1.6, 0.4));
             c.fill(rounded(7.9, 15.9, 1.6, 1.6, 0.4));
             c.fill(polyline({{14, 7}, {21, 12}, {14, 17}}, true));
         }},
        {QStringLiteral("speaker.slash.fill"),
         [](const Canvas& c) {
             // The body repeats the points of `speakerWithWaves()`, so a button that switches
             // between the two keeps its speaker in place. The cross takes the space of the waves.
             c.fill(polyline({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}, true));
             c.stroke(polyline({{15, 9}, {21, 15}}), 1.8);
             c.stroke(polyline({{21, 9}, {15, 15}}), 1.8);
         }},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         [](const Canvas& c) {
             // The corners of the arrows lie outside, at (4, 4) and (20, 20). The opposite symbol
             // below has them at (10, 10) and (14, 14), so its arrows point inwards.
             c.stroke(polyline({{4, 10}, {4, 4}, {10, 4}}), 1.8);
             c.stroke(polyline({{4, 4}, {10, 10}}), 1.8);
             c.stroke(polyline({{20, 14}, {20, 20}, {14, 20}}), 1.8);
             c.stroke(polyline({{20, 20}, {14, 14}}), 1.8);
         }},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"),
         [](const Canvas& c) {
             c.stroke(polyline({{4, 10}, {10, 10}, {10, 4}}), 1.8);
             c.stroke(polyline({{3, 3}, {10, 10}}), 1.8);
             c.stroke(polyline({{20, 14}, {14, 14}, {14, 20}}), 1.8);
             c.stroke(polyline({{21, 21}, {14, 14}}), 1.8);
         }},
        {QStringLiteral("chart.bar"),
         [](const Canvas& c) {
             // Heights and tops add up to the same base line: 12 + 9, 7 + 14 and 3 + 18 are all
             // 21.
             c.stroke(rounded(3, 12, 4.5, 9, 1), 1.6);
             c.stroke(rounded(9.75, 7, 4.5, 14, 1), 1.6);
             c.stroke(rounded(16.5, 3, 4.5, 18, 1), 1.6);
         }},
        {QStringLiteral("gobackward.10"),
         [](const Canvas& c) {
             // The ring runs clockwise from 100 degrees and leaves 50 open at the upper left,
             // beside the arrowhead. The forward symbol mirrors it with 80 and +310. Only ring and
             // arrowhead are mirrored; the digits are the same in both, since they must stay
             // readable.
             c.stroke(arc(2.5, 3, 19, 19, 100, -310), 1.8);
             c.fill(polyline({{6, 2}, {11.5, 1.5}, {8.5, 6.5}}, true));
             c.stroke(polyline({{8.5, 10}, {8.5, 16.5}}), 1.6);
             c.stroke(ellipse(11, 10, 4.5, 6.5), 1.6);
         }},
        {QStringLiteral("goforward.10"),
         [](const Canvas& c) {
             c.stroke(arc(2.5, 3, 19, 19, 80, 310), 1.8);
             c.fill(polyline({{18, 2}, {12.5, 1.5}, {15.5, 6.5}}, true));
             c.stroke(polyline({{8.5, 10}, {8.5, 16.5}}), 1.6);
             c.stroke(ellipse(11, 10, 4.5, 6.5), 1.6);
         }},
        {QStringLiteral("doc.on.doc"),
         [](const Canvas& c) {
             c.stroke(rounded(8, 7, 12, 15, 2), 1.7);
             // The rear page is drawn only where the front one leaves it visible. Its line stops
             // short of the front page at both ends, so no edge shows through the unfilled sheet.
             c.stroke(polyline({{5, 17}, {4, 17}, {4, 3}, {15, 3}, {15, 4}}), 1.7);
         }},
        {QStringLiteral("checkmark.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}), 2.2);
         }},
        // The download history's failed category.
        {QStringLiteral("exclamationmark.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{12, 6.5}, {12, 13.5}}), 2.2);
             c.fill(ellipse(10.8, 16, 2.4, 2.4));
         }},
        // The taste-profile page's symbols.
        {QStringLiteral("minus.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{7, 12}, {17, 12}}), 2.2);
         }},
        {QStringLiteral("pencil.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{8, 16}, {8.5, 13.5}, {14.5, 7.5}, {16.5, 9.5}, {10.5, 15.5}, {8, 16}}, true), 1.6);
         }},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         [](const Canvas& c) {
             // Two arcs of 150 degrees leave gaps of 30. The second arc and arrowhead are the
             // first ones turned by half a circle: the point (17.5, 2.5) becomes (6.5, 21.5).
             c.stroke(arc(3, 3, 18, 18, 20, 150), 1.9);
             c.stroke(arc(3, 3, 18, 18, 200, 150), 1.9);
             c.fill(polyline({{17.5, 2.5}, {21.5, 8}, {15, 8.5}}, true));
             c.fill(polyline({{6.5, 21.5}, {2.5, 16}, {9, 15.5}}, true));
         }},
        // The search, requests and personal pages' symbols.
        {QStringLiteral("sparkles"),
         [](const Canvas& c) {
             // Each star has four tips and four inner corners between them. The large one is
             // centred on (10, 12) with tips 9 units out, the small one on (19, 5) with tips 3.5
             // units out.
             c.fill(polyline({{10, 3}, {12, 10}, {19, 12}, {12, 14}, {10, 21}, {8, 14}, {1, 12}, {8, 10}}, true));
             c.fill(polyline({{19, 1.5}, {20, 4}, {22.5, 5}, {20, 6}, {19, 8.5}, {18, 6}, {15.5, 5}, {18, 4}}, true));
         }},
        {QStringLiteral("xmark.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{8, 8}, {16, 16}}), 2);
             c.stroke(polyline({{16, 8}, {8, 16}}), 2);
         }},
        {QStringLiteral("tv"),
         [](const Canvas& c) {
             c.stroke(rounded(2, 4, 20, 14, 2.5), 1.8);
             c.stroke(polyline({{8, 21}, {16, 21}}));
         }},
        {QStringLiteral("info.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{12, 10.5}, {12, 17}}), 2.2);
             c.fill(ellipse(10.8, 6, 2.4, 2.4));
         }},
        // The live-TV page's symbols.
        {QStringLiteral("star"),
         [](const Canvas& c) {
             QPainterPath outline;
             // The same corners as in the filled star, so a toggle between the two does not jump.
             // The stroke adds 0.8 units around them.
             for (int i = 0; i < 10; ++i) {
                 const qreal radius = i % 2 == 0 ? 10.5 : 4.4;
                 const qreal angle = (-90 + i * 36) * 3.14159265358979 / 180;
                 const QPointF point(12 + radius * std::cos(angle), 12.8 + radius * std::sin(angle));
                 i == 0 ? outline.moveTo(point) : outline.lineTo(point);
             }
             outline.closeSubpath();
             c.stroke(outline, 1.6);
         }},
        {QStringLiteral("lock"),
         [](const Canvas& c) {
             c.stroke(rounded(4, 10, 16, 12, 2), 1.8);
             c.stroke(arc(7, 3, 10, 12, 0, 180), 1.8);
         }},
        {QStringLiteral("lock.open"),
         [](const Canvas& c) {
             c.stroke(rounded(4, 10, 16, 12, 2), 1.8);
             // The closed lock's shackle moved 4 units to the right: its left end still meets the
             // body, while the right one, at x 21, hangs beyond the body's edge at 20.
             c.stroke(arc(11, 3, 10, 12, 0, 180), 1.8);
         }},
        {QStringLiteral("lock.fill"),
         [](const Canvas& c) {
             c.fill(rounded(4, 10, 16, 12, 2));
             c.stroke(arc(7, 3, 10, 12, 0, 180), 2);
         }},
        {QStringLiteral("person.2"),
         [](const Canvas& c) {
             c.stroke(ellipse(4, 4, 7, 7), 1.6);
             c.stroke(arc(1, 13, 13, 12, 0, 180), 1.6);
             c.stroke(ellipse(14, 5, 6, 6), 1.6);
             c.stroke(arc(12, 13, 11, 11, 0, 180), 1.6);
         }},
        {QStringLiteral("hand.point.up.fill"),
         [](const Canvas& c) {
             // Finger and hand overlap, so they are filled one after the other; in a single path
             // the overlap could come out empty.
             c.fill(rounded(9, 2, 4, 12, 2));
             c.fill(rounded(6, 10, 13, 12, 3));
         }},
        {QStringLiteral("arrow.up"),
         [](const Canvas& c) {
             c.stroke(polyline({{12, 21}, {12, 4}}), 2);
             c.stroke(polyline({{5, 11}, {12, 4}, {19, 11}}), 2);
         }},
        {QStringLiteral("arrow.down"),
         [](const Canvas& c) {
             c.stroke(polyline({{12, 3}, {12, 20}}), 2);
             c.stroke(polyline({{5, 13}, {12, 20}, {19, 13}}), 2);
         }},
        {QStringLiteral("ellipsis"),
         [](const Canvas& c) {
             for (const qreal x : {5.0, 12.0, 19.0}) {
                 c.fill(ellipse(x - 2, 10, 4, 4));
             }
         }},
        // The admin console's directories, job admission and unavailable page.
        {QStringLiteral("doc.questionmark"),
         [](const Canvas& c) {
             // One line draws the page and its folded corner, passing (14, 2) and (19, 7) twice,
             // with the upper right corner left out.
             c.stroke(polyline({{14, 2}, {5, 2}, {5, 22}, {19, 22}, {19, 7}, {14, 2}, {14, 7}, {19, 7}}), 1.6);
             c.stroke(arc(9.5, 9, 5, 5, 180, -250), 1.6);
             c.stroke(polyline({{12, 14}, {12, 15.5}}), 1.6);
             c.fill(ellipse(11, 17.5, 2, 2));
         }},
        {QStringLiteral("tv.badge.wifi"),
         [](const Canvas& c) {
             // The outline is open from (13, 6) over the upper right to (22, 13), which keeps the
             // screen's edge away from the waves. These are centred on (19, 5).
             c.stroke(polyline({{13, 6}, {4, 6}, {2, 8}, {2, 17}, {4, 19}, {20, 19}, {22, 17}, {22, 13}}), 1.7);
             c.stroke(polyline({{8, 22}, {16, 22}}), 1.7);
             c.stroke(arc(15, 1, 8, 8, 45, 90), 1.5);
             c.stroke(arc(17, 3, 4, 4, 45, 90), 1.5);
             c.fill(ellipse(18.2, 6.7, 1.6, 1.6));
         }},
        {QStringLiteral("chart.bar.xaxis"),
         [](const Canvas& c) {
             c.stroke(rounded(4, 11, 4, 7, 1), 1.5);
             c.stroke(rounded(10, 6, 4, 12, 1), 1.5);
             c.stroke(rounded(16, 2, 4, 16, 1), 1.5);
             c.stroke(polyline({{2, 21.5}, {22, 21.5}}), 1.6);
         }},
        {QStringLiteral("shippingbox"),
         [](const Canvas& c) {
             c.stroke(polyline({{12, 2}, {21, 6.5}, {21, 17.5}, {12, 22}, {3, 17.5}, {3, 6.5}}, true), 1.6);
             c.stroke(polyline({{3, 6.5}, {12, 11}, {21, 6.5}}), 1.6);
             c.stroke(polyline({{12, 11}, {12, 22}}), 1.6);
             // The tape joins the midpoints of two parallel edges of the lid: (7.5, 4.25) lies
             // halfway between (12, 2) and (3, 6.5), and (16.5, 8.75) halfway between (12, 11) and
             // (21, 6.5).
             c.stroke(polyline({{7.5, 4.25}, {16.5, 8.75}}), 1.4);
         }},
        {QStringLiteral("play.rectangle"),
         [](const Canvas& c) {
             c.stroke(rounded(2, 4, 20, 16, 3), 1.7);
             c.fill(polyline({{10, 8.5}, {16, 12}, {10, 15.5}}, true));
         }},
        {QStringLiteral("exclamationmark.bubble"),
         [](const Canvas& c) {
             c.stroke(polyline({{6, 3}, {18, 3}, {22, 7}, {22, 13}, {18, 17}, {10, 17}, {5, 21}, {6, 17}, {2, 13}, {2, 7}},
                               true),
                      1.6);
             c.stroke(polyline({{12, 6}, {12, 11}}), 2);
             c.fill(ellipse(11, 13, 2, 2));
         }},
        {QStringLiteral("clock.arrow.circlepath"),
         [](const Canvas& c) {
             // The arc runs clockwise from 200 to -90 degrees, the bottom of the ring, and leaves
             // 70 degrees open at the lower left next to the arrowhead.
             c.stroke(arc(3, 3, 18, 18, 200, -290), 1.7);
             c.fill(polyline({{1, 9.5}, {5.5, 14}, {7.5, 8.5}}, true));
             c.stroke(polyline({{12, 7}, {12, 12}, {15.5, 14}}), 1.7);
         }},
        {QStringLiteral("pause.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(polyline({{9.5, 8}, {9.5, 16}}), 2.2);
             c.stroke(polyline({{14.5, 8}, {14.5, 16}}), 2.2);
         }},
        // The admin console's sections.
        {QStringLiteral("books.vertical"),
         [](const Canvas& c) {
             c.stroke(rounded(3, 4, 4.5, 16, 1), 1.6);
             c.stroke(rounded(9, 4, 4.5, 16, 1), 1.6);
             QTransform leaning;
             leaning.translate(17.5, 4);
             leaning.rotate(-14);
             c.stroke(leaning.map(rounded(0, 0, 4.5, 16.5, 1)), 1.6);
         }},
        {QStringLiteral("waveform.path.ecg"),
         [](const Canvas& c) {
             c.stroke(polyline({{2, 12}, {7, 12}, {9, 7}, {12, 18}, {15, 4}, {17, 12}, {22, 12}}), 1.8);
         }},
        // The admin console's people pages: people and devices.
        {QStringLiteral("person"),
         [](const Canvas& c) {
             c.stroke(ellipse(8, 3, 8, 8), 1.6);
             c.stroke(arc(4, 13, 16, 16, 0, 180), 1.6);
         }},
        {QStringLiteral("person.badge.key"),
         [](const Canvas& c) {
             c.stroke(ellipse(5, 3, 7, 7), 1.6);
             c.stroke(arc(2, 12, 13, 14, 0, 180), 1.6);
             c.stroke(ellipse(15, 11, 5, 5), 1.4);
             c.stroke(polyline({{17.5, 16}, {17.5, 22}, {20, 22}}), 1.4);
         }},
        {QStringLiteral("ipad"),
         [](const Canvas& c) {
             c.stroke(rounded(4, 2, 16, 20, 2), 1.6);
             c.fill(ellipse(11, 18.5, 2, 2));
         }},
        {QStringLiteral("iphone"),
         [](const Canvas& c) {
             c.stroke(rounded(7, 2, 10, 20, 2.5), 1.6);
             c.stroke(polyline({{10.5, 4.5}, {13.5, 4.5}}), 1.4);
         }},
        {QStringLiteral("appletv"),
         [](const Canvas& c) {
             c.stroke(rounded(2, 6, 20, 12, 2), 1.6);
             c.stroke(polyline({{9, 10}, {12, 14}, {15, 10}}), 1.4);
         }},
        {QStringLiteral("desktopcomputer"),
         [](const Canvas& c) {
             c.stroke(rounded(2, 3, 20, 14, 1.5), 1.6);
             c.stroke(polyline({{12, 17}, {12, 20}}), 1.6);
             c.stroke(polyline({{8, 21}, {16, 21}}), 1.6);
         }},
        {QStringLiteral("display"),
         [](const Canvas& c) {
             c.stroke(rounded(2, 4, 20, 13, 1.5), 1.6);
             c.stroke(polyline({{9, 20}, {15, 20}}), 1.6);
         }},
        // The remove-show sheet's verified show.
        {QStringLiteral("checkmark.shield"),
         [](const Canvas& c) {
             c.stroke(shieldOutline());
             c.stroke(polyline({{8.5, 12}, {11, 14.5}, {15.5, 9.5}}), 1.8);
         }},
        // The devices of the console's session pages (the others are the people pages').
        {QStringLiteral("laptopcomputer"),
         [](const Canvas& c) {
             c.stroke(rounded(5, 5, 14, 10, 1.2), 1.6);
             c.stroke(polyline({{2, 18.5}, {22, 18.5}}), 1.8);
         }},
        {QStringLiteral("network"),
         [](const Canvas& c) {
             // The narrower ellipse shares the circle's centre and height, so it touches the
             // circle at top and bottom and reads as a meridian.
             c.stroke(ellipse(3, 3, 18, 18), 1.5);
             c.stroke(ellipse(8, 3, 8, 18), 1.3);
             c.stroke(polyline({{3, 12}, {21, 12}}), 1.3);
         }},
        // The admin requests and missing-episode pages.
        {QStringLiteral("person"),
         [](const Canvas& c) {
             c.stroke(ellipse(8, 3, 8, 8), 1.7);
             c.stroke(arc(4, 13, 16, 16, 0, 180), 1.7);
         }},
        {QStringLiteral("hourglass"),
         [](const Canvas& c) {
             c.stroke(polyline({{6, 3}, {18, 3}}), 1.8);
             c.stroke(polyline({{6, 21}, {18, 21}}), 1.8);
             // Both sides pass through (12, 12), which makes the neck. The two lines mirror each
             // other about x 12.
             c.stroke(polyline({{7, 3}, {7, 6}, {12, 12}, {7, 18}, {7, 21}}), 1.6);
             c.stroke(polyline({{17, 3}, {17, 6}, {12, 12}, {17, 18}, {17, 21}}), 1.6);
         }},
        {QStringLiteral("questionmark.circle"),
         [](const Canvas& c) {
             c.stroke(ellipse(2, 2, 20, 20), 1.8);
             c.stroke(arc(8.5, 6, 7, 6.5, -60, 240), 2);
             c.stroke(polyline({{12, 12.5}, {12, 14.5}}), 2);
             c.fill(ellipse(10.8, 16.3, 2.4, 2.4));
         }},
    };
    return table;
}

// Counts pictures really painted, not textures shown. It is atomic because windows may paint on
// threads of their own while another thread reads it.
std::atomic<std::uint64_t> painted{0};

// The pictures of icons no longer shown: a row scrolled out and made again, or a page left and
// visited again, shows its symbols without painting them. 96 pictures, at most 1 MiB of pixels
// (a 24-point symbol at a device pixel ratio of 2 is 9 KiB).
RecentPictures& recentPictures()
{
    // Which limit is met first depends on the size. 96 pictures of 48 × 48 pixels at 4 bytes take
    // 884,736 bytes, below the 1,048,576 allowed, so the count decides; at 72 × 72 a picture takes
    // 20,736 bytes and only 50 fit.
    static RecentPictures pictures(SymbolIcon::keptPictureLimit, std::size_t{1} << 20);
    return pictures;
}

} // namespace

SymbolIcon::SymbolIcon(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph never calls `updatePaintNode()` and the icon stays blank.
    setFlag(ItemHasContents);
    setImplicitSize(size_, size_);
    connect(&ApplicationPaletteWatch::instance(), &ApplicationPaletteWatch::changed, this, &SymbolIcon::followPalette);
}

// An unset `color_` means that the icon follows the palette. The colour is looked up at each call
// instead of being stored, so `followPalette()` only has to announce a change.
QColor SymbolIcon::color() const
{
    if (color_) {
        return *color_;
    }
    return QGuiApplication::palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
}

void SymbolIcon::setName(const QString& name)
{
    if (name == name_) {
        return;
    }
    // The name is stored even when no drawing has it; `draw()` then shows a ring, and `known()`
    // tells the difference.
    name_ = name;
    update();
    Q_EMIT nameChanged();
}

void SymbolIcon::setColor(const QColor& color)
{
    if (color_ == color) {
        return;
    }
    // The effective colour is read before the change, since an icon without its own colour shows
    // the palette's. Giving it exactly the palette's present colour fixes that colour from now on,
    // yet signals nothing, because what `color()` returns stays the same.
    const QColor before = this->color();
    color_ = color;
    update();
    if (color != before) {
        Q_EMIT colorChanged();
    }
}

void SymbolIcon::resetColor()
{
    if (!color_) {
        return;
    }
    // Read before the reset, after which `color()` answers from the palette. The signal follows
    // only if the two colours differ.
    const QColor before = *color_;
    color_.reset();
    update();
    if (color() != before) {
        Q_EMIT colorChanged();
    }
}

// Runs after a change of the palette and of the enabled state. An icon with a colour of its own
// ignores both, so it is not dimmed while disabled.
void SymbolIcon::followPalette()
{
    if (!color_) {
        update();
        Q_EMIT colorChanged();
    }
}

void SymbolIcon::setSize(qreal size)
{
    if (size == size_) {
        return;
    }
    size_ = size;
    // No `update()` is needed here: the drawing uses the item's real width and height. If those
    // follow the implicit size, `geometryChange()` requests the update; if a layout or binding
    // fixes them, the picture stays as it is.
    setImplicitSize(size, size);
    Q_EMIT sizeChanged();
}

bool SymbolIcon::known() const
{
    return drawings().contains(name_);
}

// The names come in the map's sorted order, not in the order of the table's source, and each
// occurs once.
QStringList SymbolIcon::names()
{
    QStringList names;
    for (const auto& [name, drawing] : drawings()) {
        names << name;
    }
    return names;
}

// Paints the symbol into the square from (0, 0) to (side, side) of the painter's present
// coordinates and leaves the painter's state as it was. At a side of 48 the scale is 2, so the
// grid's centre (12, 12) falls on (24, 24). Symbols with cut-outs erase whatever was painted there
// before, so a caller with a background should draw an `image()` over it. Returns whether the name
// is known.
bool SymbolIcon::draw(QPainter& painter, const QString& name, qreal side, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 24.0, side / 24.0);
    const auto drawing = drawings().find(name);
    const Canvas canvas{painter, color};
    if (drawing != drawings().end()) {
        drawing->second(canvas);
    } else {
        // A thin ring stands for an unknown name, so a missing symbol is visible instead of
        // leaving a blank space.
        canvas.stroke(ellipse(7, 7, 10, 10), 1.5);
    }
    painter.restore();
    return drawing != drawings().end();
}

QImage SymbolIcon::image(const QString& name, int side, const QColor& color)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the fill makes all that the symbol does not cover
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, name, side, color);
    return image;
}

std::uint64_t SymbolIcon::picturesPainted()
{
    // Relaxed order suffices, as the number is read by itself and no other data depends on it.
    return painted.load(std::memory_order_relaxed);
}

std::size_t SymbolIcon::keptPictures()
{
    return recentPictures().size();
}

// Runs during scene graph synchronisation, when the GUI thread is blocked, so the item's fields
// can be read here. It turns them into a picture's key, lets the node hold the shared texture for
// that key, and places the picture in the item.
QSGNode* SymbolIcon::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    // A hidden icon keeps its node as it is and paints nothing. `itemChange()` requests the update
    // when it is shown again, which catches up with any name or colour set meanwhile.
    if (!isVisible()) {
        return node;
    }
    const qreal side = std::min(width(), height());
    if (side <= 0 || !window()) {
        // The returned node replaces the old one, so an icon without area has to delete its node
        // itself. That also releases the node's share of the texture.
        delete node;
        return nullptr;
    }
    // The cast holds because the scene graph hands back what this method returned last, and it
    // returns no other kind of node.
    auto* icon = node ? static_cast<SharedTextureNode*>(node) : new SharedTextureNode(window(), 1);
    // Rounded up, so the picture never has fewer pixels than the screen shows: a side of 17 at a
    // ratio of 1.5 covers 25.5 pixels and gets a picture of 26.
    const int pixels = static_cast<int>(std::ceil(side * window()->effectiveDevicePixelRatio()));
    const QString name = name_;
    const QColor color = this->color();
    // The key must name everything that changes the pixels, or two different pictures would share
    // a texture. The window is no part of it, since `sharedTexture()` adds that. Opaque black at
    // 48 pixels gives `symbol/plus/48/4278190080`.
    const QString key = QStringLiteral("symbol/%1/%2/%3").arg(name).arg(pixels).arg(color.rgba());
    // The functions run within this call, so capturing by reference is sound. The outer one runs
    // under the lock of `sharedTexture()` and must not call that function again, which would lock
    // the same mutex twice. The count sits in the innermost function, where the painting happens.
    icon->setTexture(0, sharedTexture(window(), key, [&] {
                         return recentPictures().picture(key, [&] {
                             painted.fetch_add(1, std::memory_order_relaxed);
                             return image(name, pixels, color);
                         });
                     }));
    QSGImageNode* picture = icon->image(0);
    // Centres the square in the item: at 40 × 24 the side is 24 and the picture starts at (8, 0).
    picture->setRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    // The source is in the picture's pixels, the rectangle above in the item's units; the node
    // scales one to the other.
    picture->setSourceRect(QRectF(0, 0, pixels, pixels));
    picture->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return icon;
}

void SymbolIcon::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the size enters the drawing. A mere move is handled by the item's transform and needs
    // no new node content, so scrolling icons do not request updates here.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

void SymbolIcon::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Becoming visible makes up for the updates skipped while hidden. A new device pixel ratio, as
    // after a move to another screen, changes the pixel size and with it the key, so a sharper or
    // smaller picture is fetched.
    if ((change == ItemVisibleHasChanged && value.boolValue) || change == ItemDevicePixelRatioHasChanged) {
        update();
    }
    // The item's own enabled state and that of its parents both arrive here, as `isEnabled()`
    // combines them; an icon in a disabled row turns to the disabled colour.
    if (change == ItemEnabledHasChanged) {
        followPalette();
    }
}

} // namespace Vantrel::Desktop
