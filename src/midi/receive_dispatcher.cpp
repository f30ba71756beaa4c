/*
 * Turns each received SysEx into Session state. The constructor installs DispatchReceived as the
 * link's receive handler, which routes by ReceiveMode first and by opcode and exact length second.
 * The special modes take only the dump they wait for, and most of them return ReceiveMode to
 * Normal. Normal mode stores program, mix, global and effects dumps, decodes them through the
 * injected decoders and emits Session signals. The mix loader is a chain of requests: the mix
 * first, then each arriving program asks for the next channel, and after the sixteenth the effects
 * are requested in MixLoader mode.
 */
#include "midi/receive_dispatcher.h"

#include "codec/program_layout.h"
#include "midi/compare_mode.h"
#include "midi/midi_link.h"
#include "protocol/message_catalogue.h"
#include "session/display_name.h"

#include <utility>

namespace tonesmith {

namespace {

constexpr int kChannels = 16;

}  // namespace

std::optional<std::array<std::int16_t, kNameLength>> PeekProgramNameValues(const SysexMessage& dump)
{
    // Each character is stored as its code minus 32, so 'A' (65) becomes 33 and a space becomes 0.
    // A name shorter than kNameLength gives nothing rather than a padded array.
    const std::string text = PeekProgramName(dump);
    if (text.size() < static_cast<std::size_t>(kNameLength))
        return std::nullopt;
    std::array<std::int16_t, kNameLength> values{};
    for (int j = 0; j < kNameLength; ++j)
        values[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(static_cast<unsigned char>(text[static_cast<std::size_t>(j)]) - 32);
    return values;
}

std::optional<int> ProgramDumpChannel(const SysexMessage& dump)
{
    // Buffers 0 and 1 both map to channel 0, and 16 maps to 15. A value of 17 or more, or a
    // negative one, gives nothing.
    const int buffer = dump.number();
    if (buffer < 0 || buffer > kChannels)
        return std::nullopt;
    return buffer == 0 ? 0 : buffer - 1;
}

ReceiveDispatcher::ReceiveDispatcher(Session& session, MidiLink& link, DumpDecoders decoders, QObject* parent)
    : QObject(parent), s_(session), link_(link), decoders_(std::move(decoders))
{
    // The handler refers to this object, so it must not be called after the dispatcher is gone.
    link_.setReceiveHandler([this](const SysexMessage& m) { DispatchReceived(m); });
}

void ReceiveDispatcher::DispatchReceived(const SysexMessage& message)
{
    // A program dump replaces what compare would send back: compare ends without sending.
    if (s_.Compare && s_.ReceiveMode <= kHighestDispatchMode &&
        message.opcode() == opcode::EditProgramDump && message.size() == kProgramDumpLength)
        s_.Compare->drop();
    // The mode is checked before the opcode. In a special mode, a dump that the mode does not want
    // is dropped and never reaches normal handling.
    switch (s_.ReceiveMode) {
    case receive_mode::MixLoader:
        // Only an effects dump ends the chain: anything else stored here would later be written to
        // the module's user effects as if it were one.
        if (message.dumpKind() != DumpKind::Effects)
            return;
        s_.EffectsDump = message;
        if (decoders_.effects)
            decoders_.effects(message, s_.Loader.LoaderEffects);
        s_.ReceiveMode = receive_mode::Normal;
        s_.Loader.LoaderChannel = 0;
        emit s_.loaderStatus(QStringLiteral(" Mix, Programs and Effect Received!"));
        emit s_.loaderComplete();
        return;
    case receive_mode::EffectCopy:
        if (message.dumpKind() != DumpKind::Effects)
            return;
        // PasteEffectsDump rewrites this stored copy for the edit effects and sends it back.
        s_.EffectsDump = message;
        PasteEffectsDump();
        return;
    case receive_mode::EffectLibrary:
        // As above: the library keeps effects only.
        if (message.dumpKind() != DumpKind::Effects)
            return;
        s_.EffectsDump = message;
        s_.ReceiveMode = receive_mode::Normal;
        emit s_.effectForLibrary(message);
        return;
    case receive_mode::ReceiveChain:
        mixLoaderChain(message);
        return;
    case receive_mode::WriteVerify:
        // The read-back of a write never reaches the edit buffers.
        emit s_.writeReadBack(message);
        return;
    default:
        dispatchNormal(message);
    }
}

void ReceiveDispatcher::dispatchNormal(const SysexMessage& message)
{
    const int op = message.opcode();
    const std::size_t length = message.size();
    // Lengths must match exactly, so a dump with the right opcode but a wrong length is not
    // accepted here.
    if (op == opcode::GlobalDump && length == kGlobalDumpLength) {
        AcceptGlobalDump(message);
        return;
    }
    if (op == opcode::EditProgramDump) {
        if (length != kProgramDumpLength)
            return;
        const std::optional<int> channel = ProgramDumpChannel(message);
        if (!channel)
            return;
        // Channel and slot are set before AcceptProgramDump, because it decodes
        // ChannelProgramDump[CurrentChannel].
        s_.CurrentChannel = *channel;
        s_.ChannelProgramDump[static_cast<std::size_t>(*channel)] = message;
        s_.CurrentProgramDump = message;
        AcceptProgramDump();
        // Each flag is cleared before its signal is emitted. So one arriving dump serves one
        // pending request, and a handler that asks again sets the flag anew.
        const bool save = std::exchange(s_.Pending.programSavePending, false);
        const bool write = std::exchange(s_.Pending.programWritePending, false);
        if (save)
            emit s_.programSaveDue(message);
        if (write)
            emit s_.programWriteDue(message);
        s_.LastReceived = SysexMessage();
        return;
    }
    if (op == opcode::MixDump && length == kMixDumpLength) {
        s_.MixDump = message;
        AcceptMixDump();
        const bool write = std::exchange(s_.Pending.mixWritePending, false);
        const bool save = std::exchange(s_.Pending.mixSavePending, false);
        if (write)
            emit s_.mixWriteDue(message);
        if (save)
            emit s_.mixSaveDue(message);
        s_.LastReceived = SysexMessage();
        return;
    }
    if ((op == opcode::EditEffectsDump || op == opcode::UserEffectsDump) && length == kEffectsDumpLength) {
        s_.EffectsDump = message;
        RereadEffects();
        // Only edit effects serve a pending effects write or save. A user effects dump is decoded
        // but leaves those flags set.
        if (op == opcode::EditEffectsDump) {
            const bool write = std::exchange(s_.Pending.effectsWritePending, false);
            const bool save = std::exchange(s_.Pending.effectsSavePending, false);
            if (write)
                emit s_.effectsWriteDue(message);
            if (save)
                emit s_.effectsSaveDue(message);
        }
        s_.LastReceived = SysexMessage();
        return;
    }
    // User program dumps belong to the bank receive; everything else is not for the editor.
}

void ReceiveDispatcher::mixLoaderChain(const SysexMessage& message)
{
    MixLoaderState& loader = s_.Loader;
    if (message.opcode() == opcode::MixDump && message.size() == kMixDumpLength) {
        // A second mix in the same run (a repeated answer) would restart the programs.
        if (!loader.LoaderMix.empty())
            return;
        loader.LoaderMix = message;
        if (decoders_.mix)
            decoders_.mix(message, s_.Mix);
        emit s_.loaderMixReceived();
        emit s_.loaderStatus(QStringLiteral(" Receiving Program Chn 1"));
        // Asks for channel index 0 first, which matches LoaderChannel 1 set by StartMixLoader.
        link_.RequestDump(static_cast<int>(RequestKind::EditProgram), 0);
        return;
    }
    if (message.opcode() != opcode::EditProgramDump || message.size() != kProgramDumpLength)
        return;
    const std::optional<int> channel = ProgramDumpChannel(message);
    if (!channel)
        return;
    // Only the program asked for fills the next slot: a repeated or stray answer would put one
    // channel's program into another channel's slot.
    const bool awaited = loader.LoaderChannel >= 1 && loader.LoaderChannel <= kChannels &&
                         *channel == loader.LoaderChannel - 1 && !loader.LoaderMix.empty();
    // With LoaderChannel 0, no step is waiting: a program still updates its channel slot and the
    // name, but fills no loader slot. While a step waits, anything unasked is dropped. Example:
    // LoaderChannel 3 with a mix held accepts only buffer 3, which is channel 2.
    if (loader.LoaderChannel != 0 && !awaited)
        return;
    s_.ChannelProgramDump[static_cast<std::size_t>(*channel)] = message;
    s_.CurrentChannel = *channel;
    if (const auto name = PeekProgramNameValues(message))
        s_.Program.ProgramName = *name;
    if (!awaited)
        return;
    loader.Slots[static_cast<std::size_t>(loader.LoaderChannel - 1)] = message;
    // Latin-1: name codes above 95 show as characters past ASCII, which are not UTF-8.
    emit s_.loaderSlotReceived(loader.LoaderChannel - 1, DisplayName(PeekProgramName(message)) + QLatin1Char(' '));
    // Example: after slot 0 is filled, LoaderChannel becomes 2 and channel index 1 is requested.
    // LoaderChannel 16 fills slot 15 and falls through to the effects step.
    if (loader.LoaderChannel < kChannels) {
        ++loader.LoaderChannel;
        emit s_.loaderStatus(QStringLiteral(" Receiving Program Chn ") + QString::number(loader.LoaderChannel));
        link_.RequestDump(static_cast<int>(RequestKind::EditProgram), loader.LoaderChannel - 1);
        return;
    }
    // Zeroed before the request, so the MixLoader step decodes into a cleared buffer.
    loader.LoaderEffects.fill(0);
    emit s_.loaderStatus(QStringLiteral(" Receiving Effect..."));
    s_.ReceiveMode = receive_mode::MixLoader;
    link_.RequestDump(static_cast<int>(RequestKind::EditEffects));
    // Set to 0 so that no program step waits while the effects are awaited.
    loader.LoaderChannel = 0;
}

bool ReceiveDispatcher::decodeProgram()
{
    const int channel = s_.CurrentChannel;
    // Guards the array index: a CurrentChannel outside 0..15 decodes nothing and emits nothing.
    if (channel < 0 || channel >= kChannels)
        return false;
    const SysexMessage& dump = s_.ChannelProgramDump[static_cast<std::size_t>(channel)];
    // A missing program decoder counts as failure, so neither the Accept nor the Show signals
    // follow.
    return decoders_.program && decoders_.program(dump, s_.Program);
}

void ReceiveDispatcher::AcceptProgramDump()
{
    if (!decodeProgram())
        return;
    emit s_.programDumpAccepted(s_.CurrentChannel);
    emit s_.programDecoded();
}

void ReceiveDispatcher::ShowProgramDump()
{
    if (!decodeProgram())
        return;
    emit s_.programDumpShown(s_.CurrentChannel);
    emit s_.programDecoded();
}

void ReceiveDispatcher::AcceptMixDump()
{
    // As with programs, the signals follow only when a mix decoder exists and accepts the dump.
    if (!decoders_.mix || !decoders_.mix(s_.MixDump, s_.Mix))
        return;
    emit s_.mixDumpAccepted();
    emit s_.mixDecoded();
}

void ReceiveDispatcher::ShowMixDump()
{
    if (!decoders_.mix || !decoders_.mix(s_.MixDump, s_.Mix))
        return;
    emit s_.mixDumpShown();
    emit s_.mixDecoded();
}

void ReceiveDispatcher::AcceptGlobalDump(const SysexMessage& dump)
{
    // Checked again because this entry point also takes dumps that did not come through
    // dispatchNormal.
    if (dump.size() != kGlobalDumpLength)
        return;
    // Whoever waits for the save opens its dialog after this dispatch has returned.
    if (std::exchange(s_.Pending.globalSavePending, false))
        emit s_.globalsSaveDue(dump);
    s_.GlobalDump = dump;
    if (decoders_.globals)
        decoders_.globals(dump, s_.Globals);
    s_.LastReceived = SysexMessage();
    emit s_.globalsChanged();
}

void ReceiveDispatcher::PasteEffectsDump()
{
    // A dump of another length returns here, before ReceiveMode is reset, so the copy mode stays
    // set.
    if (s_.EffectsDump.size() != kEffectsDumpLength)
        return;
    // A copy may have come from the user effects, so it is retargeted to the edit-effects opcode
    // before it is sent back.
    s_.EffectsDump = s_.EffectsDump.retargeted(opcode::EditEffectsDump, 1);
    link_.SendDump(s_.EffectsDump);
    // The clipboard item is kEffectClipboardNameLength zero bytes followed by the whole retargeted
    // dump.
    std::vector<std::uint8_t> item(kEffectClipboardNameLength, 0);
    item.insert(item.end(), s_.EffectsDump.bytes().begin(), s_.EffectsDump.bytes().end());
    s_.EffectClipboard = std::move(item);
    emit s_.effectClipboardChanged();
    s_.ReceiveMode = receive_mode::Normal;
    RereadEffects();
}

void ReceiveDispatcher::RereadEffects()
{
    // Decodes only a dump of the full length, but effectsChanged is emitted either way. The effect
    // editor is told only while EffectEditorOpen is positive.
    if (decoders_.effects && s_.EffectsDump.size() == kEffectsDumpLength)
        decoders_.effects(s_.EffectsDump, s_.Effects);
    emit s_.effectsChanged();
    if (s_.EffectEditorOpen > 0)
        emit s_.effectsReread();
}

void ReceiveDispatcher::StartMixLoader()
{
    // A new "Get" starts from nothing, so an unfinished one never mixes with an older bundle.
    s_.Loader.LoaderMix = SysexMessage();
    // Both are cleared because mixLoaderChain accepts a mix only while LoaderMix is empty.
    s_.Loader.Slots.fill(SysexMessage());
    s_.Loader.LoaderChannel = 1;
    s_.ReceiveMode = receive_mode::ReceiveChain;
    emit s_.loaderStatus(QStringLiteral(" Receiving Current Mix..."));
    link_.RequestDump(static_cast<int>(RequestKind::EditMix));
}

void ReceiveDispatcher::CopyEditEffects()
{
    // The mode is set before the request, so the answer is routed to PasteEffectsDump.
    s_.ReceiveMode = receive_mode::EffectCopy;
    link_.RequestDump(static_cast<int>(RequestKind::EditEffects));
}

void ReceiveDispatcher::CopyUserEffect(int number)
{
    // Numbers outside 0..127 are refused before the mode changes, so a bad number leaves the
    // receive mode as it was.
    if (number < 0 || number > 127)
        return;
    s_.ReceiveMode = receive_mode::EffectCopy;
    link_.RequestDump(static_cast<int>(RequestKind::UserEffects), number);
}

void ReceiveDispatcher::ReceiveEffectForLibrary()
{
    s_.ReceiveMode = receive_mode::EffectLibrary;
    link_.RequestDump(static_cast<int>(RequestKind::EditEffects));
}

}  // namespace tonesmith
