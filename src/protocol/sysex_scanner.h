#pragma once
// Finds the module family's messages in a byte stream that arrives in pieces, and says exactly
// what is wrong with everything else. A message counts only when it has the whole header
// F0 00 00 0E 0E, an opcode of the catalogue, that opcode's exact length, 7-bit data and a
// final F7. Memory stays at one message however long the stream is.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/sysex_message.h"

namespace tonesmith {

// The length of every family message of `opcode`, or 0 for an opcode outside the catalogue.
std::size_t CatalogueLength(int opcode);
// "program dump", "mix dump request", ...; empty for an opcode outside the catalogue.
std::string_view CatalogueName(int opcode);

enum class SysexFault {
    Stray,          // bytes outside any message
    CutShort,       // F7, the next F0 or the end of the stream came before the message was whole
    HeaderByte,     // one of 00 00 0E 0E is something else
    UnknownOpcode,  // not in the catalogue
    DataByte,       // a byte of 0x80 or more inside a message
    NoF7,           // a data byte where the message's F7 belongs
};

// What cut a message short.
enum class CutBy { F7, NextF0, EndOfStream };

struct SysexFaultReport {
    SysexFault kind = SysexFault::Stray;
    std::uint64_t offset = 0;  // the byte at fault; for Stray the first stray byte; for CutShort where it stopped
    std::uint64_t start = 0;   // the message's F0 (Stray: same as offset)
    std::uint64_t count = 0;   // Stray: bytes in the run; CutShort: bytes the message had before the cut
    int byte = -1;             // the byte found (HeaderByte, UnknownOpcode, DataByte, NoF7)
    int expected = -1;         // HeaderByte: the byte that belongs there
    int opcode = -1;           // when known
    CutBy cutBy = CutBy::F7;

    friend bool operator==(const SysexFaultReport&, const SysexFaultReport&) = default;
};

// One line of plain English naming the fault, its offset and the message it spoiled.
std::string DescribeFault(const SysexFaultReport& fault);

class SysexScanner {
public:
    using MessageSink = std::function<void(const SysexMessage& message, std::uint64_t offset)>;
    using FaultSink = std::function<void(const SysexFaultReport& fault)>;

    SysexScanner(MessageSink onMessage, FaultSink onFault);

    // The next piece of the stream; sinks are called as messages and faults are found.
    void feed(std::span<const std::uint8_t> bytes);
    // The end of the stream: reports a message left open and trailing stray bytes.
    void finish();

    std::uint64_t bytesSeen() const { return offset_; }

private:
    enum class State { Between, InMessage, Skipping };

    void take(std::uint8_t byte);
    void startMessage();
    void flushStray();
    void cutShort(CutBy by);
    void spoil(SysexFault kind, std::uint8_t byte, int expected = -1);

    MessageSink onMessage_;
    FaultSink onFault_;
    State state_ = State::Between;
    std::uint64_t offset_ = 0;       // of the byte being taken
    std::uint64_t start_ = 0;        // of the open message's F0
    std::uint64_t strayStart_ = 0;
    std::uint64_t strayCount_ = 0;
    std::size_t expectedLength_ = 0;  // 0 until the opcode is known
    std::vector<std::uint8_t> message_;
};

// A whole buffer at once.
struct SysexScan {
    std::vector<SysexMessage> messages;
    std::vector<std::uint64_t> offsets;  // of each message's F0
    std::vector<SysexFaultReport> faults;
};
SysexScan ScanSysex(std::span<const std::uint8_t> bytes);

}  // namespace tonesmith
