#include "main_window/main_window_factory.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "main_window/main_commands.h"
#include "main_window/mix_loader_window.h"
#include "main_window/mix_tools_window.h"
#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "main_window/program_strip.h"
#include "main_window/zone_windows.h"
#include "codec/program_layout.h"
#include "effects/copy_effect_window.h"
#include "effects/effect_editor_window.h"
#include "drums/drum_master_grid.h"
#include "dm_editor/dm_editor_window.h"
#include "drums/drum_calibration_window.h"
#include "drums/drum_tools.h"
#include "globals/globals_window.h"
#include "genetics/genetics_window.h"
#include "library/organize_window.h"
#include "library/file_search_window.h"
#include "library/library_window.h"
#include "library/patch_view_window.h"
#include "troubleshoot/troubleshooting_window.h"
#include "troubleshoot/trouble_check.h"
#include "troubleshoot/midi_monitor_window.h"
#include "midi/midi_system.h"
#include "widgets/progress_window.h"
#include "perform/joystick_window.h"
#include "perform/key_player.h"
#include "perform/piano_window.h"
#include "perform/controllers_window.h"
#include "program_editor/sound_menus.h"
#include "program_editor/sound_windows.h"
#include "program_editor/sub_editors.h"
#include "widgets/message_windows.h"
#include "shell/midi_setup_window.h"
#include "session/display_name.h"
#include "session/session.h"
#include "shell/splash_window.h"  // startup.h holds a QPointer to the splash
#include "shell/startup.h"
#include "transfer/dumpall_window.h"
#include "transfer/mix_loader.h"
#include "transfer/bank_receive_window.h"
#include "transfer/transfer_windows.h"
#include "transfer/user_banks.h"
#include "widgets/bring_to_front.h"
#include "widgets/run_modal.h"

