#pragma once
// The editor's start-up and shutdown, in their fixed order. The main window plugs in through
// StartUpHooks, so this file does not depend on it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "midi/midi_system.h"
#include "shell/splash_window.h"

namespace tonesmith {

class HelpWindow;
class InstanceLock;
class Session;
class MidiSetupWindow;

// What the main window's load gets at splash tick 3.
struct StartUpContext {
    Session& session;
    MidiSystem& midi;
    MidiSetupWindow& setup;
    QString commandLineFile;  // the one file named on the command line, or empty
};

struct StartUpHooks {
    // Splash tick 3: create the main window and run its load. Returns the window to show at
    // tick 4. Unset or returning null: the start-up ends by showing the MIDI set-up window.
    std::function<QWidget*(StartUpContext&)> loadMainWindow;
    // Shutdown: unload the other windows in their order; the MIDI set-up window follows last.
    std::function<void()> unloadWindows;
};

struct StartUpOptions {
    MidiSystemOptions midi;
    // Ask before a second editor runs on the same program folder.
    bool singleInstanceCheck = true;
    // How the program ends once its main window has closed; unset: the application's event
    // loop is left.
    std::function<void()> endProgram;
};

class Editor : public QObject {
    Q_OBJECT
public:
    // arguments as QCoreApplication::arguments(): the program, "--data-dir DIR", one file.
    Editor(QStringList arguments, StartUpHooks hooks, StartUpOptions options = {});
    ~Editor() override;

    // Runs the start-up up to showing the splash; the splash timer does the rest.
    // False when the program must end at once (a second instance the user did not want).
    bool StartUp();
    // The main window's unload: settings, placement left to the main window, then every window,
    // the MIDI set-up window last (its unload closes the ports). Runs once.
    void Shutdown();

    Session& session() { return *session_; }
    MidiSystem* midi() { return midi_.get(); }
    MidiSetupWindow* setupWindow() { return setup_.get(); }
    SplashWindow* splash() { return splash_; }
    QWidget* mainWindow() { return mainWindow_; }
    bool firstStart() const { return firstStart_; }

signals:
    // Step 6 done: the set-up window is loaded and the enabled ports are open.
    void setupLoaded();
    // Splash tick 4 done: the main window (or, without one, the set-up window) shows.
    void started();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void splashTick(int count);
    void showMessage(const QString& text);
    void showDeferredMessages();
    void showHelp(const QString& window);
    void endProgram();

    QStringList arguments_;
    StartUpHooks hooks_;
    StartUpOptions options_;
    QString commandLineFile_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<MidiSystem> midi_;
    std::unique_ptr<MidiSetupWindow> setup_;
    std::unique_ptr<StartUpContext> context_;
    QPointer<SplashWindow> splash_;
    QPointer<QWidget> mainWindow_;
    QPointer<HelpWindow> help_;
    bool firstStart_ = false;
    bool started_ = false;
    bool shutDown_ = false;
    bool homeClosing_ = false;
    QStringList deferredMessages_;
};

}  // namespace tonesmith
