// Breeding rules checked over seeded random parent pairs (keyboard and drum programs from the
// simulator's generator) and pairs of the recorded dumps: what each operation takes from the
// parents, what the limits and gene rules fix, "Do", determinism and validity of every kid.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "codec/field_tables.h"
#include "codec/program_layout.h"
#include "genetics/breeding.h"
#include "simulator/seed_content.h"
#include "support/test_data.h"

namespace tonesmith::genetics {
namespace {

// Each test rebuilds its parents by decoding dumps, whether recorded files or simulator programs
// packed first, so every parent takes the same decode path. LoadSlot turns a program into a
// GeneSlot. BreedSlots returns 128 slots of four gene rows. AssembleKid turns one slot back into a
// program, and Breed produces the finished messages. Pairs() draws from a fixed seed, so an index
// such as Pairs()[1] or Pairs()[4] names the same pair in every test.
struct Pair {
    std::string what;
    ProgramData mom;
    ProgramData dad;
};

ProgramData Decoded(const SysexMessage& dump)
{
    // A failed decode records a test failure but still returns a default program, so the calling
    // test runs on instead of throwing from value().
    std::optional<ProgramData> p = DecodeParent(dump);
    EXPECT_TRUE(p.has_value());
    return p.value_or(ProgramData {});
}

ProgramData Real(int i)
{
    // Pairs() uses indices 0 to 3 only.
    return Decoded(test_data::ReadDump(test_data::kRealDumps[i]));
}

// A generated program goes through a dump, as a parent always does.
ProgramData Generated(sim::SimRandom& random, bool drums)
{
    // Validation before packing keeps the packed dump in range, so the decoded parent is what
    // breeding would really receive.
    ProgramData p = sim::MakeProgram(random, "Gen", drums);
    ValidateProgram(p);
    return Decoded(PackProgram(p, opcode::EditProgramDump, 0, 2));
}

std::vector<Pair> Pairs()
{
    std::vector<Pair> pairs;
    // The recorded dumps form a ring: 0x1, 1x2, 2x3 and 3x0.
    for (int a = 0; a < 4; ++a)
        pairs.push_back({"real " + std::to_string(a) + "x" + std::to_string((a + 1) % 4), Real(a), Real((a + 1) % 4)});
    sim::SimRandom random(2026);
    for (int i = 0; i < 8; ++i) {
        // The mother is a drum program for i = 0, 3 and 6, and the father for i = 1 and 5, so no
        // pair has two drum parents. Pairs()[4] is "generated 0", with a drum mother and a
        // keyboard father.
        const bool drums = i % 3 == 0;
        // The mother is drawn before the father from the shared random. Reordering these calls
        // changes every later generated pair.
        ProgramData mom = Generated(random, drums);
        ProgramData dad = Generated(random, i % 4 == 1);
        pairs.push_back({"generated " + std::to_string(i), mom, dad});
    }
    return pairs;
}

// Nearest rounds halves to even: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. FloorDiv rounds toward
// minus infinity, so -1/127 gives -1 and -128/127 gives -2, where C++ division would give 0 and
// -1.
TEST(Breeding, NearestAndFloor)
{
    struct Case {
        double value;
        int nearest;
    };
    for (const Case c : {Case {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {0.49, 0}, {0.51, 1}, {-2.6, -3}})
        EXPECT_EQ(Nearest(c.value), c.nearest) << c.value;
    struct Div {
        int num, den, floor;
    };
    for (const Div d :
        {Div {0, 127, 0}, {5, 127, 0}, {127, 127, 1}, {-1, 127, -1}, {-127, 127, -1}, {-128, 127, -2}, {-254, 127, -2}})
        EXPECT_EQ(FloorDiv(d.num, d.den), d.floor) << d.num << "/" << d.den;
}

// With seed 7, every row k of every kid is checked against row 0 of each parent. Mix copies one
// parent per gene, Mutate stays within the parents' bounds, and Morph moves monotonically from
// mother (kid 0) to father (kid 127).
TEST(Breeding, AsBredEachOperationKeepsItsRule)
{
    for (const Pair& pair : Pairs()) {
        SCOPED_TRACE(pair.what);
        const GeneSlot mom = LoadSlot(pair.mom);
        const GeneSlot dad = LoadSlot(pair.dad);
        const SoundGenes& p0 = mom[0];
        const SoundGenes& p1 = dad[0];
        const auto mix = BreedSlots(mom, dad, Operation::Mix, {}, 7);
        const auto mutate = BreedSlots(mom, dad, Operation::Mutate, {}, 7);
        const auto morph = BreedSlots(mom, dad, Operation::Morph, {}, 7);
        ASSERT_EQ(mix.size(), 128u);
        std::set<std::size_t> between; // entries where some Mutate kid fell strictly inside
        bool wide = false;
        for (std::size_t l = 0; l < kGeneCount; ++l) {
            const int lo = std::min(p0[l], p1[l]);
            const int hi = std::max(p0[l], p1[l]);
            // A strictly-between value exists only if some gene's parents differ by 2 or more.
            // Without one, the check below would be meaningless.
            wide = wide || hi - lo >= 2;
            for (std::size_t j = 0; j < 128; ++j)
                for (std::size_t k = 0; k < 4; ++k) {
                    const int m = mix[j][k][l];
                    ASSERT_TRUE(m == p0[l] || m == p1[l]) << "mix j" << j << " k" << k << " l" << l;
                    const int u = mutate[j][k][l];
                    ASSERT_GE(u, lo);
                    ASSERT_LE(u, hi);
                    if (u > lo && u < hi) between.insert(l);
                    if (j > 0) {
                        // The sign of each step must follow the direction from mother to father.
                        // When the parents are equal, step >= 0 together with equal endpoints
                        // forces the gene to stay constant.
                        const int step = morph[j][k][l] - morph[j - 1][k][l];
                        ASSERT_TRUE(p1[l] >= p0[l] ? step >= 0 : step <= 0) << "morph not monotone at l" << l;
                    }
                }
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(morph[0][k][l], p0[l]);
                EXPECT_EQ(morph[127][k][l], p1[l]);
            }
        }
        if (wide) {
            EXPECT_FALSE(between.empty()) << "Mutate only copied parents";
        }
        // Mix really mixes: both parents show up where they differ.
        for (std::size_t l = 0; l < kGeneCount; ++l)
            if (p0[l] != p1[l]) {
                bool fromMom = false, fromDad = false;
                // Only row 1 is searched across the 128 kids.
                for (const GeneSlot& kid : mix) {
                    fromMom = fromMom || kid[1][l] == p0[l];
                    fromDad = fromDad || kid[1][l] == p1[l];
                }
                EXPECT_TRUE(fromMom && fromDad) << "l" << l;
            }
    }
}

// Row 2 of each kid is checked, although only row 0 of the parents is set.
TEST(Breeding, FallingMorphFloorsDown)
{
    GeneSlot mom {}, dad {};
    mom[0][3] = 10; // Level falls from 10 to 0
    dad[0][3] = 0;
    mom[0][9] = -5; // Detune rises from -5 to 5
    dad[0][9] = 5;
    const auto kids = BreedSlots(mom, dad, Operation::Morph, {}, 1);
    // Kid j holds p0 + floor(j*(p1-p0)/127). For kid 13, the level is 10 + floor(-130/127) = 8 and
    // the detune is -5 + floor(130/127) = -4. For kid 64, the level is 10 + floor(-640/127) = 4
    // and the detune is -5 + 5 = 0.
    struct Case {
        int kid, level, detune;
    };
    // Kid 1: 10 + floor(-10/127) = 9 (truncation would keep 10); -5 + floor(10/127) = -5.
    for (const Case c : {Case {0, 10, -5}, {1, 9, -5}, {13, 8, -4}, {64, 4, 0}, {126, 0, 4}, {127, 0, 5}}) {
        EXPECT_EQ(kids[static_cast<std::size_t>(c.kid)][2][3], c.level) << c.kid;
        EXPECT_EQ(kids[static_cast<std::size_t>(c.kid)][2][9], c.detune) << c.kid;
    }
}

// With seed 3 on pair "real 1x2", chaos may differ from plain Morph in at most one gene per row.
// That gene lies in 1..100 and takes a value from a parent's row 0, and at least one change must
// happen across the litter.
TEST(Breeding, ChaosRedrawsAtMostOneEntryFromAParent)
{
    const Pair pair = Pairs()[1];
    const GeneSlot mom = LoadSlot(pair.mom);
    const GeneSlot dad = LoadSlot(pair.dad);
    GeneSwitches chaos;
    chaos.chaos = true;
    const auto plain = BreedSlots(mom, dad, Operation::Morph, {}, 3);
    const auto wild = BreedSlots(mom, dad, Operation::Morph, chaos, 3);
    int changed = 0;
    for (std::size_t j = 0; j < 128; ++j)
        for (std::size_t k = 0; k < 4; ++k) {
            int diffs = 0;
            for (std::size_t l = 0; l < kGeneCount; ++l)
                if (plain[j][k][l] != wild[j][k][l]) {
                    ++diffs;
                    EXPECT_GE(l, 1u);
                    EXPECT_LE(l, 100u);
                    EXPECT_TRUE(wild[j][k][l] == mom[0][l] || wild[j][k][l] == dad[0][l]);
                }
            EXPECT_LE(diffs, 1);
            changed += diffs;
        }
    EXPECT_GT(changed, 0);
}

// Fields 8 and 9 are kept by the switch, so they must stay in the parents' range as well. Fields 1
// and 2 alone may leave that range. Field 1 stays at or below 24, and field 2 at or below
// kKeyboardHighestSound for that field-1 value.
TEST(Breeding, AfterLimitsOnlyTheVoiceLeavesTheParentsRange)
{
    GeneSwitches genes;
    genes.alcoholicDaddy = true; // keep tune and detune as bred
    for (const Pair& pair : Pairs()) {
        SCOPED_TRACE(pair.what);
        const GeneSlot mom = LoadSlot(pair.mom);
        const GeneSlot dad = LoadSlot(pair.dad);
        for (const Operation op : {Operation::Mix, Operation::Morph, Operation::Mutate})
            for (const GeneSlot& slot : BreedSlots(mom, dad, op, genes, 11)) {
                const ProgramData kid = AssembleKid(pair.mom, mom, slot, genes);
                ProgramData validated = kid;
                ValidateProgram(validated);
                // Assembly must already apply every limit that validation would, so validating the
                // kid again changes nothing.
                EXPECT_EQ(validated, kid) << "limits left something for validation";
                for (std::size_t k = 0; k < 4; ++k) {
                    // Field 0 is 0 in every row, so each kid is a keyboard program.
                    EXPECT_EQ(kid.SoundParams[k][0], 0);
                    for (std::size_t l = 3; l < kSoundFieldCount; ++l) {
                        ASSERT_GE(kid.SoundParams[k][l], std::min(mom[0][l], dad[0][l])) << "k" << k << " l" << l;
                        ASSERT_LE(kid.SoundParams[k][l], std::max(mom[0][l], dad[0][l])) << "k" << k << " l" << l;
                    }
                    EXPECT_LE(kid.SoundParams[k][1], 24);
                    EXPECT_LE(
                        kid.SoundParams[k][2], kKeyboardHighestSound[static_cast<std::size_t>(kid.SoundParams[k][1])]);
                }
            }
    }
}

// Each case sets one field in an otherwise zero row. Only field 1 takes the group, which defaults
// to 0, so field 2's cap depends on it: with group 5, both 40 and 9 become 9.
TEST(Breeding, BreedingLimitRows)
{
    struct Case {
        int param;
        int value;
        int limited;
        int group = 0;
    };
    const Case cases[] = {
        {3, 120, 99},
        {9, -120, -99},
        {9, 120, 99},
        {8, -30, -24},
        {8, 30, 24},
        {1, 30, 24},
        {2, 40, 9, 5},
        {2, 9, 9, 5},
        {77, 101, 100},
        {28, 128, 127},
        {30, 100, 0},
        {31, 100, 24},
        {32, 100, 31},
        {108, 23, 22},
        {11, 13, 12},
        {4, 7, 6},
        {55, 8, 7},
        {55, 7, 7},
        {7, 3, 3},
        {7, 4, 3},
        {17, 3, 3},
        {5, 3, 2},
        {120, 2, 1},
        {120, 1, 1},
    };
    for (const Case& c : cases) {
        SoundGenes sound {};
        sound[1] = static_cast<std::int16_t>(c.group);
        sound[static_cast<std::size_t>(c.param)] = static_cast<std::int16_t>(c.value);
        ApplyBreedingLimits(sound);
        EXPECT_EQ(sound[static_cast<std::size_t>(c.param)], c.limited) << "param " << c.param << " value " << c.value;
    }
}

// ChangeRange has no range for fields 0 to 2. Fields from 3 up take the keyboard table's bounds,
// except fields 31, 35, 39, 43, 47 and 51, which stop at 24.
TEST(Breeding, ChangeLimitsCoverEveryParameterOnce)
{
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(ChangeRange(p).has_value()) << p;
    for (int p = 3; p < kSoundFieldCount; ++p) {
        const std::optional<ParamRange> r = ChangeRange(p);
        ASSERT_TRUE(r.has_value()) << p;
        // Validation keeps both ends; only the modulation sources stop below what their bits hold.
        const BitField& f = kKeyboardSoundFields[static_cast<std::size_t>(p)];
        EXPECT_EQ(r->lower, f.minValue) << p;
        // The check p >= 31 keeps a negative remainder for p below 31 from mattering.
        EXPECT_EQ(r->upper, (p - 31) % 4 == 0 && p >= 31 && p <= 51 ? 24 : f.maxValue) << p;
    }
    // What the editor offers: bus 4, "1-PMONO", "RANDOM+".
    EXPECT_EQ(ChangeRange(7)->upper, 3);
    EXPECT_EQ(ChangeRange(17)->upper, 3);
    EXPECT_EQ(ChangeRange(69)->upper, 7);
}

// Pair 4, with seed 5, checks each switch on its own. The protect switch keeps fields 1 and 2 as
// in the mother's slot row. Without the alcoholic switch, fields 8 and 9 become 0. Excluded rows,
// and disabled mother rows under the enabled-only switch, copy the mother's slot from field 10 up.
TEST(Breeding, SwitchesFixTheirParameters)
{
    const Pair pair = Pairs()[4];
    const GeneSlot mom = LoadSlot(pair.mom);
    const GeneSlot dad = LoadSlot(pair.dad);
    struct Case {
        const char* what;
        GeneSwitches genes;
    };
    GeneSwitches protect, alcoholic, excluded, enabled;
    protect.protectMomsVoice = true;
    alcoholic.alcoholicDaddy = true;
    // Rows 1 and 3 are excluded.
    excluded.exclude = {false, true, false, true};
    enabled.momsEnabledOnly = true;
    for (const Case& c : {Case {"none", {}}, {"protect", protect}, {"alcoholic", alcoholic}, {"exclude", excluded},
             {"enabled", enabled}}) {
        SCOPED_TRACE(c.what);
        for (const GeneSlot& slot : BreedSlots(mom, dad, Operation::Mutate, c.genes, 5)) {
            const ProgramData kid = AssembleKid(pair.mom, mom, slot, c.genes);
            for (std::size_t k = 0; k < 4; ++k) {
                if (c.genes.protectMomsVoice) {
                    EXPECT_EQ(kid.SoundParams[k][1], mom[k][1]);
                    EXPECT_EQ(kid.SoundParams[k][2], mom[k][2]);
                }
                if (!c.genes.alcoholicDaddy) {
                    EXPECT_EQ(kid.SoundParams[k][8], 0);
                    EXPECT_EQ(kid.SoundParams[k][9], 0);
                }
                // Field 10 is where the copy check starts. Fields below it are left to the other
                // switches.
                const bool copied = c.genes.exclude[k] || (c.genes.momsEnabledOnly && mom[k][kSoundEnableParam] == 0);
                if (copied) {
                    for (std::size_t l = 10; l < kSoundFieldCount; ++l)
                        ASSERT_EQ(kid.SoundParams[k][l], mom[k][l]) << "k" << k << " l" << l;
                }
            }
        }
    }
}

TEST(Breeding, DrumParentsGiveKeyboardKids)
{
    // Seed 77 yields a drum program, as field 0 = 1 confirms.
    sim::SimRandom random(77);
    const ProgramData mom = Generated(random, true);
    ASSERT_EQ(mom.SoundParams[0][0], 1);
    const ProgramData dad = Real(1);
    for (const SysexMessage& kid : Breed(mom, dad, Operation::Morph, {}, 9, 2)) {
        const ProgramData p = Decoded(kid);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(p.SoundParams[k][0], 0);
    }
    // Kid 0 of a Morph is the drum mother's slot: its keyboard fields decode as zeros.
    const GeneSlot slot = LoadSlot(mom);
    EXPECT_EQ(slot[0][0], 0);
    EXPECT_EQ(slot[0][3], 0);
}

TEST(Breeding, KidNames)
{
    // AntiquePno has sounds 3 and 4 disabled: copied under "Breed Mom's Enabled " they hold no
    // name codes, so the name comes from the last bred sound.
    const ProgramData antique = Real(2);
    ASSERT_EQ(antique.SoundParams[2][kSoundEnableParam], 0);
    ASSERT_EQ(antique.SoundParams[3][kSoundEnableParam], 0);
    GeneSwitches enabled;
    enabled.momsEnabledOnly = true;
    const std::string momName = NameText(antique.ProgramName);
    // With the same program as both parents, every kid's name must still be the mother's.
    for (const SysexMessage& kid : Breed(antique, antique, Operation::Mix, enabled, 4, 2))
        EXPECT_EQ(KidName(kid), momName);
    // All four excluded: mom's name, though dad differs.
    GeneSwitches all;
    all.exclude = {true, true, true, true};
    for (const SysexMessage& kid : Breed(antique, Real(0), Operation::Mix, all, 4, 2))
        EXPECT_EQ(KidName(kid), momName);
    // A Morph ends on dad's name.
    EXPECT_EQ(KidName(Breed(antique, Real(0), Operation::Morph, {}, 4, 2)[127]), NameText(Real(0).ProgramName));
}

TEST(Breeding, EditorChoicesSurvive)
{
    // Two parents on bus 4, key mode "1-PMONO" and LFO wave "RANDOM+" keep them.
    ProgramData mom = Real(0);
    // All four rows get the same editor choices, and both parents are this one program, so each
    // gene has a single value to inherit.
    for (auto& s : mom.SoundParams) {
        s[7] = 3;
        s[17] = 3;
        s[55] = 7;
    }
    for (const Operation op : {Operation::Mix, Operation::Morph, Operation::Mutate})
        for (const SysexMessage& kid : Breed(mom, mom, op, {}, 8, 2)) {
            const ProgramData p = Decoded(kid);
            // Only row 1 is read back after decoding.
            EXPECT_EQ(p.SoundParams[1][7], 3);
            EXPECT_EQ(p.SoundParams[1][17], 3);
            EXPECT_EQ(p.SoundParams[1][55], 7);
        }
}

// Computes 64-bit FNV-1a, a standard hash with its published offset basis and prime, over every
// byte of every kid in litter order. Reordering the kids changes the result.
std::uint64_t Fnv(const std::vector<SysexMessage>& litter)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const SysexMessage& m : litter)
        for (const std::uint8_t b : m.bytes())
            h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(Breeding, LittersAreReproducibleAndValid)
{
    const ProgramData mom = Real(0);
    const ProgramData dad = Real(3);
    GeneSwitches chaos;
    chaos.chaos = true;
    // The same seed must give an equal litter, and the next seed must give a different one.
    const auto a = Breed(mom, dad, Operation::Mutate, chaos, 123456789, 2);
    EXPECT_EQ(a, Breed(mom, dad, Operation::Mutate, chaos, 123456789, 2));
    EXPECT_NE(a, Breed(mom, dad, Operation::Mutate, chaos, 123456790, 2));
    ASSERT_EQ(a.size(), 128u);
    // Every kid must start with these seven bytes, end with 0xF7 and be 408 bytes long.
    const std::vector<std::uint8_t> header {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x02, 0x00};
    for (const SysexMessage& kid : a) {
        ASSERT_EQ(kid.size(), 408u);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), kid.bytes().begin()));
        EXPECT_EQ(kid.bytes().back(), 0xF7);
        EXPECT_TRUE(kid.isWellFormed());
    }
    // A changed draw order changes this pinned litter.
    EXPECT_EQ(Fnv(a), 7366475755273239992ull);
    EXPECT_EQ(Fnv(Breed(mom, dad, Operation::Mix, {}, 42, 2)), 6229863714487493146ull);
}

