/*
 * Breeds a litter of keyboard programs from two parent programs, and sets one parameter across a
 * list of program dumps. Breed runs the whole pipeline. LoadSlot copies each parent's sound fields
 * and name codes into a GeneSlot. BreedSlots then draws every kid's genes from one Draws generator
 * in a fixed loop order. FinishKid writes the genes into a copy of mom's program through
 * AssembleKid, which applies limits, gene switches and the name, then validates the result, and
 * PackKid turns it into an edit-program dump. ChangeParameter skips breeding: it decodes each
 * dump, writes one value into the sounds that are not excluded, and repacks the dump.
 */
#include "genetics/breeding.h"

#include <algorithm>
#include <cmath>

#include "codec/bit_field.h"
#include "codec/field_tables.h"
#include "codec/program_layout.h"

namespace tonesmith::genetics {

namespace {

// ---- limits ------------------------------------------------------------------------------------
// A bred parameter keeps to its field's range in the keyboard sound table: a value above the
// maximum becomes what validation would put there, a bipolar value is held to both ends. FX bus,
// key mode and the LFO waves stop where that table does (3, 3, 7), so a kid of two parents on bus 4
// stays on bus 4. Breeding keeps to the first 25 voice groups.
constexpr int kLastBredVoiceGroup = 24;
constexpr int kVoiceGroupParam = 1;
constexpr int kVoiceNumberParam = 2;
// Fields 1 and 2 hold the voice group and voice number. Fields below 3 cannot be set through
// ChangeParameter.
constexpr int kFirstChangeableParam = 3;

// Cap replaces a value above `upper` with `replacement`. Bipolar clamps to ±upper. VoiceNumber
// caps at the highest voice of the sound's group.
enum class Rule { Cap, Bipolar, VoiceNumber };

struct BreedingLimit {
    Rule rule = Rule::Cap;
    int upper = 0; // a value above it...
    int replacement = 0; // ...becomes this
};

// The checks run in order, so the voice-group field is capped at 24 even though it has its own
// table range. A field with a voice table gets the per-group rule, a field with a negative minimum
// becomes bipolar, and every other field sends a value above maxValue to the table's aboveMax.
constexpr BreedingLimit LimitOf(const BitField& f)
{
    if (f.field == kVoiceGroupParam) return {Rule::Cap, kLastBredVoiceGroup, kLastBredVoiceGroup};
    if (f.voiceTable != VoiceTable::None) return {Rule::VoiceNumber, 0, 0};
    if (f.minValue < 0) return {Rule::Bipolar, f.maxValue, f.maxValue};
    return {Rule::Cap, f.maxValue, f.aboveMax};
}

// Bipolar fields are symmetric and start nowhere but zero otherwise, so the rules above hold.
constexpr bool BreedingRulesFit()
{
    // The Bipolar rule uses −max as its lower end, so it only fits fields whose minimum is 0 or
    // −max. This check proves that at compile time.
    for (const BitField& f : kKeyboardSoundFields)
        if (f.minValue != 0 && f.minValue != -f.maxValue) return false;
    // The voice-number field must take its group from field 1, or the VoiceNumber rule would look
    // up the wrong group.
    return kKeyboardSoundFields[kVoiceGroupParam].maxValue >= kLastBredVoiceGroup
        && kKeyboardSoundFields[kVoiceNumberParam].groupField == kVoiceGroupParam;
}
static_assert(BreedingRulesFit());
static_assert(std::string_view(kKeyboardSoundFields[kSoundEnableParam].name) == "Sound Enable");
// Name genes must start right after the sound fields and end exactly at kGeneCount.
static_assert(kFirstNameGene == kSoundFieldCount && kGeneCount == kFirstNameGene + kNameLength);

// A sound is copied whole from mom when it is excluded, or when "mom's enabled only" is on and
// mom's sound has enable 0. BreedSlots and AssembleKid both call this with the same arguments, so
// they agree on which sounds were bred.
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
    // std::nearbyint follows the current rounding mode. Under the default mode, 0.5 rounds to 0
    // and 1.5 rounds to 2.
    return static_cast<int>(std::nearbyint(value));
}

int FloorDiv(int num, int den)
{
    // Integer division truncates toward zero, so a negative quotient with a remainder is lowered
    // by one. For example, −7/2 gives q = −3 with remainder −1, so the result is −4.
    const int q = num / den;
    return (num % den != 0 && num < 0) ? q - 1 : q;
}

std::optional<ProgramData> DecodeParent(const SysexMessage& dump)
{
    // The length is checked first, so UnpackProgram only ever sees a whole program dump.
    if (dump.size() != kProgramDumpLength) return std::nullopt;
    ProgramData program;
    if (!UnpackProgram(dump, program)) return std::nullopt;
    return program;
}

GeneSlot LoadSlot(const ProgramData& program)
{
    // The slot is zeroed, so entry 0 of every sound and the name genes of sounds 2..4 stay 0.
    GeneSlot slot {};
    for (std::size_t k = 0; k < kSoundCount; ++k)
        for (std::size_t l = 1; l < kSoundFieldCount; ++l)
            slot[k][l] = program.SoundParams[k][l];
    // The name codes go only into the first sound's entries.
    for (std::size_t c = 0; c < kNameLength; ++c)
        slot[0][kFirstNameGene + c] = program.ProgramName[c];
    return slot;
}

std::vector<GeneSlot> BreedSlots(
    const GeneSlot& mom, const GeneSlot& dad, Operation op, const GeneSwitches& genes, std::uint64_t seed)
{
    // Every bred sound takes its genes from sound 1 of each parent.
    const SoundGenes& p0 = mom[0];
    // Each bred sound reads its genes from the parents' first sound. mom[k] is used only for
    // sounds that are copied whole.
    const SoundGenes& p1 = dad[0];
    // One generator serves the whole litter, consumed kid by kid, sound by sound, gene by gene. A
    // copied sound draws nothing, so changing the exclusions shifts the draws of every later
    // sound.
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
                    // Mix uses one draw per gene. Dad's value is taken only when the draw rounds
                    // to 1; a draw of exactly 0.5 rounds to 0 and takes mom's.
                    sound[l] = draws.parent() == 0 ? p0[l] : p1[l];
                    break;
                case Operation::Morph:
                    // Morph is a straight line from mom at kid 0 to dad at kid 127, rounded down,
                    // and uses no draws. For example, with mom 10, dad 20 and kid 64: 10 +
                    // floor(640/127) = 15.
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
                // The chaos gene picks one gene index from 1..100 after the regular loop and
                // re-picks it Mix-style. This costs two extra draws per bred sound.
                const auto e = static_cast<std::size_t>(std::floor(100.0 * draws.next() + 1.0));
                sound[e] = draws.parent() == 0 ? p0[e] : p1[e];
            }
        }
    }
    return litter;
}

