// Arbitrary bytes as the JSON document `tonesmith-cli encode` reads, into EncodeJson.
// Bad input must end in CliError; any other exception or a crash is a finding. Besides that it
// traps when a dump it makes is not a complete dump of the object's kind, or when decoding a made
// dump and encoding it again does not give the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/cli_json.h"

namespace {

using namespace tonesmith;
using namespace tonesmith::cli;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void Encode(const Json& document, const EncodeOptions& options)
{
    std::vector<SysexMessage> messages;
    try {
        messages = EncodeJson(document, options);
    } catch (const CliError&) {
        return;
    }
    Json decoded = Json::array();
    for (const SysexMessage& m : messages) {
        Check(m.isWellFormed());
        Check(m.dumpKind() == DumpKind::Program || m.dumpKind() == DumpKind::Mix);
        decoded.push_back(DecodeMessage(m));
    }
    (void)decoded.dump();  // names must come out as valid UTF-8
    std::vector<SysexMessage> again;
    try {
        again = EncodeJson(decoded, options);
    } catch (const CliError&) {
        Check(false);  // what the tool writes, it reads back
    }
    Check(again == messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Json document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    Encode(document, {.modelChoice = 2, .validate = false});
    Encode(document, {.modelChoice = 4, .validate = true});
    return 0;
}
