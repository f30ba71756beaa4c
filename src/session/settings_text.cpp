/*
 * Converts between the bytes of the settings files and the records they hold, with no file access.
 * Reading splits the text with SplitLines and picks each field by its line position through
 * lineOr, so a short or empty file gives zeros and empty strings instead of failing. Numbers pass
 * through LenientNumber and LenientInt16, and booleans through IsTrueWord. Writing puts the
 * section line first and ends every line with CR LF through appendLine. Only the ports file is
 * keyed by "Role=" names, and the kPortKeys table drives both its directions.
 */
#include "session/settings_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tonesmith {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Strips blanks and CRs from both ends; text that is all blanks becomes empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A line past the end reads as a function-local static empty string, so callers can ask for any
// line of a short file without checking; the returned reference outlives the call.
const std::string& lineOr(const std::vector<std::string>& lines, std::size_t n)
{
    static const std::string empty;
    return n < lines.size() ? lines[n] : empty;
}

const char* boolWord(bool value, BoolSpelling spelling)
{
    if (spelling == BoolSpelling::LowerCase) return value ? "true" : "false";
    return value ? "True" : "False";
}

// CR LF follows every line, the last one included.
void appendLine(std::string& out, std::string_view line)
{
    out.append(line);
    out.append("\r\n");
}

}  // namespace

// Only the accepted characters are copied into `number` and handed to strtod, so trailing text is
// never parsed. Example: "  -12.5x" collects "-12.5" and gives -12.5; ".5" gives 0.5.
std::optional<double> LenientNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            number += text[i++];
            digits = true;
        }
    }
    // A sign or a point with no digit, such as "-" or ".", is no number.
    if (!digits) return std::nullopt;
    // An exponent continues the number only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Example: "3e" and "3e+" stay 3 because no digit follows; "3e2" gives 300.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) exponent += text[j++];
            number += exponent;
        }
    }
    // A huge exponent such as "1e999" comes back from strtod as infinity, which the callers clamp
    // or drop.
    return std::strtod(number.c_str(), nullptr);
}

std::int16_t LenientInt16(std::string_view text)
{
    const auto value = LenientNumber(text);
    if (!value) return 0;
    // std::round takes halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    const double rounded = std::round(*value);
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    // Out-of-range values stick to the ends: "40000" gives 32767 and "-1e6" gives -32768.
    if (!(rounded >= lo)) return std::numeric_limits<std::int16_t>::min();
    if (!(rounded <= hi)) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(rounded);
}

bool IsTrueWord(std::string_view text)
{
    // The words are lowercase, so each text byte is lowered before comparing: " YES " is true,
    // while "2" and "truex" are false.
    text = trimmed(text);
    // Hand-edited files say "1" or "yes" as often as "True".
    for (std::string_view word : {"true", "yes", "1"}) {
        if (text.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[i])) == word[i];
        if (same) return true;
    }
    return false;
}

bool LooksLikeSettings(std::string_view bytes)
{
    // Only the part SettingsFromText reads is checked, so a control byte past kSettingsReadLimit
    // does not count.
    bytes = bytes.substr(0, kSettingsReadLimit);
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\r' && c != '\n' && c != '\t') return false;
    }
    const auto lines = SplitLines(bytes);
    if (lines.empty()) return false;
    // Only the first line decides. Once trimmed, it must equal kSettingsSection ignoring case:
    // "[ox editor]" passes and "[OX Editor] x" fails.
    std::string_view section = trimmed(lines.front());
    // A byte-order mark from a Windows editor is no damage.
    if (section.substr(0, 3) == "\xEF\xBB\xBF") section.remove_prefix(3);
    if (section.size() != kSettingsSection.size()) return false;
    for (std::size_t i = 0; i < section.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(section[i])) !=
            std::tolower(static_cast<unsigned char>(kSettingsSection[i])))
            return false;
    return true;
}

// Each LF ends a line and one CR right before it is dropped. Because the loop stops once the bytes
// run out, a final LF adds no empty line: "a\r\n\r\nb" gives "a", "", "b", and empty input gives
// no lines at all.
std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

EditorSettings SettingsFromText(std::string_view bytes)
{
    const auto lines = SplitLines(bytes.substr(0, kSettingsReadLimit));
    auto number = [&](std::size_t n) { return LenientInt16(lineOr(lines, n)); };
    EditorSettings s;
    s.ReservedText1 = lineOr(lines, 1);
    s.ReservedText2 = lineOr(lines, 2);
    s.KeyboardInPort = number(3);
    s.SysexInPort = number(4);
    s.OutPort = number(5);
    s.PlayChannel = number(6);
    s.JoystickCtrlX = number(7);
    s.JoystickCtrlY = number(8);
    s.KeyboardInEnabled = IsTrueWord(lineOr(lines, 9));
    s.SysexInEnabled = IsTrueWord(lineOr(lines, 10));
    s.OutEnabled = IsTrueWord(lineOr(lines, 11));
    s.GlobalTransmitChannel = number(12);
    for (std::size_t k = 0; k < s.BankInterval.size(); ++k) s.BankInterval[k] = number(13 + k);
    s.ModelChoice = lineOr(lines, 17);
    s.ProgramSelectByHand = number(18);
    s.PatchNameFilePath = lineOr(lines, 19);
    return s;
}

