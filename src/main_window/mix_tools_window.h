#pragma once
// The mix tools beside the mix strip: (form `oxmix`) edits volume, effect level and semitone tuning of
// the current channel; `MixGang` shows one field of all sixteen channels side by side. Slider
// moves go out through SetMixParam at once and the strip follows the session's store signal;
// filling the sliders from the session never sends.

#include <QWidget>

#include <array>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QStatusBar;

namespace tonesmith {

class Session;
class Senders;

namespace widgets {
class PanelLabel;
}

class MixGang;

class MixToolsWindow : public QWidget {
    Q_OBJECT
public:
    MixToolsWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
    ~MixToolsWindow() override;

    // Shown with its left edge at `globalLeft` (the mix strip's list's right edge).
    void openBeside(int globalLeft);
    void open();

    QMenu* channelMenu() const { return chn; }

signals:
    // The channel menu chose a channel: the mix strip selects its row (without sending).
    void channelChosen(int channel);
    // "All Channels".
    void allChannelsRequested();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void refresh();
    void activate();
    void sliderChanged(int k, int v);
    void Restore();
    void chooseChannel(int channel);
    void showValue(int k);

    Session& session_;
    Senders& senders_;
    std::array<QSlider*, 3> vs {};
    std::array<widgets::PanelLabel*, 3> sv {};
    QLabel* label = nullptr; // hidden; toggling its text re-reads the current channel
    QMenu* chn = nullptr;
    std::array<std::array<int, 3>, 16> restore_ {};
    bool active_ = false;
};

class MixGang : public QWidget {
    Q_OBJECT
public:
    MixGang(Session& session, Senders& senders, QWidget* parent = nullptr);

    // Chooses a row of `List1` (as a user does) and reloads the sliders.
    void chooseField(int row);
    // The row of `List1` whose text is `text` (the strip names the field it wants), or -1.
    int rowOf(const QString& text) const;
    int chosenField() const;
    void open();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void load();
    void sliderChanged(int c, int v);

    Session& session_;
    Senders& senders_;
    std::array<QSlider*, 16> vs {};
    std::array<widgets::PanelLabel*, 16> Label1 {};
    QListWidget* List1 = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QStatusBar* status_ = nullptr;
};

} // namespace tonesmith
