#include "shell/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>

#include "main_window/small_windows.h"
#include "midi/address_tables.h"
#include "shell/message_windows.h"
#include "shell/midi_setup_window.h"
#include "shell/port_choice.h"
#include "shell/session.h"
#include "shell/settings_files.h"
#include "shell/settings_store.h"
#include "shell/splash.h"

namespace tonesmith {

Editor::Editor(QStringList arguments, StartUpHooks hooks, StartUpOptions options)
    : arguments_(std::move(arguments)),
      hooks_(std::move(hooks)),
      options_(options),
      session_(std::make_unique<Session>())
{
    connect(session_.get(), &Session::messageToShow, this, &Editor::showMessage);
}

Editor::~Editor()
{
    Shutdown();
}

void Editor::showMessage(const QString& text)
{
    // Never on the splash: it is deleted at tick 4, possibly while the message is still up.
    QWidget* parent = QApplication::activeWindow();
    if (parent == splash_) parent = nullptr;
    ShowMessage(text, parent);
}

bool Editor::StartUp()
{
    Session& s = *session_;
    const CommandLine cl = ParseCommandLine(arguments_);
    commandLineFile_ = cl.filePath;
    s.ProgramFolder = ChooseProgramFolder(cl.dataDir);
    if (!cl.error.isEmpty()) showMessage(cl.error);

    // 1. Parameter-address tables are built on first use; touching them here keeps that out of
    // the first edit.
    MixChannelAddress(kMixAddressFirst);
    GlobalAddress(kGlobalEntryFirst);
    DrumAddress(kDrumAddressFirst);

    // 2. Single instance.
    if (options_.singleInstanceCheck) {
        lock_ = std::make_unique<InstanceLock>(s.ProgramFolder);
        if (!lock_->acquired()) {
            msbo question(s);
            question.setText(QStringLiteral("TONESMITH IS ALREADY RUNNING!\r\nDo you want to run another TONESMITH?"));
            question.setButtons(true, true, false);
            s.ReceiveMode = receive_mode::Normal;
            const bool runAnother = question.ask() == 1;
            s.ReceiveMode = receive_mode::Normal;
            if (!runAnother) return false;
        }
    }

    // 3. The virtual keyboard starts at middle C.
    s.KeyBaseNote = 60;

    // 4. Settings; a first start asks for the model and writes the file fresh.
    firstStart_ = !ReadSettings(s);
    if (firstStart_) {
        QmodCh models(s);
        models.exec();
        WriteFreshSettings(s);
    }

    // 6. The MIDI set-up window; its load opens the enabled ports. On a first start with nothing
    // else to talk to, the built-in simulator is chosen so the editor works at once.
    midi_ = std::make_unique<MidiSystem>(s, options_.midi);
    if (firstStart_) {
        PreferSimulatorWhenAlone(s.Settings, midi_->registry().inputNames(), midi_->registry().outputNames());
    }
    setup_ = std::make_unique<md>(s);
    setup_->load();
    emit setupLoaded();

    // 7. Effect file types, the folder file dialogs start in, the keyboard's velocity, the help.
    s.EffectFilePatterns = {QStringLiteral("*.lfx"), QStringLiteral("*.bfx"), QStringLiteral("*.qfx")};
    s.StartDirectory = QDir::currentPath();
    s.KeyVelocity = 100;
    s.HelpFile = QString::fromLatin1(kBuiltInHelp);

    // 8. The splash; its timer finishes the start-up.
    splash_ = new intr(QCoreApplication::applicationVersion());
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    connect(splash_, &intr::tick, this, &Editor::splashTick);
    splash_->load();
    return true;
}

void Editor::showHelp()
{
    if (!help_) {
        help_ = new HelpWindow;
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->showContents(session_->HelpFile);
}

void Editor::splashTick(int count)
{
    if (count == 3) {
        if (hooks_.loadMainWindow) {
            context_ = std::make_unique<StartUpContext>(StartUpContext{*session_, *midi_, *setup_, commandLineFile_});
            mainWindow_ = hooks_.loadMainWindow(*context_);
            if (mainWindow_) mainWindow_->installEventFilter(this);
        }
        return;
    }
    if (count != 4) return;
    SoundAddressTable();
    if (mainWindow_) {
        mainWindow_->show();
    } else {
        // The set-up window stands in for the main window, F1 included; a main window answers
        // the set-up window's F1 itself.
        connect(setup_.get(), &md::helpRequested, this, &Editor::showHelp, Qt::UniqueConnection);
        setup_->show();
    }
    if (splash_) {
        splash_->timer().stop();
        splash_->close();
    }
    emit started();
}

bool Editor::eventFilter(QObject* watched, QEvent* e)
{
    // Closing the main window ends the program, whatever other windows are still about.
    if (watched == mainWindow_ && e->type() == QEvent::Close) {
        QTimer::singleShot(0, this, [this] {
            if (mainWindow_ && !mainWindow_->isVisible()) QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, e);
}

void Editor::Shutdown()
{
    if (shutDown_) return;
    shutDown_ = true;
    if (splash_) {
        splash_->timer().stop();
        delete splash_;
    }
    delete help_;
    Session& s = *session_;
    // The main window writes settings and placement when it closes; without one, settings go here.
    if (!mainWindow_ && setup_) WriteSettings(s);
    s.EffectEditorOpen = 0;
    if (hooks_.unloadWindows) hooks_.unloadWindows();
    delete mainWindow_;
    if (setup_) {
        setup_->unload();
        setup_.reset();
    }
    midi_.reset();
    lock_.reset();
}

}  // namespace tonesmith
