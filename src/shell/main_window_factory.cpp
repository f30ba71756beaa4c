/*
 * Assembles the main window from the session, the MIDI system and the set-up window. MainCommands
 * is made first because the MainWindow constructor takes it by reference, and then the two strips
 * are made. All of them are bundled into one MainWiring that each Wire step reads. Some steps
 * return something a later step needs (the globals opener, the user banks, the library opener), so
 * those calls must keep their order. LoadMainWindow builds the window and then loads the
 * command-line file into it.
 */
#include "shell/main_window_factory.h"

#include <QAction>

#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "main_window/program_strip.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"
#include "shell/splash_window.h"  // startup.h holds a QPointer to the splash
#include "shell/startup.h"
#include "widgets/message_windows.h"

namespace tonesmith {

void TriggerEntry(MainWindow* window, const QString& key)
{
    // actionFor may hand back no action; a disabled entry is skipped, so nothing fires before its
    // window is registered.
    if (QAction* entry = window->actionFor(key); entry && entry->isEnabled()) entry->trigger();
}

MainWindow* BuildMainWindow(Session& session, MidiSystem& midi, MidiSetupWindow* setup)
{
    auto* commands = new MainCommands(session);
    commands->setLink(MainCommands::linkFromSession(session));
    auto* window = new MainWindow(session, *commands);
    // The commands exist before the window, so they are parented afterwards; the window then owns
    // and deletes them.
    commands->setParent(window);
    window->setMessageWindow([window](const QString& text) { ShowMessage(text, window); });

    auto* mixStrip = new MixStrip(session, midi.senders(), commands->names(), window);
    mixStrip->setObjectName(QStringLiteral("oxmixpan"));
    auto* programStrip = new ProgramStrip(session, midi.senders(), window);
    programStrip->setObjectName(QStringLiteral("oxprogpan"));
    window->setMixStrip(mixStrip);
    window->setProgramStrip(programStrip);

    const MainWiring w{session, midi, window, commands, mixStrip, programStrip};
    WireStrips(w);
    WireSoundEditors(w);
    WireEffectEditor(w);
    WireDrumWindows(w);
    WireMixTools(w);
    WirePerform(w);

    // The opener returned here is handed to WireDumpAll, so this call has to run before it.
    const GlobalsOpener globals = WireTransfers(w);
    // The same banks object goes to the libraries, Dump All and the mix loader, so those steps
    // come after this one.
    UserBanks* banks = WireUserBanks(w);
    const LibraryOpener library = WireLibraries(w, *banks);
    WireDumpAll(w, *banks, globals, library);
    WireMixLoader(w, *banks);
    WireDmEditor(w, setup);
    WireOrganize(w);
    WireGenetics(w, library);

    WireTroubleshooting(w, setup);
    return window;
}

QWidget* LoadMainWindow(StartUpContext& context)
{
    MainWindow* window = BuildMainWindow(context.session, context.midi, &context.setup);
    window->load(context.commandLineFile);
    return window;
}

}  // namespace tonesmith
