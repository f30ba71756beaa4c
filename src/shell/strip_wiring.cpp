// The strips and the sound editors behind them: the sound windows, the sub-editors, the effect
// editor and the drum windows.

#include <QAction>
#include <QComboBox>
#include <QPointer>

#include <functional>
#include <memory>

#include "codec/program_layout.h"
#include "drums/drum_calibration_window.h"
#include "drums/drum_master_grid.h"
#include "drums/drum_tools.h"
#include "effects/copy_effect_window.h"
#include "effects/effect_editor_window.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "main_window/program_strip.h"
#include "midi/midi_system.h"
#include "program_editor/sound_menus.h"
#include "program_editor/sound_windows.h"
#include "program_editor/sub_editors.h"
#include "session/display_name.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"

namespace tonesmith {

namespace {

// The program-name box's row of a channel, or the edited program's own name when the row is empty.
QString ShownProgramName(MainWindow* window, Session& session, int channel)
{
    const QString row = window->soundnam()->itemText(channel).trimmed();
    return row.isEmpty() ? DisplayName(NameText(session.Program.ProgramName)).trimmed() : row;
}

EffectEditorWindow* MakeEffectEditor(const MainWiring& w)
{
    MainWindow* window = w.window;
    MainCommands* commands = w.commands;
    Session& session = w.session;
    auto* editor = new EffectEditorWindow(session, window);
    editor->setWindowFlag(Qt::Window);
    EffectEditorWindow::Hooks hooks;
    hooks.saveEffect = [commands] { commands->saveEffect(); };
    hooks.copyEffect = [commands] { commands->copyEffect(); };
    hooks.pasteEffect = [commands] { commands->pasteEffect(); };
    hooks.programName = [window, &session] { return ShownProgramName(window, session, session.CurrentChannel); };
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
            copy->openWrite = [window] { TriggerEntry(window, window_key::WriteEffect); };
        }
        copy->exec();
    });
    return editor;
}

}  // namespace

void WireStrips(const MainWiring& w)
{
    MainWindow* window = w.window;
    MixStrip* mixStrip = w.mixStrip;
    Session& session = w.session;
    QObject::connect(window, &MainWindow::selectChannelRow, mixStrip, &MixStrip::SelectChannelRow);
    QObject::connect(window, &MainWindow::selectProgramListRow, mixStrip, &MixStrip::clickProgramRow);
    QObject::connect(window, &MainWindow::programListTextChanged, mixStrip, &MixStrip::setProgramText);
    QObject::connect(window, &MainWindow::fxChannelBoxShown, mixStrip, &MixStrip::setFxChannelBoxVisible);
    QObject::connect(window, &MainWindow::fxPrgChannelBoxShown, mixStrip, &MixStrip::setFxPrgChannelBoxVisible);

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
}

void WireSoundEditors(const MainWiring& w)
{
    MainWindow* window = w.window;
    ProgramStrip* programStrip = w.programStrip;
    Session& session = w.session;
    // Envelope editors and the modulation matrix (a child of the main window named "SoundSubEditors").
    auto* subEditors = new SoundSubEditors(session, w.midi.senders(), window, window);
    subEditors->setObjectName(QStringLiteral("SoundSubEditors"));
    window->registerWindow(window_key::Modulation, [subEditors] { subEditors->openModulation(); });

    // The sound windows: the strip's edit buttons and "Edit Sound &1".."&4" open them. A sound
    // switched back to a keyboard sound closes the sub-editors; one that became a drum set hides
    // its window.
    auto* sounds = new SoundWindows(session, w.midi.senders(), window, window);
    sounds->setProgramNameSource([window, &session](int channel) { return ShownProgramName(window, session, channel); });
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
}

void WireEffectEditor(const MainWiring& w)
{
    // The effect editor, built on first use: "&Effect Editor" and the toolbar's `effect` open it.
    // Its Save, Copy and Paste are the main window's commands; Write and the library follow the
    // main window's registry, so they come alive when those windows register there.
    auto effectEditor = std::make_shared<QPointer<EffectEditorWindow>>();
    w.window->registerWindow(window_key::EffectEditor, [effectEditor, w] {
        if (!*effectEditor) *effectEditor = MakeEffectEditor(w);
        (*effectEditor)->open();
    });
}

void WireDrumWindows(const MainWiring& w)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    // The drum master: a drum sound's edit button, wave panel and "Edit Sound n".
    auto* drumMaster = new DrumMaster(session, w.midi.senders(), window, window);
    drumMaster->setObjectName(QStringLiteral("DrumMaster"));
    session.SubEditors.drumMaster = [drumMaster](int sound) { drumMaster->open(sound); };
    QObject::connect(w.programStrip, &ProgramStrip::drumMasterRequested, drumMaster, &DrumMaster::open);
    // The drum tools the grid opens (single drum, voices, gang edit) and the pad calibration.
    auto* drumTools = new DrumTools(session, w.midi.senders(), window, window);
    drumTools->setObjectName(QStringLiteral("DrumTools"));
    window->registerWindow(window_key::DrumCalibration, [window, &session] {
        auto* calibration = window->findChild<DrumCalibrationWindow*>(QStringLiteral("DrmCal"));
        if (!calibration) calibration = new DrumCalibrationWindow(session, window);
        calibration->open();
    });
}

}  // namespace tonesmith
