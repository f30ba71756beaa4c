/*
 * Builds the toolbar icons by painting vector shapes into transparent 24-pixel pixmaps.
 * ToolbarIcon picks a drawing routine by key, with antialiasing on and a dark one-pixel outline
 * pen already set, so each routine sets only fills and extra pens. Only the compare key gets two
 * pixmaps: a plain one for the off state and a glowing one for the on state of a checkable action.
 */
#include "widgets/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tonesmith {
namespace {

// Side of each square icon in pixels; the routines' fixed coordinates assume it.
constexpr int kSize = 24;

void drawFolder(QPainter& p)
{
    p.setBrush(QColor(230, 190, 80));
    p.drawRect(3, 8, 18, 12);
    // The small tab sits just above the folder body, which starts at y 8.
    p.drawRect(3, 5, 8, 3);
}

void drawDisk(QPainter& p)
{
    p.setBrush(QColor(60, 90, 170));
    p.drawRect(4, 4, 16, 16);
    p.setBrush(Qt::white);
    p.drawRect(7, 4, 10, 6);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(7, 13, 10, 7);
}

// Both arrows use one seven-point outline; the up arrow is the down one mirrored about y = 12.
void drawArrow(QPainter& p, bool down, QColor colour)
{
    QPainterPath path;
    if (down) {
        path.moveTo(12, 21);
        path.lineTo(4, 12);
        path.lineTo(9, 12);
        path.lineTo(9, 3);
        path.lineTo(15, 3);
        path.lineTo(15, 12);
        path.lineTo(20, 12);
    } else {
        path.moveTo(12, 3);
        path.lineTo(20, 12);
        path.lineTo(15, 12);
        path.lineTo(15, 21);
        path.lineTo(9, 21);
        path.lineTo(9, 12);
        path.lineTo(4, 12);
    }
    path.closeSubpath();
    p.setBrush(colour);
    p.drawPath(path);
}

void drawChip(QPainter& p, const QString& letter, QColor colour)
{
    p.setBrush(colour);
    p.drawRoundedRect(3, 5, 18, 14, 2, 2);
    // Four pins at x 5, 9, 13 and 17 above and below the body; they use the outline pen, which
    // turns white only afterwards for the letter.
    for (int x = 5; x <= 17; x += 4) {
        p.drawLine(x, 2, x, 5);
        p.drawLine(x, 19, x, 22);
    }
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(3, 5, 18, 14), Qt::AlignCenter, letter);
}

void drawKnob(QPainter& p)
{
    p.setBrush(QColor(120, 120, 120));
    p.drawEllipse(4, 4, 16, 16);
    p.setPen(QPen(QColor(255, 210, 0), 2));
    p.drawLine(12, 12, 17, 6);
}

void drawSliders(QPainter& p)
{
    p.setBrush(QColor(60, 60, 60));
    // Three thin rails six pixels apart, each with a wider cap centred on it at a different
    // height.
    for (int i = 0; i < 3; ++i) p.drawRect(5 + i * 6, 3, 2, 18);
    p.setBrush(QColor(230, 120, 30));
    p.drawRect(3 + 0 * 6, 12, 6, 4);
    p.drawRect(3 + 1 * 6, 6, 6, 4);
    p.drawRect(3 + 2 * 6, 15, 6, 4);
}

void drawGear(QPainter& p)
{
    p.setBrush(QColor(110, 130, 150));
    // Eight teeth, one every 45 degrees, each drawn in a frame turned about (12,12); save and
    // restore undo the turn before the next tooth, and the body drawn after covers their inner
    // ends.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45.0);
        p.drawRect(-2, -10, 4, 5);
        p.restore();
    }
    p.drawEllipse(5, 5, 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(9, 9, 6, 6);
}

void drawMidiSocket(QPainter& p)
{
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(2, 2, 20, 20);
    p.setBrush(Qt::white);
    const QPoint pins[] = {{6, 11}, {8, 7}, {12, 5}, {16, 7}, {18, 11}};
    for (const auto& pin : pins) p.drawEllipse(pin, 1, 1);
    p.drawRect(10, 17, 4, 2);
}

void drawPiano(QPainter& p)
{
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i) p.drawRect(2 + i * 4, 4, 4, 16);
    p.setBrush(Qt::black);
    // Black keys straddle the white-key borders at 6, 10 and 18, leaving the border at 14 bare as
    // on a keyboard.
    for (int x : {5, 9, 17}) p.drawRect(x, 4, 2, 9);
}