// Writes the fields in exactly the order SettingsFromText reads them, so a written file reads back
// to the same numbers and booleans.
std::string SettingsToText(const EditorSettings& s, BoolSpelling spelling)
{
    std::string out;
    appendLine(out, kSettingsSection);
    appendLine(out, s.ReservedText1);
    appendLine(out, s.ReservedText2);
    for (int v : {s.KeyboardInPort, s.SysexInPort, s.OutPort, s.PlayChannel, s.JoystickCtrlX, s.JoystickCtrlY})
        appendLine(out, std::to_string(v));
    for (bool b : {s.KeyboardInEnabled, s.SysexInEnabled, s.OutEnabled}) appendLine(out, boolWord(b, spelling));
    appendLine(out, std::to_string(s.GlobalTransmitChannel));
    for (int v : s.BankInterval) appendLine(out, std::to_string(v));
    appendLine(out, s.ModelChoice);
    appendLine(out, std::to_string(s.ProgramSelectByHand));
    appendLine(out, s.PatchNameFilePath);
    return out;
}

PlacementToApply PlacementFromText(std::string_view bytes)
{
    const auto lines = SplitLines(bytes);
    auto value = [&](std::size_t n) -> std::optional<int> {
        const auto v = LenientNumber(lineOr(lines, n));
        // Dropping infinite values and anything beyond one billion keeps lround inside int.
        // Example: "1.5e3" gives 1500, while "1e12" leaves the value empty.
        if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e9) return std::nullopt;
        return static_cast<int>(std::lround(*v));
    };
    return {value(1), value(2), value(3), value(4)};
}

// Half the screen uses integer division. On a screen 12000 twips high, top 5999 is kept and 6000
// is dropped. A height of 3000 is dropped and 3001 is kept. An empty value stays empty.
PlacementToApply PlacementAllowed(const PlacementToApply& read, int screenHeightTwips, int screenWidthTwips)
{
    PlacementToApply out;
    // A negative position would put the window's frame out of reach.
    if (read.top && *read.top >= 0 && *read.top < screenHeightTwips / 2) out.top = read.top;
    if (read.left && *read.left >= 0 && *read.left < screenWidthTwips / 2) out.left = read.left;
    if (read.height && *read.height > 3000) out.height = read.height;
    if (read.width && *read.width > 3000) out.width = read.width;
    return out;
}

// Same order as PlacementFromText reads: top, left, height, width.
std::string PlacementToText(const MainWindowPlacement& p)
{
    std::string out;
    appendLine(out, kPlacementSection);
    for (int v : {p.top, p.left, p.height, p.width}) appendLine(out, std::to_string(v));
    return out;
}

namespace {

// Pairs a key's text with a pointer to its member, so the reader and the writer share one table
// and its order.
struct PortKey {
    std::string_view key;
    std::string RememberedPorts::*name;
};
constexpr PortKey kPortKeys[] = {
    {"KeyboardIn", &RememberedPorts::keyboardIn},
    {"SysexIn", &RememberedPorts::sysexIn},
    {"Out", &RememberedPorts::out},
};

}  // namespace

// The line splits at its first '=' and only the key is trimmed, so the name keeps its spaces and
// any later '='. Keys compare case-sensitively. When a key repeats, the later line wins. Lines
// with no '=', the section line among them, and unknown keys are skipped.
RememberedPorts RememberedPortsFromText(std::string_view bytes)
{
    RememberedPorts ports;
    for (const std::string& line : SplitLines(bytes)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view key = trimmed(std::string_view(line).substr(0, eq));
        for (const PortKey& k : kPortKeys)
            if (key == k.key) ports.*k.name = line.substr(eq + 1);
    }
    return ports;
}

// The lines come out in kPortKeys order, whatever order the file had when read.
std::string RememberedPortsToText(const RememberedPorts& ports)
{
    std::string out;
    appendLine(out, kPortsSection);
    for (const PortKey& k : kPortKeys) {
        // A line break inside a name would split the file's lines.
        std::string name = ports.*k.name;
        std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
        appendLine(out, std::string(k.key) + "=" + name);
    }
    return out;
}

DrumKitTable DrumKitFromText(std::string_view bytes)
{
    const auto lines = SplitLines(bytes);
    DrumKitTable t;
    for (std::size_t p = 0; p < kDrumPadCount; ++p) {
        t.names[p] = lineOr(lines, 1 + p);
        const int note = LenientInt16(lineOr(lines, 1 + kDrumPadCount + p));
        const int channel = LenientInt16(lineOr(lines, 1 + 2 * kDrumPadCount + p));
        t.notes[p] = static_cast<std::int16_t>(note < 0 ? 0 : note > 127 ? 127 : note);
        t.channels[p] = static_cast<std::int16_t>(channel < 0 ? 0 : channel > 15 ? 15 : channel);
    }
    return t;
}

// Same three blocks as DrumKitFromText reads; with 16 pads that is 1 + 3 * 16 = 49 lines, matching
// kDrumKitLineCount.
std::string DrumKitToText(const DrumKitTable& t)
{
    std::string out;
    appendLine(out, kDrumKitSection);
    for (const auto& name : t.names) appendLine(out, name);
    for (int v : t.notes) appendLine(out, std::to_string(v));
    for (int v : t.channels) appendLine(out, std::to_string(v));
    return out;
}

}  // namespace tonesmith
