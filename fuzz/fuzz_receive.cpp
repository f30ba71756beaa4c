// The receive path as the ports run it: an arbitrary MIDI byte stream, cut into arbitrary callback
// pieces, enters through the simulator port's stream parser (or piece by piece as whole messages,
// the way RtMidi hands them over), and the receive loop routes it into the dispatcher, which starts
// in any receive mode. Input: 4 header bytes (mode, flags, cut seed, cut shape), then the stream.
// Besides memory errors it traps when a stored dump is not a complete dump of its kind, a message
// that is no dump changes a buffer, a buffer disagrees with the decoder run on the message, the
// parser's messages depend on where the stream was cut, or the editor sends a broken message.

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codec/effects_layout.h"
#include "codec/globals_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "midi/receive_dispatcher.h"
#include "midi/simulator_backend.h"
#include "session/session.h"

namespace {

using namespace tonesmith;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Everything a received message may change. The copy is kept up to date field by field after
// each dispatch instead of being taken anew, so a message costs a copy only of what it changed.
struct Snapshot {
    int ReceiveMode;
    int CurrentChannel;
    std::array<SysexMessage, 16> ChannelProgramDump;
    SysexMessage CurrentProgramDump, MixDump, EffectsDump, GlobalDump;
    ProgramData Program;
    MixData Mix;
    EffectsData Effects;
    GlobalData Globals;
    PendingFlags Pending;
    std::vector<std::uint8_t> EffectClipboard;
    int LoaderChannel;
    SysexMessage LoaderMix;
    std::array<SysexMessage, 16> Slots;
    EffectsData LoaderEffects;

    explicit Snapshot(const Session& s) { Follow(s); }

