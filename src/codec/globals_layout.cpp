/*
 * Decodes a 31-byte global dump into entries 1..19, turns entries and values into the settings
 * window's captions and text, and checks a raw file for length, header, data bytes and final F7 in
 * that order. JudgeGlobalFile stops at the first fault, and GlobalFileFaultText turns that verdict
 * into one line.
 */
#include "codec/globals_layout.h"

#include <array>
#include <cstdio>

#include "codec/packed_bits.h"

namespace tonesmith {

namespace {

constexpr std::array<std::string_view, 20> kCaptions {
    "",
    " Master Pitch",
    " Fine Tune",
    " Keyboard Scale",
    " Keyboard Curve",
    " Keyboard Transp",
    " Keyboard Mode",
    " Controller A",
    " Controller B",
    " Controller C",
    " Controller D",
    " Pedal 1 Control",
    " Pedal 2 Control",
    " Midi Program Select",
    "",
    "",
    " Mix Group Channel",
    " General Midi ",
    "",
    " Midi Out",
};

constexpr std::array<std::uint8_t, 6> kFileHeader {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0A};

std::string hexByte(int value)
{
    char text[8];
    // Masking keeps two hex digits even for negative input; eight chars hold "0x", two digits and
    // the terminator.
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

} // namespace

bool DecodeGlobals(const SysexMessage& dump, GlobalData& out)
{
    if (dump.size() != kGlobalDumpLength) return false;
    const PackedBits bits(dump);
    out[0] = 0;
    for (int i = 1; i < static_cast<int>(out.size()); ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(bits.read(8 * i, 8 * i + 7));
    // Values are stored as unsigned bytes, so anything above the entry's limit is read as
    // negative: master pitch byte 244 becomes -12, fine tune 157 becomes -99.
    auto signAbove = [&out](int index, int limit) {
        auto& v = out[static_cast<std::size_t>(index)];
        if (v > limit) v = static_cast<std::int16_t>(v - 256);
    };
    signAbove(kGlobalMasterPitch, 12);
    signAbove(kGlobalFineTune, 99);
    signAbove(kGlobalKeyboardTranspose, 12);
    return true;
}

std::string_view GlobalEntryCaption(int entry)
{
    // Entries 0, 14, 15 and 18 also yield empty captions, from their empty table slots.
    if (entry < 0 || entry >= static_cast<int>(kCaptions.size())) return {};
    return kCaptions[static_cast<std::size_t>(entry)];
}

std::string GlobalValueText(int entry, int value)
{
    switch (entry) {
    case kGlobalProgramSelect:
        if (value == 0) return "OFF";
        if (value == 1) return "ON";
        // Values from 2 on are channels offset by one: 2 gives "Ch 1".
        return "Ch " + std::to_string(value - 1);
    case kGlobalMixGroupChannel:
        return value == 0 ? "OFF" : "Ch " + std::to_string(value);
    case kGlobalGeneralMidi:
        return value == 1 ? "ON" : "OFF";
    case kGlobalMidiOut:
        return value != 0 ? "THRU" : "OFF";
    default:
        return std::to_string(value);
    }
}

GlobalFileVerdict JudgeGlobalFile(std::span<const std::uint8_t> bytes)
{
    GlobalFileVerdict v;
    v.length = bytes.size();
    // Length goes first, so the header loop and bytes.back() below always index within 31 bytes.
    if (bytes.size() != kGlobalDumpLength) {
        v.fault = GlobalFileFault::Length;
        return v;
    }
    for (std::size_t i = 0; i < kFileHeader.size(); ++i) {
        if (bytes[i] != kFileHeader[i]) {
            v = {GlobalFileFault::Header, i, bytes[i], bytes.size()};
            return v;
        }
    }
    // Stops before the last byte, which the F7 check judges on its own.
    for (std::size_t i = kFileHeader.size(); i + 1 < bytes.size(); ++i) {
        if (bytes[i] >= 0x80) {
            v = {GlobalFileFault::DataByte, i, bytes[i], bytes.size()};
            return v;
        }
    }
    // When no check fails, v keeps fault None with only length filled in.
    if (bytes.back() != 0xF7) v = {GlobalFileFault::End, bytes.size() - 1, bytes.back(), bytes.size()};
    return v;
}

std::string GlobalFileFaultText(const GlobalFileVerdict& v)
{
    switch (v.fault) {
    case GlobalFileFault::None:
        return {};
    case GlobalFileFault::Length:
        return "The file holds " + std::to_string(v.length) + " bytes; a global settings file holds 31.";
    case GlobalFileFault::Header:
        // Offsets are 0-based, so a wrong byte at index 3 reads "Byte 4"; Header faults have
        // offsets below 6, within kFileHeader.
        return "Byte " + std::to_string(v.offset + 1) + " is " + hexByte(v.found) + " where a global dump has "
            + hexByte(kFileHeader[v.offset]) + ".";
    case GlobalFileFault::DataByte:
        return "Byte " + std::to_string(v.offset + 1) + " is " + hexByte(v.found)
            + "; the data of a global dump stays below 0x80.";
    case GlobalFileFault::End:
        return "The last byte is " + hexByte(v.found) + " where a global dump ends with 0xF7.";
    }
    return {};
}

} // namespace tonesmith
