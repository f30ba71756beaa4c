#include "shell/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>

#include "main_window/small_windows.h"
#include "protocol/address_tables.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "session/settings_store.h"
#include "shell/leftover_files.h"
#include "shell/midi_setup_window.h"
#include "shell/port_choice.h"
#include "shell/splash_window.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"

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
    // Until the main window shows, messages wait and then come together over it: a box over the
    // splash would hide behind it or outlive it.
    if (!started_) {
        if (!deferredMessages_.contains(text)) deferredMessages_ << text;
        return;
    }
    QWidget* parent = QApplication::activeWindow();
    if (parent == splash_) parent = nullptr;
    ShowMessage(text, parent);
}

void Editor::showDeferredMessages()
{
    if (deferredMessages_.isEmpty()) return;
    const QString text = deferredMessages_.join(QStringLiteral("\r\n\r\n"));
    deferredMessages_.clear();
    showMessage(text);
}

bool Editor::StartUp()
{
    Session& s = *session_;
    // A closed message box or set-up window must never end the program: only closing the main
    // window does (eventFilter).
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) gui->setQuitOnLastWindowClosed(false);

    const CommandLine cl = ParseCommandLine(arguments_);
    commandLineFile_ = cl.filePath;
    const ProgramFolderChoice folder = ChooseProgramFolder(cl.dataDir);
    s.ProgramFolder = folder.folder;
    if (!cl.error.isEmpty()) showMessage(cl.error);
    if (!folder.problem.isEmpty())
        showMessage(folder.problem + QStringLiteral("\r\nSettings cannot be kept until the data folder is mended."));
    // Qt's own dialogs keep their state (the file dialogs' last folder and view) in the program
    // folder as well, never under the home folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s.ProgramFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s.ProgramFolder);

    // 1. Parameter-address tables are built on first use; touching them here keeps that out of
    // the first edit.
    MixChannelAddress(kMixAddressFirst);
    GlobalAddress(kGlobalEntryFirst);
    DrumAddress(kDrumAddressFirst);

    // 2. Single instance.
    bool anotherRuns = false;
    if (options_.singleInstanceCheck) {
        lock_ = std::make_unique<InstanceLock>(s.ProgramFolder);
        if (!lock_->acquired()) {
            QuestionWindow question(s);
            question.setText(QStringLiteral("TONESMITH IS ALREADY RUNNING!\r\nDo you want to run another TONESMITH?"));
            question.setButtons(true, true, false);
            s.ReceiveMode = receive_mode::Normal;
            const bool runAnother = question.ask() == 1;
            s.ReceiveMode = receive_mode::Normal;
            if (!runAnother) return false;
            anotherRuns = true;
        }
    }

    // 3. The virtual keyboard starts at middle C.
    s.KeyBaseNote = 60;

    // 4. Settings; a first start asks for the model. A file that is no settings file is set
    // aside and the user told before the settings start afresh.
    const SettingsFileState settings = ReadSettings(s);
    if (settings == SettingsFileState::Damaged) ShowMessage(DamagedSettingsMessage(s), nullptr);
    firstStart_ = settings != SettingsFileState::Read;
    if (firstStart_) {
        ModelChoiceWindow models(s);
        models.exec();
    } else {
        ReadRememberedPorts(s);
    }
    // What writes cut short by a crash left behind; not while another editor may be writing.
    if (!anotherRuns) RemoveLeftoverTemporaries(s);

    // 6. The MIDI set-up window; its load opens the enabled ports. A first start chooses the
    // built-in simulator so the editor works at once, and writes the choice before anything else
    // can go wrong: a start that ends early must leave a file the next start can use.
    midi_ = std::make_unique<MidiSystem>(s, options_.midi);
    if (firstStart_) {
        ChooseFirstStartPorts(s.Settings, s.Ports, midi_->registry().inputNames(), midi_->registry().outputNames());
        WriteFreshSettings(s);
        WriteRememberedPorts(s);
    }
    setup_ = std::make_unique<MidiSetupWindow>(s);
    setup_->load();
    emit setupLoaded();

    // 7. Effect file types, the folder file dialogs start in, the keyboard's velocity, the help.
    s.EffectFilePatterns = {QStringLiteral("*.lfx"), QStringLiteral("*.bfx"), QStringLiteral("*.qfx")};
    s.StartDirectory = QDir::currentPath();
    s.KeyVelocity = 100;
    s.HelpFile = QString::fromLatin1(kBuiltInHelp);

    // 8. The splash; its timer finishes the start-up.
    splash_ = new SplashWindow(QCoreApplication::applicationVersion());
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    connect(splash_, &SplashWindow::tick, this, &Editor::splashTick);
    splash_->load();
    return true;
}

void Editor::showHelp(const QString& window)
{
    if (!help_) {
        help_ = new HelpWindow;
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->showSection(session_->HelpFile, window);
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
        connect(session_.get(), &Session::helpRequested, this, &Editor::showHelp, Qt::UniqueConnection);
        setup_->installEventFilter(this);
        setup_->show();
    }
    if (splash_) {
        splash_->timer().stop();
        splash_->close();
    }
    // A first start shows the ports it chose; ports that cannot reach the module are shown with
    // the reason, over the main window, which waits for "Start".
    const bool ready = session_->Link && session_->Link->ready();
    if (mainWindow_ && (firstStart_ || !ready)) {
        setup_->setStatusLine(session_->Link ? session_->Link->notReadyReason() : QString());
        ShowRaised(setup_.get());
    }
    started_ = true;
    emit started();
    QTimer::singleShot(0, this, &Editor::showDeferredMessages);
}

bool Editor::eventFilter(QObject* watched, QEvent* e)
{
    // Closing the main window ends the program, whatever other windows are still about; without
    // one, the set-up window standing in for it does. The end comes when the closed window has
    // gone, not when the close began: on the way, messages about files that could not be written
    // (and questions) wait for the user, and a window may still refuse to close.
    QWidget* home = mainWindow_ ? mainWindow_.data() : (setup_ ? setup_.get() : nullptr);
    if (watched != home || shutDown_) return QObject::eventFilter(watched, e);
    if (e->type() == QEvent::Close) {
        homeClosing_ = true;
    } else if (e->type() == QEvent::Show) {
        homeClosing_ = false;
    } else if (e->type() == QEvent::Hide && homeClosing_ && !home->isVisible()) {
        homeClosing_ = false;
        QTimer::singleShot(0, this, &Editor::endProgram);
    }
    return QObject::eventFilter(watched, e);
}

void Editor::endProgram()
{
    if (options_.endProgram) {
        options_.endProgram();
        return;
    }
    // exit, not quit: quit asks every window to close first, and one that only hides itself
    // would keep the program, its lock and its ports alive with nothing on the screen.
    QCoreApplication::exit(0);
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
