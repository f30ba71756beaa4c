#pragma once
// The controllers window (form `sendCC`): four sliders for the module's assignable controllers A..D and
// a channel list that the "&Channel" menu shows or hides. A slider sends only when its value
// changes; what it sends, and whether the module's assignments are known, the session's
// controller sender decides (perform/controller_sends.h).

#include <QWidget>

#include <array>

#include "widgets/window_habits.h"

class QAction;
class QComboBox;
class QMenuBar;

namespace tonesmith {

class Session;

namespace widgets {
class Fader;
class PanelLabel;
} // namespace widgets

class ControllersWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSliderCount = 4;
    // The channel list's strip below the sliders: "&Channel" adds or removes it.
    static constexpr int kChannelStripTwips = 400;

    explicit ControllersWindow(Session& session, QWidget* parent = nullptr);

    // Shows the window restored to normal size, in front. Coming up from hidden it asks the module
    // for its controller assignments again.
    void open();

    bool channelListShown() const { return channelShown_; }
    bool alwaysOnTop() const { return IsKeptOnTop(*this); }
    // The body's height without the channel strip, as the load found it (pixels).
    int baseHeight() const { return baseHeight_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void sliderChanged(int k, int value);
    void showControllerCaption(int k);
    void refreshChannelList();
    void setChannelListShown(bool on);
    void setAlwaysOnTop(bool on);

    Session& session_;
    QMenuBar* menu_ = nullptr;
    QAction* channelMenu_ = nullptr;
    QAction* onTop_ = nullptr;
    QWidget* body_ = nullptr;
    std::array<widgets::Fader*, kSliderCount> sliders_ {};
    std::array<widgets::PanelLabel*, kSliderCount> values_ {};
    QComboBox* channels_ = nullptr;
    int baseHeight_ = 0;
    bool channelShown_ = false;
    bool restacking_ = false;
};

} // namespace tonesmith
