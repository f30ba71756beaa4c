// Arbitrary bytes as a mix bundle file. Traps when a file is taken that is not 6777 bytes of
// framed records with their kinds' opcodes, when a taken bundle does not give back its bytes, or
// when renaming its mix yields anything but a mix dump.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "file_formats/mix_bundle.h"
#include "file_recipe.h"

using namespace tonesmith;
using tonesmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const BundleRead read = ReadMixBundle(bytes);
    Check(read.bundle.has_value() == (read.fault == BundleFault::Fine));
    if (!read.bundle) return 0;
    const MixBundle& b = *read.bundle;
    Check(size == kMixBundleLength && b.complete());
    Check(b.bytes() == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    Check(b.mix.isWellFormed() && b.mix.opcode() == opcode::MixDump);
    for (const SysexMessage& p : b.programs)
        Check(p.isWellFormed() && (p.opcode() == opcode::UserProgramDump || p.opcode() == opcode::EditProgramDump));
    Check(b.effects.isWellFormed()
        && (b.effects.opcode() == opcode::UserEffectsDump || b.effects.opcode() == opcode::EditEffectsDump));
    MixRewrite change;
    change.name = "FUZZ \x7F\x01";
    change.fxChannel = 3;
    change.programs[0] = std::make_pair(1, 127);
    const auto renamed = RewriteMix(b.mix, change, kEditMixNumber);
    Check(renamed.has_value() && renamed->size() == kMixDumpLength && renamed->isWellFormed());
    return 0;
}
