/*
 * Runs the command line: RunCli picks a command, handling decode, encode and message here and
 * passing info and convert to cli_files. Decoding streams an InputFile through a SysexScanner and
 * turns each message into a JSON object through DecodeMessage and the *ToJson helpers. Encoding
 * parses JSON and packs program and mix objects back into dumps, checking every value against the
 * codec's field tables and naming a bad one by its JSON path, built with Key and Index. message
 * builds one edit or request message from options. Every failure is thrown as a CliError whose
 * status becomes the exit status, and output streams are checked after each write.
 */
#include "cli/cli_json.h"
#include "cli/cli_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codec/bit_field.h"
#include "codec/effects_layout.h"
#include "codec/field_tables.h"
#include "codec/globals_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/edit_messages.h"
#include "protocol/effect_addresses.h"
#include "protocol/message_catalogue.h"
#include "protocol/sysex_scanner.h"
#include "session/whole_file.h"

namespace tonesmith::cli {

using json = Json;

namespace {

// The entries a dump carries, as laid out in the codec's tables.
constexpr int kDrumFirstEntry = kDrumEntryFields.front().field;
constexpr int kDrumLastEntry = kDrumEntryFields.back().field;
// Each drum in the JSON carries every field from the first to the last of kDrumEntryFields: if the
// table ran from field 2 to field 9, a drum would hold 8 entries with entry 0 being field 2, so a
// JSON index is the field minus kDrumFirstEntry.
constexpr int kDrumJsonEntries = kDrumLastEntry - kDrumFirstEntry + 1;
constexpr int kMixFirstField = kMixChannelFields.front().field;
constexpr int kMixLastField = kMixChannelFields.back().field;
// A mix channel likewise carries fields kMixFirstField..kMixLastField, and JSON index i is field i
// + kMixFirstField.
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
// Every complaint names its value by the path a reader of the JSON would write: "[1].sounds[0].tail".

std::string Key(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
// Key("", "opcode") is "opcode", and Index(Key("[1]", "sounds"), 0) is "[1].sounds[0]".
std::string Index(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

// An empty path, as for a top-level value that is not an object, leaves the complaint standing
// alone.
[[noreturn]] void Fail(const std::string& where, const std::string& complaint)
{
    throw CliError(where.empty() ? complaint : where + ": " + complaint);
}

// Arrays and objects are named only by their type, so a large value cannot flood the message;
// anything else is printed as JSON with invalid UTF-8 replaced, and once it passes 40 characters
// it is cut to 37 plus "...".
std::string Found(const json& value)
{
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// A missing key is named by its full path, for example "[0].sounds[2].tail: missing".
const json& Member(const json& object, const char* key, const std::string& where)
{
    auto it = object.find(key);
    if (it == object.end()) Fail(Key(where, key), "missing");
    return *it;
}

// The message reads like "40000 is too large (at most 32767)", with `what` inserted before the
// bracket and only the bound on the side that was crossed.
[[noreturn]] void OutOfRange(const std::string& where, const std::string& value, bool tooLarge, int low, int high,
                             const std::string& what = {})
{
    Fail(where, value + (tooLarge ? " is too large" : " is too small") + what +
                    (tooLarge ? " (at most " + std::to_string(high) + ")" : " (at least " + std::to_string(low) + ")"));
}

// A whole number that fits the 16 bits every edit buffer holds.
int Integer(const json& value, const std::string& where)
{
    constexpr int kLow = -32768;
    constexpr int kHigh = 32767;
    // JSON numbers arrive as unsigned (non-negative whole numbers), signed (negative ones) or
    // float (written with a fraction or exponent), so each branch checks its own range;
    // is_number_integer is also true for unsigned values, which is why the unsigned test comes
    // first.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kHigh)) OutOfRange(where, value.dump(), true, kLow, kHigh);
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < kLow || v > kHigh) OutOfRange(where, value.dump(), v > kHigh, kLow, kHigh);
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        // JSON has one kind of number: 5.0 is five, and 1e12 is a whole number that is too large.
        const double v = value.get<double>();
        // Infinity is handled before the whole-number test, which it would pass because trunc
        // leaves it unchanged.
        if (std::isinf(v)) OutOfRange(where, "the number", v > 0, kLow, kHigh);
        // For example, 5.0 gives 5, 2.5 is not a whole number, and 1e12 is too large.
        if (v != std::trunc(v)) Fail(where, value.dump() + " is not a whole number");
        if (v < kLow || v > kHigh) OutOfRange(where, value.dump(), v > kHigh, kLow, kHigh);
        return static_cast<int>(v);
    }
    // Strings, booleans and null end here; Fail does not return, so no value follows it.
    Fail(where, "expected a whole number, found " + Found(value));
}

// Both the type and the exact count are required, so an array with a spare or missing entry is
// refused rather than padded or cut.
const json& Array(const json& value, std::size_t size, const std::string& where)
{
    if (!value.is_array())
        Fail(where, "expected an array of " + std::to_string(size) + " entries, found " + Found(value));
    if (value.size() != size)
        Fail(where, "expected " + std::to_string(size) + " entries, found " + std::to_string(value.size()));
    return value;
}

// Integer's 16-bit check runs first, so 70000 reports the bound 32767 rather than this narrower
// one.
int RangedInteger(const json& value, int low, int high, const std::string& where)
{
    const int v = Integer(value, where);
    if (v < low || v > high) OutOfRange(where, std::to_string(v), v > high, low, high);
    return v;
}

template <std::size_t N>
void NameFromJson(const json& value, std::array<std::int16_t, N>& name, const std::string& where)
{
    if (!value.is_string()) Fail(where, "expected a text of at most " + std::to_string(N) + " characters, found " + Found(value));
    const auto& text = value.get_ref<const std::string&>();
    // Each byte must lie in 32..127, so any multi-byte UTF-8 character is refused, and a name
    // NameToJson wrote with codes above 127 cannot be read back; the position given is the byte's,
    // counted from 1. This test runs before the length test, so a text with both faults names the
    // character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 127) Fail(where, "character " + std::to_string(i + 1) + " is not a plain printable character");
    }
    if (text.size() > N) Fail(where, "\"" + text + "\" is longer than " + std::to_string(N) + " characters");
    name.fill(0);  // blanks
    // Only the text's characters are converted; the remaining positions keep the 0 set above.
    for (std::size_t i = 0; i < text.size(); ++i) name[i] = NameCharValue(text[i]);
}

// The complaint carries the field's own name and fit range, and which bound it shows follows from
// whether value lies above highestFitting.
void CheckFit(const BitField& field, int value, const std::string& where)
{
    if (field.fits(value)) return;
    OutOfRange(where, std::to_string(value), value > field.highestFitting(), field.lowestFitting(),
               field.highestFitting(), std::string(" for \"") + field.name + "\"");
}

SysexMessage ProgramFromJson(const json& object, const std::string& where, const EncodeOptions& options)
{
    const std::string opcodeAt = Key(where, "opcode");
    // Checks run in document order (opcode, number, name, then the sounds), so the first wrong
    // value met is the one reported.
    const int opcode = Integer(Member(object, "opcode", where), opcodeAt);
    if (opcode != opcode::UserProgramDump && opcode != opcode::EditProgramDump)
        Fail(opcodeAt, "a program dump has opcode 0 or 2, not " + std::to_string(opcode));
    const int number = RangedInteger(Member(object, "number", where), 0, 127, Key(where, "number"));

    ProgramData program;
    NameFromJson(Member(object, "name", where), program.ProgramName, Key(where, "name"));
    const std::string soundsAt = Key(where, "sounds");
    const auto& sounds = Array(Member(object, "sounds", where), kSoundCount, soundsAt);
    for (std::size_t s = 0; s < kSoundCount; ++s) {
        const std::string sw = Index(soundsAt, s);
        const auto& sound = sounds[s];
        if (!sound.is_object()) Fail(sw, "expected an object, found " + Found(sound));
        const std::string fieldsAt = Key(sw, "fields");
        const auto& fields = Array(Member(sound, "fields", sw), kSoundFieldCount, fieldsAt);
        for (std::size_t f = 0; f < kSoundFieldCount; ++f)
            program.SoundParams[s][f] = static_cast<std::int16_t>(Integer(fields[f], Index(fieldsAt, f)));
        program.SoundTail[s] = static_cast<std::int16_t>(Integer(Member(sound, "tail", sw), Key(sw, "tail")));
        const std::string drumsAt = Key(sw, "drums");
        const auto& drums = Array(Member(sound, "drums", sw), kDrumCount, drumsAt);
        // DrumParams is indexed by drum first, then sound, then entry; JSON entry e lands in field
        // e + kDrumFirstEntry, and fields outside that span are not set from the JSON.
        for (std::size_t d = 0; d < kDrumCount; ++d) {
            const std::string dw = Index(drumsAt, d);
            const auto& entries = Array(drums[d], kDrumJsonEntries, dw);
            for (std::size_t e = 0; e < kDrumJsonEntries; ++e)
                program.DrumParams[d][s][e + kDrumFirstEntry] = static_cast<std::int16_t>(Integer(entries[e], Index(dw, e)));
        }
    }
    // ValidateProgram runs before the fit checks, so with --validate those checks see the already
    // limited values.
    if (options.validate) ValidateProgram(program);
    // Only what the dump carries is checked: a drum set carries field 0, its drums and field 120.
    for (std::size_t s = 0; s < kSoundCount; ++s) {
        const std::string sw = Index(soundsAt, s);
        const auto& params = program.SoundParams[s];
        // A value of 1 in field 0 selects the drum-set tables and the drum entries; any other
        // value is checked as a keyboard sound, whose tail is checked instead of its drums.
        const bool drumSet = params[0] == 1;
        for (const BitField& f : FieldsOf(drumSet ? FieldTable::DrumSound : FieldTable::KeyboardSound))
            CheckFit(f, params[static_cast<std::size_t>(f.field)], Index(Key(sw, "fields"), static_cast<std::size_t>(f.field)));
        if (drumSet) {
            // The error path turns a field number back into its JSON index by subtracting
            // kDrumFirstEntry, matching how the entries were read.
            for (std::size_t d = 0; d < kDrumCount; ++d)
                for (const BitField& f : FieldsOf(FieldTable::DrumEntry))
                    CheckFit(f, program.DrumParams[d][s][static_cast<std::size_t>(f.field)],
                             Index(Index(Key(sw, "drums"), d), static_cast<std::size_t>(f.field - kDrumFirstEntry)));
        } else {
            CheckFit(kSoundTailFields[0], program.SoundTail[s], Key(sw, "tail"));
        }
    }
    // options.modelChoice is the --model value, which RunEncode has already limited to 2..4.
    return PackProgram(program, opcode, number, options.modelChoice);
}

SysexMessage MixFromJson(const json& object, const std::string& where)
{
    const std::string opcodeAt = Key(where, "opcode");
    const int op = Integer(Member(object, "opcode", where), opcodeAt);
    if (op != opcode::MixDump) Fail(opcodeAt, "a mix dump has opcode 14, not " + std::to_string(op));
    const int number = RangedInteger(Member(object, "number", where), 0, kEditMixNumber, Key(where, "number"));

    MixData mix;
    NameFromJson(Member(object, "name", where), mix.MixName, Key(where, "name"));
    // Header values are held to their field's fit range as they are read, so a bad one is reported
    // before any channel is looked at.
    auto header = [&](const char* key, int field) {
        const BitField& f = *FindField(FieldTable::MixHeader, field);
        return static_cast<std::int16_t>(
            RangedInteger(Member(object, key, where), f.lowestFitting(), f.highestFitting(), Key(where, key)));
    };
    mix.MixFxChannel = header("fxChannel", kMixFxChannelValue);
    mix.FxPrgChannel = header("fxPrgChannel", kMixFlagValue);
    const std::string channelsAt = Key(where, "channels");
    const auto& channels = Array(Member(object, "channels", where), kMixChannelCount, channelsAt);
    for (std::size_t c = 0; c < kMixChannelCount; ++c) {
        const std::string cw = Index(channelsAt, c);
        const auto& fields = Array(channels[c], kMixJsonFields, cw);
        for (std::size_t i = 0; i < kMixJsonFields; ++i)
            mix.MixChannel[c][i + kMixFirstField] = static_cast<std::int16_t>(Integer(fields[i], Index(cw, i)));
        // Each channel is checked as soon as it is read, so a wrong value in channel 3 is reported
        // even when channel 5 is also wrong.
        for (const BitField& f : FieldsOf(FieldTable::MixChannel))
            CheckFit(f, mix.MixChannel[c][static_cast<std::size_t>(f.field)],
                     Index(cw, static_cast<std::size_t>(f.field - kMixFirstField)));
    }
    return PackMix(mix, number);
}

// ---- files -------------------------------------------------------------------------------------

std::string Reason(int error) { return std::strerror(error); }

// Whole megabytes, rounded down: 67108864 bytes give "64 MB", and 1.5 MB gives "1 MB".
std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// An input file read in pieces, never more than kMaxInputBytes of it, so neither a huge file nor
// a device that never ends (/dev/zero) can take the memory.
class InputFile {
public:
    explicit InputFile(const std::string& path) : path_(path)
    {
        // O_CLOEXEC keeps the descriptor from passing to any program started later.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw Unreadable(errno);
        struct stat info {};
        std::string refusal;
        // Only a regular file is refused by its size here; a pipe or device has its size left
        // unchecked and is limited as it is read, by next.
        if (::fstat(fd_, &info) != 0)
            refusal = Unreadable(errno).what();
        else if (S_ISDIR(info.st_mode))
            refusal = path + ": is a folder, not a file";
        else if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxInputBytes)
            refusal = TooLarge(std::to_string(info.st_size) + " bytes");
        // The descriptor is closed here because the destructor never runs for a constructor that
        // throws.
        if (!refusal.empty()) {
            ::close(fd_);
            throw CliError(refusal);
        }
    }
    ~InputFile() { ::close(fd_); }
    // Copying is forbidden because each copy's destructor would close the same descriptor.
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The next piece; empty at the end. Throws when a read fails or the input grows too large.
    std::span<const std::uint8_t> next()
    {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            // A read interrupted by a signal is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw Unreadable(errno);
            total_ += static_cast<std::uint64_t>(n);
            // The running total is checked after every piece, so input of exactly kMaxInputBytes
            // passes and one byte more is refused, whatever kind of file it is.
            if (total_ > kMaxInputBytes) throw CliError(TooLarge("more than " + Megabytes(kMaxInputBytes)));
            // The span points into buffer_ and is valid only until the next call; a read of 0
            // bytes gives the empty span that ends the caller's loop.
            return std::span<const std::uint8_t>(buffer_.data(), static_cast<std::size_t>(n));
        }
    }

