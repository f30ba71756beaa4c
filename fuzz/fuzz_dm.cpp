// Arbitrary bytes as what the DM4/DM5 drum module sends, as a ".dms" file and as DMedit.ini.
// Besides memory errors it traps when a message is taken that the module could not take back
// (not whole, a byte above 0x7F), when a file is accepted whose parts are not a setup and a
// program buffer, or when settings read do not survive being written and read again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "codec/dm_layout.h"

namespace {

using namespace tonesmith;

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

void Message(std::span<const std::uint8_t> bytes)
{
    const dm::Kind kind = dm::Classify(bytes);
    if (kind != dm::Kind::Program && kind != dm::Kind::Setup) return;
    Check(bytes.size() == (kind == dm::Kind::Program ? dm::kProgramLength : dm::kSetupLength));
    dm::Bytes held(bytes.begin(), bytes.end());
    dm::Reseal(held);
    Check(dm::ChecksumRight(held));
    if (kind == dm::Kind::Program) {
        for (int p = 0; p < dm::kPadCount; ++p)
            if (const auto note = dm::PadNote(held, p)) Check(*note >= 36 && *note <= 127);
        dm::SetName(held, "\xFF\x01 Kit");
        dm::SetPadStored(held, 3, 1000);
        dm::SetRoot(held, -5);
    } else {
        for (int t = 0; t < dm::kTriggerCount; ++t)
            for (int k = 0; k < dm::kTriggerValueCount; ++k)
                dm::SetTriggerValue(held, t, k, 4000);
    }
    Check(dm::Classify(held) == kind);
}

void File(std::span<const std::uint8_t> bytes)
{
    const dm::FileContents c = dm::ReadFile(bytes);
    if (!c.problem.empty()) {
        Check(c.setup.empty() && c.program.empty());
        return;
    }
    Check(dm::Classify(c.setup) == dm::Kind::Setup && dm::Classify(c.program) == dm::Kind::Program);
    const dm::Bytes again = dm::BuildFile(c.setup, c.program);
    Check(again.size() == dm::kFileLength && dm::ReadFile(again).problem.empty());
}

void Settings(std::string_view text)
{
    const dm::Settings s = dm::ParseSettings(text);
    Check(s.channel >= 0 && s.channel <= 15 && s.model >= 0 && s.model < dm::kModelCount);
    Check(s.inPort >= 0 && s.outPort >= 0);
    // Names with line breaks cannot be written back as one line; the editor never stores such.
    if (s.inName.find_first_of("\r\n") != std::string::npos || s.outName.find_first_of("\r\n") != std::string::npos)
        return;
    const std::string written = dm::FormatSettings(s);
    Check(dm::FormatSettings(dm::ParseSettings(written)) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    Message(bytes);
    File(bytes);
    Settings(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
