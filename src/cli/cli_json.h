#pragma once
// What tonesmith-cli does, kept apart from main() so it can be tested: dumps to JSON and back,
// single messages, and the command line itself.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/effects_data.h"
#include "codec/global_data.h"
#include "codec/program_data.h"
#include "codec/sysex_message.h"

namespace tonesmith::cli {

// Objects keep their keys in the order written, so output reads kind first.
using Json = nlohmann::ordered_json;

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // bad input, unreadable or unwritable file
inline constexpr int kExitUsage = 2;    // unknown option, missing argument
inline constexpr int kExitNoAddress = 3;

// Input files larger than this are refused: no real collection of dumps comes near it, and a
// device or pipe that never ends must not be read until memory runs out.
inline constexpr std::uint64_t kMaxInputBytes = 64ull * 1024 * 1024;
// Faults shown one by one before decode only counts them.
inline constexpr std::uint64_t kFaultsShown = 100;

// Bad input; the text names what is wrong and is shown as it stands.
class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& what, int status = kExitFailure)
        : std::runtime_error(what), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// `value` as JSON text, invalid UTF-8 replaced. Control characters are escaped, DEL and the C1
// codes (128..159) a name can hold included: "\u007f" rather than a byte no reader sees.
std::string JsonText(const Json& value, int indent = -1);

// One JSON object per message of the catalogue (dumps, requests, mode selects, parameter edits);
// anything else gives kind "unknown" with length and opcode.
Json DecodeMessage(const SysexMessage& message);
// Every message a SysexScanner recognises in a byte stream, in order; faults are left out.
Json DecodeStream(std::span<const std::uint8_t> bytes);

Json ProgramToJson(const ProgramData& program, int opcode, int number);
Json MixToJson(const MixData& mix, int number);
Json EffectsToJson(const EffectsData& effects, int opcode, int number);
Json GlobalToJson(const GlobalData& globals);

struct EncodeOptions {
    int modelChoice = 2;
    bool validate = false;
};

// An array of program and mix objects, or one such object, to complete dumps.
// Throws CliError naming the value that is wrong by its path in the JSON ("[1].sounds[0].tail").
std::vector<SysexMessage> EncodeJson(const Json& document, const EncodeOptions& options);
// The same from JSON text; a syntax error is a CliError with its line and column. Any text,
// however damaged, gives messages or a CliError and nothing else (fuzzing starts here).
std::vector<SysexMessage> EncodeJsonText(std::string_view text, const EncodeOptions& options);

// The whole command line (arguments without the program name). Output on `out`, complaints on
// `err`; returns the exit status. Never throws.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Usage text printed by --help.
std::string UsageText();

}  // namespace tonesmith::cli
