#pragma once
// The painted controls of the sound windows: slider tracks, scrub labels, the velocity-curve
// picture, envelope graphs and the generator preview (their arrows and two-state boxes are
// widgets::ArrowButton and widgets::Light in the sound look).
// They only report the pointer; the window maps, sends and fills.

#include <QWidget>

#include <array>

#include "program_editor/sound_controls.h"
#include "widgets/panel_label.h"
#include "widgets/slider_track.h"

namespace tonesmith {

// Slider track of a sound control; its kind gives the orientation (the thumb is a child named
// SndT_<field> that the track paints).
class SoundTrack : public widgets::SliderTrack {
    Q_OBJECT
public:
    SoundTrack(sound_controls::Kind kind, int minimum, int maximum, QWidget* parent = nullptr);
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
