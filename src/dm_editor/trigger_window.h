#pragma once
// The trigger value window (form `Trig`): five sliders for one trigger's gain, curve, cross talk, noise
// floor and decay. A released slider writes its byte into the held setup (an undo step) and, with
// "Auto Send", sends the setup; while dragging only the window's own panel follows.

#include <QWidget>

#include <array>

#include "codec/dm_layout.h"

class QCheckBox;
class QPushButton;
class QSlider;

namespace tonesmith {

class DmLink;
class Session;

namespace widgets {
class PanelLabel;
}

class TriggerWindow : public QWidget {
    Q_OBJECT
public:
    TriggerWindow(Session& session, DmLink& link, QWidget* parent = nullptr);

    // Shows trigger t (0..11) and raises the window.
    void open(int trigger);
    int trigger() const { return trigger_; }

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void fill();
    void updateEnabled();

    Session& s_;
    DmLink& link_;
    int trigger_ = 0;
    bool filling_ = false;
    int previousListener_ = 0;
    bool listening_ = false;
    std::array<QSlider*, dm::kTriggerValueCount> sliders_ {};
    std::array<widgets::PanelLabel*, dm::kTriggerValueCount> values_ {};
    QCheckBox* autoSend_ = nullptr;
    QPushButton* send_ = nullptr;
};

} // namespace tonesmith
