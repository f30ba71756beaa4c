#include "genetics/breeding.h"

#include <algorithm>
#include <cmath>

#include "codec/bit_field.h"
#include "codec/program_layout.h"

namespace tonesmith::genetics {

namespace {

// ---- limit tables ------------------------------------------------------------------------------
// FX bus, key mode and the LFO waves stop at what the editor offers (3, 3, 7), so a kid of two
// parents on bus 4 stays on bus 4.

enum class Rule { Cap, Bipolar, VoiceNumber };

struct BreedingLimit {
    Rule rule;
    int upper; // a value above it...
    int replacement; // ...becomes this
    std::span<const std::int16_t> params;
};

constexpr std::int16_t kCap99[] = {3, 6, 16, 18, 56, 57, 59, 63, 64, 66, 70, 71, 73, 76, 78, 79, 80, 81, 85, 87, 88, 89,
    90, 92, 96, 98, 99, 100, 101, 103, 107};
constexpr std::int16_t kBipolar99[]
    = {9, 12, 13, 14, 20, 21, 22, 23, 24, 26, 27, 33, 37, 41, 45, 49, 53, 60, 61, 67, 68, 74, 75, 86, 97};
constexpr std::int16_t kSemitone[] = {8};
constexpr std::int16_t kVoiceGroup[] = {1};
constexpr std::int16_t kVoiceNumber[] = {2};
constexpr std::int16_t kCap100[] = {77, 91, 102, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
constexpr std::int16_t kNotes[] = {28, 29};
constexpr std::int16_t kOverlap[] = {30};
constexpr std::int16_t kSources[] = {31, 35, 39, 43, 47, 51};
constexpr std::int16_t kDestinations[] = {32, 36, 40, 44, 48, 52};
constexpr std::int16_t kTrackInput[] = {108};
constexpr std::int16_t kCurves[] = {11, 25};
constexpr std::int16_t kPan[] = {4};
constexpr std::int16_t kLfoWaves[] = {55, 62, 69};
constexpr std::int16_t kCap3[] = {7, 17, 58, 65, 72, 82, 93, 104};
constexpr std::int16_t kCap2[] = {5, 15};
constexpr std::int16_t kSwitches[] = {10, 19, 34, 38, 42, 46, 50, 54, 83, 84, 94, 95, 105, 106, 120};

constexpr BreedingLimit kBreedingLimits[] = {
    {Rule::Cap, 99, 99, kCap99},
    {Rule::Bipolar, 99, 99, kBipolar99},
    {Rule::Bipolar, 24, 24, kSemitone},
    {Rule::Cap, 24, 24, kVoiceGroup},
    {Rule::VoiceNumber, 0, 0, kVoiceNumber},
    {Rule::Cap, 100, 100, kCap100},
    {Rule::Cap, 127, 127, kNotes},
    {Rule::Cap, 99, 0, kOverlap},
    {Rule::Cap, 99, 24, kSources},
    {Rule::Cap, 99, 31, kDestinations},
    {Rule::Cap, 22, 22, kTrackInput},
    {Rule::Cap, 12, 12, kCurves},
    {Rule::Cap, 6, 6, kPan},
    {Rule::Cap, 7, 7, kLfoWaves},
    {Rule::Cap, 3, 3, kCap3},
    {Rule::Cap, 2, 2, kCap2},
    {Rule::Cap, 1, 1, kSwitches},
};

struct ChangeLimit {
    ParamRange range;
    std::span<const std::int16_t> params;
};

constexpr std::int16_t kLevels99[] = {3, 6, 16, 18, 30, 56, 57, 59, 63, 64, 66, 70, 71, 73, 76, 78, 79, 80, 81, 85, 87,
    88, 89, 90, 92, 96, 98, 99, 100, 101, 103, 107};

constexpr ChangeLimit kChangeLimits[] = {
    {{0, 99}, kLevels99},
    {{-99, 99}, kBipolar99},
    {{-24, 24}, kSemitone},
    {{0, 100}, kCap100},
    {{0, 127}, kNotes},
    {{0, 31}, kDestinations},
    {{0, 24}, kSources},
    {{0, 22}, kTrackInput},
    {{0, 12}, kCurves},
    {{0, 6}, kPan},
    {{0, 7}, kLfoWaves},
    {{0, 3}, kCap3},
    {{0, 2}, kCap2},
    {{0, 1}, kSwitches},
};

bool CopiedFromMom(const GeneSwitches& genes, const GeneSlot& mom, int k)
{
    const auto ks = static_cast<std::size_t>(k);
    return genes.exclude[ks] || (genes.momsEnabledOnly && mom[ks][kSoundEnableParam] == 0);
}

SysexMessage PackKid(const ProgramData& program, int modelChoice)
{
    return PackProgram(program, opcode::EditProgramDump, 0, modelChoice);
}

} // namespace

int Nearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int FloorDiv(int num, int den)
{
    const int q = num / den;
    return (num % den != 0 && num < 0) ? q - 1 : q;
}

std::optional<ProgramData> DecodeParent(const SysexMessage& dump)
{
    if (dump.size() != kProgramDumpLength) return std::nullopt;
    ProgramData program;
    if (!UnpackProgram(dump, program)) return std::nullopt;
    return program;
}

GeneSlot LoadSlot(const ProgramData& program)
{
    GeneSlot slot {};
    for (std::size_t k = 0; k < kSoundCount; ++k)
        for (std::size_t l = 1; l < kSoundFieldCount; ++l)
            slot[k][l] = program.SoundParams[k][l];
    for (std::size_t c = 0; c < kNameLength; ++c)
        slot[0][kFirstNameGene + c] = program.ProgramName[c];
    return slot;
}

std::vector<GeneSlot> BreedSlots(
    const GeneSlot& mom, const GeneSlot& dad, Operation op, const GeneSwitches& genes, std::uint64_t seed)
{
    // Every bred sound takes its genes from sound 1 of each parent.
    const SoundGenes& p0 = mom[0];
    const SoundGenes& p1 = dad[0];
    Draws draws(seed);
    std::vector<GeneSlot> litter(kLitterSize);
    for (int j = 0; j < kLitterSize; ++j) {
        GeneSlot& kid = litter[static_cast<std::size_t>(j)];
        for (int k = 0; k < kSoundCount; ++k) {
            const auto ks = static_cast<std::size_t>(k);
            if (CopiedFromMom(genes, mom, k)) {
                kid[ks] = mom[ks];
                continue;
            }
            SoundGenes& sound = kid[ks];
            for (std::size_t l = 0; l < kGeneCount; ++l) {
                switch (op) {
                case Operation::Mix:
                    sound[l] = draws.parent() == 0 ? p0[l] : p1[l];
                    break;
                case Operation::Morph:
                    sound[l] = static_cast<std::int16_t>(p0[l] + FloorDiv((p1[l] - p0[l]) * j, kLitterSize - 1));
                    break;
                case Operation::Mutate: {
                    const int lo = std::min(p0[l], p1[l]);
                    const int hi = std::max(p0[l], p1[l]);
                    sound[l]
                        = static_cast<std::int16_t>(lo + static_cast<int>(std::floor(draws.next() * (hi - lo + 1))));
                    break;
                }
                }
            }
            if (genes.chaos) {
                const auto e = static_cast<std::size_t>(std::floor(100.0 * draws.next() + 1.0));
                sound[e] = draws.parent() == 0 ? p0[e] : p1[e];
            }
        }
    }
    return litter;
}

void ApplyBreedingLimits(SoundGenes& sound)
{
    for (const BreedingLimit& row : kBreedingLimits) {
        for (const std::int16_t param : row.params) {
            auto& v = sound[static_cast<std::size_t>(param)];
            switch (row.rule) {
            case Rule::Cap:
                if (v > row.upper) v = static_cast<std::int16_t>(row.replacement);
                break;
            case Rule::Bipolar:
                v = static_cast<std::int16_t>(std::clamp<int>(v, -row.upper, row.upper));
                break;
            case Rule::VoiceNumber: {
                const int highest = HighestSound(VoiceTable::Keyboard, sound[1]);
                if (v > highest) v = static_cast<std::int16_t>(highest);
                break;
            }
            }
        }
    }
}

ProgramData AssembleKid(const ProgramData& mom, const GeneSlot& momSlot, const GeneSlot& kid, const GeneSwitches& genes)
{
    ProgramData program = mom;
    std::optional<std::size_t> lastBred;
    for (std::size_t k = 0; k < kSoundCount; ++k) {
        SoundGenes sound = kid[k];
        ApplyBreedingLimits(sound);
        if (genes.protectMomsVoice) {
            sound[1] = momSlot[k][1];
            sound[2] = momSlot[k][2];
        }
        if (!genes.alcoholicDaddy) sound[8] = sound[9] = 0;
        program.SoundParams[k][0] = 0;
        for (std::size_t l = 1; l < kSoundFieldCount; ++l)
            program.SoundParams[k][l] = sound[l];
        if (!CopiedFromMom(genes, momSlot, static_cast<int>(k))) lastBred = k;
    }
    // Only a bred sound carries name codes: sound 1 holds them, the others do when bred.
    if (lastBred)
        for (std::size_t c = 0; c < kNameLength; ++c)
            program.ProgramName[c] = std::clamp<std::int16_t>(kid[*lastBred][kFirstNameGene + c], 0, 95);
    return program;
}

ProgramData FinishKid(const ProgramData& mom, const GeneSlot& momSlot, const GeneSlot& kid, const GeneSwitches& genes)
{
    ProgramData program = AssembleKid(mom, momSlot, kid, genes);
    ValidateProgram(program);
    return program;
}

std::vector<SysexMessage> Breed(const ProgramData& mom, const ProgramData& dad, Operation op, const GeneSwitches& genes,
    std::uint64_t seed, int modelChoice)
{
    const GeneSlot momSlot = LoadSlot(mom);
    const std::vector<GeneSlot> slots = BreedSlots(momSlot, LoadSlot(dad), op, genes, seed);
    std::vector<SysexMessage> litter;
    litter.reserve(slots.size());
    for (const GeneSlot& kid : slots)
        litter.push_back(PackKid(FinishKid(mom, momSlot, kid, genes), modelChoice));
    return litter;
}

std::optional<ParamRange> ChangeRange(int param)
{
    for (const ChangeLimit& row : kChangeLimits)
        if (std::ranges::find(row.params, param) != row.params.end()) return row.range;
    return std::nullopt;
}

std::vector<SysexMessage> ChangeParameter(std::span<const SysexMessage> mommies, int param, int value,
    const std::array<bool, kSoundCount>& exclude, int modelChoice)
{
    std::vector<SysexMessage> kids;
    if (!ChangeRange(param)) return kids;
    for (const SysexMessage& dump : mommies) {
        std::optional<ProgramData> program = DecodeParent(dump);
        if (!program) continue;
        const bool drums = std::ranges::any_of(program->SoundParams, [](const auto& s) { return s[0] == 1; });
        if (drums) {
            kids.push_back(dump);
            continue;
        }
        for (std::size_t k = 0; k < kSoundCount; ++k)
            if (!exclude[k])
                program->SoundParams[k][static_cast<std::size_t>(param)] = static_cast<std::int16_t>(value);
        ValidateProgram(*program);
        kids.push_back(PackKid(*program, modelChoice));
    }
    return kids;
}

std::string KidName(const SysexMessage& dump)
{
    return PeekProgramName(dump);
}

} // namespace tonesmith::genetics