    std::uint64_t total() const { return total_; }

private:
    CliError Unreadable(int error) const { return CliError(path_ + ": cannot be read (" + Reason(error) + ")"); }
    std::string TooLarge(const std::string& size) const
    {
        return path_ + ": too large (" + size + "); files of at most " + Megabytes(kMaxInputBytes) + " are read";
    }

    std::string path_;
    int fd_ = -1;
    std::uint64_t total_ = 0;
    std::array<std::uint8_t, 64 * 1024> buffer_{};
};

std::string ReadWholeText(const std::string& path)
{
    InputFile in(path);
    std::string text;
    for (auto piece = in.next(); !piece.empty(); piece = in.next()) text.append(piece.begin(), piece.end());
    return text;
}

// A stream that went bad stays bad: the first failure ends the run with the system's reason.
void CheckWritten(std::ostream& out)
{
    if (out) return;
    // Callers set errno to 0 before writing, so a nonzero value here belongs to the failed write.
    const int error = errno;
    throw CliError(std::string("cannot write the output") + (error ? " (" + Reason(error) + ")" : ""));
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
    // first is 1 for most commands and 2 for message, whose KIND sits in args[1].
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Unlike the parser in cli_files, an argument such as "-5" counts as positional here
        // rather than as an unknown option; the word after a valued option is taken as it stands,
        // so "--value -5" works in both.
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
    // from_chars accepts a leading '-' but not '+', so a single '+' is skipped first: "+12" gives
    // 12.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // A range error that consumed every character means the digits were fine but do not fit an
    // int, so the sign picks between too small and too large; text.front() is safe because such a
    // text is never empty.
    if (ec == std::errc::result_out_of_range && ptr == end)
        throw CliError(what + ": " + text + (text.front() == '-' ? " is too small" : " is too large"), kExitUsage);
    // Everything else is refused as not a whole number: "", "+", "12x", and "1.5", where parsing
    // stops at the '.'.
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
    // The fallback applies only when the option is absent; a value that is given but malformed
    // still throws.
    return OptionalInt(options, name).value_or(fallback);
}

