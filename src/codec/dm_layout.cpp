/*
 * Reads and writes the drum module's program buffer and trigger setup directly by 1-based byte
 * position, classifies incoming messages, computes and checks their 7-bit checksums, joins and
 * splits the two-message file, and writes and reads the settings text. Each field setter clamps
 * its byte and changes only that byte, so the checksum stays stale until Reseal, which BuildFile
 * calls on copies of both messages. Readers return 0, an empty string or no value when the message
 * has the wrong length, so they can be called on whatever is held.
 */
#include "codec/dm_layout.h"

#include <algorithm>
#include <charconv>

namespace tonesmith::dm {

namespace {

// Checked at compile time: every value of every trigger must land on its own byte inside the
// checksummed span 8..67. The array is indexed by 1-based position, hence the extra slot. For
// example, trigger 11's Decay sits at 23 + 4 × 11 = 67, the last summed byte.
constexpr bool TriggerTableIsSound()
{
    std::array<bool, kSetupLength + 1> used {};
    for (int t = 0; t < kTriggerCount; ++t)
        for (int v = 0; v < kTriggerValueCount; ++v) {
            const int p = TriggerPosition(t, v);
            if (p < kSetupSumFirst || p > kSetupSumLast || used[static_cast<std::size_t>(p)]) return false;
            used[static_cast<std::size_t>(p)] = true;
        }
    return true;
}
static_assert(TriggerTableIsSound(), "trigger values overlap or leave the checksummed data");

// Pad bytes must lie after the root and after the 14-byte name (8..21), and inside the summed
// span, so writing a pad can never touch either.
constexpr bool PadTableIsSound()
{
    for (int p : kPadPositions)
        if (p <= kRootPosition || p < kNamePosition + kNameLength || p > kProgramSumLast) return false;
    return true;
}
static_assert(PadTableIsSound(), "pad notes overlap the name or the root");

// Converts a module position, which counts from 1, to a vector index: position 8 is index 7.
std::size_t Index(int position)
{
    return static_cast<std::size_t>(position - 1);
}

// Accepts only whole SysEx: F0 first, F7 last and every byte between them below 0x80; anything
// shorter than two bytes fails.
bool Framed(std::span<const std::uint8_t> m)
{
    if (m.size() < 2 || m.front() != 0xF0 || m.back() != 0xF7) return false;
    return std::all_of(m.begin() + 1, m.end() - 1, [](std::uint8_t b) { return b < 0x80; });
}

} // namespace

// Index 0 gives 0x06; every other index, including ones outside the model list, gives 0x13.
int ModelByte(int modelIndex)
{
    return modelIndex == 0 ? 0x06 : 0x13;
}

// The channel is clamped to 0..15 and the opcode masked to seven bits, so no byte between the
// frame bytes reaches 0x80.
Bytes Request(int modelIndex, int channel, int opcode)
{
    return {0xF0, 0x00, 0x00, 0x0E, static_cast<std::uint8_t>(ModelByte(modelIndex)),
        static_cast<std::uint8_t>(std::clamp(channel, 0, 15)), static_cast<std::uint8_t>(opcode & 0x7F), 0xF7};
}

// The identity test comes first and looks only at the third byte, so any message longer than two
// bytes with 0x7F there is Identity whatever its length. The two dump lengths differ, so a framed
// message matches at most one of them.
Kind Classify(std::span<const std::uint8_t> message)
{
    if (message.size() > 2 && message[2] == 0x7F) return Kind::Identity;
    if (message.size() == kProgramLength && Framed(message)) return Kind::Program;
    if (message.size() == kSetupLength && Framed(message)) return Kind::Setup;
    return Kind::Other;
}

// Positions are 1-based and the loop stops at the message's end, so a short message sums only what
// it has. Only the low seven bits are kept: bytes summing to 300 give 300 & 0x7F = 44.
int Checksum(std::span<const std::uint8_t> message, int first, int last)
{
    int sum = 0;
    for (int p = first; p <= last && Index(p) < message.size(); ++p)
        sum += message[Index(p)];
    return sum & 0x7F;
}

// Chooses the program or setup layout by length alone and writes the checksum byte, which lies
// outside its own summed span; any other length is left as it is.
void Reseal(Bytes& message)
{
    if (message.size() == kProgramLength)
        message[Index(kProgramChecksum)]
            = static_cast<std::uint8_t>(Checksum(message, kProgramSumFirst, kProgramSumLast));
    else if (message.size() == kSetupLength)
        message[Index(kSetupChecksum)] = static_cast<std::uint8_t>(Checksum(message, kSetupSumFirst, kSetupSumLast));
}

// False for any length other than the two dumps, so an unknown message never counts as correct.
bool ChecksumRight(std::span<const std::uint8_t> message)
{
    if (message.size() == kProgramLength)
        return message[Index(kProgramChecksum)] == Checksum(message, kProgramSumFirst, kProgramSumLast);
    if (message.size() == kSetupLength)
        return message[Index(kSetupChecksum)] == Checksum(message, kSetupSumFirst, kSetupSumLast);
    return false;
}

// Bytes outside 32..126 read as blanks, so a whole program always gives exactly 14 characters; any
// other length gives an empty name.
std::string Name(std::span<const std::uint8_t> program)
{
    std::string name;
    if (program.size() != kProgramLength) return name;
    for (int i = 0; i < kNameLength; ++i) {
        const std::uint8_t c = program[Index(kNamePosition + i)];
        name += (c >= 32 && c <= 126) ? static_cast<char>(c) : ' ';
    }
    return name;
}

// Characters outside 32..126 are dropped before the cut, so a tab in the middle shifts the rest
// left; the result is then padded with blanks or cut to 14. The checksum is not touched here.
void SetName(Bytes& program, std::string_view name)
{
    if (program.size() != kProgramLength) return;
    std::string kept;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 126) kept += c;
    kept.resize(kNameLength, ' ');
    for (int i = 0; i < kNameLength; ++i)
        program[Index(kNamePosition + i)] = static_cast<std::uint8_t>(kept[static_cast<std::size_t>(i)]);
}

