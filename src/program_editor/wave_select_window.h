#pragma once
// The wave select window (form `sndsel`): group and voice of the shown keyboard sound picked by name,
// or by a search over every group's waves. Filling from the session never sends; a pick sends
// the group, the voice or both at once through the senders.

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tonesmith {

class Session;
class Senders;

namespace widgets {
class Light;
}

class WaveSelectWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidthTwips = 4890;
    static constexpr int kMinHeightTwips = 2460;

    WaveSelectWindow(Session& session, Senders& senders, QWidget* parent = nullptr);

    int shownSound() const { return sound_; }
    // The voice list's only line when a search finds nothing.
    static QString NoWaveFoundText(const QString& text);
    // Shows the window for `CurrentSound` and runs its activation (a drum sound keeps it hidden).
    void open();
    // Activation: takes `CurrentSound`, fills and snapshots every sound's group and voice.
    void activate();
    // Refills from `CurrentSound` without a new snapshot (the "Sound" menu's switch).
    void refresh();

    struct Wave {
        int group = 0;
        int voice = 0;
    };
    const std::array<Wave, 4>& snapshot() const { return snapshot_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fill();
    void showGroup(int group);
    void showSearch(const QString& text);
    void groupChosen(int row);
    void voiceChosen(int row);
    void searchEdited(const QString& text);
    void restore();
    void toggleEnable(int sound);
    void followStoredField(int sound, int field);
    void updateEnabled();
    void layOut();
    bool searching() const;

    Session& session_;
    Senders& senders_;
    int sound_ = 0;
    std::array<Wave, 4> snapshot_ {};

    QLineEdit* find_ = nullptr;
    QListWidget* groups_ = nullptr;
    QListWidget* voices_ = nullptr;
    QWidget* bottom_ = nullptr;
    std::array<widgets::Light*, 4> enables_ {};
    QPushButton* restore_ = nullptr;
    QPushButton* done_ = nullptr;
    QLabel* refreshLabel_ = nullptr;
};

} // namespace tonesmith