// Option values out of range are command-line mistakes.
void RequireRange(int value, int low, int high, const std::string& what)
{
    if (value > high)
        throw CliError(what + ": " + std::to_string(value) + " is too large (at most " + std::to_string(high) + ")",
                       kExitUsage);
    if (value < low)
        throw CliError(what + ": " + std::to_string(value) + " is too small (at least " + std::to_string(low) + ")",
                       kExitUsage);
}

int RunDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Options options = ParseOptions(args, 1, {}, {"--lenient"});
    if (options.positional.size() != 1) throw CliError("decode needs exactly one FILE", kExitUsage);
    const bool lenient = options.flags.count("--lenient") > 0;
    const std::string& path = options.positional[0];
    // The file is opened before anything is printed, so an input that cannot be opened, is a
    // folder or is a regular file over the limit fails with empty output.
    InputFile in(path);

    // Each message is written as soon as it is found, one per line, so memory does not grow with
    // the file; a write that fails ends the run at once.
    std::uint64_t messages = 0;
    std::uint64_t faults = 0;
    SysexScanner scanner(
        [&](const SysexMessage& message, std::uint64_t) {
            errno = 0;
            // The first message opens the array with "[\n" and each later one is preceded by
            // ",\n", so the output stays a single JSON array without buffering.
            out << (messages++ ? ",\n" : "[\n") << JsonText(DecodeMessage(message));
            CheckWritten(out);
        },
        [&](const SysexFaultReport& fault) {
            // Every fault is counted, but only the first kFaultsShown are printed; the rest are
            // summed up at the end.
            if (++faults <= kFaultsShown) err << path << ": " << DescribeFault(fault) << "\n";
        });
    auto close = [&] {
        errno = 0;
        // An array holding messages is closed with "\n]\n", and an output with none at all is
        // printed as "[]".
        out << (messages ? "\n]\n" : "[]\n") << std::flush;
        CheckWritten(out);
    };
    try {
        // Each piece is fed as soon as it is read; the scanner calls the two lambdas above as it
        // finds messages and faults, so a write failure can be thrown from inside feed.
        for (auto piece = in.next(); !piece.empty(); piece = in.next()) scanner.feed(piece);
    } catch (const CliError&) {
        // What was found is still printed as valid JSON before the complaint.
        close();
        throw;
    }
    // finish comes after the last piece and before close, so whatever it still reports lands
    // inside the array or among the counted faults.
    scanner.finish();
    close();

    // An empty file counts as one fault, so without --lenient it gives the failure status.
    if (in.total() == 0) {
        ++faults;
        err << path << ": empty file, no messages\n";
    }
    // With, say, a limit of 10 and 25 faults, this prints "15 more faults not shown (25 in all)".
    if (faults > kFaultsShown)
        err << path << ": " << faults - kFaultsShown << " more faults not shown (" << faults << " in all)\n";
    return faults == 0 || lenient ? kExitOk : kExitFailure;
}

