/*
 * Turns the main window's mix, program and effect commands into requests and dumps for the module,
 * and keeps the mix and program clipboards and the per-channel program dumps in the shared
 * Session. Every call to the MIDI side goes through the Link, a set of optional callbacks. Any
 * member left empty is skipped, so commands still update the session with no ports or in tests.
 * Saves only set a pending flag and a receive mode and then ask for a dump. loadNameTables must
 * run once before the first transmit so each buffer holds a dump addressed to the edit buffers.
 */
#include "main_window/main_commands.h"

#include "codec/globals_layout.h"
#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "midi/compare_mode.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "midi/senders.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "session/settings_store.h"

namespace tonesmith {

QString GlobalStatusText(const GlobalData& globals)
{
    // Example: general-MIDI entry 1 and program-select 3 give " GM-ON MPS-Ch2", because values
    // above 1 name channel select - 1.
    QString text = globals[kGlobalGeneralMidi] == 1 ? QStringLiteral(" GM-ON ") : QStringLiteral(" GM-OFF ");
    const int select = globals[kGlobalProgramSelect];
    if (select == 0)
        text += QStringLiteral("MPS-OFF");
    else if (select == 1)
        text += QStringLiteral("MPS-ON");
    else
        text += QStringLiteral("MPS-Ch") + QString::number(select - 1);
    return text;
}

MainCommands::MainCommands(Session& session, QObject* parent) : QObject(parent), session_(session) {}

// Each lambda captures the session by reference, so the session must outlive the returned Link.
// Each one checks its service pointer at call time, so a service that is missing does nothing.
// updateUserProgramCache is left unset, so transmitProgram skips it.
MainCommands::Link MainCommands::linkFromSession(Session& s)
{
    Link l;
    l.send = [&s](const SysexMessage& m) {
        if (s.Link) s.Link->SendSysex(m);
    };
    l.requestDump = [&s](int kind, int number) {
        if (s.Link) s.Link->RequestDump(kind, number);
    };
    l.selectMode = [&s](int mode) {
        if (s.Link) s.Link->SelectMode(mode);
    };
    l.setGlobalParam = [&s](int entry, int value) {
        if (s.Send) s.Send->SetGlobalParam(entry, value);
    };
    l.lastSent = [&s] { return s.Link ? s.Link->lastSent().bytes() : std::vector<std::uint8_t>{}; };
    l.acceptMixDump = [&s] {
        if (s.Dispatcher) s.Dispatcher->AcceptMixDump();
    };
    l.acceptProgramDump = [&s] {
        if (s.Dispatcher) s.Dispatcher->AcceptProgramDump();
    };
    l.pasteEffectsDump = [&s] {
        if (s.Dispatcher) s.Dispatcher->PasteEffectsDump();
    };
    l.notReadyReason = [&s] {
        // A missing link counts as not ready and gives this fixed reason rather than an empty
        // string.
        return s.Link ? s.Link->notReadyReason() : QStringLiteral("No MIDI ports are set up.");
    };
    return l;
}

// ---- Mixes ----

bool MainCommands::mixDumpComplete() const { return session_.MixDump.size() == kMixDumpLength; }

QString MainCommands::mixName() const
{
    return DisplayName(PeekMixName(session_.MixDump));
}

bool MainCommands::copyMix()
{
    if (!mixDumpComplete()) return false;
    // Only a dump of exactly kMixDumpLength bytes is copied; the clipboard keeps it until the next
    // successful copy.
    mixClipboard_ = session_.MixDump;
    return true;
}

bool MainCommands::pasteMix()
{
    if (!mixClipboard_) return false;
    // The copy is re-addressed to the edit mix whatever number it came from, so pasting never
    // writes into a stored mix slot.
    session_.MixDump = mixClipboard_->retargeted(opcode::MixDump, kEditMixNumber);
    transmitMix();
    return true;
}

void MainCommands::receiveMix()
{
    // A receive asked for while the session is refreshing is dropped.
    if (session_.refreshing()) return;
    session_.ReceiveMode = receive_mode::Normal;
    requestEditMix();
}

void MainCommands::transmitMix()
{
    // Nothing goes out before a mix dump exists; acceptMixDump then decodes what was just sent so
    // the windows match it.
    if (session_.MixDump.empty()) return;
    if (link_.send) link_.send(session_.MixDump);
    if (link_.acceptMixDump) link_.acceptMixDump();
}

void MainCommands::initializeMix()
{
    session_.MixDump = MakeInitialMix().retargeted(opcode::MixDump, kEditMixNumber);
    if (link_.send) link_.send(session_.MixDump);
    // Receive mode is reset between sending and decoding, which transmitMix does not do.
    session_.ReceiveMode = receive_mode::Normal;
    if (link_.acceptMixDump) link_.acceptMixDump();
}

void MainCommands::saveMix()
{
    // The flag marks the edit mix requested next as one to be saved; nothing is written here.
    session_.Pending.mixSavePending = true;
    session_.ReceiveMode = receive_mode::Normal;
    requestEditMix();
}

// ---- Programs ----

bool MainCommands::programDumpComplete() const
{
    const int ch = session_.CurrentChannel;
    // The channel index is checked first because CurrentChannel may be outside 0..15.
    return ch >= 0 && ch < 16 && session_.ChannelProgramDump[ch].size() == kProgramDumpLength;
}

bool MainCommands::copyProgram()
{
    if (!programDumpComplete()) return false;
    programClipboard_ = session_.ChannelProgramDump[session_.CurrentChannel];
    return true;
}

bool MainCommands::pasteProgram()
{
    if (!programClipboard_) return false;
    const int ch = session_.CurrentChannel;
    if (ch < 0 || ch >= 16) return false;
    // Compare is ended before the dump is replaced, so compare does not go on with a dump it no
    // longer holds.
    EndCompare(session_);
    // The message number is one-based: channel index 2 becomes number 3 in the edit-program dump.
    session_.ChannelProgramDump[ch] = programClipboard_->retargeted(opcode::EditProgramDump, ch + 1);
    transmitProgram();
    return true;
}

void MainCommands::requestChannelProgram(int channel)
{
    if (channel < 0 || channel >= 16) return;
    if (link_.requestDump) link_.requestDump(static_cast<int>(RequestKind::EditProgram), channel);
    // The strip is announced even when no request could be sent.
    emit programStripShown();
}

void MainCommands::transmitProgram()
{
    const int ch = session_.CurrentChannel;
    if (ch < 0 || ch >= 16) return;
    const SysexMessage& dump = session_.ChannelProgramDump[ch];
    if (dump.empty()) return;
    if (link_.send) link_.send(dump);
    // Listeners get the trimmed display name of the dump just sent, so the name box follows a
    // paste or transmit.
    emit programNameChanged(ch, DisplayName(PeekProgramName(dump)).trimmed());
    // Entry 14 of the channel's mix row is compared with kUserBank; only channels on that bank
    // refresh the user program cache.
    if (session_.Mix.MixChannel[ch][14] == kUserBank && link_.updateUserProgramCache) link_.updateUserProgramCache(ch);
    if (link_.acceptProgramDump) link_.acceptProgramDump();
}

void MainCommands::initializeProgram()
{
    const int ch = session_.CurrentChannel;
    if (ch < 0 || ch >= 16) return;
    EndCompare(session_);
    // Same addressing as in pasteProgram: channel index ch goes out as number ch + 1.
    session_.ChannelProgramDump[ch] = MakeInitialProgram().retargeted(opcode::EditProgramDump, ch + 1);
    if (link_.send) link_.send(session_.ChannelProgramDump[ch]);
    session_.ReceiveMode = receive_mode::Normal;
    emit programNameChanged(ch, DisplayName(PeekProgramName(session_.ChannelProgramDump[ch])).trimmed());
    if (link_.acceptProgramDump) link_.acceptProgramDump();
}

void MainCommands::saveProgram(int channel)
{
    if (channel < 0 || channel >= 16) return;
    // The channel becomes current before the flag is set, so the dump that arrives in answer is
    // the one marked for saving.
    SetCurrentChannel(session_, channel);
    session_.Pending.programSavePending = true;
    session_.ReceiveMode = receive_mode::Normal;
    if (link_.requestDump) link_.requestDump(static_cast<int>(RequestKind::EditProgram), channel);
}

// ---- Effects ----

bool MainCommands::hasEffectClipboard() const { return !session_.EffectClipboard.empty(); }

void MainCommands::copyEffect()
{
    // The mode marks the effects dump requested next as a copy.
    session_.ReceiveMode = receive_mode::EffectCopy;
    if (link_.requestDump) link_.requestDump(static_cast<int>(RequestKind::EditEffects), 0);
}

bool MainCommands::pasteEffect()
{
    const auto& item = session_.EffectClipboard;
    // Each clipboard item is a name of kEffectClipboardNameLength bytes followed by the dump. An
    // item no longer than the name holds no dump and is refused.
    if (item.size() <= kEffectClipboardNameLength) return false;
    const auto dump = item.begin() + static_cast<std::ptrdiff_t>(kEffectClipboardNameLength);
    session_.EffectsDump = SysexMessage(std::vector<std::uint8_t>(dump, item.end()));
    if (link_.pasteEffectsDump) link_.pasteEffectsDump();
    return true;
}

void MainCommands::saveEffect()
{
    session_.Pending.effectsSavePending = true;
    session_.ReceiveMode = receive_mode::Normal;
    if (link_.requestDump) link_.requestDump(static_cast<int>(RequestKind::EditEffects), 0);
}

// ---- Names and settings files ----

void MainCommands::loadNameTables()
{
    // Choosing the active model again must not throw away user-bank names read from the module
    // or the dumps received since the start.
    if (nameTablesLoaded_) return;
    // The flag is set before the tables are filled, so a second model choice never runs this
    // again.
    nameTablesLoaded_ = true;
    names_.FillNameTables();
    // The editor starts from the neutral program and mix, addressed to the edit buffers so that a
    // transmit before anything was received never lands in the module's user memory.
    const SysexMessage program = MakeInitialProgram();
    for (int ch = 0; ch < 16; ++ch)
        session_.ChannelProgramDump[ch] = program.retargeted(opcode::EditProgramDump, ch + 1);
    session_.MixDump = MakeInitialMix().retargeted(opcode::MixDump, kEditMixNumber);
}

QString MainCommands::channelProgramName(int channel) const
{
    if (channel < 0 || channel >= 16) return {};
    const auto& row = session_.Mix.MixChannel[channel];
    // The channel's mix row gives entries 13 and 14; the same row's entry 14 is what
    // transmitProgram compares with kUserBank.
    const std::string& entry = names_.programName(row[13], row[14]);
    // The first three characters of the entry are dropped and an entry of three or fewer gives an
    // empty name. Example: a ten-character entry shows its last seven characters, trimmed.
    return DisplayName(entry.size() > 3 ? std::string_view(entry).substr(3) : std::string_view()).trimmed();
}

void MainCommands::readDrumKit() { ReadDrumKit(session_); }

PlacementToApply MainCommands::readPlacement(int screenHeightTwips, int screenWidthTwips) const
{
    return ReadWindowPlacement(session_, screenHeightTwips, screenWidthTwips);
}

void MainCommands::writeBack(const MainWindowPlacement& placement)
{
    // Settings are written before the window placement.
    WriteSettings(session_);
    WriteWindowPlacement(session_, placement);
}

// ---- Start-up conversation ----

void MainCommands::enterMixMode(bool closeModeWindows)
{
    // The work mode changes before any window is closed or the module is told, so listeners
    // already see mix mode.
    session_.WorkMode = WorkMode::Mix;
    if (closeModeWindows) {
        emit session_.closeSoundSubEditors();
        emit session_.closeDrumWindows();
    }
    if (link_.selectMode) link_.selectMode(kMixMode);
}

void MainCommands::enterMixProgramEdit() { session_.WorkMode = WorkMode::MixProgramEdit; }

void MainCommands::setProgramSelect(int value)
{
    // Program select is written to the same global entry that GlobalStatusText reads back.
    if (link_.setGlobalParam) link_.setGlobalParam(kGlobalProgramSelect, value);
}

void MainCommands::requestGlobals()
{
    if (link_.requestDump) link_.requestDump(static_cast<int>(RequestKind::Global), 0);
}

void MainCommands::requestEditMix()
{
    if (link_.requestDump) link_.requestDump(static_cast<int>(RequestKind::EditMix), 0);
}

std::vector<std::uint8_t> MainCommands::lastSent() const
{
    // Without a link the last message is empty.
    return link_.lastSent ? link_.lastSent() : std::vector<std::uint8_t>{};
}

}  // namespace tonesmith