void ApplyBreedingLimits(SoundGenes& sound)
{
    // Table order settles the voice group before the voice number; the mode (field 0) is not bred.
    for (const BitField& f : std::span(kKeyboardSoundFields).subspan(1)) {
        // Values are changed in place, so a later field, such as the voice number, sees the
        // already limited voice group.
        const BreedingLimit row = LimitOf(f);
        auto& v = sound[static_cast<std::size_t>(f.field)];
        switch (row.rule) {
        case Rule::Cap:
            if (v > row.upper) v = static_cast<std::int16_t>(row.replacement);
            break;
        case Rule::Bipolar:
            // For a bipolar field with a maximum of 63, −80 becomes −63.
            v = static_cast<std::int16_t>(std::clamp<int>(v, -row.upper, row.upper));
            break;
        case Rule::VoiceNumber: {
            // Uses the group value already capped earlier in this loop.
            const int highest = HighestSound(VoiceTable::Keyboard, sound[kVoiceGroupParam]);
            if (v > highest) v = static_cast<std::int16_t>(highest);
            break;
        }
        }
    }
}

ProgramData AssembleKid(const ProgramData& mom, const GeneSlot& momSlot, const GeneSlot& kid, const GeneSwitches& genes)
{
    // Starting from mom's program keeps everything outside the sound fields and the name as mom
    // had it.
    ProgramData program = mom;
    std::optional<std::size_t> lastBred;
    for (std::size_t k = 0; k < kSoundCount; ++k) {
        // Works on a copy, so the bred slot itself is never changed.
        SoundGenes sound = kid[k];
        ApplyBreedingLimits(sound);
        // Applied after the limits: each sound gets back mom's own voice group and number for that
        // same sound.
        if (genes.protectMomsVoice) {
            sound[1] = momSlot[k][1];
            sound[2] = momSlot[k][2];
        }
        // Unless alcoholicDaddy is set, fields 8 and 9 are zeroed.
        if (!genes.alcoholicDaddy) sound[8] = sound[9] = 0;
        // Field 0 is forced to 0, which makes every sound a keyboard sound.
        program.SoundParams[k][0] = 0;
        for (std::size_t l = 1; l < kSoundFieldCount; ++l)
            program.SoundParams[k][l] = sound[l];
        // When several sounds are bred, the last one supplies the name. A bred sound's name genes
        // were drawn from the parents' name codes, while a copied sound's name genes are mom's,
        // which are 0 except in the first sound.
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
    // Validation runs last, on the fully assembled program.
    ValidateProgram(program);
    return program;
}

std::vector<SysexMessage> Breed(const ProgramData& mom, const ProgramData& dad, Operation op, const GeneSwitches& genes,
    std::uint64_t seed, int modelChoice)
{
    const GeneSlot momSlot = LoadSlot(mom);
    // Mom's slot is loaded once and reused for both breeding and assembly.
    const std::vector<GeneSlot> slots = BreedSlots(momSlot, LoadSlot(dad), op, genes, seed);
    std::vector<SysexMessage> litter;
    litter.reserve(slots.size());
    for (const GeneSlot& kid : slots)
        litter.push_back(PackKid(FinishKid(mom, momSlot, kid, genes), modelChoice));
    return litter;
}

std::optional<ParamRange> ChangeRange(int param)
{
    // The field's validation range; a modulation source stops at the last source there is.
    if (param < kFirstChangeableParam || param >= kSoundFieldCount) return std::nullopt;
    const BitField& f = kKeyboardSoundFields[static_cast<std::size_t>(param)];
    // A modulation-source field stops at kLastModulationSource instead of the table maximum.
    return ParamRange {f.minValue, IsModulationSourceField(param) ? kLastModulationSource : f.maxValue};
}

std::vector<SysexMessage> ChangeParameter(std::span<const SysexMessage> mommies, int param, int value,
    const std::array<bool, kSoundCount>& exclude, int modelChoice)
{
    std::vector<SysexMessage> kids;
    // An invalid parameter gives an empty list without decoding anything.
    if (!ChangeRange(param)) return kids;
    for (const SysexMessage& dump : mommies) {
        std::optional<ProgramData> program = DecodeParent(dump);
        // A dump that does not decode is dropped, so the result can be shorter than the input
        // list.
        if (!program) continue;
        const bool drums = std::ranges::any_of(program->SoundParams, [](const auto& s) { return s[0] == 1; });
        if (drums) {
            // A program with any drum sound is passed through as its original bytes, not repacked.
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
    // The name is read straight from the dump, without decoding the program.
    return PeekProgramName(dump);
}

} // namespace tonesmith::genetics
