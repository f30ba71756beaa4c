// The librarians: the file search, the patch view, the four library windows, the organize and
// genetics windows and the DM editor.

#include <QAction>
#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dm_editor/dm_editor_window.h"
#include "genetics/genetics_book.h"
#include "genetics/genetics_window.h"
#include "library/file_search_window.h"
#include "library/library_window.h"
#include "library/organize_window.h"
#include "library/patch_view_window.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"
#include "shell/midi_setup_window.h"
#include "transfer/bank_receive_window.h"
#include "transfer/transfer_windows.h"
#include "transfer/user_banks.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"

namespace tonesmith {

namespace {

// The strip's bank column shows "LF" for a channel that got its program from a file.
std::function<void(int)> MarkChannelLoaded(MixStrip* mixStrip)
{
    return [mixStrip](int channel) { mixStrip->setBankText(channel, QStringLiteral("LF")); };
}

LibraryWindow* MakeLibrary(const MainWiring& w, UserBanks* banks, RecordKind kind)
{
    MainWindow* window = w.window;
    Session& session = w.session;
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
    hooks.markChannelLoaded = MarkChannelLoaded(w.mixStrip);
    hooks.openWrite = [window, writeKey] { TriggerEntry(window, writeKey); };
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
    return lib;
}

GeneticsWindow* MakeGenetics(const MainWiring& w, const LibraryOpener& library)
{
    Session& session = w.session;
    auto* breeder = new GeneticsWindow(session, w.window);
    GeneticsWindow::Hooks hooks;
    hooks.chooseFile = [breeder](const FileDialogRequest& request) { return RunFileDialog(breeder, request); };
    hooks.markChannelLoaded = MarkChannelLoaded(w.mixStrip);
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
    if (QAction* entry = w.window->actionFor(window_key::Genetics)) {
        entry->setCheckable(true);
        QObject::connect(&GeneticsBook::of(session), &GeneticsBook::markChanged, entry, &QAction::setChecked);
    }
    // While the mark is on, the program librarian's rows can be dragged onto the parents.
    QObject::connect(&GeneticsBook::of(session), &GeneticsBook::markChanged, w.window,
                     [&session](bool on) { session.GeneticsTakesProgramDrags = on; });
    return breeder;
}

}  // namespace

LibraryOpener WireLibraries(const MainWiring& w, UserBanks& banks)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    MainCommands* commands = w.commands;
    // The file search and the patch view, for the library windows and the dump-all manager; the
    // main window's "Patch View and Print" shows the user program names.
    InstallFileSearch(session, window);
    window->registerWindow(window_key::PatchView, InstallPatchView(session, window, [commands] {
        const auto& bank = commands->names().programBank(kUserBank);
        return std::vector<std::string>(bank.begin(), bank.end());
    }));
    // The four library windows, made on first use (their menu entries and strip buttons). Entering
    // mix mode hides the program and sound libraries, mix-mode program edit the mix library.
    auto libraries = std::make_shared<std::array<QPointer<LibraryWindow>, 4>>();
    LibraryOpener library = [libraries, w, banks = &banks](RecordKind kind) -> LibraryWindow* {
        if (kind == RecordKind::Global) kind = RecordKind::Program;  // no library of its own
        QPointer<LibraryWindow>& slot = (*libraries)[static_cast<std::size_t>(kind)];
        if (!slot) slot = MakeLibrary(w, banks, kind);
        return slot;
    };
    window->registerWindow(window_key::ProgramLibrary, [library] { library(RecordKind::Program)->open(); });
    window->registerWindow(window_key::MixLibrary, [library] { library(RecordKind::Mix)->open(); });
    window->registerWindow(window_key::EffectLibrary, [library] { library(RecordKind::Effects)->open(); });
    window->registerWindow(window_key::SoundLibrary, [library] { library(RecordKind::Sound)->open(); });
    session.SubEditors.soundLibrary = [library] { library(RecordKind::Sound)->open(); };
    return library;
}

void WireOrganize(const MainWiring& w)
{
    // The organize window, made on first use and kept: closing only hides it.
    auto organize = std::make_shared<QPointer<OrganizeWindow>>();
    w.window->registerWindow(window_key::Organize, [organize, w] {
        if (!*organize) {
            Session& session = w.session;
            auto* organ = new OrganizeWindow(session, w.window);
            OrganizeWindow::Hooks hooks;
            hooks.chooseFile = [organ](const FileDialogRequest& request) { return RunFileDialog(organ, request); };
            hooks.ask = [organ, &session](const QString& text) {
                A_MESSBOX(session, text, true, organ);
                return session.MessageAnswer == 1;
            };
            hooks.message = [organ](const QString& text) { ShowMessage(text, organ); };
            hooks.markChannelLoaded = MarkChannelLoaded(w.mixStrip);
            organ->setHooks(std::move(hooks));
            *organize = organ;
        }
        (*organize)->open();
    });
}

void WireGenetics(const MainWiring& w, const LibraryOpener& library)
{
    // The genetics window, made on first use. While it is up, "&Genetics" carries the mark that
    // lets the program librarian start drags; its kept programs reach the librarian's clipboard.
    auto genetics = std::make_shared<QPointer<GeneticsWindow>>();
    w.window->registerWindow(window_key::Genetics, [genetics, library, w] {
        if (!*genetics) *genetics = MakeGenetics(w, library);
        (*genetics)->open();
    });
}

void WireDmEditor(const MainWiring& w, MidiSetupWindow* setup)
{
    // The DM editor, built on first use: "DM Editor" and the drum calibration's "DM EDITOR".
    auto dmEditor = std::make_shared<QPointer<DmEditorWindow>>();
    auto dmWindow = [dmEditor, w, setup] {
        if (!*dmEditor) {
            auto* editor = new DmEditorWindow(w.session, w.midi.registry(), w.window);
            DmEditorWindow::Dialogs d;
            d.chooseFile = [editor](const FileDialogRequest& r) { return RunFileDialog(editor, r); };
            d.message = [](const QString& text, QWidget* parent) { ShowMessage(text, parent); };
            if (setup) d.showMidiSetup = [setup] { BringToFront(setup); };
            editor->setDialogs(std::move(d));
            *dmEditor = editor;
        }
        return dmEditor->data();
    };
    w.session.SubEditors.dmEditor = [dmWindow] { dmWindow()->open(); };
    w.session.SubEditors.closeDmEditor = [dmEditor] {
        if (*dmEditor) (*dmEditor)->close();
    };
    w.window->registerWindow(window_key::DmEditor, [dmWindow] { dmWindow()->open(); });
}

}  // namespace tonesmith