    // Visits each field here with the session's field of the same meaning.
    template <class Visit>
    static void Fields(Snapshot& a, const Session& s, Visit visit)
    {
        visit(a.ReceiveMode, s.ReceiveMode);
        visit(a.CurrentChannel, s.CurrentChannel);
        visit(a.ChannelProgramDump, s.ChannelProgramDump);
        visit(a.CurrentProgramDump, s.CurrentProgramDump);
        visit(a.MixDump, s.MixDump);
        visit(a.EffectsDump, s.EffectsDump);
        visit(a.GlobalDump, s.GlobalDump);
        visit(a.Program, s.Program);
        visit(a.Mix, s.Mix);
        visit(a.Effects, s.Effects);
        visit(a.Globals, s.Globals);
        visit(a.Pending.programWritePending, s.Pending.programWritePending);
        visit(a.Pending.mixWritePending, s.Pending.mixWritePending);
        visit(a.Pending.effectsWritePending, s.Pending.effectsWritePending);
        visit(a.Pending.programSavePending, s.Pending.programSavePending);
        visit(a.Pending.mixSavePending, s.Pending.mixSavePending);
        visit(a.Pending.effectsSavePending, s.Pending.effectsSavePending);
        visit(a.EffectClipboard, s.EffectClipboard);
        visit(a.LoaderChannel, s.Loader.LoaderChannel);
        visit(a.LoaderMix, s.Loader.LoaderMix);
        visit(a.Slots, s.Loader.Slots);
        visit(a.LoaderEffects, s.Loader.LoaderEffects);
    }
    void Follow(const Session& s)
    {
        Fields(*this, s, [](auto& mine, const auto& theirs) {
            if (!(mine == theirs))
                mine = theirs;
        });
    }
    bool Same(const Session& s)
    {
        bool same = true;
        Fields(*this, s, [&same](const auto& mine, const auto& theirs) { same = same && mine == theirs; });
        return same;
    }
};

// Empty, or a complete dump of that kind: every stored dump is one whole message.
bool EmptyOrWhole(const SysexMessage& m, DumpKind kind)
{
    return m.empty() || (m.isWellFormed() && m.dumpKind() == kind);
}

bool ValidMode(int mode)
{
    for (int m : {0, 1, 80, 81, 82, 99, 111, 222, 333, 999})
        if (mode == m)
            return true;
    return false;
}

// A flag may be cleared by a dump, never raised.
bool OnlyCleared(const PendingFlags& before, const PendingFlags& after)
{
    return (before.programWritePending || !after.programWritePending) &&
           (before.mixWritePending || !after.mixWritePending) &&
           (before.effectsWritePending || !after.effectsWritePending) &&
           (before.programSavePending || !after.programSavePending) &&
           (before.mixSavePending || !after.mixSavePending) &&
           (before.effectsSavePending || !after.effectsSavePending);
}

void CheckDispatch(const SysexMessage& m, Snapshot& before, const Session& s)
{
    struct After {
        const Session& s;
        const std::array<SysexMessage, 16>& ChannelProgramDump = s.ChannelProgramDump;
        const std::array<SysexMessage, 16>& Slots = s.Loader.Slots;
        const SysexMessage& CurrentProgramDump = s.CurrentProgramDump;
        const SysexMessage& MixDump = s.MixDump;
        const SysexMessage& LoaderMix = s.Loader.LoaderMix;
        const SysexMessage& EffectsDump = s.EffectsDump;
        const SysexMessage& GlobalDump = s.GlobalDump;
        const ProgramData& Program = s.Program;
        const MixData& Mix = s.Mix;
        const EffectsData& Effects = s.Effects;
        const EffectsData& LoaderEffects = s.Loader.LoaderEffects;
        const GlobalData& Globals = s.Globals;
        const PendingFlags& Pending = s.Pending;
        int CurrentChannel = s.CurrentChannel;
        int LoaderChannel = s.Loader.LoaderChannel;
        int ReceiveMode = s.ReceiveMode;
    } after{s};

    for (const auto& d : after.ChannelProgramDump)
        Check(EmptyOrWhole(d, DumpKind::Program));
    for (const auto& d : after.Slots)
        Check(EmptyOrWhole(d, DumpKind::Program));
    Check(EmptyOrWhole(after.CurrentProgramDump, DumpKind::Program));
    Check(EmptyOrWhole(after.MixDump, DumpKind::Mix));
    Check(EmptyOrWhole(after.LoaderMix, DumpKind::Mix));
    Check(EmptyOrWhole(after.EffectsDump, DumpKind::Effects));
    Check(EmptyOrWhole(after.GlobalDump, DumpKind::Global));

    // A stored dump only ever comes from the message at hand (the effect copy re-addresses it).
    for (std::size_t c = 0; c < 16; ++c) {
        Check(after.ChannelProgramDump[c] == before.ChannelProgramDump[c] || after.ChannelProgramDump[c] == m);
        Check(after.Slots[c] == before.Slots[c] || after.Slots[c] == m);
    }
    Check(after.CurrentProgramDump == before.CurrentProgramDump || after.CurrentProgramDump == m);
    Check(after.MixDump == before.MixDump || after.MixDump == m);
    Check(after.LoaderMix == before.LoaderMix || after.LoaderMix == m);
    Check(after.GlobalDump == before.GlobalDump || after.GlobalDump == m);
    Check(after.EffectsDump == before.EffectsDump || after.EffectsDump == m ||
          after.EffectsDump == m.retargeted(opcode::EditEffectsDump, 1));

    Check(after.CurrentChannel >= 0 && after.CurrentChannel < 16);
    Check(after.LoaderChannel >= 0 && after.LoaderChannel <= 16);
    Check(ValidMode(after.ReceiveMode) && after.ReceiveMode <= kHighestDispatchMode);
    Check(OnlyCleared(before.Pending, after.Pending));

    // A rejected message changes nothing.
    if (m.dumpKind() == DumpKind::None) {
        Check(before.Same(s));
        return;
    }

    // Decoded buffers agree with the decoders run on the message itself.
    if (m.dumpKind() == DumpKind::Program) {
        ProgramData decoded = before.Program;
        Check(UnpackProgram(m, decoded));
        Check(NameText(decoded.ProgramName) == PeekProgramName(m));
        if (after.Program != before.Program && after.Program != decoded) {
            // The loader chain takes only the peeked name.
            ProgramData named = before.Program;
            const auto peeked = PeekProgramNameValues(m);
            Check(peeked.has_value());
            named.ProgramName = *peeked;
            Check(after.Program == named);
        }
    } else {
        Check(after.Program == before.Program);
    }
    if (after.Mix != before.Mix) {
        MixData decoded = before.Mix;
        Check(UnpackMix(m, decoded) && decoded == after.Mix);
        Check(NameText(decoded.MixName) == PeekMixName(m));
    }
    if (after.Effects != before.Effects) {
        EffectsData decoded = before.Effects;
        Check(DecodeEffects(m, decoded) && decoded == after.Effects);
    }
    if (after.LoaderEffects != before.LoaderEffects) {
        EffectsData decoded = before.LoaderEffects;
        const bool fromMessage = DecodeEffects(m, decoded) && decoded == after.LoaderEffects;
        Check(fromMessage || after.LoaderEffects == EffectsData{});
    }
    if (after.Globals != before.Globals) {
        GlobalData decoded = before.Globals;
        Check(DecodeGlobals(m, decoded) && decoded == after.Globals);
    }
}

// What goes out: whole SysEx messages, or channel messages with seven-bit data.
void CheckSent(const MidiBytes& b)
{
    Check(!b.empty());
    if (b.front() == 0xF0) {
        Check(b.size() >= 2 && b.back() == 0xF7);
        for (std::size_t i = 1; i + 1 < b.size(); ++i)
            Check(b[i] < 0x80);
        return;
    }
    Check(b.front() >= 0x80 && b.front() < 0xF0 && b.size() <= 3);
    for (std::size_t i = 1; i < b.size(); ++i)
        Check(b[i] < 0x80);
}

// Deterministic cuts from the header, so a crash replays.
class Cuts {
public:
    // Shape: low nibble n, pieces of 1..2^(n mod 10) bytes, or the whole stream in one for 15;
    // high nibble, the chance in 16 that the events run after a piece.
    Cuts(std::uint8_t seed, std::uint8_t shape)
        : state_(0x9E3779B9u ^ (seed * 0x01000193u)), maxPiece_(std::size_t{1} << (shape & 0x0F) % 10),
          uncut_((shape & 0x0F) == 0x0F), processChance_(shape >> 4)
    {
    }
    std::size_t nextPiece() { return uncut_ ? SIZE_MAX : 1 + next() % maxPiece_; }
    bool processNow() { return (next() & 15) < processChance_; }

private:
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint32_t state_;
    std::size_t maxPiece_;
    bool uncut_;
    unsigned processChance_;
};

// `number`: the user effect to copy, or how far the mix loader chain has come (0 fresh, k: the mix
// and k programs are in), so short inputs reach the end of the chain too.
void StartMode(int selector, int number, Session& s, ReceiveDispatcher& dispatcher)
{
    switch (selector % 11) {
    case 0: s.ReceiveMode = receive_mode::Normal; break;
    case 1: s.ReceiveMode = receive_mode::Refreshing; break;
    case 2: dispatcher.CopyEditEffects(); break;
    case 3: dispatcher.CopyUserEffect(number); break;
    case 4: s.ReceiveMode = receive_mode::MixLoader; break;  // where the chain's last request leaves it
    case 5: dispatcher.ReceiveEffectForLibrary(); break;
    case 6:
        dispatcher.StartMixLoader();
        if (number % 16 > 0) {
            s.Loader.LoaderMix = PackMix(MixData{}, kEditMixNumber);
            s.Loader.LoaderChannel = number % 16 + 1;
        }
        break;
    case 7: s.ReceiveMode = receive_mode::ProgramBank; break;
    case 8: s.ReceiveMode = receive_mode::MixBank; break;
    case 9: s.ReceiveMode = receive_mode::EffectsBank; break;
    default: s.ReceiveMode = receive_mode::Off; break;
    }
}

void ProcessPosted() { QCoreApplication::sendPostedEvents(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint8_t mode = data[0], flags = data[1];
    Cuts cuts(data[2], data[3]);
    const std::span<const std::uint8_t> stream(data + 4, size - 4);
    const bool wholeMessages = (flags & 0x80) != 0;  // RtMidi hands over whole messages

    Session s;
    s.Settings.KeyboardInPort = s.Settings.SysexInPort = s.Settings.OutPort = 0;
    s.Settings.KeyboardInEnabled = s.Settings.SysexInEnabled = s.Settings.OutEnabled = true;
    s.CurrentChannel = mode >> 4;
    s.Pending = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8), bool(flags & 16), bool(flags & 32)};
    s.EffectEditorOpen = (flags & 0x40) ? 1 : 0;