namespace tonesmith {

MainWindow* BuildMainWindow(Session& session, MidiSystem& midi, MidiSetupWindow* setup)
{
    auto* commands = new MainCommands(session);
    commands->setLink(MainCommands::linkFromSession(session));
    auto* window = new MainWindow(session, *commands);
    commands->setParent(window);
    window->setMessageWindow([window](const QString& text) { ShowMessage(text, window); });

    auto* mixStrip = new MixStrip(session, midi.senders(), commands->names(), window);
    mixStrip->setObjectName(QStringLiteral("oxmixpan"));
    auto* programStrip = new ProgramStrip(session, midi.senders(), window);
    programStrip->setObjectName(QStringLiteral("oxprogpan"));
    window->setMixStrip(mixStrip);
    window->setProgramStrip(programStrip);

    MainWindow::StripHooks hooks;
    hooks.selectChannelRow = [mixStrip](int ch) { mixStrip->SelectChannelRow(ch); };
    hooks.selectProgramListRow = [mixStrip](int ch) { mixStrip->clickProgramRow(ch); };
    hooks.setProgramListText = [mixStrip](int ch, const QString& text) { mixStrip->setProgramText(ch, text); };
    hooks.showFxChannelBox = [mixStrip](bool on) { mixStrip->setFxChannelBoxVisible(on); };
    hooks.showFxPrgChannelBox = [mixStrip](bool on) { mixStrip->setFxPrgChannelBoxVisible(on); };
    window->setStripHooks(std::move(hooks));

    QObject::connect(mixStrip, &MixStrip::programRowChosen, window, &MainWindow::reselectProgramRow);
    QObject::connect(mixStrip, &MixStrip::programSelectionDone, window, &MainWindow::reselectProgramRow);
    QObject::connect(mixStrip, &MixStrip::programNameChanged, window, &MainWindow::setProgramRowName);
    // A received program names its row of the program-name box.
    auto nameRow = [&session, window](int channel) {
        if (channel < 0 || channel >= 16) return;
        window->setProgramRowName(
            channel, DisplayName(PeekProgramName(session.ChannelProgramDump[channel])).trimmed());
    };
    QObject::connect(&session, &Session::programDumpAccepted, window, nameRow);
    QObject::connect(&session, &Session::programDumpShown, window, nameRow);
    QObject::connect(&session, &Session::playingText, window, [window](const QString& t) { window->setStatus(2, t); });
    QObject::connect(
        mixStrip, &MixStrip::statusMessage, window, [window](const QString& t) { window->setStatus(2, t); });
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
    QObject::connect(
        programStrip, &ProgramStrip::editSoundRequested, sounds, [sounds](int sound, bool) { sounds->open(sound); });
    QObject::connect(programStrip, &ProgramStrip::soundTypeSwitched, sounds, &SoundWindows::soundTypeSwitched);
    const QString soundKeys[4] = {window_key::EditSound1, window_key::EditSound2, window_key::EditSound3,
                                  window_key::EditSound4};
    for (int i = 0; i < 4; ++i) window->registerWindow(soundKeys[i], [sounds, i] { sounds->open(i); });

    // The sound windows reach the sub-editors through the session's openers; the "Sound" menu
    // switches the one that is open.
    session.SubEditors.envelope = [subEditors](int e) { subEditors->openEnvelope(static_cast<envelope::Kind>(e)); };
    session.SubEditors.modulation = [subEditors] { subEditors->openModulation(); };
    QObject::connect(subEditors, &SoundSubEditors::soundMenuRequested, sounds->menus(), &SoundMenus::popupSound);
    QObject::connect(&session, &Session::subEditorSoundSwitched, subEditors,
                     [subEditors](int) { subEditors->refreshActiveSubEditor(); });
    // The wave select window (the strip's wave panel of a keyboard sound), the tracking generator
    // (the sound window's preview) and the strip's sound menu "Main".
    session.SubEditors.generator = [subEditors] { subEditors->openGenerator(); };
    QObject::connect(programStrip, &ProgramStrip::waveSelectRequested, subEditors,
        [subEditors](int) { subEditors->openWaveSelect(); });
    QObject::connect(programStrip, &ProgramStrip::soundMenuRequested, sounds->menus(), &SoundMenus::popupMain);

    // The effect editor, built on first use: "&Effect Editor" and the toolbar's `effect` open it.
    // Its Save, Copy and Paste are the main window's commands; Write and the library follow the
    // main window's registry, so they come alive when those windows register there.
    auto effectEditor = std::make_shared<QPointer<EffectEditorWindow>>();
    auto openEffectEditor = [effectEditor, window, commands, &session] {
        if (!*effectEditor) {
            auto* editor = new EffectEditorWindow(session, window);
            editor->setWindowFlag(Qt::Window);
            EffectEditorWindow::Hooks hooks;
            hooks.saveEffect = [commands] { commands->saveEffect(); };
            hooks.copyEffect = [commands] { commands->copyEffect(); };
            hooks.pasteEffect = [commands] { commands->pasteEffect(); };
            hooks.programName = [window, &session] {
                const QString row = window->soundnam()->itemText(session.CurrentChannel).trimmed();
                return row.isEmpty() ? DisplayName(NameText(session.Program.ProgramName)).trimmed() : row;
            };
            editor->setHooks(std::move(hooks));
            auto follow = [editor, window](EffectEditorWindow::Opener which, const QString& key) {
                QAction* entry = window->actionFor(key);
                if (!entry) return;
                auto sync = [editor, entry, which] {
                    editor->setOpener(which, entry->isEnabled() ? std::function<void()>([entry] { entry->trigger(); })
                                                                : std::function<void()>());
                };
                sync();
                QObject::connect(entry, &QAction::changed, editor, sync);
            };
            follow(EffectEditorWindow::Opener::Write, window_key::WriteEffect);
            follow(EffectEditorWindow::Opener::Library, window_key::EffectLibrary);
            // "Copy From...": the copy-effect window, modal; its "Write" is the effect write dialog.
            editor->setOpener(EffectEditorWindow::Opener::CopyFrom, [editor, window, commands, &session] {
                auto* copy = editor->findChild<CopyEffectWindow*>(QStringLiteral("CopyFX"));
                if (!copy) {
                    copy = new CopyEffectWindow(session, commands->names(), editor);
                    copy->openWrite = [window] {
                        if (QAction* entry = window->actionFor(window_key::WriteEffect); entry && entry->isEnabled()) entry->trigger();
                    };
                }
                copy->exec();
            });
            *effectEditor = editor;
        }
        (*effectEditor)->open();
    };
    window->registerWindow(window_key::EffectEditor, openEffectEditor);

    // The drum master: a drum sound's edit button, wave panel and "Edit Sound n".
    auto* drumMaster = new DrumMaster(session, midi.senders(), window, window);
    drumMaster->setObjectName(QStringLiteral("DrumMaster"));
    session.SubEditors.drumMaster = [drumMaster](int sound) { drumMaster->open(sound); };
    QObject::connect(programStrip, &ProgramStrip::drumMasterRequested, drumMaster, &DrumMaster::open);
    // The drum tools the grid opens (single drum, voices, gang edit) and the pad calibration.
    auto* drumTools = new DrumTools(session, midi.senders(), window, window);
    drumTools->setObjectName(QStringLiteral("DrumTools"));
    window->registerWindow(window_key::DrumCalibration, [window, &session] {
        auto* calibration = window->findChild<DrumCalibrationWindow*>(QStringLiteral("DrmCal"));
        if (!calibration) calibration = new DrumCalibrationWindow(session, window);
        calibration->open();
    });

    // The keyboard-zone windows and the mix tools, made on first use and unloaded when the working
    // mode changes. Unloading MixToolsWindow unloads `MixGang` too.
    auto mixZones = std::make_shared<QPointer<MixZoneWindow>>();
    auto soundZones = std::make_shared<QPointer<ProgramZoneWindow>>();
    auto mixTool = std::make_shared<QPointer<MixToolsWindow>>();
    auto gang = std::make_shared<QPointer<MixGang>>();
    QObject::connect(mixStrip, &MixStrip::keyboardZonesRequested, window, [mixZones, window, &session, &midi](int) {
        if (!*mixZones) *mixZones = new MixZoneWindow(session, midi.senders(), window);
        (*mixZones)->open();
    });
    QObject::connect(
        programStrip, &ProgramStrip::soundZonesRequested, window, [soundZones, window, &session, &midi](int) {
            if (!*soundZones) *soundZones = new ProgramZoneWindow(session, midi.senders(), window);
            (*soundZones)->open();
        });
    auto openGang = [gang, window, &session, &midi](const QString& parameter) {
        if (!*gang) *gang = new MixGang(session, midi.senders(), window);
        if (const int row = (*gang)->rowOf(parameter); row >= 0) (*gang)->chooseField(row);
        (*gang)->open();
    };
    auto ensureMixTool = [mixTool, gang, openGang, window, mixStrip, &session, &midi]() -> MixToolsWindow* {
        if (!*mixTool) {
            auto* tool = new MixToolsWindow(session, midi.senders(), window);
            QObject::connect(tool, &MixToolsWindow::channelChosen, mixStrip, &MixStrip::SelectChannelRow);
            QObject::connect(tool, &MixToolsWindow::allChannelsRequested, window, [openGang] { openGang(QString()); });
            QObject::connect(tool, &QObject::destroyed, window, [gang] {
                if (*gang) delete gang->data();
            });
            *mixTool = tool;
        }
        return *mixTool;
    };
    QObject::connect(mixStrip, &MixStrip::mixParametersRequested, window,
                     [ensureMixTool](int, int globalLeft) { ensureMixTool()->openBeside(globalLeft); });
    QObject::connect(mixStrip, &MixStrip::mixAllChannelsRequested, window, openGang);
    QObject::connect(&session, &Session::closeDrumWindows, window, [mixZones, soundZones, mixTool, gang] {
        for (QWidget* w : {static_cast<QWidget*>(mixZones->data()), static_cast<QWidget*>(soundZones->data()),
                           static_cast<QWidget*>(mixTool->data()), static_cast<QWidget*>(gang->data())})
            delete w;
    });

    // The computer-keyboard player: windows with the key filter reach it directly, the rest hand
    // their keys on through the main window's signals. F2 and "Mouse Piano" show the piano, F3 the
    // joystick window, F4 the controllers window.
    KeyPlayer* player = session.Player ? session.Player : new KeyPlayer(session, window);
    QObject::connect(window, &MainWindow::playerKeyDown, player, [player](int key, Qt::KeyboardModifiers mods) {
        player->KeyDown(PlayerKeyCode(key, mods), mods.testFlag(Qt::ShiftModifier));
    });
    QObject::connect(window, &MainWindow::playerKeyUp, player,
                     [player](int key, Qt::KeyboardModifiers mods) { player->KeyUp(PlayerKeyCode(key, mods)); });
    auto pianoWindow = std::make_shared<QPointer<PianoWindow>>();
    auto openPiano = [pianoWindow, window, &session] {
        if (!*pianoWindow) *pianoWindow = new PianoWindow(session, window);
        (*pianoWindow)->open();
    };
    player->setWindowOpener(PlayerWindow::Piano, openPiano);
    window->registerWindow(window_key::Piano, openPiano);
    session.SubEditors.piano = openPiano;
    // The controllers window, made on first use: "Controllers" and F4 from any window.
    auto controllersWindow = std::make_shared<QPointer<ControllersWindow>>();
    auto openControllers = [controllersWindow, window, &session] {
        if (!*controllersWindow) *controllersWindow = new ControllersWindow(session, window);
        (*controllersWindow)->open();
    };
    player->setWindowOpener(PlayerWindow::Controllers, openControllers);
    window->registerWindow(window_key::Controllers, openControllers);
    // The joystick window: F3, "C.C. Joystick" and its toolbar button, the piano's joystick button
    // and the sound menu's "&Joystick".
    auto joystickWindow = std::make_shared<QPointer<JoystickWindow>>();
    auto openJoystick = [joystickWindow, window, &session] {
        if (!*joystickWindow) *joystickWindow = new JoystickWindow(session, window);
        (*joystickWindow)->open();
    };
    player->setWindowOpener(PlayerWindow::Joystick, openJoystick);
    window->registerWindow(window_key::Joystick, openJoystick);
    session.SubEditors.joystick = openJoystick;

    // Pastes and copies go out paced behind the progress window.
    InstallProForm(midi.senders(), window);
    // Writes to user memory and single-item files.
    InstallTransferWindows(window, session, *commands);

    // The global settings window, made on first use; an edit or undo there updates the status panel.
    auto globalsWindow = [window, &session, &midi] {
        auto* globals = window->findChild<GlobalsWindow*>(QStringLiteral("Globals"));
        if (!globals) globals = new GlobalsWindow(session, midi.senders(), window);
        return globals;
    };
    window->registerWindow(window_key::Globals, [globalsWindow] { globalsWindow()->open(); });
    QObject::connect(&session, &Session::globalParamStored, window,
                     [window, &session](int) { window->setStatus(1, GlobalStatusText(session.Globals)); });

    // The user banks: the cache loaded at start-up, the names of bank 1, the single-slot updates
    // and the bank receive, whose retry question is the shared QuestionWindow.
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
        QuestionWindow question(session, window);
        question.setText(text);
        return question.ask() == 1;
    });
    window->setUserProgramCacheLoader([banks] { banks->LoadProgramCache(banks->cachePath(BankKind::Programs)); });
    MainCommands::Link commandLink = commands->link();
    commandLink.updateUserProgramCache = [banks](int channel) { banks->updateUserProgramCache(channel); };
    commands->setLink(std::move(commandLink));
    QObject::connect(banks, &UserBanks::userNamesChanged, mixStrip, &MixStrip::refreshProgramNames);

    // The file search and the patch view, for the library windows and the dump-all manager; the
    // main window's "Patch View and Print" shows the user program names.
    InstallFileSearch(session, window);
    window->registerWindow(window_key::PatchView, InstallPatchView(session, window, [commands] {
        const auto& bank = commands->names().programBank(kUserBank);
        return std::vector<std::string>(bank.begin(), bank.end());
    }));
    // The dump-all manager, made on first use; a file named on the command line reaches it too.
    auto loadIntoLibrary = std::make_shared<std::function<void(RecordKind, const QString&)>>();
    auto dumpAll = [window, &session, &midi, banks, globalsWindow, loadIntoLibrary]() -> DumpAllWindow* {
        auto* manager = window->findChild<DumpAllWindow*>(QStringLiteral("DumpAll"));
        if (!manager) {
            manager = new DumpAllWindow(session, midi.link(), *banks, window);
            manager->manager().seams.chooseFile = [manager](const FileDialogRequest& request) { return RunFileDialog(manager, request); };
            manager->manager().seams.showMessage = [manager](const QString& text) { ShowMessage(text, manager); };
            manager->manager().seams.ask = [&session, manager](const QString& text) {
                A_MESSBOX(session, text, true, manager);
                return session.MessageAnswer == 1;
            };
            manager->manager().seams.loadIntoLibrary = [loadIntoLibrary](RecordKind kind, const QString& path) {
                if (*loadIntoLibrary) (*loadIntoLibrary)(kind, path);
            };
            // A save without global data gives the user the globals window to fetch them.
            manager->manager().openGlobalsModal = [globalsWindow] {
                GlobalsWindow* globals = globalsWindow();
                RunModal(globals, [globals] { globals->open(); });
            };
        }
        return manager;
    };
    window->registerWindow(window_key::DumpAll, [dumpAll] { dumpAll()->open(); });
    QObject::connect(window, &MainWindow::dumpAllFileRequested, window,
                     [dumpAll](const QString& path) { dumpAll()->PRE_LOAD_ALL(path); });
    // The mix loader, made on first use; a ".qmp" named on the command line reaches it too. A
    // change of working mode unloads it.
    auto mixLoader = [window, &session, commands, mixStrip, banks]() -> MixLoaderWindow* {
        auto* loader = window->findChild<MixLoaderWindow*>(QStringLiteral("MixQS"));
        if (!loader) {
            loader = new MixLoaderWindow(
                session, window->findChild<UserWrites*>(QStringLiteral("UserWrites")), commands->names(), window);
            loader->loader().chooseFile = [loader](const FileDialogRequest& request) { return RunFileDialog(loader, request); };
            loader->loader().storeUserItem = [banks](UserItemKind kind, int location, const SysexMessage& item) {
                banks->storeUserItem(UserBankOf(kind), location, item);
            };
            loader->refreshMainWindow = [window] { window->reselectProgramRow(0); };
            QObject::connect(&loader->loader(), &MixLoader::userNamesChanged, mixStrip, &MixStrip::refreshProgramNames);
            QObject::connect(&session, &Session::closeDrumWindows, loader, &QObject::deleteLater);
        }
        return loader;
    };
    window->registerWindow(window_key::MixLoader, [mixLoader] { mixLoader()->open(); });
    QObject::connect(window, &MainWindow::mixLoaderFileRequested, window,
                     [mixLoader](const QString& path) { mixLoader()->PRE_LOAD_ALL(path); });
    // The four library windows, made on first use (their menu entries and strip buttons). Entering
    // mix mode hides the program and sound libraries, mix-mode program edit the mix library.
    auto libraries = std::make_shared<std::array<QPointer<LibraryWindow>, 4>>();
    auto library = [libraries, window, mixStrip, banks, &session](RecordKind kind) -> LibraryWindow* {
        if (kind == RecordKind::Global) kind = RecordKind::Program;  // no library of its own
        QPointer<LibraryWindow>& slot = (*libraries)[static_cast<std::size_t>(kind)];
        if (slot) return slot;
        LibraryWindow* lib = nullptr;
        QString writeKey;
        switch (kind) {
        case RecordKind::Mix:
            lib = new MixLibraryWindow(session, window);
            writeKey = window_key::WriteMix;
            break;
        case RecordKind::Effects:
            lib = new EffectLibraryWindow(session, window);
            writeKey = window_key::WriteEffect;
            break;
        case RecordKind::Sound:
            lib = new SoundLibraryWindow(session, window);
            break;
        case RecordKind::Program:
        case RecordKind::Global:
            lib = new ProgramLibraryWindow(session, window);
            writeKey = window_key::WriteProgram;
            break;
        }
        LibraryWindow::Hooks hooks;
        hooks.chooseFile = [lib](const FileDialogRequest& request) { return RunFileDialog(lib, request); };
        hooks.showCurrentFile = [window](const QString& path) { window->setStatus(2, path); };
        hooks.markChannelLoaded = [mixStrip](int channel) { mixStrip->setBankText(channel, QStringLiteral("LF")); };
        hooks.openWrite = [window, writeKey] {
            if (QAction* entry = window->actionFor(writeKey); entry && entry->isEnabled()) entry->trigger();
        };
        const QString tag = lib->view().receiveTag;
        hooks.receiveBank = [window, banks, &session, tag] {
            auto* progress = window->findChild<BankReceiveWindow*>(QStringLiteral("RecPss"));
            if (!progress) {
                progress = new BankReceiveWindow(session, *banks, window);
                progress->setObjectName(QStringLiteral("RecPss"));
            }
            progress->open(tag);
        };
        lib->setHooks(std::move(hooks));
        QObject::connect(banks, &UserBanks::libraryBankReceived, lib, [lib](BankKind bank, const QString&) {
            const RecordKind received = bank == BankKind::Programs ? RecordKind::Program
                                        : bank == BankKind::Mixes  ? RecordKind::Mix
                                                                   : RecordKind::Effects;
            if (received == lib->kind()) lib->Received_Bank();
        });
        QObject::connect(&session, &Session::closeDrumWindows, lib, [lib, &session] {
            const bool hide = lib->kind() == RecordKind::Mix ? session.WorkMode == WorkMode::MixProgramEdit
                                                             : session.WorkMode == WorkMode::Mix;
            if (hide && lib->kind() != RecordKind::Effects) lib->hide();
        });
        if (kind == RecordKind::Effects)
            QObject::connect(&session, &Session::effectForLibrary, lib,
                             [lib](const SysexMessage& dump) { lib->AddCurrent(dump); });
        slot = lib;
        return lib;
    };
    window->registerWindow(window_key::ProgramLibrary, [library] { library(RecordKind::Program)->open(); });
    window->registerWindow(window_key::MixLibrary, [library] { library(RecordKind::Mix)->open(); });
    window->registerWindow(window_key::EffectLibrary, [library] { library(RecordKind::Effects)->open(); });
    window->registerWindow(window_key::SoundLibrary, [library] { library(RecordKind::Sound)->open(); });
    session.SubEditors.soundLibrary = [library] { library(RecordKind::Sound)->open(); };
    // A file the save-as-bank routine wrote goes into its kind's library list.
    *loadIntoLibrary = [library](RecordKind kind, const QString& path) { library(kind)->LoadTOLib(path); };

    // The DM editor, built on first use: "DM Editor" and the drum calibration's "DM EDITOR".
    auto dmEditor = std::make_shared<QPointer<DmEditorWindow>>();
    auto dmWindow = [dmEditor, window, &session, &midi, setup] {
        if (!*dmEditor) {
            auto* editor = new DmEditorWindow(session, midi.registry(), window);
            DmEditorWindow::Dialogs d;
            d.chooseFile = [editor](const FileDialogRequest& r) { return RunFileDialog(editor, r); };
            d.message = [](const QString& text, QWidget* parent) { ShowMessage(text, parent); };
            if (setup) d.showMidiSetup = [setup] { BringToFront(setup); };
            editor->setDialogs(std::move(d));
            *dmEditor = editor;
        }
        return dmEditor->data();
    };
    session.SubEditors.dmEditor = [dmWindow] { dmWindow()->open(); };
    session.SubEditors.closeDmEditor = [dmEditor] {
        if (*dmEditor) (*dmEditor)->close();
    };
    window->registerWindow(window_key::DmEditor, [dmWindow] { dmWindow()->open(); });
    // The organize window, made on first use and kept: closing only hides it.
    auto organize = std::make_shared<QPointer<OrganizeWindow>>();
    window->registerWindow(window_key::Organize, [organize, window, mixStrip, &session] {
        if (!*organize) {
            auto* organ = new OrganizeWindow(session, window);
            OrganizeWindow::Hooks hooks;
            hooks.chooseFile = [organ](const FileDialogRequest& request) { return RunFileDialog(organ, request); };
            hooks.ask = [organ, &session](const QString& text) {
                A_MESSBOX(session, text, true, organ);
                return session.MessageAnswer == 1;
            };
            hooks.message = [organ](const QString& text) { ShowMessage(text, organ); };
            hooks.markChannelLoaded = [mixStrip](int channel) { mixStrip->setBankText(channel, QStringLiteral("LF")); };
            organ->setHooks(std::move(hooks));
            *organize = organ;
        }
        (*organize)->open();
    });
    // The genetics window, made on first use. While it is up, "&Genetics" carries the mark that
    // lets the program librarian start drags; its kept programs reach the librarian's clipboard.
    auto genetics = std::make_shared<QPointer<GeneticsWindow>>();
    window->registerWindow(window_key::Genetics, [genetics, library, window, mixStrip, &session] {
        if (!*genetics) {
            auto* breeder = new GeneticsWindow(session, window);
            GeneticsWindow::Hooks hooks;
            hooks.chooseFile = [breeder](const FileDialogRequest& request) { return RunFileDialog(breeder, request); };
            hooks.markChannelLoaded = [mixStrip](int channel) { mixStrip->setBankText(channel, QStringLiteral("LF")); };
            hooks.openProgramLibrary = [library] { library(RecordKind::Program)->open(); };
            hooks.openEffectLibrary = [library] { library(RecordKind::Effects)->open(); };
            hooks.copyToLibrarian = [library](const SysexMessage& record) {
                library(RecordKind::Program)->appendToClipboard(record);
            };
            // "Add Current" offers the current channel's program, read when it is asked for.
            hooks.offerCurrentProgram = [library, &session] {
                library(RecordKind::Program)->setCurrentProgramSource([&session] {
                    return session.ChannelProgramDump[static_cast<std::size_t>(std::clamp(session.CurrentChannel, 0, 15))];
                });
            };
            breeder->setHooks(std::move(hooks));
            if (QAction* entry = window->actionFor(window_key::Genetics)) {
                entry->setCheckable(true);
                QObject::connect(&GeneticsBook::of(session), &GeneticsBook::markChanged, entry, &QAction::setChecked);
            }
            // While the mark is on, the program librarian's rows can be dragged onto the parents.
            QObject::connect(&GeneticsBook::of(session), &GeneticsBook::markChanged, window,
                             [&session](bool on) { session.GeneticsTakesProgramDrags = on; });
            *genetics = breeder;
        }
        (*genetics)->open();
    });

    // The MIDI monitor, made on first use; while it is shown the ports record what crosses them.
    auto monitor = std::make_shared<QPointer<MidiMonitorWindow>>();
    auto openMonitor = [monitor, window, &session, &midi] {
        if (!*monitor) *monitor = new MidiMonitorWindow(session, midi.registry().traffic(), window);
        (*monitor)->open();
    };
    window->registerWindow(window_key::MidiMonitor, openMonitor);

    if (setup) {
        window->registerWindow(window_key::MidiSetup, [setup] {
            BringToFront(setup);
        });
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
        setup->setTroubleshootingOpener([window, trouble, openMonitor, &session] {
            auto* troubl = window->findChild<TroubleshootingWindow*>(QStringLiteral("Troubl"));
            if (!troubl) {
                troubl = new TroubleshootingWindow(session, *trouble, window);
                troubl->setMonitorOpener(openMonitor);
            }
            troubl->open();
        });
    }
    return window;
}

QWidget* LoadMainWindow(StartUpContext& context)
{
    MainWindow* window = BuildMainWindow(context.session, context.midi, &context.setup);
    window->load(context.commandLineFile);
    return window;
}

}  // namespace tonesmith
