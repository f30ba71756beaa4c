/*
 * Paints the sound window's own controls and turns pointer input into signals; none of them sends
 * or changes a sound. Sizes and positions are kept in twips and converted to pixels through the
 * twips helpers. Scrub labels map the pointer's x to a value through ScrubValue on each move while
 * the left button is held. Envelope graphs and the generator preview emit clicked only for a left
 * press and release that both fall inside them, and rightClicked with a global position so the
 * window can open a section menu.
 */
#include "program_editor/sound_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "widgets/twips.h"

namespace tonesmith {

using namespace sound_controls;

namespace {

const QColor kGraphBack(8, 20, 12);
const QColor kGraphLine(60, 230, 90);

// Rounds the pixel position to the nearest twip; lround sends halves away from zero.
int pointerTwips(double px)
{
    return static_cast<int>(std::lround(px * twips::kPerPixel));
}

double px(int t)
{
    return twips::toPxF(t);
}

} // namespace

SoundTrack::SoundTrack(Kind kind, int minimum, int maximum, QWidget* parent)
    : widgets::SliderTrack(IsVertical(kind) ? Qt::Vertical : Qt::Horizontal, minimum, maximum, parent)
{
}

ScrubLabel::ScrubLabel(int minimum, int maximum, QWidget* parent)
    : widgets::PanelLabel({}, parent), min_(minimum), max_(maximum)
{
    // A click on the label never takes keyboard focus from the window.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeHorCursor);
}

void ScrubLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        // Emitted before the base handler so listeners open their history step before the first
        // dragged value.
        emit pressed();
    }
    PanelLabel::mousePressEvent(e);
}

void ScrubLabel::mouseMoveEvent(QMouseEvent* e)
{
    // Qt keeps sending moves to the widget that took the press, so x may be negative or past the
    // right edge; ScrubValue accepts any sign.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    emit dragged(ScrubValue(min_, max_, pointerTwips(e->position().x())));
}

void ScrubLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // Decided before the base handler runs; released is emitted only after it, and only for a left
    // release that ends a drag.
    const bool ending = e->button() == Qt::LeftButton && dragging_;
    if (ending) dragging_ = false;
    PanelLabel::mouseReleaseEvent(e);
    if (ending) emit released();
}

CurvePicture::CurvePicture(QWidget* parent) : QWidget(parent)
{
    setFixedSize(twips::size(600, 330));
}

void CurvePicture::setCurve(int curve)
{
    // The same curve number causes no repaint.
    if (curve == curve_) return;
    curve_ = curve;
    update();
}