// A path that does not exist gives false, so a new target never matches the input.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

int RunEncode(const std::vector<std::string>& args, std::ostream& out)
{
    const Options options = ParseOptions(args, 1, {"-o", "--model"}, {"--validate"});
    if (options.positional.size() != 1) throw CliError("encode needs exactly one JSONFILE", kExitUsage);
    auto outPath = options.values.find("-o");
    if (outPath == options.values.end()) throw CliError("encode needs -o OUT", kExitUsage);
    EncodeOptions encode;
    // --model defaults to 2 and must lie in 2..4; a malformed value fails in ParseInt before the
    // range is tested.
    encode.modelChoice = IntOr(options, "--model", 2);
    RequireRange(encode.modelChoice, 2, 4, "--model");
    encode.validate = options.flags.count("--validate") > 0;

    const std::string& path = options.positional[0];
    const std::string& target = outPath->second;
    // Checked before reading, so a run that names the input as its output leaves the input
    // untouched.
    if (SameFile(path, target))
        throw CliError("encode: " + target + " is the input file itself; write to another file", kExitUsage);
    const std::string text = ReadWholeText(path);
    std::vector<SysexMessage> messages;
    try {
        // EncodeJsonText checks the whole document before returning, so any error means OUT is not
        // written at all.
        messages = EncodeJsonText(text, encode);
    } catch (const CliError& e) {
        // The path is put in front of the complaint, and the status is kept.
        throw CliError(path + ": " + e.what(), e.status());
    }
    std::vector<std::uint8_t> all;
    // The messages are written back to back, in document order, as one file.
    for (const auto& m : messages) all.insert(all.end(), m.bytes().begin(), m.bytes().end());
    if (const std::string error = WriteWholeFileBytes(target, all); !error.empty()) throw CliError(error);
    errno = 0;
    out << "wrote " << messages.size() << (messages.size() == 1 ? " message" : " messages") << " to " << target
        << "\n" << std::flush;
    CheckWritten(out);
    return kExitOk;
}

