#pragma once
// The painted controls of the sound windows: slider tracks, four-way arrows, scrub labels,
// two-state pictures, the velocity-curve picture, envelope graphs and the generator preview.
// They only report the pointer; the window maps, sends and fills.

#include <QWidget>

#include <array>

#include "program_editor/sound_controls.h"
#include "widgets/panel_label.h"

namespace tonesmith {

namespace widgets {
class PressLatch;
}

// Slider track with its thumb (the thumb is a child named SndT_<field> that the track paints).
class SoundTrack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBreadthTwips = 240;

    SoundTrack(sound_controls::Kind kind, int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Places the thumb; moves it only when its position changes.
    void setValue(int value);
    // Narrows or widens the range (the effect editor's rows change range with their type).
    void setRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int thumbTwips() const { return thumbTwips_; }
    QWidget* thumb() const { return thumb_; }
    void setPressLatch(widgets::PressLatch* latch) { latch_ = latch; }
    bool vertical() const { return sound_controls::IsVertical(kind_); }

signals:
    void pressed();
    // Once per pointer move with the left button down: the value under the pointer.
    void dragged(int value);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    sound_controls::Kind kind_;
    int min_;
    int max_;
    int value_ = 0;
    int thumbTwips_ = -1;
    bool dragging_ = false;
    widgets::PressLatch* latch_ = nullptr;
    QWidget* thumb_ = nullptr;
};

// Up, down, left or right arrow; pressed, released and clicked are reported separately so the
// window can run its repeat timer between press and release.
class SoundArrow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSizeTwips = 195;

    SoundArrow(sound_controls::Direction direction, QWidget* parent = nullptr);
    sound_controls::Direction direction() const { return direction_; }
    void setPressLatch(widgets::PressLatch* latch) { latch_ = latch; }

signals:
    void pressed();
    // `inside`: released over the arrow, which makes it a click.
    void released(bool inside);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    sound_controls::Direction direction_;
    bool down_ = false;
    widgets::PressLatch* latch_ = nullptr;
};

// A numeric label dragged sideways; it keeps tracking outside its own rectangle.
class ScrubLabel : public widgets::PanelLabel {
    Q_OBJECT
public:
    ScrubLabel(int minimum, int maximum, QWidget* parent = nullptr);

signals:
    void pressed();
    void dragged(int value);
    void released();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int min_;
    int max_;
    bool dragging_ = false;
};

// Two-state picture: shows 0 or 1; a border while the button is down.
class TwoStatePicture : public QWidget {
    Q_OBJECT
public:
    explicit TwoStatePicture(const QString& caption, QWidget* parent = nullptr);
    int state() const { return state_; }
    void setState(int state);

signals:
    void pressed();
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString caption_;
    int state_ = 0;
    bool down_ = false;
};

// One of the thirteen velocity curves.
class CurvePicture : public QWidget {
    Q_OBJECT
public:
    explicit CurvePicture(QWidget* parent = nullptr);
    int curve() const { return curve_; }
    void setCurve(int curve);
    // The curve's output 0..1 for an input 0..1; curves without a picture give nothing (< 0).
    static double Response(int curve, double in);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int curve_ = 0;
};

// Envelope graph: five lines at the twips of sound_controls::EnvelopePoints.
class EnvelopeGraph : public QWidget {
    Q_OBJECT
public:
    explicit EnvelopeGraph(QWidget* parent = nullptr);
    void setPoints(const std::array<sound_controls::Point, 6>& points);
    const std::array<sound_controls::Point, 6>& points() const { return points_; }

signals:
    void clicked();
    void rightClicked(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::array<sound_controls::Point, 6> points_ {};
    bool down_ = false;
};

// Generator preview: eleven bars `plin_0`..`plin_10` as child widgets.
class GeneratorPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBars = 11;
    explicit GeneratorPreview(QWidget* parent = nullptr);
    void setPoint(int index, int value);
    QWidget* bar(int index) const { return bars_[static_cast<std::size_t>(index)]; }
    static int BarXTwips(int index) { return 90 + 105 * index; }

signals:
    void clicked();
    void rightClicked(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::array<QWidget*, kBars> bars_ {};
    bool down_ = false;
};

// A section's background tile: a right click asks for the section menu.
class SectionTile : public QWidget {
    Q_OBJECT
public:
    SectionTile(int section, QWidget* parent = nullptr);
    int section() const { return section_; }

signals:
    void rightClicked(int section, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    int section_;
};

} // namespace tonesmith
