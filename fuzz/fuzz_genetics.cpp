// Dragged program bytes into the genetics lists, and the parents they give to breeding and "Do":
// any bytes must give only whole, valid 408-byte kids.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "codec/program_layout.h"
#include "file_recipe.h"
#include "genetics/breeding.h"
#include "genetics/genetics_book.h"

using namespace tonesmith;
using tonesmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<SysexMessage> programs = DecodeProgramList(bytes);
    if (programs.empty()) return 0;
    // The last byte seeds the whole run. It picks the operation (seed % 3) and the chaos and
    // moms-enabled-only switches (bits 2 and 3), so 0x0D gives operation 1 with both switches on.
    const std::uint64_t seed = size > 0 ? data[size - 1] : 0;
    const auto op = static_cast<genetics::Operation>(seed % 3);
    genetics::GeneSwitches genes;
    genes.chaos = (seed & 4) != 0;
    genes.momsEnabledOnly = (seed & 8) != 0;
    // Every decoded entry must be usable as a parent. Mom is the first entry and dad the last,
    // which are the same entry when the list holds one.
    const std::optional<ProgramData> mom = genetics::DecodeParent(programs.front());
    const std::optional<ProgramData> dad = genetics::DecodeParent(programs.back());
    Check(mom.has_value() && dad.has_value());
    for (const SysexMessage& kid : genetics::Breed(*mom, *dad, op, genes, seed, 2)) {
        ProgramData p;
        Check(kid.size() == kProgramDumpLength && UnpackProgram(kid, p));
        // A kid passes only if validation leaves it unchanged, so every value it holds was already
        // in range.
        ProgramData valid = p;
        ValidateProgram(valid);
        Check(valid == p);
    }
    // The parameter is 3..120, and the value given is seed - 99, which spans -99..156.
    const int param = 3 + static_cast<int>(seed % 118);
    for (const SysexMessage& kid : genetics::ChangeParameter(programs, param, static_cast<int>(seed) - 99, {}, 2))
        Check(kid.size() == kProgramDumpLength);
    return 0;
}
