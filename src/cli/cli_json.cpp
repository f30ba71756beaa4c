#include "cli/cli_json.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <ostream>
#include <sstream>

#include "codec/bit_field.h"
#include "codec/field_tables.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "effects/effect_addresses.h"
#include "effects/effects_layout.h"
#include "globals/globals_layout.h"
#include "midi/edit_messages.h"
#include "midi/message_catalogue.h"

namespace tonesmith::cli {

using json = Json;

namespace {

// The entries a dump carries, as laid out in the codec's tables.
constexpr int kDrumFirstEntry = kDrumEntryFields.front().field;
constexpr int kDrumLastEntry = kDrumEntryFields.back().field;
constexpr int kDrumJsonEntries = kDrumLastEntry - kDrumFirstEntry + 1;
constexpr int kMixFirstField = kMixChannelFields.front().field;
constexpr int kMixLastField = kMixChannelFields.back().field;
constexpr int kMixJsonFields = kMixLastField - kMixFirstField + 1;

// A dump can hold name codes the display has no plain character for (7 bits + 32 goes up to 159);
// those are written as the Latin-1 code point so the JSON stays valid UTF-8.
json NameToJson(std::span<const std::int16_t> name)
{
    std::string text;
    for (const char c : NameText(name)) {
        const int code = static_cast<unsigned char>(c);
        if (code < 128) {
            text.push_back(static_cast<char>(code));
        } else {
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return text;
}

// ---- reading JSON ----------------------------------------------------------------------------

const json& Member(const json& object, const char* key, const std::string& where)
{
    auto it = object.find(key);
    if (it == object.end()) throw CliError(where + ": missing \"" + key + "\"");
    return *it;
}

int Integer(const json& value, const std::string& where)
{
    if (!value.is_number_integer()) throw CliError(where + ": expected an integer");
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > 32767)
        throw CliError(where + ": " + value.dump() + " is out of range");
    const auto v = value.get<std::int64_t>();
    if (v < -32768 || v > 32767) throw CliError(where + ": " + std::to_string(v) + " is out of range");
    return static_cast<int>(v);
}

const json& Array(const json& value, std::size_t size, const std::string& where)
{
    if (!value.is_array()) throw CliError(where + ": expected an array of " + std::to_string(size));
    if (value.size() != size)
        throw CliError(where + ": expected " + std::to_string(size) + " entries, found " +
                       std::to_string(value.size()));
    return value;
}

int RangedInteger(const json& value, int low, int high, const std::string& where)
{
    const int v = Integer(value, where);
    if (v < low || v > high)
        throw CliError(where + ": " + std::to_string(v) + " is outside " + std::to_string(low) + ".." +
                       std::to_string(high));
    return v;
}

template <std::size_t N>
void NameFromJson(const json& value, std::array<std::int16_t, N>& name, const std::string& where)
{
    if (!value.is_string()) throw CliError(where + ": expected a text of at most " + std::to_string(N) + " characters");
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 127)
            throw CliError(where + ": character " + std::to_string(i + 1) + " is not a plain printable character");
    }
    if (text.size() > N) throw CliError(where + ": \"" + text + "\" is longer than " + std::to_string(N) + " characters");
    name.fill(0);  // blanks
    for (std::size_t i = 0; i < text.size(); ++i) name[i] = NameCharValue(text[i]);
}

void CheckFit(const BitField& field, int value, const std::string& where)
{
    if (!field.fits(value)) throw CliError(where + ": " + FieldFitError(field, value));
}

std::string At(std::size_t index) { return "object " + std::to_string(index); }

SysexMessage ProgramFromJson(const json& object, const std::string& where, const EncodeOptions& options)
{
    const int opcode = Integer(Member(object, "opcode", where), where + " opcode");
    if (opcode != opcode::UserProgramDump && opcode != opcode::EditProgramDump)
        throw CliError(where + " opcode: a program dump has opcode 0 or 2, not " + std::to_string(opcode));
    const int number = RangedInteger(Member(object, "number", where), 0, 127, where + " number");

    ProgramData program;
    NameFromJson(Member(object, "name", where), program.ProgramName, where + " name");
    const auto& sounds = Array(Member(object, "sounds", where), kSoundCount, where + " sounds");
    for (std::size_t s = 0; s < kSoundCount; ++s) {
        const std::string sw = where + " sound " + std::to_string(s);
        const auto& sound = sounds[s];
        if (!sound.is_object()) throw CliError(sw + ": expected an object");
        const auto& fields = Array(Member(sound, "fields", sw), kSoundFieldCount, sw + " fields");
        for (std::size_t f = 0; f < kSoundFieldCount; ++f)
            program.SoundParams[s][f] = static_cast<std::int16_t>(Integer(fields[f], sw + " field " + std::to_string(f)));
        program.SoundTail[s] = static_cast<std::int16_t>(Integer(Member(sound, "tail", sw), sw + " tail"));
        const auto& drums = Array(Member(sound, "drums", sw), kDrumCount, sw + " drums");
        for (std::size_t d = 0; d < kDrumCount; ++d) {
            const std::string dw = sw + " drum " + std::to_string(d);
            const auto& entries = Array(drums[d], kDrumJsonEntries, dw);
            for (std::size_t e = 0; e < kDrumJsonEntries; ++e)
                program.DrumParams[d][s][e + kDrumFirstEntry] = static_cast<std::int16_t>(
                    Integer(entries[e], dw + " entry " + std::to_string(e + kDrumFirstEntry)));
        }
    }
    if (options.validate) ValidateProgram(program);
    // Only what the dump carries is checked: a drum set carries field 0, its drums and field 120.
    for (std::size_t s = 0; s < kSoundCount; ++s) {
        const std::string sw = where + " sound " + std::to_string(s);
        const auto& params = program.SoundParams[s];
        const bool drumSet = params[0] == 1;
        for (const BitField& f : FieldsOf(drumSet ? FieldTable::DrumSound : FieldTable::KeyboardSound))
            CheckFit(f, params[static_cast<std::size_t>(f.field)], sw + " field " + std::to_string(f.field));
        if (drumSet) {
            for (std::size_t d = 0; d < kDrumCount; ++d)
                for (const BitField& f : FieldsOf(FieldTable::DrumEntry))
                    CheckFit(f, program.DrumParams[d][s][static_cast<std::size_t>(f.field)],
                             sw + " drum " + std::to_string(d) + " entry " + std::to_string(f.field));
        } else {
            CheckFit(kSoundTailFields[0], program.SoundTail[s], sw + " tail");
        }
    }
    return PackProgram(program, opcode, number, options.modelChoice);
}

SysexMessage MixFromJson(const json& object, const std::string& where)
{
    const int op = Integer(Member(object, "opcode", where), where + " opcode");
    if (op != opcode::MixDump) throw CliError(where + " opcode: a mix dump has opcode 14, not " + std::to_string(op));
    const int number = RangedInteger(Member(object, "number", where), 0, kEditMixNumber, where + " number");

    MixData mix;
    NameFromJson(Member(object, "name", where), mix.MixName, where + " name");
    auto header = [&](const char* key, int field) {
        const BitField& f = *FindField(FieldTable::MixHeader, field);
        return static_cast<std::int16_t>(
            RangedInteger(Member(object, key, where), f.lowestFitting(), f.highestFitting(), where + " " + key));
    };
    mix.MixFxChannel = header("fxChannel", kMixFxChannelValue);
    mix.FxPrgChannel = header("fxPrgChannel", kMixFlagValue);
    const auto& channels = Array(Member(object, "channels", where), kMixChannelCount, where + " channels");
    for (std::size_t c = 0; c < kMixChannelCount; ++c) {
        const std::string cw = where + " channel " + std::to_string(c);
        const auto& fields = Array(channels[c], kMixJsonFields, cw);
        for (std::size_t i = 0; i < kMixJsonFields; ++i)
            mix.MixChannel[c][i + kMixFirstField] =
                static_cast<std::int16_t>(Integer(fields[i], cw + " field " + std::to_string(i + kMixFirstField)));
        for (const BitField& f : FieldsOf(FieldTable::MixChannel))
            CheckFit(f, mix.MixChannel[c][static_cast<std::size_t>(f.field)], cw + " field " + std::to_string(f.field));
    }
    return PackMix(mix, number);
}

// ---- files -------------------------------------------------------------------------------------

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw CliError(path + ": no such file");
    if (std::filesystem::is_directory(path, ec)) throw CliError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CliError(path + ": cannot be read");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CliError(path + ": cannot be read");
    return bytes;
}