// Returns the raw byte, or 0 for a bad pad or a message of the wrong length.
int PadStored(std::span<const std::uint8_t> program, int pad)
{
    if (program.size() != kProgramLength || pad < 0 || pad >= kPadCount) return 0;
    return program[Index(kPadPositions[static_cast<std::size_t>(pad)])];
}

// Stored bytes up to 91 give notes 36..127: a stored 24 plays note 60.
std::optional<int> PadNote(std::span<const std::uint8_t> program, int pad)
{
    if (program.size() != kProgramLength || pad < 0 || pad >= kPadCount) return std::nullopt;
    const int stored = PadStored(program, pad);
    if (stored > kPadStoredMaximum) return std::nullopt;
    return stored + kPadNoteOffset;
}

// Clamped to the slider's 0..60, which is narrower than the 0..91 PadNote accepts on reading, so a
// byte written here always gives a note no higher than 96.
void SetPadStored(Bytes& program, int pad, int stored)
{
    if (program.size() != kProgramLength || pad < 0 || pad >= kPadCount) return;
    program[Index(kPadPositions[static_cast<std::size_t>(pad)])]
        = static_cast<std::uint8_t>(std::clamp(stored, 0, kPadSliderMaximum));
}

// 0 when the message is not a program buffer.
int Root(std::span<const std::uint8_t> program)
{
    return program.size() == kProgramLength ? program[Index(kRootPosition)] : 0;
}

void SetRoot(Bytes& program, int root)
{
    if (program.size() != kProgramLength) return;
    program[Index(kRootPosition)] = static_cast<std::uint8_t>(std::clamp(root, 0, kRootMaximum));
}

// Trigger and value indices are checked before the position is computed, because TriggerPosition
// itself checks nothing. Trigger 2's Curve (value 1) lives at 20 + 4 × 2 = 28, which is index 27.
int TriggerValue(std::span<const std::uint8_t> setup, int trigger, int value)
{
    if (setup.size() != kSetupLength || trigger < 0 || trigger >= kTriggerCount || value < 0
        || value >= kTriggerValueCount)
        return 0;
    return setup[Index(TriggerPosition(trigger, value))];
}

// Each value is limited by its own row maximum in kTriggerValues; out-of-range indices or a wrong
// length leave the setup unchanged.
void SetTriggerValue(Bytes& setup, int trigger, int value, int byte)
{
    if (setup.size() != kSetupLength || trigger < 0 || trigger >= kTriggerCount || value < 0
        || value >= kTriggerValueCount)
        return;
    setup[Index(TriggerPosition(trigger, value))]
        = static_cast<std::uint8_t>(std::clamp(byte, 0, kTriggerValues[static_cast<std::size_t>(value)].maximum));
}