// Arguments the message cannot carry are bad input; a parameter without an address is not.
std::optional<SysexMessage> BuildMessage(const std::string& kind, const std::vector<std::string>& args)
{
    const std::string command = "message " + kind;
    // need requires the option and checks its range; optional supplies a fallback when the option
    // is absent and checks that too. Both name the command in their complaints, for example
    // "message sound --field: 300 is too large (at most …)".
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
        // Each kind parses from args[2] with only its own options, so an option another kind
        // takes, such as --entry for sound, is an unknown option here.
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
        // Any index of the EffectsData array can be named, from 0 to its size minus one.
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
        // Only the kind is range-checked here; whether the number (0 when absent) fits that kind
        // is left to RequestMessage, and an empty result from it becomes a usage error.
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
    // args[1] is the KIND; BuildMessage parses options from args[2] on.
    if (args.size() < 2) throw CliError("message needs a KIND", kExitUsage);
    auto message = BuildMessage(args[1], args);
    // An empty result without a throw means no edit address, which has its own exit status.
    if (!message) throw CliError("no edit address", kExitNoAddress);
    errno = 0;
    out << message->toHex() << "\n" << std::flush;
    CheckWritten(out);
    return kExitOk;
}

}  // namespace

// ---- decoding ----------------------------------------------------------------------------------

