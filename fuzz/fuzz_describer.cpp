// Arbitrary bytes into the monitor's describer. The first byte picks the effect configuration the
// edits are named by (0..4, or unknown); the rest is one message. Besides memory errors it traps
// when the cheap classification the filters use disagrees with the full description.

#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/message_describer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tonesmith;
    if (size == 0) return 0;
    const int configuration = data[0] % 6 == 5 ? -1 : data[0] % 6;
    const std::span<const std::uint8_t> message(data + 1, size - 1);
    const MessageDescription full = DescribeMessage(message, DescribeContext {configuration});
    const MessageDescription quick = ClassifyMessage(message);
    if (full.kind != quick.kind || full.channel != quick.channel || full.text.empty()) __builtin_trap();
    if (full.channel < -1 || full.channel > 15) __builtin_trap();
    (void)RequestCaption(SysexMessage::fromSpan(message));
    (void)SysexMakerName(message);
    return 0;
}