// Works on copies, so the caller's messages keep their checksums. The result is 69 setup bytes
// followed by 343 program bytes, or empty if either message is not whole.
Bytes BuildFile(const Bytes& setup, const Bytes& program)
{
    if (Classify(setup) != Kind::Setup || Classify(program) != Kind::Program) return {};
    Bytes s = setup;
    Bytes p = program;
    Reseal(s);
    Reseal(p);
    Bytes file = std::move(s);
    file.insert(file.end(), p.begin(), p.end());
    return file;
}

// Checks run from coarse to fine: total length, then the four frame bytes, then every other byte
// below 0x80. The first failure fills `problem` with a 1-based byte position and leaves both
// messages empty. Checksums are not checked here.
FileContents ReadFile(std::span<const std::uint8_t> file)
{
    FileContents out;
    // Formats a byte as 0x followed by two upper-case hex digits, so 240 becomes 0xF0.
    auto hex = [](int b) {
        static const char* digits = "0123456789ABCDEF";
        return std::string {'0', 'x', digits[(b >> 4) & 15], digits[b & 15]};
    };
    if (file.size() != kFileLength) {
        out.problem = "is " + std::to_string(file.size()) + " bytes long, not " + std::to_string(kFileLength);
        return out;
    }
    // Both messages' frames, then every byte between them.
    const std::array<std::pair<std::size_t, std::uint8_t>, 4> frame
        = {{{1, 0xF0}, {kSetupLength, 0xF7}, {kSetupLength + 1, 0xF0}, {kFileLength, 0xF7}}};
    for (auto [position, expected] : frame)
        if (file[position - 1] != expected) {
            out.problem
                = "byte " + std::to_string(position) + " is " + hex(file[position - 1]) + ", not " + hex(expected);
            return out;
        }
    for (std::size_t i = 0; i < file.size(); ++i) {
        // These are the zero-based indices of the four frame bytes already checked above.
        const bool framing = i == 0 || i == kSetupLength - 1 || i == kSetupLength || i == kFileLength - 1;
        if (!framing && file[i] >= 0x80) {
            out.problem = "byte " + std::to_string(i + 1) + " is " + hex(file[i]) + ", not a data byte";
            return out;
        }
    }
    out.setup.assign(file.begin(), file.begin() + kSetupLength);
    out.program.assign(file.begin() + kSetupLength, file.end());
    return out;
}

std::string FormatSettings(const Settings& settings)
{
    std::string text = std::string(kSettingsHeader) + "\r\n";
    for (int v : {settings.useKeyboardIn ? 1 : 0, settings.inPort, settings.outPort, settings.channel, settings.model})
        text += std::to_string(v) + "\r\n";
    text += settings.inName + "\r\n" + settings.outName + "\r\n";
    return text;
}

Settings ParseSettings(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // At most eight lines are kept, header included. The loop also runs when start equals the
    // text's size, so an empty text still yields one empty line and a text ending in a newline
    // yields a final empty line.
    while (start <= text.size() && lines.size() < 8) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        // Handles both CRLF and LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // A number as the old reader takes one: leading blanks skipped, it ends where it cannot go on.
    auto number = [&lines](std::size_t n, int fallback) {
        if (n >= lines.size()) return fallback;
        const std::string& l = lines[n];
        std::size_t i = l.find_first_not_of(" \t");
        if (i == std::string::npos) return fallback;
        // from_chars takes a minus sign but not a plus, so a plus is skipped here.
        if (l[i] == '+') ++i;
        long value = 0;
        const auto [ptr, ec] = std::from_chars(l.data() + i, l.data() + l.size(), value);
        // Text after the digits is ignored, so " 12abc" reads as 12; a line with no digits gives
        // the fallback.
        if (ec != std::errc() || ptr == l.data() + i) return fallback;
        // Clamped to the 16-bit range before the per-field limits below.
        return static_cast<int>(std::clamp(value, -32768L, 32767L));
    };
    Settings s;
    s.useKeyboardIn = number(1, 0) != 0;
    s.inPort = std::max(0, number(2, 0));
    s.outPort = std::max(0, number(3, 0));
    s.channel = std::clamp(number(4, 0), 0, 15);
    // The model defaults to DM 5 and is limited to the three known indices.
    s.model = std::clamp(number(5, kModelDm5), 0, kModelCount - 1);
    if (lines.size() > 6) s.inName = lines[6];
    if (lines.size() > 7) s.outName = lines[7];
    return s;
}

} // namespace tonesmith::dm
