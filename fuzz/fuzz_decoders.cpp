// Arbitrary bytes into every dump decoder, through the entry points the receivers use.
// Besides memory errors it traps when decoders disagree with each other or with the packers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/effects_layout.h"
#include "codec/globals_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "codec/sysex_message.h"

namespace {

using namespace tonesmith;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void DecodeProgram(const SysexMessage& m)
{
    const std::string peeked = PeekProgramName(m);
    ProgramData program;
    program.SoundParams[1][5] = 77;  // a sentinel a rejected message must leave alone
    const ProgramData before = program;
    if (!UnpackProgram(m, program)) {
        Check(program == before);
        return;
    }
    Check(peeked == NameText(program.ProgramName));

    // A validated program survives packing and unpacking unchanged.
    ValidateProgram(program);
    const SysexMessage packed = PackProgram(program, m.opcode(), m.number(), 2);
    Check(packed.size() == kProgramDumpLength && packed.isWellFormed());
    ProgramData again = program;
    Check(UnpackProgram(packed, again) && again == program);
}

void DecodeMix(const SysexMessage& m)
{
    const std::string peeked = PeekMixName(m);
    MixData mix;
    mix.MixChannel[kMixClipboardRow][20] = 3;
    const MixData before = mix;
    if (!UnpackMix(m, mix)) {
        Check(mix == before);
        return;
    }
    Check(peeked == NameText(mix.MixName));
    Check(mix.MixChannel[kMixClipboardRow] == before.MixChannel[kMixClipboardRow]);

    for (auto& c : mix.MixName)
        c = std::min<std::int16_t>(c, 95);
    const SysexMessage packed = PackMix(mix, m.number());
    Check(packed.size() == kMixDumpLength && packed.isWellFormed());
    MixData again;
    again.MixChannel[kMixClipboardRow][20] = 3;
    Check(UnpackMix(packed, again) && again == mix);
}

void DecodeAll(const SysexMessage& m)
{
    DecodeProgram(m);
    DecodeMix(m);
    EffectsData effects;
    DecodeEffects(m, effects);
    GlobalData globals;
    DecodeGlobals(m, globals);
}

// A global settings file is taken only when it is a whole global dump; a refusal always says why.
void JudgeGlobals(std::span<const std::uint8_t> bytes)
{
    const GlobalFileVerdict verdict = JudgeGlobalFile(bytes);
    if (!verdict.ok()) {
        Check(!GlobalFileFaultText(verdict).empty());
        return;
    }
    const SysexMessage m = SysexMessage::fromSpan(bytes);
    GlobalData globals;
    Check(m.isWellFormed() && m.dumpKind() == DumpKind::Global && DecodeGlobals(m, globals));
}

// The input framed as a dump of exactly `length` bytes, so the full decoders run on most inputs.
SysexMessage Framed(std::span<const std::uint8_t> data, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length, 0);
    std::copy_n(data.begin(), std::min(data.size(), length), bytes.begin());
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return SysexMessage(std::move(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    for (const SysexMessage& m : SplitSysex(input))
        DecodeAll(m);
    DecodeAll(SysexMessage::fromSpan(input));
    JudgeGlobals(input);
    JudgeGlobals(Framed(input, kGlobalDumpLength).bytes());
    for (std::size_t length : {kProgramDumpLength, kMixDumpLength, kEffectsDumpLength, kGlobalDumpLength})
        DecodeAll(Framed(input, length));
    return 0;
}