double CurvePicture::Response(int curve, double in)
{
    if (curve == 0) return in;
    if (curve >= 1 && curve <= 9) {
        // Cross-fade k of n: full within its own velocity zone, fading into the neighbours.
        static const int zones[10][2]
            = {{0, 0}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
        // Example: curve 4 gives k 2 of n 3, centre 0.5; input 0.5 gives 1.5, clamped to 1; input
        // 0.2 gives 1 - 0.9 + 0.5 = 0.6; input 0 gives 0.
        const int k = zones[curve][0], n = zones[curve][1];
        const double centre = (k - 0.5) / n;
        return std::clamp(1.0 - std::abs(in - centre) * n + 0.5, 0.0, 1.0);
    }
    if (curve == 10) return 1.0 - in;
    if (curve == 11) return 1.0;
    if (curve == 12) return 0.12;
    // Numbers outside 0..12 give -1, which paintEvent reads as no picture.
    return -1.0;
}

void CurvePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on pixel centres.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(10, 10, 10), 1.0));
    p.setBrush(kGraphBack);
    p.drawRect(r);
    const QRectF g = r.adjusted(3, 3, -3, -3);
    // The background and frame are still drawn for a curve without a picture.
    if (Response(curve_, 0.0) < 0) return; // no picture for this number
    QPainterPath path;
    // 41 samples at steps of 0.025 across the inner rectangle; an output of 1 reaches its top
    // edge.
    for (int i = 0; i <= 40; ++i) {
        const double x = i / 40.0;
        const QPointF pt(g.left() + x * g.width(), g.bottom() - Response(curve_, x) * g.height());
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(kGraphLine, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

EnvelopeGraph::EnvelopeGraph(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(twips::size(2580, 700));
}

void EnvelopeGraph::setPoints(const std::array<Point, 6>& points)
{
    points_ = points;
    update();
}

void EnvelopeGraph::mousePressEvent(QMouseEvent* e)
{
    // A right press emits at once and does not arm down_, so the later release emits no click.
    if (e->button() == Qt::RightButton) {
        emit rightClicked(e->globalPosition().toPoint());
        return;
    }
    if (e->button() == Qt::LeftButton) down_ = true;
}

void EnvelopeGraph::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    // Releasing outside the widget cancels the click.
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void EnvelopeGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kGraphBack);
    p.setPen(QPen(QColor(30, 60, 36), 1.0));
    // Two faint guide lines at 650 and 150 twips down, under the envelope.
    p.drawLine(QPointF(px(30), px(650)), QPointF(width() - 2, px(650)));
    p.drawLine(QPointF(px(30), px(150)), QPointF(width() - 2, px(150)));
    p.setPen(QPen(kGraphLine, 1.5));
    // Five segments join the six points in order.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i)
        p.drawLine(QPointF(px(points_[i].x), px(points_[i].y)), QPointF(px(points_[i + 1].x), px(points_[i + 1].y)));
    p.setPen(QPen(QColor(10, 10, 10), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

GeneratorPreview::GeneratorPreview(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(twips::size(1260, 630));
    for (int i = 0; i < kBars; ++i) {
        auto* b = new QWidget(this);
        b->setObjectName(QStringLiteral("plin_%1").arg(i));
        // Bars let clicks through so the preview itself gets the press and release.
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setAutoFillBackground(true);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Window, kGraphLine);
        b->setPalette(pal);
        bars_[static_cast<std::size_t>(i)] = b;
        // Each bar starts at value 0 until the window fills the real points.
        setPoint(i, 0);
    }
}

void GeneratorPreview::setPoint(int index, int value)
{
    QWidget* b = bars_[static_cast<std::size_t>(index)];
    const int top = GeneratorBarTop(value);
    const int x = twips::toPx(BarXTwips(index));
    const int y = twips::toPx(top);
    // Example: index 3 sits at 90 + 315 = 405 twips; the height is kept at least 1 pixel even when
    // the top reaches or passes the baseline.
    b->setGeometry(x, y, 2, std::max(1, twips::toPx(kGeneratorBarBottom) - y));
}

void GeneratorPreview::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        emit rightClicked(e->globalPosition().toPoint());
        return;
    }
    if (e->button() == Qt::LeftButton) down_ = true;
}

void GeneratorPreview::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void GeneratorPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Only the baseline is painted here; the bars are child widgets drawn over it.
    p.fillRect(rect(), Qt::black);
    p.setPen(QPen(QColor(40, 70, 46), 1.0));
    p.drawLine(QPointF(0, px(kGeneratorBarBottom)), QPointF(width(), px(kGeneratorBarBottom)));
}

SectionTile::SectionTile(int section, QWidget* parent) : QWidget(parent), section_(section) { }

void SectionTile::mousePressEvent(QMouseEvent* e)
{
    // A negative section opens no menu, and the press goes to the base handler as for any other
    // button.
    if (e->button() == Qt::RightButton && section_ >= 0) {
        emit rightClicked(section_, e->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(e);
}

void SectionTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Vertical gradient with light top and left edges and dark bottom and right edges, for a
    // raised look.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(58, 62, 74));
    g.setColorAt(1, QColor(38, 40, 50));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(110, 114, 128), 1.0));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(QColor(18, 18, 22), 1.0));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace tonesmith