// Temp file beside the target, then rename, so a failed write never leaves half a file behind.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(std::random_device{}());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw CliError(path + ": cannot be written");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignore;
            fs::remove(temp, ignore);
            throw CliError(path + ": cannot be written");
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(temp, ignore);
        throw CliError(path + ": cannot be written (" + ec.message() + ")");
    }
}

// ---- command line ------------------------------------------------------------------------------

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
};

// `valued`: options that take a value; `flagged`: options that stand alone.
Options ParseOptions(const std::vector<std::string>& args, std::size_t first, std::initializer_list<const char*> valued,
                     std::initializer_list<const char*> flagged)
{
    auto contains = [](std::initializer_list<const char*> list, const std::string& s) {
        for (const char* item : list)
            if (s == item) return true;
        return false;
    };
    Options options;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            if (contains(flagged, arg)) {
                options.flags[arg] = true;
            } else if (contains(valued, arg)) {
                if (i + 1 >= args.size()) throw CliError(arg + " needs a value", kExitUsage);
                options.values[arg] = args[++i];
            } else {
                throw CliError("unknown option " + arg, kExitUsage);
            }
        } else {
            options.positional.push_back(arg);
        }
    }
    return options;
}

int ParseInt(const std::string& text, const std::string& what)
{
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end)
        throw CliError(what + ": \"" + text + "\" is not a whole number", kExitUsage);
    return value;
}

