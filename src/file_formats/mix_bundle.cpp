/*
 * Reads, checks and rebuilds mix bundles, which are one mix, sixteen program dumps and one effects
 * dump laid back to back at fixed offsets. ReadMixBundle first checks the total length, then
 * checks the records in file order and stops at the first bad one, reporting which one it was.
 * MixBundle::bytes writes the records in that same order. RewriteMix unpacks a mix, replaces its
 * name, its effects channel and the bank and program of chosen channels, and packs it again under
 * the number given.
 */
#include "file_formats/mix_bundle.h"

#include "codec/mix_layout.h"
#include "codec/program_data.h"

namespace tonesmith {

namespace {

constexpr int kProgramField = 13;
constexpr int kBankField = 14;

bool Framed(std::span<const std::uint8_t> record, std::initializer_list<int> opcodes)
{
    const SysexMessage m = SysexMessage::fromSpan(record);
    // The record must be a well-formed message, and its four bytes after F0 must match the family
    // header.
    if (!m.isWellFormed() || m[1] != 0x00 || m[2] != 0x00 || m[3] != 0x0E || m[4] != 0x0E) return false;
    for (int op : opcodes)
        if (m.opcode() == op) return true;
    return false;
}

} // namespace

bool MixBundle::complete() const
{
    if (mix.size() != kMixDumpLength || effects.size() != kEffectsDumpLength) return false;
    for (const SysexMessage& p : programs)
        if (p.size() != kProgramDumpLength) return false;
    return true;
}

std::vector<std::uint8_t> MixBundle::bytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(kMixBundleLength);
    out.insert(out.end(), mix.bytes().begin(), mix.bytes().end());
    for (const SysexMessage& p : programs)
        out.insert(out.end(), p.bytes().begin(), p.bytes().end());
    out.insert(out.end(), effects.bytes().begin(), effects.bytes().end());
    return out;
}

std::string BundleSizeRefusal(std::uintmax_t size)
{
    if (size == kMixBundleLength)
        return {};
    return "is no mix bundle: " + std::to_string(size) + (size == 1 ? " byte" : " bytes") + ", not " +
           std::to_string(kMixBundleLength);
}

BundleRead ReadMixBundle(std::span<const std::uint8_t> bytes)
{
    BundleRead read;
    if (bytes.size() != kMixBundleLength) {
        read.fault = BundleFault::WrongLength;
        read.refusal = BundleSizeRefusal(bytes.size());
        return read;
    }
    auto refuse = [&read](int record) {
        read.fault = BundleFault::BadRecord;
        read.badRecord = record;
        // Channels are shown counted from 1: record 0 reads "the program of channel 1", -1 means
        // the mix, and 16 means the effects.
        const std::string which = record < 0 ? std::string("the mix")
                                  : record >= kBundleChannels ? std::string("the effects")
                                                              : "the program of channel " + std::to_string(record + 1);
        read.refusal = "is no mix bundle: " + which + " is not a complete dump of its kind.";
        return read;
    };
    MixBundle bundle;
    const auto mix = bytes.subspan(0, kMixDumpLength);
    // The records are checked in file order, so a bad mix is reported even when later records are
    // also bad.
    if (!Framed(mix, {opcode::MixDump})) return refuse(-1);
    bundle.mix = SysexMessage::fromSpan(mix);
    for (int i = 0; i < kBundleChannels; ++i) {
        const auto program = bytes.subspan(
            kBundleProgramOffset + static_cast<std::size_t>(i) * kProgramDumpLength, kProgramDumpLength);
        if (!Framed(program, {opcode::UserProgramDump, opcode::EditProgramDump})) return refuse(i);
        bundle.programs[static_cast<std::size_t>(i)] = SysexMessage::fromSpan(program);
    }
    const auto effects = bytes.subspan(kBundleEffectsOffset, kEffectsDumpLength);
    if (!Framed(effects, {opcode::UserEffectsDump, opcode::EditEffectsDump})) return refuse(kBundleChannels);
    bundle.effects = SysexMessage::fromSpan(effects);
    read.bundle = std::move(bundle);
    return read;
}

std::optional<SysexMessage> RewriteMix(const SysexMessage& mix, const MixRewrite& change, int number)
{
    MixData data;
    if (!UnpackMix(mix, data)) return std::nullopt;
    for (int j = 0; j < kNameLength; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        // A shorter name is padded with blanks and a longer one is cut at kNameLength; the
        // unsigned char cast makes bytes above 127 positive, so they fall outside the kept range.
        const int code = at < change.name.size() ? static_cast<unsigned char>(change.name[at]) : ' ';
        // The module keeps codes 32..127 only; anything else is kept as a blank.
        data.MixName[at] = static_cast<std::int16_t>((code >= 32 && code <= 127 ? code : ' ') - 32);
    }
    if (change.fxChannel) data.MixFxChannel = static_cast<std::int16_t>(*change.fxChannel);
    for (int c = 0; c < kBundleChannels; ++c) {
        const auto& moved = change.programs[static_cast<std::size_t>(c)];
        // Channels with no move keep the bank and program they were unpacked with.
        if (!moved) continue;
        auto& row = data.MixChannel[static_cast<std::size_t>(c)];
        row[kBankField] = static_cast<std::int16_t>(moved->first);
        row[kProgramField] = static_cast<std::int16_t>(moved->second);
    }
    return PackMix(data, number);
}

} // namespace tonesmith