std::string JsonText(const json& value, int indent)
{
    const std::string text = value.dump(indent, ' ', false, json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    // In valid UTF-8 a 0x7F byte is DEL itself and 0xC2 always leads a character, so neither
    // can be part of another character here.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (b == 0x7F) {
            out += "\\u007f";
        } else if (b == 0xC2 && next >= 0x80 && next < 0xA0) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(next));
            out += escape;
            // The continuation byte has gone into the escape, so it is skipped.
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Builds the same shape ProgramFromJson reads: each sound's full field array and tail, and for
// each drum only fields kDrumFirstEntry..kDrumLastEntry. A decoded program can therefore be edited
// and encoded again as long as its name and values pass the encoder's checks.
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
    // The opcode is always MixDump, the only one MixFromJson accepts.
    return {{"kind", "mix"}, {"opcode", opcode::MixDump}, {"number", number}, {"name", NameToJson(mix.MixName)},
            {"fxChannel", mix.MixFxChannel}, {"fxPrgChannel", mix.FxPrgChannel}, {"channels", std::move(channels)}};
}

json EffectsToJson(const EffectsData& effects, int opcode, int number)
{
    // config repeats the value that fields also holds at kEffectsConfigurationIndex.
    return {{"kind", "effects"}, {"opcode", opcode}, {"number", number},
            {"config", effects[kEffectsConfigurationIndex]}, {"fields", effects}};
}