std::optional<int> OptionalInt(const Options& options, const char* name)
{
    auto it = options.values.find(name);
    if (it == options.values.end()) return std::nullopt;
    return ParseInt(it->second, name);
}

int RequiredInt(const Options& options, const char* name, const std::string& command)
{
    auto value = OptionalInt(options, name);
    if (!value) throw CliError(command + " needs " + name, kExitUsage);
    return *value;
}

int IntOr(const Options& options, const char* name, int fallback)
{
    return OptionalInt(options, name).value_or(fallback);
}

// Option values out of range are command-line mistakes.
void RequireRange(int value, int low, int high, const std::string& what)
{
    if (value < low || value > high)
        throw CliError(what + ": " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                           std::to_string(high),
                       kExitUsage);
}

int RunDecode(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options = ParseOptions(args, 1, {}, {});
    if (options.positional.size() != 1) throw CliError("decode needs exactly one FILE", kExitUsage);
    const auto bytes = ReadFileBytes(options.positional[0]);
    const json decoded = DecodeStream(bytes);
    // One message per line keeps long dumps readable and diffable.
    out << "[";
    for (std::size_t i = 0; i < decoded.size(); ++i) out << (i ? ",\n" : "\n") << decoded[i].dump();
    out << (decoded.empty() ? "]\n" : "\n]\n");
    return kExitOk;
}

int RunEncode(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options = ParseOptions(args, 1, {"-o", "--model"}, {"--validate"});
    if (options.positional.size() != 1) throw CliError("encode needs exactly one JSONFILE", kExitUsage);
    auto outPath = options.values.find("-o");
    if (outPath == options.values.end()) throw CliError("encode needs -o OUT", kExitUsage);
    EncodeOptions encode;
    encode.modelChoice = IntOr(options, "--model", 2);
    RequireRange(encode.modelChoice, 2, 4, "--model");
    encode.validate = options.flags.count("--validate") > 0;

    const std::string& path = options.positional[0];
    const auto bytes = ReadFileBytes(path);
    json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded()) throw CliError(path + ": not valid JSON");
    std::vector<SysexMessage> messages;
    try {
        messages = EncodeJson(document, encode);
    } catch (const CliError& e) {
        throw CliError(path + ": " + e.what(), e.status());
    }
    std::vector<std::uint8_t> all;
    for (const auto& m : messages) all.insert(all.end(), m.bytes().begin(), m.bytes().end());
    WriteFileAtomically(outPath->second, all);
    out << "wrote " << messages.size() << (messages.size() == 1 ? " message" : " messages") << " to "
        << outPath->second << "\n";
    return kExitOk;
}