    MidiDeviceRegistry registry;
    auto& sim = static_cast<SimulatorBackend&>(registry.addBackend(std::make_unique<SimulatorBackend>()));
    sim.setModuleSink(CheckSent);
    MidiLink link(s, registry);
    ReceiveDispatcher dispatcher(s, link);
    link.OpenPorts();
    Check(link.sysexIn() && link.keyboardIn() && link.out());
    StartMode(mode & 0x0F, (mode & 0x0F) == 6 ? mode >> 4 : data[2] & 0x7F, s, dispatcher);

    Snapshot shadow(s);
    link.setReceiveHandler([&](const SysexMessage& m) {
        // Through the stream parser only whole frames come out.
        Check(wholeMessages || m.isWellFormed());
        dispatcher.DispatchReceived(m);
        CheckDispatch(m, shadow, s);
        shadow.Follow(s);
    });

    MidiStreamParser whole;
    const std::vector<MidiBytes> uncut = whole.feed(stream.data(), stream.size());
    MidiStreamParser cut;
    std::vector<MidiBytes> pieced;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min(cuts.nextPiece(), stream.size() - at);
        const MidiBytes piece(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        for (MidiBytes& m : cut.feed(piece))
            pieced.push_back(std::move(m));
        if (wholeMessages)
            link.sysexIn()->post(piece);
        else
            sim.deliverFromModule(piece);
        if (cuts.processNow())
            ProcessPosted();
    }
    ProcessPosted();
    link.DrainNoteQueue();
    Check(pieced == uncut);
    return 0;
}
