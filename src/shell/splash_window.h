#pragma once
// The splash window (form `intr`) shown while the main window loads. Its 150 ms timer drives the rest of the
// start-up: tick 3 loads the main window, tick 4 shows it and unloads the splash.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace tonesmith {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 150;

    // version as "major.minor.revision" (missing parts read 0).
    explicit SplashWindow(const QString& version, QWidget* parent = nullptr);

    // Centres the window on its screen, shows it and starts the timer.
    void load();
    QString versionText() const;
    int ticks() const { return ticks_; }
    QTimer& timer() { return timer_; }

    static QString VersionCaption(const QString& version);

signals:
    void tick(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* Picture1 = nullptr;
    QLabel* Panel3D1 = nullptr;  // the text panel with the version
    QTimer timer_;
    int ticks_ = 0;
};

}  // namespace tonesmith