// Arguments the message cannot carry are bad input; a parameter without an address is not.
std::optional<SysexMessage> BuildMessage(const std::string& kind, const std::vector<std::string>& args)
{
    const std::string command = "message " + kind;
    auto need = [&](const Options& o, const char* name, int low, int high) {
        const int v = RequiredInt(o, name, command);
        RequireRange(v, low, high, command + " " + name);
        return v;
    };
    auto optional = [&](const Options& o, const char* name, int fallback, int low, int high) {
        const int v = IntOr(o, name, fallback);
        RequireRange(v, low, high, command + " " + name);
        return v;
    };
    constexpr int kLowest = -127;  // seven bits and a sign
    constexpr int kHighest = 127;
    if (kind == "sound") {
        const auto o = ParseOptions(args, 2, {"--field", "--value", "--sound", "--channel"}, {});
        return SoundParamMessage(optional(o, "--channel", 0, 0, 15), optional(o, "--sound", 0, 0, kSoundCount - 1),
                                 need(o, "--field", 0, kSoundFieldCount - 1), need(o, "--value", kLowest, kHighest));
    }
    if (kind == "voice-group") {
        const auto o = ParseOptions(args, 2, {"--value", "--sound", "--channel"}, {});
        return VoiceGroupMessage(optional(o, "--channel", 0, 0, 15), optional(o, "--sound", 0, 0, kSoundCount - 1),
                                 need(o, "--value", kLowest, kHighest));
    }
    if (kind == "drum") {
        const auto o = ParseOptions(args, 2, {"--entry", "--value", "--sound", "--channel"}, {});
        return DrumParamMessage(optional(o, "--channel", 0, 0, 15), optional(o, "--sound", 0, 0, kSoundCount - 1),
                                need(o, "--entry", kDrumAddressFirst, kDrumAddressLast), need(o, "--value", kLowest, kHighest));
    }
    if (kind == "mix") {
        const auto o = ParseOptions(args, 2, {"--channel", "--field", "--value"}, {});
        return MixParamMessage(need(o, "--channel", 0, 15), need(o, "--field", kMixAddressFirst, kMixAddressLast),
                               need(o, "--value", kLowest, kHighest));
    }
    if (kind == "global") {
        const auto o = ParseOptions(args, 2, {"--entry", "--value"}, {});
        return GlobalParamMessage(need(o, "--entry", kGlobalEntryFirst, kGlobalEntryLast), need(o, "--value", kLowest, kHighest));
    }
    if (kind == "effect") {
        const auto o = ParseOptions(args, 2, {"--config", "--field", "--value"}, {});
        constexpr int kLastEffectsField = static_cast<int>(std::tuple_size_v<EffectsData>) - 1;
        return EffectFieldMessage(need(o, "--config", 0, kEffectsConfigurationCount - 1),
                                  need(o, "--field", 0, kLastEffectsField), need(o, "--value", kLowest, kHighest));
    }
    if (kind == "effect-config") {
        const auto o = ParseOptions(args, 2, {"--value", "--channel"}, {});
        return EffectConfigMessage(optional(o, "--channel", 0, 0, 15), need(o, "--value", 0, kEffectsConfigurationCount - 1));
    }
    if (kind == "request") {
        const auto o = ParseOptions(args, 2, {"--kind", "--number"}, {});
        const int requestKind = need(o, "--kind", 0, kRequestKindCount - 1);
        const int number = IntOr(o, "--number", 0);
        auto message = RequestMessage(requestKind, number);
        if (!message) throw CliError(command + " --number: " + std::to_string(number) + " is out of range for kind " +
                                     std::to_string(requestKind),
                           kExitUsage);
        return message;
    }
    throw CliError("unknown message kind " + kind, kExitUsage);
}

int RunMessage(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() < 2) throw CliError("message needs a KIND", kExitUsage);
    auto message = BuildMessage(args[1], args);
    if (!message) throw CliError("no edit address", kExitNoAddress);
    out << message->toHex() << "\n";
    return kExitOk;
}

}  // namespace

// ---- decoding ----------------------------------------------------------------------------------

json ProgramToJson(const ProgramData& program, int opcode, int number)
{
    json sounds = json::array();
    for (std::size_t s = 0; s < kSoundCount; ++s) {
        json drums = json::array();
        for (std::size_t d = 0; d < kDrumCount; ++d) {
            json entries = json::array();
            for (int e = kDrumFirstEntry; e <= kDrumLastEntry; ++e)
                entries.push_back(program.DrumParams[d][s][static_cast<std::size_t>(e)]);
            drums.push_back(std::move(entries));
        }
        sounds.push_back({{"fields", program.SoundParams[s]}, {"tail", program.SoundTail[s]}, {"drums", std::move(drums)}});
    }
    return {{"kind", "program"}, {"opcode", opcode}, {"number", number}, {"name", NameToJson(program.ProgramName)},
            {"sounds", std::move(sounds)}};
}

json MixToJson(const MixData& mix, int number)
{
    json channels = json::array();
    for (std::size_t c = 0; c < kMixChannelCount; ++c) {
        json fields = json::array();
        for (int f = kMixFirstField; f <= kMixLastField; ++f) fields.push_back(mix.MixChannel[c][static_cast<std::size_t>(f)]);
        channels.push_back(std::move(fields));
    }
    return {{"kind", "mix"}, {"opcode", opcode::MixDump}, {"number", number}, {"name", NameToJson(mix.MixName)},
            {"fxChannel", mix.MixFxChannel}, {"fxPrgChannel", mix.FxPrgChannel}, {"channels", std::move(channels)}};
}