json GlobalToJson(const GlobalData& globals)
{
    json fields = json::array();
    // Only entries kGlobalEntryFirst..kGlobalEntryLast are shown, so JSON index i is entry i +
    // kGlobalEntryFirst.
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
    // A message that is not a dump is named only when it is well formed and its length matches the
    // catalogue's for its opcode. Everything else, including an edit that ParseParameterEdit
    // rejects, is reported as unknown with its length.
    const int op = message.opcode();
    if (message.size() == CatalogueLength(op) && message.isWellFormed()) {
        if (op == opcode::ParameterEdit) {
            if (const auto edit = ParseParameterEdit(message)) {
                static constexpr const char* kModes[] = {"global", "mix", "program", "effects"};
                // The & 3 keeps the index within the four names whatever value mode holds.
                return {{"kind", "edit"},          {"opcode", op},           {"mode", kModes[static_cast<int>(edit->mode) & 3]},
                        {"function", edit->function}, {"group", edit->group}, {"page", edit->page},
                        {"channel", edit->channel},   {"pot", edit->pot},     {"value", edit->value}};
            }
        } else if (op == opcode::ModeSelect) {
            return {{"kind", "mode"}, {"opcode", op}, {"mode", message.number()}};
        } else if (op == opcode::GlobalRequest) {
            return {{"kind", "request"}, {"opcode", op}};
        } else {
            // Any other catalogued opcode is shown as a request with its number.
            return {{"kind", "request"}, {"opcode", op}, {"number", message.number()}};
        }
    }
    return {{"kind", "unknown"}, {"length", message.size()}, {"opcode", op}};
}

json DecodeStream(std::span<const std::uint8_t> bytes)
{
    json all = json::array();
    // Faults found by the scan are not part of the result; only the messages are decoded.
    for (const auto& message : ScanSysex(bytes).messages) all.push_back(DecodeMessage(message));
    return all;
}

// ---- encoding ----------------------------------------------------------------------------------

std::vector<SysexMessage> EncodeJson(const json& document, const EncodeOptions& options)
{
    // A top-level array is encoded entry by entry; any other value is treated as one object and is
    // refused below if it is not one.
    std::vector<const json*> objects;
    if (document.is_array()) {
        for (const auto& item : document) objects.push_back(&item);
    } else {
        objects.push_back(&document);
    }
    std::vector<SysexMessage> messages;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& object = *objects[i];
        // The top-level object has no path of its own; array entries are "[i]".
        const std::string where = document.is_array() ? Index("", i) : "";
        if (!object.is_object()) Fail(where, "expected an object, found " + Found(object));
        const json& kind = Member(object, "kind", where);
        // kind is compared as JSON, so "program" matches only a string; a number or any other type
        // falls through to the refusal, which shows what was found.
        if (kind == "program") {
            messages.push_back(ProgramFromJson(object, where, options));
        } else if (kind == "mix") {
            messages.push_back(MixFromJson(object, where));
        } else {
            Fail(Key(where, "kind"), "only program and mix objects can be encoded, not " + Found(kind));
        }
    }
    // The first bad object throws, so either every object is packed or none is.
    return messages;
}

