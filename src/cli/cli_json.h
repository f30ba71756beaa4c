#pragma once
// What tonesmith-cli does, kept apart from main() so it can be tested: dumps to JSON and back,
// single messages, and the command line itself.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/program_data.h"
#include "effects/effects_data.h"
#include "globals/global_data.h"
#include "midi/sysex_message.h"

namespace tonesmith::cli {

// Objects keep their keys in the order written, so output reads kind first.
using Json = nlohmann::ordered_json;

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // bad input, unreadable or unwritable file
inline constexpr int kExitUsage = 2;    // unknown option, missing argument
inline constexpr int kExitNoAddress = 3;

// Bad input; the text names what is wrong and is shown as it stands.
class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& what, int status = kExitFailure)
        : std::runtime_error(what), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// One JSON object per message; unknown messages give kind "unknown" with length and opcode.
Json DecodeMessage(const SysexMessage& message);
// Every F0...F7 message of a byte stream, in order.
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
// Throws CliError naming the object and field that is wrong.
std::vector<SysexMessage> EncodeJson(const Json& document, const EncodeOptions& options);

// The whole command line (arguments without the program name). Output on `out`, complaints on
// `err`; returns the exit status. Never throws.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Usage text printed by --help.
std::string UsageText();

}  // namespace tonesmith::cli
