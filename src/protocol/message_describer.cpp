/*
 * Turns raw MIDI bytes into a kind, a channel and one line of text for the monitor and the status
 * bar. DescribeMessage picks a path by status byte: channel messages, system messages, or SysEx. A
 * SysEx frame must first be whole; it is then tried as a universal identity request or reply, then
 * as a family message with header 00 00 0E 0E, a known opcode and that opcode's exact length. Only
 * then is it split into dumps, mode selects, requests and parameter edits. An edit is named by
 * matching its function, page and pot against the address tables, so one address can yield several
 * names joined with " / ". ClassifyMessage makes the same checks in the same order without
 * building text, so the monitor's filter and its text agree on the kind.
 */
#include "protocol/message_describer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/effect_rows.h"
#include "codec/effects_layout.h"
#include "codec/globals_layout.h"
#include "codec/mix_fields.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/address_tables.h"
#include "protocol/controller_names.h"
#include "protocol/edit_messages.h"
#include "protocol/effect_addresses.h"
#include "protocol/message_catalogue.h"
#include "session/option_names.h"

namespace tonesmith {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Indexed by the underlying value of MessageKind, so the order here must follow the enum's order.
constexpr std::array<std::string_view, kMessageKindCount> kKindNames {"Request", "Dump", "Edit", "Mode Select",
    "Identity", "Other SysEx", "Broken", "Note", "Controller", "Program Change", "Other Channel", "System"};

// Masking to the low byte keeps the result at two digits, e.g. 0x1F0 gives "F0" and -1 gives "FF".
std::string Hex(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// Strips only spaces, which pad the captions and controller names; tabs and other blanks stay.
std::string Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// A name from a dump, as every window shows it.
std::string Quoted(const std::string& latin1)
{
    return "\"" + ShownText(latin1) + "\"";
}

// Makers by their one-byte identifier, and the three-byte ones beginning with 00.
constexpr std::pair<int, std::string_view> kMakers[] = {{0x01, "Sequential"}, {0x04, "Moog"}, {0x06, "Lexicon"},
    {0x07, "Kurzweil"}, {0x0F, "Ensoniq"}, {0x10, "Oberheim"}, {0x18, "E-mu"}, {0x3E, "Waldorf"}, {0x40, "Kawai"},
    {0x41, "Roland"}, {0x42, "Korg"}, {0x43, "Yamaha"}, {0x44, "Casio"}, {0x47, "Akai"}, {0x7D, "Non-Commercial"},
    {0x7E, "Universal Non-Real Time"}, {0x7F, "Universal Real Time"}};
// Keys are the three identifier bytes packed as b1 << 16 | b2 << 8 | b3, with b1 always 00, so
// 0x002029 stands for 00 20 29; 00 00 0E is the same maker bytes the family header carries.
constexpr std::pair<int, std::string_view> kLongMakers[] = {{0x00000E, "the module's maker"}, {0x002029, "Novation"},
    {0x002033, "Access"}, {0x00203C, "Elektron"}, {0x002032, "Behringer"}, {0x000066, "Mackie"}};

// b[0] is F0 by the caller's dispatch; size 6 or more also guarantees that the opcode at b[5] can
// be read.
bool IsFamily(Bytes b)
{
    return b.size() >= 6 && b[1] == 0 && b[2] == 0 && b[3] == 0x0E && b[4] == 0x0E;
}

// Where a whole SysEx frame is not whole: empty when it is.
std::string SysexFault(Bytes b)
{
    // A frame needs at least its F0 and a final F7, e.g. F0 43 10 gives "SysEx without final F7, 3
    // bytes".
    if (b.size() < 2 || b.back() != 0xF7) return "SysEx without final F7, " + std::to_string(b.size()) + " bytes";
    // Only the bytes between F0 and F7 are checked, and only the first bad one is reported, e.g.
    // F0 7E 90 F7 gives "SysEx with byte 90 at offset 2, 4 bytes".
    for (std::size_t i = 1; i + 1 < b.size(); ++i)
        if (b[i] >= 0x80)
            return "SysEx with byte " + Hex(b[i]) + " at offset " + std::to_string(i) + ", " + std::to_string(b.size())
                + " bytes";
    return {};
}

// The length a family message of this opcode has, or 0 for an opcode outside the catalogue.
std::size_t FamilyLength(int op)
{
    // Lengths count the whole frame from F0 to F7; the global request is one byte shorter than the
    // other requests because it carries no number byte.
    switch (op) {
    case opcode::UserProgramDump:
    case opcode::EditProgramDump:
        return kProgramDumpLength;
    case opcode::UserEffectsDump:
    case opcode::EditEffectsDump:
        return kEffectsDumpLength;
    case opcode::GlobalDump:
        return kGlobalDumpLength;
    case opcode::MixDump:
        return kMixDumpLength;
    case opcode::GlobalRequest:
        return 7;
    case opcode::UserProgramRequest:
    case opcode::EditProgramRequest:
    case opcode::UserEffectsRequest:
    case opcode::EditEffectsRequest:
    case opcode::ModeSelect:
    case opcode::MixRequest:
        return 8;
    case opcode::ParameterEdit:
        return kEditMessageLength;
    default:
        return 0;
    }
}

// The mix channel an edit program dump or request names: 1..16 (a request's 0 counts as 1).
int EditBufferChannel(int op, int number)
{
    // Returns 0..15 or -1: a request with number 0 and a request or dump with number 1 map to
    // channel 0, number 5 maps to 4, and a dump with number 0 or any number above 16 gives -1.
    if (op == opcode::EditProgramRequest && number == 0) return 0;
    if ((op == opcode::EditProgramDump || op == opcode::EditProgramRequest) && number >= 1 && number <= 16)
        return number - 1;
    return -1;
}

// The channel of a program or mix edit, or of the effect configuration message.
int EditChannel(Bytes b)
{
    // The top three bits of byte 6 give the edit's mode; modes 1 and 2 carry the channel in bits
    // 3..6 of byte 8, e.g. byte 8 = 0x28 gives channel 5. Byte 6 = 0x62 (mode 3), byte 7 = 0 and
    // bits 1..2 of byte 8 clear pick out the effect configuration message, which carries a channel
    // the same way. Callers reach this only after the message has been checked to have its full
    // edit length, so bytes 6 to 8 exist.
    const int mode = b[6] >> 5;
    const bool configuration = b[6] == 0x62 && b[7] == 0 && ((b[8] >> 1) & 3) == 0;
    return mode == 1 || mode == 2 || configuration ? (b[8] >> 3) & 0x0F : -1;
}

// Reached only for opcodes FamilyLength accepted, so the default branch covers exactly the request
// opcodes, the global request among them.
MessageKind FamilyKind(int op)
{
    switch (op) {
    case opcode::UserProgramDump:
    case opcode::EditProgramDump:
    case opcode::UserEffectsDump:
    case opcode::EditEffectsDump:
    case opcode::GlobalDump:
    case opcode::MixDump:
        return MessageKind::Dump;
    case opcode::ModeSelect:
        return MessageKind::ModeSelect;
    case opcode::ParameterEdit:
        return MessageKind::Edit;
    default:
        return MessageKind::Request;
    }
}

// User slots are shown 1-based; an edit program dump shows its number as the channel unchanged,
// with 0 meaning program mode.
std::string DumpText(const SysexMessage& m)
{
    const int n = m.number();
    switch (m.opcode()) {
    case opcode::UserProgramDump:
        return "User Program " + std::to_string(n + 1) + " " + Quoted(PeekProgramName(m));
    case opcode::EditProgramDump:
        return (n == 0 ? std::string("Program Mode Program") : "Program Chn " + std::to_string(n)) + " "
            + Quoted(PeekProgramName(m));
    case opcode::UserEffectsDump:
        return "User FX " + std::to_string(n + 1);
    case opcode::EditEffectsDump:
        return n == 0 ? "Effect (program mode)" : "Effect (mix mode)";
    case opcode::GlobalDump:
        return "Global Data";
    case opcode::MixDump:
        return (n == kEditMixNumber ? std::string("Current Mix") : "User Mix " + std::to_string(n + 1)) + " "
            + Quoted(PeekMixName(m));
    default:
        return {};
    }
}

// Drops empty names and duplicates, keeping the order in which the tables first named them.
void AddName(std::vector<std::string>& names, std::string name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

// E.g. {"Level", "Pan"} gives "Level / Pan"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& n : names)
        text += (text.empty() ? "" : " / ") + n;
    return text;
}

// Every parameter the program-edit address names: sound fields, drum entries and the messages
// that have no table row (sound type and enable, name characters). Shared addresses name all.
std::vector<std::string> ProgramEditNames(const ParameterEdit& e)
{
    std::vector<std::string> names;
    const EditAddress at {
        static_cast<std::int16_t>(e.function), static_cast<std::int16_t>(e.page), static_cast<std::int16_t>(e.pot)};
    const auto& table = SoundAddressTable();
    // Field 0 goes out through the sound-type message, never at its tabled address.
    for (int field = 1; field < static_cast<int>(table.size()); ++field) {
        const EditAddress& a = table[static_cast<std::size_t>(field)];
        // Rows whose address is all zero are skipped, except field 1; an edit at 0/0/0 therefore
        // takes field 1's name alone from this table.
        if (a == at && (!a.isZero() || field == 1)) AddName(names, std::string(SoundFieldName(field)));
    }
    for (int entry = kDrumAddressFirst; entry <= kDrumAddressLast; ++entry)
        if (const auto a = DrumAddress(entry); a && *a == at) {
            const std::string name(DrumEntryName(entry));
            // Drum names get a "Drum" prefix unless they already begin with it, e.g. "Pitch"
            // becomes "Drum Pitch".
            AddName(names, name.starts_with("Drum") ? name : "Drum " + name);
        }
    const bool typeFunction = e.function == 9 || e.function == 16;
    if (typeFunction && e.page == 0 && e.pot == 0) AddName(names, "Sound Type");
    if (typeFunction && e.page == 0 && e.pot == 3) AddName(names, "Sound Enable");
    // Pot 0 of functions 7 and 8 carries one name character per page, and the page counts from 0,
    // so page 0 becomes "Program Name 1".
    if ((e.function == 7 || e.function == 8) && e.pot == 0 && e.page < kNameCharacters)
        AddName(names, "Program Name " + std::to_string(e.page + 1));
    return names;
}

std::vector<std::string> MixEditNames(const ParameterEdit& e)
{
    std::vector<std::string> names;
    const EditAddress at {
        static_cast<std::int16_t>(e.function), static_cast<std::int16_t>(e.page), static_cast<std::int16_t>(e.pot)};
    for (int field = kMixAddressFirst; field <= kMixAddressLast; ++field)
        if (const auto a = MixChannelAddress(field); a && *a == at) AddName(names, std::string(MixFieldName(field)));
    if (e.function == 5 && e.page == 0 && e.pot == 1) AddName(names, "FX Prg Channel");
    if (e.function == 5 && e.page == 0 && e.pot == 3) AddName(names, "Mix FX Channel");
    // The mix name works like the program name, but on function 6; pages at or beyond
    // kNameCharacters get no name here.
    if (e.function == 6 && e.pot == 0 && e.page < kNameCharacters)
        AddName(names, "Mix Name " + std::to_string(e.page + 1));
    return names;
}

std::vector<std::string> GlobalEditNames(const ParameterEdit& e)
{
    std::vector<std::string> names;
    for (int entry = kGlobalEntryFirst; entry <= kGlobalEntryLast; ++entry) {
        const auto a = GlobalAddress(entry);
        // Fields are compared one by one rather than through an EditAddress; the caption is
        // trimmed of its padding spaces.
        if (a && a->function == e.function && a->page == e.page && a->pot == e.pot)
            AddName(names, Trimmed(GlobalEntryCaption(entry)));
    }
    return names;
}

std::vector<std::string> EffectEditNames(const ParameterEdit& e, int configuration)
{
    std::vector<std::string> names;
    // Function 2, group 0, page 0, pot 0 is the configuration message itself, which has no row
    // among the fields below.
    if (e.function == 2 && e.group == 0 && e.page == 0 && e.pot == 0) AddName(names, "Configuration");
    const EffectAddress at {static_cast<std::int16_t>(e.group), static_cast<std::int16_t>(e.function),
        static_cast<std::int16_t>(e.page), static_cast<std::int16_t>(e.pot)};
    // With a configuration of 0..4 only that configuration's table is searched. Otherwise all five
    // are searched, and each hit is prefixed with its configuration, e.g. a hit at configuration
    // -1 in config 3 reads "Config 3 " followed by the field name.
    const bool known = configuration >= 0 && configuration <= 4;
    for (int c = known ? configuration : 0; c <= (known ? configuration : 4); ++c)
        for (int field = kEffectsConfigurationIndex + 1; field <= 87; ++field) {
            const auto a = EffectFieldAddress(c, field);
            // All-zero addresses mark fields with no edit address and are never matched.
            if (a && *a == at && !(a->function == 0 && a->page == 0 && a->pot == 0 && a->send == 0))
                AddName(
                    names, (known ? std::string() : "Config " + std::to_string(c) + " ") + EffectFieldName(c, field));
        }
    return names;
}

MessageDescription DescribeEdit(const SysexMessage& m, const DescribeContext& context)
{
    // An edit that does not parse keeps kind Edit, channel -1 and empty text.
    MessageDescription d {MessageKind::Edit, -1, {}};
    const auto e = ParseParameterEdit(m);
    if (!e) return d;
    std::vector<std::string> names;
    std::string where;
    bool character = false;
    switch (e->mode) {
    case EditMode::Program:
        names = ProgramEditNames(*e);
        d.channel = e->channel;
        where = "Edit Program Chn " + std::to_string(e->channel + 1) + " Sound " + std::to_string(e->group + 1);
        // Kept in step with the name-character test in ProgramEditNames, so that a character's
        // value is shown as a letter only where the address is a name character.
        character = (e->function == 7 || e->function == 8) && e->pot == 0;
        break;
    case EditMode::Mix:
        names = MixEditNames(*e);
        d.channel = e->channel;
        where = "Edit Mix Chn " + std::to_string(e->channel + 1);
        character = e->function == 6 && e->pot == 0;
        break;
    case EditMode::Global:
        names = GlobalEditNames(*e);
        where = "Edit Global";
        break;
    case EditMode::Effects:
        names = EffectEditNames(*e, context.effectConfiguration);
        // The effects channel is read from the raw bytes, so it is -1 unless the edit's mode or
        // the configuration message carries one; global edits keep -1.
        d.channel = EditChannel(m.bytes());
        where = "Edit Effects";
        break;
    }
    // An address no table names still gets a line, e.g. "function 3 page 1 pot 2 (no parameter)".
    if (names.empty())
        names.push_back("function " + std::to_string(e->function) + " page " + std::to_string(e->page) + " pot "
            + std::to_string(e->pot) + " (no parameter)");
    std::string value = std::to_string(e->value);
    // A name character carries code - 32.
    if (character && e->value >= 0 && e->value < 95)
        value += " '" + std::string(1, static_cast<char>(e->value + 32)) + "'";
    d.text = where + ": " + Joined(names) + " = " + value;
    return d;
}

MessageDescription DescribeSysex(Bytes b, const DescribeContext& context)
{
    // Frame faults come first, so an unterminated or corrupted frame is never read as an identity
    // or family message.
    if (std::string fault = SysexFault(b); !fault.empty()) return {MessageKind::Broken, -1, fault};
    const SysexMessage m = SysexMessage::fromSpan(b);
    // A universal non-real-time general-information message: byte 2 is a device number and is not
    // checked, byte 4 is 01 for a request and 02 for a reply; other sub-IDs fall through to the
    // family test.
    if (b.size() >= 5 && b[1] == 0x7E && b[3] == 0x06) {
        if (b[4] == 0x01) return {MessageKind::Identity, -1, "Identity Request"};
        if (b[4] == 0x02) {
            std::string text = "Identity Reply";
            // Passing the span from byte 4 onward puts the reply's manufacturer byte at index 1,
            // where SysexMakerName reads it.
            if (b.size() > 8) text += " from " + SysexMakerName(b.subspan(4));
            if (const auto v = ParseIdentityVersion(m)) text += ", version " + DottedVersion(*v);
            return {MessageKind::Identity, -1, text};
        }
    }
    if (!IsFamily(b)) {
        return {MessageKind::ForeignSysex, -1,
            "SysEx of " + SysexMakerName(b) + ", " + std::to_string(b.size()) + " bytes"};
    }
    const int op = b[5];
    const std::size_t expected = FamilyLength(op);
    if (expected == 0)
        return {MessageKind::ForeignSysex, -1,
            "Family SysEx with unknown opcode " + Hex(op) + ", " + std::to_string(b.size()) + " bytes"};
    const MessageKind kind = FamilyKind(op);
    // A known opcode at the wrong length is Broken, not foreign, and its text names the expected
    // length.
    if (b.size() != expected)
        return {MessageKind::Broken, -1,
            std::string(MessageKindName(kind)) + " opcode " + Hex(op) + " of " + std::to_string(b.size()) + " bytes ("
                + std::to_string(expected) + " expected)"};
    switch (kind) {
    case MessageKind::Dump:
        return {kind, EditBufferChannel(op, m.number()), "Dump: " + DumpText(m)};
    case MessageKind::ModeSelect:
        return {kind, -1, m.number() == kProgramMode ? "Mode Select: program mode" : "Mode Select: mix mode"};
    case MessageKind::Edit:
        return DescribeEdit(m, context);
    default:
        return {kind, EditBufferChannel(op, m.number()), "Request: " + RequestCaption(m)};
    }
}

// The table is built once, on the first call.
std::string ControllerName(int number)
{
    static const ControllerNames names = BuiltInControllerNames();
    static constexpr std::pair<int, std::string_view> kModeMessages[]
        = {{120, "All Sound Off"}, {121, "Reset All Controllers"}, {122, "Local Control"}, {123, "All Notes Off"},
            {124, "Omni Off"}, {125, "Omni On"}, {126, "Mono On"}, {127, "Poly On"}};
    if (number >= 0 && number < kControllerNameCount) {
        const std::string& name = names[static_cast<std::size_t>(number)];
        const std::size_t colon = name.find(':');
        // A table entry may carry a prefix before a colon; only the part after it is kept. "CC"
        // marks a controller with no name, which then falls through to the channel mode messages
        // 120..127.
        const std::string plain = Trimmed(colon == std::string::npos ? name : name.substr(colon + 1));
        if (plain != "CC") return plain;
    }
    for (const auto& [n, text] : kModeMessages)
        if (n == number) return std::string(text);
    // Empty when neither table names the controller; the caller then shows only the number.
    return {};
}

std::string Note(int n)
{
    return NoteName(n) + " (" + std::to_string(n) + ")";
}

MessageDescription DescribeChannel(Bytes b)
{
    const int kind = b[0] & 0xF0;
    const int ch = b[0] & 0x0F;
    // Program change and channel pressure carry one data byte; the other channel messages carry
    // two.
    const std::size_t need = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    if (b.size() < need)
        return {MessageKind::Broken, ch, "Channel message cut short, " + std::to_string(b.size()) + " bytes"};
    const int d1 = b[1];
    const int d2 = need == 3 ? b[2] : 0;
    const std::string chn = " Chn " + std::to_string(ch + 1) + ": ";
    switch (kind) {
    case 0x80:
        return {MessageKind::Note, ch, "Note Off" + chn + Note(d1) + " vel " + std::to_string(d2)};
    case 0x90:
        return {MessageKind::Note, ch,
            (d2 == 0 ? "Note Off (on, vel 0)" : "Note On") + chn + Note(d1)
                + (d2 == 0 ? std::string() : " vel " + std::to_string(d2))};
    case 0xA0:
        return {MessageKind::Note, ch, "Poly Pressure" + chn + Note(d1) + " = " + std::to_string(d2)};
    case 0xB0:
        return {MessageKind::Controller, ch,
            "Control Change" + chn + "CC " + std::to_string(d1)
                + (ControllerName(d1).empty() ? std::string() : " " + ControllerName(d1)) + " = " + std::to_string(d2)};
    case 0xC0:
        // Program numbers are shown 1-based, so data byte 0 reads as 1.
        return {MessageKind::ProgramChange, ch, "Program Change" + chn + std::to_string(d1 + 1)};
    case 0xD0:
        return {MessageKind::OtherChannel, ch, "Channel Pressure" + chn + std::to_string(d1)};
    default: {
        // Only pitch bend (E0) reaches here. Its 14 bits are sent low byte first and centred on
        // 8192: bytes 00 40 give 0, 7F 7F give +8191, 00 00 give -8192.
        const int bend = (d2 << 7 | d1) - 8192;
        return {MessageKind::OtherChannel, ch, "Pitch Bend" + chn + (bend > 0 ? "+" : "") + std::to_string(bend)};
    }
    }
}

MessageDescription DescribeSystem(Bytes b)
{
    static constexpr std::pair<int, std::string_view> kNames[] = {{0xF1, "MTC Quarter Frame"}, {0xF2, "Song Position"},
        {0xF3, "Song Select"}, {0xF6, "Tune Request"}, {0xF7, "Stray End of SysEx"}, {0xF8, "Clock"}, {0xFA, "Start"},
        {0xFB, "Continue"}, {0xFC, "Stop"}, {0xFE, "Active Sensing"}, {0xFF, "System Reset"}};
    // Statuses not in the table keep this text, e.g. "Undefined System F4".
    std::string text = "Undefined System " + Hex(b[0]);
    for (const auto& [status, name] : kNames)
        if (status == b[0]) text = std::string(name);
    // Song position is sent low byte first: bytes 00 01 give 128. Data bytes are appended only
    // when the message is long enough to hold them.
    if (b[0] == 0xF2 && b.size() >= 3) text += " " + std::to_string(b[2] << 7 | b[1]);
    if ((b[0] == 0xF3 || b[0] == 0xF1) && b.size() >= 2) text += " " + std::to_string(b[1]);
    return {MessageKind::System, -1, text};
}

} // namespace

std::string_view MessageKindName(MessageKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    // A value outside the enum's range gets "Broken" instead of reading past the table.
    return i < kKindNames.size() ? kKindNames[i] : std::string_view("Broken");
}

MessageDescription ClassifyMessage(Bytes b)
{
    // Makes the same decisions as DescribeMessage but builds no text.
    if (b.empty()) return {MessageKind::Broken, -1, {}};
    const std::uint8_t status = b[0];
    if (status < 0x80) return {MessageKind::Broken, -1, {}};
    if (status < 0xF0) {
        const int kind = status & 0xF0;
        // A channel message that is cut short is Broken, but it keeps its channel so the channel
        // filter still applies.
        if (b.size() < ((kind == 0xC0 || kind == 0xD0) ? 2u : 3u)) return {MessageKind::Broken, status & 0x0F, {}};
        // 80, 90 and A0 (note off, note on, poly pressure) are notes; D0 and E0 are OtherChannel.
        const MessageKind k = kind == 0xB0 ? MessageKind::Controller
            : kind == 0xC0                 ? MessageKind::ProgramChange
            : kind <= 0xA0                 ? MessageKind::Note
                                           : MessageKind::OtherChannel;
        return {k, status & 0x0F, {}};
    }
    if (status != 0xF0) return {MessageKind::System, -1, {}};
    if (!SysexFault(b).empty()) return {MessageKind::Broken, -1, {}};
    if (b.size() >= 5 && b[1] == 0x7E && b[3] == 0x06 && (b[4] == 0x01 || b[4] == 0x02))
        return {MessageKind::Identity, -1, {}};
    if (!IsFamily(b)) return {MessageKind::ForeignSysex, -1, {}};
    const std::size_t expected = FamilyLength(b[5]);
    if (expected == 0) return {MessageKind::ForeignSysex, -1, {}};
    if (b.size() != expected) return {MessageKind::Broken, -1, {}};
    const MessageKind kind = FamilyKind(b[5]);
    // Byte 6 is the number byte of an 8-byte request or a dump; the 7-byte global request has F7
    // there, so -1 is passed and its channel is -1.
    return {kind, kind == MessageKind::Edit ? EditChannel(b) : EditBufferChannel(b[5], b.size() > 7 ? b[6] : -1), {}};
}

MessageDescription DescribeMessage(Bytes b, const DescribeContext& context)
{
    // Status bytes below 0x80 are data without a status, 80..EF are channel messages, F0 starts
    // SysEx and F1..FF are system messages.
    if (b.empty()) return {MessageKind::Broken, -1, "Empty message"};
    const std::uint8_t status = b[0];
    if (status < 0x80)
        return {MessageKind::Broken, -1, "Data without a status byte, " + std::to_string(b.size()) + " bytes"};
    if (status < 0xF0) return DescribeChannel(b);
    if (status == 0xF0) return DescribeSysex(b, context);
    return DescribeSystem(b);
}

std::string RequestCaption(const SysexMessage& request)
{
    // A request whose byte 1 is 7E is taken as the identity request, and the caption names the
    // reply it waits for.
    if (request.size() >= 2 && request[1] == 0x7E) return "Identity Reply";
    const int n = request.number();
    switch (request.opcode()) {
    case opcode::UserProgramRequest:
        return "User Program " + std::to_string(n + 1);
    case opcode::EditProgramRequest:
        // An edit program request for number 0 is shown as channel 1, matching EditBufferChannel's
        // mapping.
        return "Program Chn " + std::to_string(std::max(n, 1));
    case opcode::UserEffectsRequest:
        return "User FX " + std::to_string(n + 1);
    case opcode::EditEffectsRequest:
        return "Effect";
    case opcode::GlobalRequest:
        return "Global Data";
    case opcode::MixRequest:
        return n == kEditMixNumber ? std::string("Current Mix") : "User Mix " + std::to_string(n + 1);
    default:
        return "Answer";
    }
}

std::string SysexMakerName(Bytes b)
{
    // Byte 0 is never read; a nonzero byte 1 is a one-byte identifier, and 00 announces a
    // three-byte one in bytes 1..3.
    if (b.size() < 2) return "an unknown maker";
    if (b[1] != 0x00) {
        for (const auto& [id, name] : kMakers)
            if (id == b[1]) return std::string(name);
        return "maker " + Hex(b[1]);
    }
    if (b.size() < 4) return "an unknown maker";
    const int id = b[1] << 16 | b[2] << 8 | b[3];
    for (const auto& [longId, name] : kLongMakers)
        if (longId == id) return std::string(name);
    // An unknown three-byte identifier is shown in full, e.g. "maker 00 21 09".
    return "maker " + Hex(b[1]) + " " + Hex(b[2]) + " " + Hex(b[3]);
}

} // namespace tonesmith
