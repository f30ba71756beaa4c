/*
 * Splits a byte stream, which may arrive in any number of pieces, into whole family messages with
 * the offset of their F0, and reports faults for everything else. A three-state machine does the
 * work. Between counts stray bytes, InMessage checks each byte against the header, the catalogue
 * length of the opcode and the 7-bit data rule, and Skipping drops the rest of a spoiled message
 * until F7 or a new F0. offset_ counts bytes across all feed calls, so every report carries a
 * stream offset. finish must follow the last feed to report an open message and trailing strays;
 * ScanSysex wraps this for a whole buffer.
 */
#include "protocol/sysex_scanner.h"

#include <array>
#include <cstdio>

namespace tonesmith {

namespace {

constexpr std::array<std::uint8_t, 5> kFamilyHeader = {0xF0, 0x00, 0x00, 0x0E, 0x0E};
constexpr std::size_t kOpcodePosition = 5;
constexpr std::size_t kRequestLength = 8;

struct CatalogueEntry {
    int opcode;
    std::size_t length;
    std::string_view name;
};

// Lengths count the whole frame from F0 to F7; Find returns the first entry with a matching
// opcode.
constexpr std::array<CatalogueEntry, 14> kCatalogue = {{
    {opcode::UserProgramDump, kProgramDumpLength, "user program dump"},
    {opcode::UserProgramRequest, kRequestLength, "user program request"},
    {opcode::EditProgramDump, kProgramDumpLength, "edit program dump"},
    {opcode::EditProgramRequest, kRequestLength, "edit program request"},
    {opcode::UserEffectsDump, kEffectsDumpLength, "user effects dump"},
    {opcode::UserEffectsRequest, kRequestLength, "user effects request"},
    {opcode::EditEffectsDump, kEffectsDumpLength, "edit effects dump"},
    {opcode::EditEffectsRequest, kRequestLength, "edit effects request"},
    {opcode::GlobalDump, kGlobalDumpLength, "global dump"},
    {opcode::GlobalRequest, kHeaderLength, "global request"},
    {opcode::ModeSelect, kRequestLength, "mode select"},
    {opcode::MixDump, kMixDumpLength, "mix dump"},
    {opcode::MixRequest, kRequestLength, "mix request"},
    {opcode::ParameterEdit, kEditMessageLength, "parameter edit"},
}};

const CatalogueEntry* Find(int op)
{
    for (const auto& entry : kCatalogue)
        if (entry.opcode == op)
            return &entry;
    return nullptr;
}

// Unlike the describer's Hex, this one prefixes "0x", e.g. 0x0E.
std::string Hex(int byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte & 0xFF);
    return text;
}

// E.g. 1 gives "1 byte", while 0 and 3 give "0 bytes" and "3 bytes".
std::string Plural(std::uint64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "program dump from offset 12", or "message from offset 12" while the opcode is unknown.
std::string Spoilt(const SysexFaultReport& f)
{
    // The opcode is -1 until byte 5 has been taken, and CatalogueName then yields nothing.
    const std::string_view name = CatalogueName(f.opcode);
    return (name.empty() ? std::string("message") : std::string(name)) + " from offset " + std::to_string(f.start);
}

}  // namespace

std::size_t CatalogueLength(int op)
{
    const auto* entry = Find(op);
    return entry ? entry->length : 0;
}

std::string_view CatalogueName(int op)
{
    const auto* entry = Find(op);
    return entry ? entry->name : std::string_view();
}

std::string DescribeFault(const SysexFaultReport& f)
{
    // For CutShort the offset is where the cut happened, and start, through Spoilt, is where the
    // message began.
    const std::string at = " at offset " + std::to_string(f.offset);
    switch (f.kind) {
    case SysexFault::Stray:
        return Plural(f.count, "byte", "bytes") + " outside any message" + at;
    case SysexFault::CutShort: {
        std::string text = "cut short" + at + ": " + Spoilt(f) + " has ";
        const std::size_t length = CatalogueLength(f.opcode);
        // With a known opcode the count is set against the catalogue length; before byte 5 the
        // message is "too few for the header", e.g. "4 bytes, too few for the header".
        text += length ? std::to_string(f.count) + " of " + std::to_string(length) + " bytes"
                       : Plural(f.count, "byte", "bytes") + ", too few for the header";
        switch (f.cutBy) {
        // Cut by F7 adds nothing, because the offset already points at that F7.
        case CutBy::F7: break;
        case CutBy::NextF0: text += "; a new message starts there"; break;
        case CutBy::EndOfStream: text += "; the file ends there"; break;
        }
        return text;
    }
    case SysexFault::HeaderByte:
        return "header byte " + Hex(f.byte) + at + ", expected " + Hex(f.expected) + ": " + Spoilt(f) + " skipped";
    case SysexFault::UnknownOpcode:
        return "unknown opcode " + Hex(f.byte) + at + ": " + Spoilt(f) + " skipped";
    case SysexFault::DataByte:
        return "data byte " + Hex(f.byte) + at + ": " + Spoilt(f) + " skipped";
    case SysexFault::NoF7:
        return "no F7" + at + " (found " + Hex(f.byte) + "): " + Spoilt(f) + " should end there; skipped";
    }
    return {};
}

SysexScanner::SysexScanner(MessageSink onMessage, FaultSink onFault)
    : onMessage_(std::move(onMessage)), onFault_(std::move(onFault))
{
    // Reserves room for a program dump up front.
    message_.reserve(kProgramDumpLength);
}

void SysexScanner::feed(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes) {
        take(byte);
        // The offset advances after take, so take and every report made during it see the offset
        // of the current byte.
        ++offset_;
    }
}