void drawMixer(QPainter& p)
{
    p.setBrush(QColor(50, 70, 100));
    p.drawRect(2, 4, 20, 16);
    p.setBrush(QColor(0, 220, 230));
    // Odd bars start 4 pixels lower and are 4 pixels shorter, so every bar ends at y 18.
    for (int i = 0; i < 4; ++i) p.drawRect(4 + i * 5, 8 + (i % 2) * 4, 3, 10 - (i % 2) * 4);
}

// A half-turn arrow: undo points left, redo right.
void drawTurnArrow(QPainter& p, bool toLeft)
{
    p.save();
    // Redo mirrors the undo drawing: translating by the width and scaling x by -1 maps x to 24 −
    // x.
    if (!toLeft) {
        p.translate(kSize, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(8, 9);
    arc.cubicTo(14, 3, 22, 8, 20, 14);
    arc.cubicTo(19, 18, 15, 20, 11, 20);
    p.setBrush(Qt::NoBrush);
    // The arc is stroked twice, a wide dark line under a narrower blue one, so the blue curve gets
    // a dark edge.
    p.setPen(QPen(QColor(30, 30, 30), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    p.setPen(QPen(QColor(40, 110, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(2, 9);
    head.lineTo(10, 3);
    head.lineTo(11, 14);
    head.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(40, 110, 200));
    p.drawPath(head);
    p.restore();
}

// Two program pages, A behind B; lit, the pages glow amber.
void drawCompare(QPainter& p, bool lit)
{
    if (lit) {
        QRadialGradient glow(12, 12, 12);
        glow.setColorAt(0, QColor(255, 200, 40, 230));
        glow.setColorAt(1, QColor(255, 160, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(0, 0, kSize, kSize);
        // The outline pen is restored after the penless glow so the pages keep their frames.
        p.setPen(QPen(QColor(30, 30, 30), 1));
    }
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setBrush(lit ? QColor(255, 245, 200) : QColor(235, 235, 235));
    p.drawRect(2, 3, 12, 15);
    p.drawText(QRect(2, 3, 12, 15), Qt::AlignCenter, QStringLiteral("A"));
    p.setBrush(lit ? QColor(255, 220, 90) : QColor(200, 215, 240));
    // Page B is drawn after A, so it overlaps A's lower right corner.
    p.drawRect(10, 7, 12, 15);
    p.drawText(QRect(10, 7, 12, 15), Qt::AlignCenter, QStringLiteral("B"));
}

QPixmap blankPixmap()
{
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    return pix;
}

QPixmap comparePixmap(bool lit)
{
    QPixmap pix = blankPixmap();
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    drawCompare(p, lit);
    return pix;
}

}  // namespace

QIcon ToolbarIcon(const QString& key)
{
    if (key == QLatin1String("compare")) {
        QIcon icon(comparePixmap(false));
        icon.addPixmap(comparePixmap(true), QIcon::Normal, QIcon::On);
        return icon;
    }
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    if (key == QLatin1String("mixloader")) {
        drawMixer(p);
    } else if (key == QLatin1String("openfile")) {
        drawFolder(p);
    } else if (key == QLatin1String("savefile")) {
        drawDisk(p);
    } else if (key == QLatin1String("receive")) {
        drawArrow(p, true, QColor(40, 160, 60));
    } else if (key == QLatin1String("transmit")) {
        drawArrow(p, false, QColor(200, 60, 40));
    } else if (key == QLatin1String("writemix")) {
        drawChip(p, QStringLiteral("M"), QColor(40, 90, 160));
    } else if (key == QLatin1String("writeprg")) {
        drawChip(p, QStringLiteral("P"), QColor(150, 50, 120));
    } else if (key == QLatin1String("effect")) {
        drawKnob(p);
    } else if (key == QLatin1String("globalset")) {
        drawGear(p);
    } else if (key == QLatin1String("midiset")) {
        drawMidiSocket(p);
    } else if (key == QLatin1String("joystick")) {
        drawSliders(p);
    } else if (key == QLatin1String("piano")) {
        drawPiano(p);
    } else if (key == QLatin1String("undo")) {
        drawTurnArrow(p, true);
    } else if (key == QLatin1String("redo")) {
        drawTurnArrow(p, false);
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 3, 18, 18);
    }
    // The painter is ended before the pixmap is wrapped in an icon, so all drawing is finished in
    // it.
    p.end();
    return QIcon(pix);
}

}  // namespace tonesmith