TEST(Breeding, DoChangesOneParameter)
{
    std::vector<SysexMessage> mommies;
    for (const char* file : test_data::kRealDumps)
        mommies.push_back(test_data::ReadDump(file));
    mommies.push_back(SysexMessage {0xF0, 0x00, 0xF7}); // an empty slot
    const std::array<bool, 4> exclude {false, true, false, false};
    // Sets field 3 to 42 in every row except excluded row 1. The last message, an empty slot,
    // stands after the recorded dumps, and four kids are expected, with kid i compared against
    // message i.
    const std::vector<SysexMessage> kids = ChangeParameter(mommies, 3, 42, exclude, 2);
    ASSERT_EQ(kids.size(), 4u);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        SCOPED_TRACE(test_data::kRealDumps[i]);
        const ProgramData before = Decoded(mommies[i]);
        const bool drums = std::ranges::any_of(before.SoundParams, [](const auto& s) { return s[0] == 1; });
        // A program with any drum row comes back byte for byte unchanged.
        if (drums) {
            EXPECT_EQ(kids[i], mommies[i]);
            continue;
        }
        const ProgramData after = Decoded(kids[i]);
        EXPECT_EQ(after.ProgramName, before.ProgramName);
        // The kid passes validation: a recorded value outside the editor's range is limited too.
        ProgramData valid = before;
        ValidateProgram(valid);
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t l = 0; l < kSoundFieldCount; ++l) {
                // Row 1 is excluded, so it keeps the validated value of field 3.
                const int expected = (l == 3 && !exclude[k]) ? 42 : valid.SoundParams[k][l];
                EXPECT_EQ(after.SoundParams[k][l], expected) << "k" << k << " l" << l;
            }
    }
    // Voice and mode are not set this way.
    EXPECT_TRUE(ChangeParameter(mommies, 1, 3, exclude, 2).empty());
}

} // namespace
} // namespace tonesmith::genetics
