// The transfers: paced sends, the write dialogs, the global settings window, the user banks, the
// dump-all manager and the mix loader.

#include <QComboBox>

#include <optional>

#include "globals/globals_window.h"
#include "library/library_window.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/mix_loader_window.h"
#include "main_window/mix_strip.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"
#include "transfer/dumpall_window.h"
#include "transfer/mix_loader.h"
#include "transfer/transfer_windows.h"
#include "transfer/user_banks.h"
#include "widgets/message_windows.h"
#include "widgets/progress_window.h"
#include "widgets/run_modal.h"

namespace tonesmith {

GlobalsOpener WireTransfers(const MainWiring& w)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    MidiSystem& midi = w.midi;
    // Pastes and copies go out paced behind the progress window.
    InstallProForm(midi.senders(), window);
    // Writes to user memory and single-item files.
    TransferOwner owner;
    owner.window = window;
    owner.names = &w.commands->names();
    owner.programBoxText = [window] { return window->soundnam()->currentText().trimmed(); };
    const TransferServices transfers = InstallTransferWindows(owner, session);
    const auto openWrite = transfers.openWrite;
    window->registerWindow(window_key::WriteProgram, [openWrite] { openWrite(UserItemKind::Program); });
    window->registerWindow(window_key::WriteMix, [openWrite] { openWrite(UserItemKind::Mix); });
    window->registerWindow(window_key::WriteEffect, [openWrite] { openWrite(UserItemKind::Effects); });
    window->registerWindow(window_key::LoadMix, [items = transfers.items] { items->loadMix(); });

    // The global settings window, made on first use; an edit or undo there updates the status panel.
    auto globalsWindow = [window, &session, &midi] {
        auto* globals = window->findChild<GlobalsWindow*>(QStringLiteral("Globals"));
        if (!globals) globals = new GlobalsWindow(session, midi.senders(), window);
        return globals;
    };
    window->registerWindow(window_key::Globals, [globalsWindow] { globalsWindow()->open(); });
    QObject::connect(&session, &Session::globalParamStored, window,
                     [window, &session](int) { window->setStatus(1, GlobalStatusText(session.Globals)); });
    return globalsWindow;
}

UserBanks* WireUserBanks(const MainWiring& w)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    // The user banks: the cache loaded at start-up, the names of bank 1, the single-slot updates
    // and the bank receive, whose retry question is the shared QuestionWindow.
    auto* banks = new UserBanks(session, w.midi.link(), &w.commands->names(), window);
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
    QObject::connect(window, &MainWindow::userProgramCacheWanted, banks,
                     [banks] { banks->LoadProgramCache(banks->cachePath(BankKind::Programs)); });
    MainCommands::Link commandLink = w.commands->link();
    commandLink.updateUserProgramCache = [banks](int channel) { banks->updateUserProgramCache(channel); };
    w.commands->setLink(std::move(commandLink));
    QObject::connect(banks, &UserBanks::userNamesChanged, w.mixStrip, &MixStrip::refreshProgramNames);
    return banks;
}

void WireDumpAll(const MainWiring& w, UserBanks& banks, const GlobalsOpener& globalsWindow, const LibraryOpener& library)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    MidiSystem& midi = w.midi;
    // The dump-all manager, made on first use; a file named on the command line reaches it too.
    auto dumpAll = [window, &session, &midi, &banks, globalsWindow, library]() -> DumpAllWindow* {
        auto* manager = window->findChild<DumpAllWindow*>(QStringLiteral("DumpAll"));
        if (!manager) {
            manager = new DumpAllWindow(session, midi.link(), banks, window);
            manager->manager().seams.chooseFile = [manager](const FileDialogRequest& request) { return RunFileDialog(manager, request); };
            manager->manager().seams.showMessage = [manager](const QString& text) { ShowMessage(text, manager); };
            manager->manager().seams.ask = [&session, manager](const QString& text) {
                A_MESSBOX(session, text, true, manager);
                return session.MessageAnswer == 1;
            };
            // A file the save-as-bank routine wrote goes into its kind's library list.
            manager->manager().seams.loadIntoLibrary = [library](RecordKind kind, const QString& path) {
                library(kind)->LoadTOLib(path);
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
}

void WireMixLoader(const MainWiring& w, UserBanks& banks)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    MainCommands* commands = w.commands;
    MixStrip* mixStrip = w.mixStrip;
    // The mix loader, made on first use; a ".qmp" named on the command line reaches it too. A
    // change of working mode unloads it.
    auto mixLoader = [window, &session, commands, mixStrip, &banks]() -> MixLoaderWindow* {
        auto* loader = window->findChild<MixLoaderWindow*>(QStringLiteral("MixQS"));
        if (!loader) {
            loader = new MixLoaderWindow(
                session, window->findChild<UserWrites*>(QStringLiteral("UserWrites")), commands->names(), window);
            loader->loader().chooseFile = [loader](const FileDialogRequest& request) { return RunFileDialog(loader, request); };
            loader->loader().storeUserItem = [&banks](UserItemKind kind, int location, const SysexMessage& item) {
                banks.storeUserItem(UserBankOf(kind), location, item);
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
}

}  // namespace tonesmith
