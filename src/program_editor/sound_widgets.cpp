#include "program_editor/sound_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "widgets/twips.h"
#include "widgets/press_latch.h"

namespace tonesmith {

using namespace sound_controls;

namespace {

const QColor kTrackGroove(20, 20, 24);
const QColor kTrackFace(92, 96, 108);
const QColor kThumbFace(210, 212, 220);
const QColor kThumbPressed(255, 200, 40);
const QColor kGraphBack(8, 20, 12);
const QColor kGraphLine(60, 230, 90);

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
    : QWidget(parent), kind_(kind), min_(minimum), max_(maximum)
{
    setFocusPolicy(Qt::NoFocus);
    thumb_ = new QWidget(this);
    thumb_->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumb_->setAttribute(Qt::WA_NoSystemBackground);
    if (vertical())
        setFixedSize(twips::size(kBreadthTwips, kTrackLengthTwips));
    else
        setFixedSize(twips::size(kTrackLengthTwips, kBreadthTwips));
    setValue(min_);
}

void SoundTrack::setValue(int value)
{
    value_ = value;
    const int t = ThumbTwips(kind_, min_, max_, std::clamp(value, min_, max_));
    if (t == thumbTwips_) return;
    thumbTwips_ = t;
    if (vertical())
        thumb_->setGeometry(0, twips::toPx(t), width(), twips::toPx(kThumbLengthTwips));
    else
        thumb_->setGeometry(twips::toPx(t), 0, twips::toPx(kThumbLengthTwips), height());
    update();
}

void SoundTrack::setRange(int minimum, int maximum)
{
    if (minimum == min_ && maximum == max_) return;
    min_ = minimum;
    max_ = maximum;
    thumbTwips_ = -1;
    setValue(value_);
}

void SoundTrack::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    dragging_ = true;
    if (latch_) latch_->press(this);
    update();
    emit pressed();
}

void SoundTrack::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    const double along = vertical() ? e->position().y() : e->position().x();
    emit dragged(SliderValue(kind_, min_, max_, pointerTwips(along) - kPointerOffsetTwips));
}

void SoundTrack::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    emit released();
}

void SoundTrack::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kTrackGroove, 1.0));
    p.setBrush(kTrackFace);
    p.drawRoundedRect(r, 2, 2);
    // Groove along the travel.
    const double a = px(kPointerOffsetTwips), b = px(kPointerOffsetTwips + kTravelTwips);
    p.setPen(QPen(kTrackGroove, 3.0, Qt::SolidLine, Qt::RoundCap));
    if (vertical())
        p.drawLine(QPointF(r.center().x(), a), QPointF(r.center().x(), b));
    else
        p.drawLine(QPointF(a, r.center().y()), QPointF(b, r.center().y()));
    // Scale ticks every tenth of the travel.
    p.setPen(QPen(QColor(150, 154, 166), 1.0));
    for (int i = 0; i <= 10; ++i) {
        const double at = a + (b - a) * i / 10.0;
        if (vertical())
            p.drawLine(QPointF(r.left() + 1, at), QPointF(r.left() + 3, at));
        else
            p.drawLine(QPointF(at, r.top() + 1), QPointF(at, r.top() + 3));
    }
    // Thumb.
    const bool pressedLook = dragging_ || (latch_ && latch_->isLatched(this));
    QRectF t = QRectF(thumb_->geometry()).adjusted(1.5, 0.5, -1.5, -0.5);
    if (!vertical()) t = QRectF(thumb_->geometry()).adjusted(0.5, 1.5, -0.5, -1.5);
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.setBrush(pressedLook ? kThumbPressed : kThumbFace);
    p.drawRoundedRect(t, 2, 2);
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    if (vertical())
        p.drawLine(QPointF(t.left() + 2, t.center().y()), QPointF(t.right() - 2, t.center().y()));
    else
        p.drawLine(QPointF(t.center().x(), t.top() + 2), QPointF(t.center().x(), t.bottom() - 2));
}

SoundArrow::SoundArrow(Direction direction, QWidget* parent) : QWidget(parent), direction_(direction)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(twips::size(kSizeTwips, kSizeTwips));
}

void SoundArrow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    if (latch_) latch_->press(this);
    update();
    emit pressed();
}

void SoundArrow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    update();
    emit released(rect().contains(e->position().toPoint()));
}

void SoundArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressedLook = down_ || (latch_ && latch_->isLatched(this));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(25, 25, 25), 1.0));
    p.setBrush(pressedLook ? QColor(70, 70, 80) : QColor(175, 175, 185));
    p.drawRoundedRect(r, 2, 2);
    const QPointF c = r.center() + (pressedLook ? QPointF(0.5, 0.5) : QPointF());
    const double s = std::min(r.width(), r.height()) * 0.28;
    QPainterPath tri;
    switch (direction_) {
    case Direction::Left:
        tri.moveTo(c.x() - s, c.y());
        tri.lineTo(c.x() + s, c.y() - s);
        tri.lineTo(c.x() + s, c.y() + s);
        break;
    case Direction::Right:
        tri.moveTo(c.x() + s, c.y());
        tri.lineTo(c.x() - s, c.y() - s);
        tri.lineTo(c.x() - s, c.y() + s);
        break;
    case Direction::Up:
        tri.moveTo(c.x(), c.y() - s);
        tri.lineTo(c.x() - s, c.y() + s);
        tri.lineTo(c.x() + s, c.y() + s);
        break;
    case Direction::Down:
        tri.moveTo(c.x(), c.y() + s);
        tri.lineTo(c.x() - s, c.y() - s);
        tri.lineTo(c.x() + s, c.y() - s);
        break;
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pressedLook ? QColor(255, 210, 40) : QColor(30, 30, 30));
    p.drawPath(tri);
}

ScrubLabel::ScrubLabel(int minimum, int maximum, QWidget* parent)
    : widgets::PanelLabel({}, parent), min_(minimum), max_(maximum)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeHorCursor);
}

void ScrubLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        emit pressed();
    }
    PanelLabel::mousePressEvent(e);
}

void ScrubLabel::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    emit dragged(ScrubValue(min_, max_, pointerTwips(e->position().x())));
}

void ScrubLabel::mouseReleaseEvent(QMouseEvent* e)
{
    const bool ending = e->button() == Qt::LeftButton && dragging_;
    if (ending) dragging_ = false;
    PanelLabel::mouseReleaseEvent(e);
    if (ending) emit released();
}

TwoStatePicture::TwoStatePicture(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(twips::size(420, 225));
}

void TwoStatePicture::setState(int state)
{
    if (state == state_) return;
    state_ = state;
    update();
}

void TwoStatePicture::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    update();
    emit pressed();
}

void TwoStatePicture::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    update();
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void TwoStatePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool on = state_ != 0;
    p.setPen(QPen(QColor(20, 20, 20), 1.0));
    p.setBrush(on ? QColor(30, 150, 60) : QColor(60, 60, 66));
    p.drawRoundedRect(r, 3, 3);
    QFont f = font();
    f.setPixelSize(std::max(7, int(r.height() * 0.6)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(on ? QColor(230, 255, 230) : QColor(170, 170, 176));
    p.drawText(r, Qt::AlignCenter, caption_);
    if (down_) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 210, 40), 1.0));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

CurvePicture::CurvePicture(QWidget* parent) : QWidget(parent)
{
    setFixedSize(twips::size(600, 330));
}

void CurvePicture::setCurve(int curve)
{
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
        const int k = zones[curve][0], n = zones[curve][1];
        const double centre = (k - 0.5) / n;
        return std::clamp(1.0 - std::abs(in - centre) * n + 0.5, 0.0, 1.0);
    }
    if (curve == 10) return 1.0 - in;
    if (curve == 11) return 1.0;
    if (curve == 12) return 0.12;
    return -1.0;
}

void CurvePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(10, 10, 10), 1.0));
    p.setBrush(kGraphBack);
    p.drawRect(r);
    const QRectF g = r.adjusted(3, 3, -3, -3);
    if (Response(curve_, 0.0) < 0) return; // no picture for this number
    QPainterPath path;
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
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void EnvelopeGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kGraphBack);
    p.setPen(QPen(QColor(30, 60, 36), 1.0));
    p.drawLine(QPointF(px(30), px(650)), QPointF(width() - 2, px(650)));
    p.drawLine(QPointF(px(30), px(150)), QPointF(width() - 2, px(150)));
    p.setPen(QPen(kGraphLine, 1.5));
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
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setAutoFillBackground(true);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Window, kGraphLine);
        b->setPalette(pal);
        bars_[static_cast<std::size_t>(i)] = b;
        setPoint(i, 0);
    }
}

void GeneratorPreview::setPoint(int index, int value)
{
    QWidget* b = bars_[static_cast<std::size_t>(index)];
    const int top = GeneratorBarTop(value);
    const int x = twips::toPx(BarXTwips(index));
    const int y = twips::toPx(top);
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
    p.fillRect(rect(), Qt::black);
    p.setPen(QPen(QColor(40, 70, 46), 1.0));
    p.drawLine(QPointF(0, px(kGeneratorBarBottom)), QPointF(width(), px(kGeneratorBarBottom)));
}

SectionTile::SectionTile(int section, QWidget* parent) : QWidget(parent), section_(section) { }

void SectionTile::mousePressEvent(QMouseEvent* e)
{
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
