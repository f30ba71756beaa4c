#include "main_window/main_window_factory.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>

#include <memory>

#include "main_window/main_commands.h"
#include "main_window/oxmain.h"
#include "main_window/oxmixpan.h"
#include "main_window/oxprogpan.h"
#include "codec/program_layout.h"
#include "effects/fxf.h"
#include "drums/Drum_MST.h"
#include "globals/globals_window.h"
#include "troubleshoot/Troubl.h"
#include "troubleshoot/trouble_check.h"
#include "library/libprog.h"
#include "midi/midi_system.h"
#include "midi/proform.h"
#include "perform/key_player.h"
#include "perform/piano.h"
#include "program_editor/menu1.h"
#include "program_editor/sound_windows.h"
#include "program_editor/sub_editors.h"
#include "shell/message_windows.h"
#include "shell/midi_setup_window.h"
#include "shell/display_name.h"
#include "shell/session.h"
#include "shell/splash.h"  // startup.h holds a QPointer to the splash
#include "shell/startup.h"
#include "transfer/dumpall_window.h"
#include "transfer/recpss.h"
#include "transfer/transfer_windows.h"
#include "transfer/user_banks.h"
#include "shell/widgets/bring_to_front.h"

namespace tonesmith {

oxmain* BuildMainWindow(Session& session, MidiSystem& midi, md* setup)
{
    auto* commands = new MainCommands(session);
    commands->setLink(MainCommands::linkFromSession(session));
    auto* window = new oxmain(session, *commands);
    commands->setParent(window);
    window->setMessageWindow([window](const QString& text) { ShowMessage(text, window); });

    auto* mixStrip = new oxmixpan(session, midi.senders(), commands->names(), window);
    mixStrip->setObjectName(QStringLiteral("oxmixpan"));
    auto* programStrip = new oxprogpan(session, midi.senders(), window);
    programStrip->setObjectName(QStringLiteral("oxprogpan"));
    window->setMixStrip(mixStrip);
    window->setProgramStrip(programStrip);

    oxmain::StripHooks hooks;
    hooks.selectChannelRow = [mixStrip](int ch) { mixStrip->SelectChannelRow(ch); };
    hooks.selectProgramListRow = [mixStrip](int ch) { mixStrip->clickProgramRow(ch); };
    hooks.setProgramListText = [mixStrip](int ch, const QString& text) { mixStrip->setProgramText(ch, text); };
    hooks.showFxChannelBox = [mixStrip](bool on) { mixStrip->setFxChannelBoxVisible(on); };
    hooks.showFxPrgChannelBox = [mixStrip](bool on) { mixStrip->setFxPrgChannelBoxVisible(on); };
    window->setStripHooks(std::move(hooks));

    QObject::connect(mixStrip, &oxmixpan::programRowChosen, window, &oxmain::reselectProgramRow);
    QObject::connect(mixStrip, &oxmixpan::programSelectionDone, window, &oxmain::reselectProgramRow);
    QObject::connect(mixStrip, &oxmixpan::programNameChanged, window, &oxmain::setProgramRowName);
    // A received program names its row of the program-name box.
    auto nameRow = [&session, window](int channel) {
        if (channel < 0 || channel >= 16) return;
        window->setProgramRowName(
            channel, DisplayName(PeekProgramName(session.ChannelProgramDump[channel])).trimmed());
    };
    QObject::connect(&session, &Session::programDumpAccepted, window, nameRow);
    QObject::connect(&session, &Session::programDumpShown, window, nameRow);
    QObject::connect(&session, &Session::playingText, window, [window](const QString& t) { window->setStatus(2, t); });
    QObject::connect(mixStrip, &oxmixpan::statusMessage, window, [window](const QString& t) { window->setStatus(2, t); });
    // Envelope editors and the modulation matrix (a child of the main window named "SoundSubEditors").
    auto* subEditors = new SoundSubEditors(session, midi.senders(), window, window);
    subEditors->setObjectName(QStringLiteral("SoundSubEditors"));
    window->registerWindow(window_key::Modulation, [subEditors] { subEditors->openModulation(); });

    // The sound windows: the strip's edit buttons and "Edit Sound &1".."&4" open them. A sound
    // switched back to a keyboard sound closes the sub-editors; one that became a drum set hides
    // its window.
    auto* sounds = new SoundWindows(session, midi.senders(), window, window);
    sounds->setProgramNameSource([window, &session](int channel) {
        const QString row = window->soundnam()->itemText(channel).trimmed();
        return row.isEmpty() ? DisplayName(NameText(session.Program.ProgramName)).trimmed() : row;
    });
    QObject::connect(programStrip, &oxprogpan::editSoundRequested, sounds, [sounds](int sound, bool) { sounds->open(sound); });
    QObject::connect(programStrip, &oxprogpan::soundTypeSwitched, sounds, &SoundWindows::soundTypeSwitched);
    const QString soundKeys[4] = {window_key::EditSound1, window_key::EditSound2, window_key::EditSound3,
                                  window_key::EditSound4};
    for (int i = 0; i < 4; ++i) window->registerWindow(soundKeys[i], [sounds, i] { sounds->open(i); });

    // The sound windows reach the sub-editors through the session's openers; the "Sound" menu
    // switches the one that is open.
    session.SubEditors.envelope = [subEditors](int e) { subEditors->openEnvelope(static_cast<envelope::Kind>(e)); };
    session.SubEditors.modulation = [subEditors] { subEditors->openModulation(); };
    QObject::connect(subEditors, &SoundSubEditors::soundMenuRequested, sounds->menus(), &menu1::popupSound);
    QObject::connect(&session, &Session::subEditorSoundSwitched, subEditors,
                     [subEditors](int) { subEditors->refreshActiveSubEditor(); });
    // The wave select window (the strip's wave panel of a keyboard sound), the tracking generator
    // (the sound window's preview) and the strip's sound menu "Main".
    session.SubEditors.generator = [subEditors] { subEditors->openGenerator(); };
    QObject::connect(programStrip, &oxprogpan::waveSelectRequested, subEditors, [subEditors](int) { subEditors->openWaveSelect(); });
    QObject::connect(programStrip, &oxprogpan::soundMenuRequested, sounds->menus(), &menu1::popupMain);

    // The effect editor, built on first use: "&Effect Editor" and the toolbar's `effect` open it.
    // Its Save, Copy and Paste are the main window's commands; Write and the library follow the
    // main window's registry, so they come alive when those windows register there.
    auto effectEditor = std::make_shared<QPointer<fxf>>();
    auto openEffectEditor = [effectEditor, window, commands, &session] {
        if (!*effectEditor) {
            auto* editor = new fxf(session, window);
            editor->setWindowFlag(Qt::Window);
            fxf::Hooks hooks;
            hooks.saveEffect = [commands] { commands->saveEffect(); };
            hooks.copyEffect = [commands] { commands->copyEffect(); };
            hooks.pasteEffect = [commands] { commands->pasteEffect(); };
            hooks.programName = [window, &session] {
                const QString row = window->soundnam()->itemText(session.CurrentChannel).trimmed();
                return row.isEmpty() ? DisplayName(NameText(session.Program.ProgramName)).trimmed() : row;
            };
            editor->setHooks(std::move(hooks));
            auto follow = [editor, window](fxf::Opener which, const QString& key) {
                QAction* entry = window->actionFor(key);
                if (!entry) return;
                auto sync = [editor, entry, which] {
                    editor->setOpener(which, entry->isEnabled() ? std::function<void()>([entry] { entry->trigger(); })
                                                                : std::function<void()>());
                };
                sync();
                QObject::connect(entry, &QAction::changed, editor, sync);
            };
            follow(fxf::Opener::Write, window_key::WriteEffect);
            follow(fxf::Opener::Library, window_key::EffectLibrary);
            *effectEditor = editor;
        }
        (*effectEditor)->open();
    };
    window->registerWindow(window_key::EffectEditor, openEffectEditor);

    // The drum master: a drum sound's edit button, wave panel and "Edit Sound n".
    auto* drumMaster = new DrumMaster(session, midi.senders(), window, window);
    drumMaster->setObjectName(QStringLiteral("DrumMaster"));
    session.SubEditors.drumMaster = [drumMaster](int sound) { drumMaster->open(sound); };
    QObject::connect(programStrip, &oxprogpan::drumMasterRequested, drumMaster, &DrumMaster::open);

    // The computer-keyboard player: windows with the key filter reach it directly, the rest hand
    // their keys on through the main window's signals. F2 and "Mouse Piano" show the piano; F3 and
    // F4 wait for the joystick and controller windows (no opener, so nothing happens).
    KeyPlayer* player = session.Player ? session.Player : new KeyPlayer(session, window);
    QObject::connect(window, &oxmain::playerKeyDown, player, [player](int key, Qt::KeyboardModifiers mods) {
        player->KeyDown(PlayerKeyCode(key, mods), mods.testFlag(Qt::ShiftModifier));
    });
    QObject::connect(window, &oxmain::playerKeyUp, player,
                     [player](int key, Qt::KeyboardModifiers mods) { player->KeyUp(PlayerKeyCode(key, mods)); });
    auto pianoWindow = std::make_shared<QPointer<piano>>();
    auto openPiano = [pianoWindow, window, &session] {
        if (!*pianoWindow) *pianoWindow = new piano(session, window);
        (*pianoWindow)->open();
    };
    player->setWindowOpener(PlayerWindow::Piano, openPiano);
    window->registerWindow(window_key::Piano, openPiano);
    session.SubEditors.piano = openPiano;

    // Pastes and copies go out paced behind the progress window.
    InstallProForm(midi.senders(), window);
    // Writes to user memory and single-item files.
    InstallTransferWindows(window, session, *commands);

    // The global settings window, made on first use; an edit or undo there updates the status panel.
    window->registerWindow(window_key::Globals, [window, &session, &midi] {
        auto* globals = window->findChild<Globals*>(QStringLiteral("Globals"));
        if (!globals) globals = new Globals(session, midi.senders(), window);
        globals->open();
    });
    QObject::connect(&session, &Session::globalParamStored, window,
                     [window, &session](int) { window->setStatus(1, GlobalStatusText(session.Globals)); });

    // The user banks: the cache loaded at start-up, the names of bank 1, the single-slot updates
    // and the bank receive, whose retry question is the shared msbo.
    auto* banks = new UserBanks(session, midi.link(), &commands->names(), window);
    banks->setObjectName(QStringLiteral("UserBanks"));
    session.Banks = banks;
    QObject::connect(banks, &QObject::destroyed, [&session, banks] {
        if (session.Banks == banks) session.Banks = nullptr;
    });
    // A decoded edit mix updates its user slot while the mix last written or loaded is a user mix.
    banks->setUserMixPosition([&session]() -> std::optional<int> {
        if (session.CurrentMix.bank != 1) return std::nullopt;
        return session.CurrentMix.number;
    });
    banks->chain().setRetryQuestion([&session, window](const QString& text) {
        msbo question(session, window);
        question.setText(text);
        return question.ask() == 1;
    });
    window->setUserProgramCacheLoader([banks] { banks->LoadProgramCache(banks->cachePath(BankKind::Programs)); });
    MainCommands::Link commandLink = commands->link();
    commandLink.updateUserProgramCache = [banks](int channel) { banks->updateUserProgramCache(channel); };
    commands->setLink(std::move(commandLink));
    QObject::connect(banks, &UserBanks::userNamesChanged, mixStrip, &oxmixpan::refreshProgramNames);

    // The dump-all manager, made on first use; a file named on the command line reaches it too.
    auto dumpAll = [window, &session, &midi, banks]() -> DumpAll* {
        auto* manager = window->findChild<DumpAll*>(QStringLiteral("DumpAll"));
        if (!manager) {
            manager = new DumpAll(session, midi.link(), *banks, window);
            manager->manager().seams.chooseFile = [manager](const FileDialogRequest& request) { return RunFileDialog(manager, request); };
            manager->manager().seams.showMessage = [manager](const QString& text) { ShowMessage(text, manager); };
            manager->manager().seams.ask = [&session, manager](const QString& text) {
                A_MESSBOX(session, text, true, manager);
                return session.MessageAnswer == 1;
            };
        }
        return manager;
    };
    window->registerWindow(window_key::DumpAll, [dumpAll] { dumpAll()->open(); });
    QObject::connect(window, &oxmain::dumpAllFileRequested, window,
                     [dumpAll](const QString& path) { dumpAll()->PRE_LOAD_ALL(path); });
    // The program librarian, made on first use ("Program Librarian" and the main window's button).
    // Entering mix mode hides it.
    auto programLibrary = std::make_shared<QPointer<LibProg>>();
    window->registerWindow(window_key::ProgramLibrary, [programLibrary, window, mixStrip, banks, &session] {
        if (!*programLibrary) {
            auto* library = new LibProg(session, window);
            LibProg::Hooks hooks;
            hooks.chooseFile = [library](const FileDialogRequest& request) { return RunFileDialog(library, request); };
            hooks.showCurrentFile = [window](const QString& path) { window->setStatus(2, path); };
            hooks.markChannelLoaded = [mixStrip](int channel) { mixStrip->setBankText(channel, QStringLiteral("LF")); };
            hooks.openWrite = [window] {
                if (QAction* entry = window->actionFor(window_key::WriteProgram); entry && entry->isEnabled()) entry->trigger();
            };
            hooks.receiveBank = [window, banks, &session] {
                auto* progress = window->findChild<RecPss*>(QStringLiteral("RecPss"));
                if (!progress) {
                    progress = new RecPss(session, *banks, window);
                    progress->setObjectName(QStringLiteral("RecPss"));
                }
                progress->open(RecPss::kProgramLibrary);
            };
            library->setHooks(std::move(hooks));
            QObject::connect(banks, &UserBanks::libraryBankReceived, library, [library](BankKind kind, const QString&) {
                if (kind == BankKind::Programs) library->Received_Bank();
            });
            QObject::connect(&session, &Session::closeDrumWindows, library, [library, &session] {
                if (session.WorkMode == WorkMode::Mix) library->hide();
            });
            *programLibrary = library;
        }
        (*programLibrary)->open();
    });

    if (setup) {
        window->registerWindow(window_key::MidiSetup, [setup] {
            BringToFront(setup);
        });
        // F1 in the set-up window shows the same help window as F1 here.
        QObject::connect(setup, &md::helpRequested, window, &oxmain::showHelp);
        // The troubleshooting window, made on first use; its check sees the ports as the set-up
        // window shows them and presses its "Start" for a fix.
        auto* trouble = new TroubleCheck(session, window);
        trouble->setObjectName(QStringLiteral("TroubleCheck"));
        TroubleCheck::Ports ports;
        ports.inputSelected = [setup] { return setup->cbi(1)->currentIndex() >= 0; };
        ports.outputSelected = [setup] { return setup->cbo(0)->currentIndex() >= 0; };
        ports.inputEnabled = [setup] { return setup->che(1)->isChecked(); };
        ports.outputEnabled = [setup] { return setup->chea(0)->isChecked(); };
        ports.inputName = [setup] { return setup->cbi(1)->currentText(); };
        ports.outputName = [setup] { return setup->cbo(0)->currentText(); };
        ports.enableAndStart = [setup](bool input) {
            (input ? setup->che(1) : setup->chea(0))->setChecked(true);
            setup->start_midi();
        };
        trouble->setPorts(std::move(ports));
        setup->setTroubleshootingOpener([window, trouble, &session] {
            auto* troubl = window->findChild<Troubl*>(QStringLiteral("Troubl"));
            if (!troubl) troubl = new Troubl(session, *trouble, window);
            troubl->open();
        });
    }
    return window;
}

QWidget* LoadMainWindow(StartUpContext& context)
{
    oxmain* window = BuildMainWindow(context.session, context.midi, &context.setup);
    window->load(context.commandLineFile);
    return window;
}

}  // namespace tonesmith
