/*
 * Parses and writes drum-key set-up text. ReadDrumKeys splits the bytes into lines and checks the
 * section line and the exact line count. It then reads pad p's name, note and channel from three
 * blocks of kDrumPadCount lines each. The first bad line refuses the whole file with a message
 * naming that line. DrumKeysText strips line breaks from names before handing the table to
 * DrumKitToText.
 */
#include "drums/drum_keys.h"

#include <algorithm>

#include "session/settings_text.h"

namespace tonesmith {
namespace {

// A whole line of digits (blanks around it allowed) in 0..maximum.
std::optional<int> Number(std::string_view line, int maximum)
{
    // Leading and trailing blanks are dropped. Tabs and other whitespace are not dropped, so they
    // fail the digit check.
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    // At most three digits are allowed: '127' passes, but '0127' is refused even though its value
    // is in range.
    if (line.empty() || line.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // For example, '16' checked against a maximum of 15 is refused.
    if (v > maximum) return std::nullopt;
    return v;
}

bool PlainText(std::string_view name)
{
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Control characters other than tab, and DEL, mark a line that is not a name; bytes 0x80
        // and above pass.
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

} // namespace

DrumKeysRead ReadDrumKeys(std::string_view bytes)
{
    std::vector<std::string> lines = SplitLines(bytes);
    const auto refuse = [](std::string why) { return DrumKeysRead {std::nullopt, std::move(why)}; };
    if (lines.empty() || lines.front() != kDrumKitSection)
        return refuse("the first line is not \"[Drum Calibration]\".");
    // Extra lines refuse the file just as missing lines do.
    if (static_cast<int>(lines.size()) != kDrumKitLineCount)
        return refuse(
            "it has " + std::to_string(lines.size()) + " lines, not " + std::to_string(kDrumKitLineCount) + ".");
    DrumKitTable t;
    for (std::size_t p = 0; p < kDrumPadCount; ++p) {
        const std::string& name = lines[1 + p];
        if (!PlainText(name)) return refuse("line " + std::to_string(2 + p) + " is no pad name.");
        const auto note = Number(lines[1 + kDrumPadCount + p], 127);
        if (!note) return refuse("line " + std::to_string(2 + kDrumPadCount + p) + " is no note 0..127.");
        const auto channel = Number(lines[1 + 2 * kDrumPadCount + p], 15);
        if (!channel) return refuse("line " + std::to_string(2 + 2 * kDrumPadCount + p) + " is no channel 0..15.");
        // The table is filled pad by pad but is only returned once every pad has passed, so a
        // refusal never yields a partial table.
        t.names[p] = name;
        t.notes[p] = static_cast<std::int16_t>(*note);
        t.channels[p] = static_cast<std::int16_t>(*channel);
    }
    return DrumKeysRead {t, {}};
}

std::string DrumKeysText(const DrumKitTable& table)
{
    DrumKitTable clean = table;
    for (auto& name : clean.names)
        std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
    return DrumKitToText(clean);
}

} // namespace tonesmith
