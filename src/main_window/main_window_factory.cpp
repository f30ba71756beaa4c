#include "main_window/main_window_factory.h"

#include <QComboBox>
#include <QPointer>

#include <memory>

#include "main_window/main_commands.h"
#include "main_window/oxmain.h"
#include "main_window/oxmixpan.h"
#include "main_window/oxprogpan.h"
#include "codec/program_layout.h"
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
    QObject::connect(subEditors, &SoundSubEditors::playerKeyDown, window, &oxmain::playerKeyDown);
    QObject::connect(subEditors, &SoundSubEditors::playerKeyUp, window, &oxmain::playerKeyUp);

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

    if (setup) {
        window->registerWindow(window_key::MidiSetup, [setup] {
            if (setup->isMinimized()) setup->showNormal();
            setup->show();
            setup->raise();
            setup->activateWindow();
        });
        // F1 in the set-up window shows the same help window as F1 here.
        QObject::connect(setup, &md::helpRequested, window, &oxmain::showHelp);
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