json EffectsToJson(const EffectsData& effects, int opcode, int number)
{
    return {{"kind", "effects"}, {"opcode", opcode}, {"number", number},
            {"config", effects[kEffectsConfigurationIndex]}, {"fields", effects}};
}

json GlobalToJson(const GlobalData& globals)
{
    json fields = json::array();
    for (int i = kGlobalEntryFirst; i <= kGlobalEntryLast; ++i) fields.push_back(globals[static_cast<std::size_t>(i)]);
    return {{"kind", "global"}, {"fields", std::move(fields)}};
}

json DecodeMessage(const SysexMessage& message)
{
    // Each message into a fresh, zeroed buffer, so nothing leaks from one message to the next.
    switch (message.dumpKind()) {
    case DumpKind::Program: {
        ProgramData program;
        UnpackProgram(message, program);
        return ProgramToJson(program, message.opcode(), message.number());
    }
    case DumpKind::Mix: {
        MixData mix;
        UnpackMix(message, mix);
        return MixToJson(mix, message.number());
    }
    case DumpKind::Effects: {
        EffectsData effects{};
        DecodeEffects(message, effects);
        return EffectsToJson(effects, message.opcode(), message.number());
    }
    case DumpKind::Global: {
        GlobalData globals{};
        DecodeGlobals(message, globals);
        return GlobalToJson(globals);
    }
    case DumpKind::None: break;
    }
    return {{"kind", "unknown"}, {"length", message.size()}, {"opcode", message.opcode()}};
}

json DecodeStream(std::span<const std::uint8_t> bytes)
{
    json all = json::array();
    for (const auto& message : SplitSysex(bytes)) all.push_back(DecodeMessage(message));
    return all;
}

// ---- encoding ----------------------------------------------------------------------------------

std::vector<SysexMessage> EncodeJson(const json& document, const EncodeOptions& options)
{
    std::vector<const json*> objects;
    if (document.is_array()) {
        for (const auto& item : document) objects.push_back(&item);
    } else {
        objects.push_back(&document);
    }
    std::vector<SysexMessage> messages;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& object = *objects[i];
        const std::string where = At(i);
        if (!object.is_object()) throw CliError(where + ": expected an object");
        const json& kind = Member(object, "kind", where);
        if (kind == "program") {
            messages.push_back(ProgramFromJson(object, where, options));
        } else if (kind == "mix") {
            messages.push_back(MixFromJson(object, where));
        } else {
            throw CliError(where + ": only program and mix objects can be encoded, not " + kind.dump());
        }
    }
    return messages;
}

// ---- the command line ------------------------------------------------------------------------------

std::string UsageText()
{
    return "usage:\n"
           "  tonesmith-cli decode FILE\n"
           "      print every SysEx message of FILE as one JSON array\n"
           "  tonesmith-cli encode JSONFILE -o OUT [--model N] [--validate]\n"
           "      write the program and mix objects of JSONFILE as dumps to OUT\n"
           "      --model N     model choice 2..4 (default 2)\n"
           "      --validate    limit every value to its range before packing\n"
           "  tonesmith-cli message KIND [options]\n"
           "      print one message as hex bytes; KIND and its options:\n"
           "      sound --field F --value V [--sound S] [--channel C]\n"
           "      voice-group --value V [--sound S] [--channel C]\n"
           "      drum --entry E --value V [--sound S] [--channel C]\n"
           "          (edits the drum last selected on the module; entry 17 selects drum V)\n"
           "      mix --channel C --field F --value V\n"
           "      global --entry E --value V\n"
           "      effect --config K --field F --value V\n"
           "      effect-config --value V [--channel C]\n"
           "      request --kind K [--number N]\n"
           "  tonesmith-cli --help\n"
           "exit status: 0 done, 1 bad input or file, 2 bad command line, 3 no edit address\n";
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        if (args.empty()) {
            err << UsageText();
            return kExitUsage;
        }
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            out << UsageText();
            return kExitOk;
        }
        for (const auto& arg : args)
            if (arg == "--help") {
                out << UsageText();
                return kExitOk;
            }
        if (command == "decode") return RunDecode(args, out);
        if (command == "encode") return RunEncode(args, out);
        if (command == "message") return RunMessage(args, out);
        throw CliError("unknown command " + command + " (try --help)", kExitUsage);
    } catch (const CliError& e) {
        err << e.what() << "\n";
        return e.status();
    } catch (const std::exception& e) {
        err << "error: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace tonesmith::cli