std::vector<SysexMessage> EncodeJsonText(std::string_view text, const EncodeOptions& options)
{
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library's text reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
        const std::string what = e.what();
        const auto at = what.find("parse error ");
        throw CliError("not valid JSON " + (at == std::string::npos ? what : what.substr(at + 12)));
    }
    try {
        return EncodeJson(document, options);
    } catch (const json::exception& e) {
        // Library errors raised while encoding become CliErrors, so they are reported without
        // RunCli's "error: " prefix.
        throw CliError(e.what());
    }
}

// ---- the command line ------------------------------------------------------------------------------

std::string UsageText()
{
    // The 64 MB line and the exit statuses are written out by hand, not taken from kMaxInputBytes
    // or the kExit constants.
    return "usage:\n"
           "  tonesmith-cli decode FILE [--lenient]\n"
           "      print every message of FILE as one JSON array; whatever is not a whole message\n"
           "      of the catalogue is named on stderr with its offset and makes the status 1\n"
           "      --lenient     status 0 all the same (the faults are still shown)\n"
           "  tonesmith-cli encode JSONFILE -o OUT [--model N] [--validate]\n"
           "      write the program and mix objects of JSONFILE as dumps to OUT (never JSONFILE itself)\n"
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
           "  tonesmith-cli info FILE [--json]\n"
           "      what an item, library, bank, cache, dump-all or SysEx file holds: its format and\n"
           "      each record's index, kind, header number and name or label; refused records and a\n"
           "      tail shorter than a record are named on stderr (in the JSON with --json), status 1;\n"
           "      the index counts once through the file, the JSON's section_index within the\n"
           "      record's own section (a dump-all file has one per kind)\n"
           "  tonesmith-cli convert IN OUT [--kind K] [--drop-labels]\n"
           "      write IN's records as OUT, whose extension picks the format: a single item (.qsp\n"
           "      .qsm .qfx), a library (.qlp .qlm .lfx .qls), a bank (.qbp .qbm .bfx, exactly its\n"
           "      count) or .syx (a whole bank numbered 0.., else the messages as read); refuses,\n"
           "      writing nothing, what does not fit\n"
           "      --kind K       take only K: program, mix, effects, sound or global\n"
           "      --drop-labels  let labels go where OUT cannot keep them\n"
           "  tonesmith-cli --help\n"
           "files of at most 64 MB are read\n"
           "exit status: 0 done, 1 bad input or file, 2 bad command line, 3 no edit address\n";
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        // With no command the usage goes to stderr, as a mistake, rather than to stdout.
        if (args.empty()) {
            err << UsageText();
            return kExitUsage;
        }
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            errno = 0;
            out << UsageText() << std::flush;
            CheckWritten(out);
            return kExitOk;
        }
        // "--help" anywhere wins over the command, so "encode x --help" prints the usage instead
        // of failing on an unknown option; "-h" and "help" count only as the command itself.
        for (const auto& arg : args)
            if (arg == "--help") {
                errno = 0;
                out << UsageText() << std::flush;
                CheckWritten(out);
                return kExitOk;
            }
        if (command == "decode") return RunDecode(args, out, err);
        if (command == "encode") return RunEncode(args, out);
        if (command == "message") return RunMessage(args, out);
        if (command == "info") return RunInfo(args, out, err);
        if (command == "convert") return RunConvert(args, out);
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