void SysexScanner::finish()
{
    // When the stream ends in Skipping, nothing more is reported, since the fault was reported
    // when the message spoiled. The cut is reported at offset_, one past the last byte. offset_ is
    // not reset, so feeding can go on with offsets that keep counting.
    if (state_ == State::InMessage)
        cutShort(CutBy::EndOfStream);
    flushStray();
    state_ = State::Between;
}

void SysexScanner::take(std::uint8_t byte)
{
    switch (state_) {
    case State::Between:
        if (byte == 0xF0) {
            // The stray run is flushed before the new message opens, so faults reach the sink in
            // stream order.
            flushStray();
            startMessage();
        } else {
            if (strayCount_ == 0)
                strayStart_ = offset_;
            ++strayCount_;
        }
        return;
    case State::Skipping:
        // Inside a spoiled message F0 opens a new message at once, and F7 ends the skipping
        // without a report.
        if (byte == 0xF0)
            startMessage();
        else if (byte == 0xF7)
            state_ = State::Between;
        return;
    case State::InMessage:
        break;
    }

    const std::size_t position = message_.size();
    if (byte == 0xF0) {
        // A new F0 inside a message reports the open one as cut short, then starts the new message
        // at this same byte.
        cutShort(CutBy::NextF0);
        startMessage();
        return;
    }
    if (byte == 0xF7) {
        // F7 is accepted only as the last byte of the opcode's length: in an 8-byte request it
        // must be at position 7. Before the opcode is known expectedLength_ is 0, so any F7 cuts
        // the message short.
        if (expectedLength_ != 0 && position + 1 == expectedLength_) {
            message_.push_back(byte);
            state_ = State::Between;
            // message_ is cleared only after the sink returns.
            onMessage_(SysexMessage(message_), start_);
            message_.clear();
        } else {
            cutShort(CutBy::F7);
        }
        return;
    }
    // Position 0 is the F0 that startMessage pushed, so this checks positions 1..4 against 00 00
    // 0E 0E.
    if (position < kFamilyHeader.size()) {
        if (byte != kFamilyHeader[position])
            return spoil(SysexFault::HeaderByte, byte, kFamilyHeader[position]);
    } else if (position == kOpcodePosition) {
        expectedLength_ = CatalogueLength(byte);
        if (expectedLength_ == 0)
            return spoil(SysexFault::UnknownOpcode, byte);
    } else if (position + 1 < expectedLength_) {
        if (byte >= 0x80)
            return spoil(SysexFault::DataByte, byte);
    } else {
        // A byte that is not F7 at or past the F7 slot spoils the message, e.g. a data byte at
        // position 7 of an 8-byte request.
        return spoil(SysexFault::NoF7, byte);
    }
    message_.push_back(byte);
}

void SysexScanner::startMessage()
{
    state_ = State::InMessage;
    // start_ records the offset of this F0, which is later passed to the message sink and to every
    // fault about this message.
    start_ = offset_;
    expectedLength_ = 0;
    message_.clear();
    message_.push_back(0xF0);
}

void SysexScanner::flushStray()
{
    if (strayCount_ == 0)
        return;
    SysexFaultReport f;
    f.kind = SysexFault::Stray;
    // For a stray run, offset and start are both the first stray byte.
    f.offset = f.start = strayStart_;
    f.count = strayCount_;
    strayCount_ = 0;
    onFault_(f);
}

void SysexScanner::cutShort(CutBy by)
{
    SysexFaultReport f;
    f.kind = SysexFault::CutShort;
    f.offset = offset_;
    f.start = start_;
    f.count = message_.size();
    // The opcode is reported only once byte 5 has been taken into the message.
    f.opcode = message_.size() > kOpcodePosition ? message_[kOpcodePosition] : -1;
    f.cutBy = by;
    state_ = State::Between;
    message_.clear();
    onFault_(f);
}

void SysexScanner::spoil(SysexFault kind, std::uint8_t byte, int expected)
{
    SysexFaultReport f;
    f.kind = kind;
    f.offset = offset_;
    f.start = start_;
    f.byte = byte;
    f.expected = expected;
    // For UnknownOpcode the byte found is itself the opcode; otherwise the opcode is known only
    // past byte 5.
    f.opcode = kind == SysexFault::UnknownOpcode ? byte
               : message_.size() > kOpcodePosition ? message_[kOpcodePosition]
                                                   : -1;
    // Skipping drops the rest of the spoiled message until its F7 or the next F0, so its remaining
    // bytes are not reported as strays.
    state_ = State::Skipping;
    message_.clear();
    onFault_(f);
}

SysexScan ScanSysex(std::span<const std::uint8_t> bytes)
{
    SysexScan scan;
    // Both sinks capture scan by reference, and messages and offsets grow together, so each offset
    // shares its message's index.
    SysexScanner scanner(
        [&](const SysexMessage& m, std::uint64_t offset) {
            scan.messages.push_back(m);
            scan.offsets.push_back(offset);
        },
        [&](const SysexFaultReport& f) { scan.faults.push_back(f); });
    scanner.feed(bytes);
    scanner.finish();
    return scan;
}

}  // namespace tonesmith
