/*
 * Checks each of the five effects configurations against a hand-written map from effect field
 * number to expected address, and checks the exact bytes of a few edit messages built from those
 * addresses. The helpers below build the map from blocks that several configurations share.
 * Expected picks the blocks for one configuration, and the parameterised test walks fields 0..90
 * against that map. A field missing from the map must give neither an address nor a message.
 */
#include <gtest/gtest.h>

#include <map>

#include "protocol/effect_addresses.h"

namespace tonesmith {
namespace {

using Table = std::map<int, EffectAddress>;

// Fields 82..87, the same in every configuration.
void AddModulation(Table& t)
{
    // Each row is written straight into the map, so a later helper writing the same field would
    // replace it; these six fields are never written by any later block.
    t[82] = {0, 1, 0, 0};
    t[83] = {0, 1, 0, 1};
    t[84] = {0, 1, 0, 2};
    t[85] = {0, 1, 1, 0};
    t[86] = {0, 1, 1, 1};
    t[87] = {0, 1, 1, 2};
}

// Fields 26..60 of configurations 0, 2 and 3.
void AddReverbAndSend2(Table& t)
{
    // Fields 26..60, always added after any send 1 block, so the two never compete for a field;
    // field 56 is left out, so it has no address in configurations 0, 2 and 3.
    const std::pair<int, EffectAddress> rows[] = {
        {26, {0, 3, 1, 0}}, {27, {0, 3, 0, 0}}, {28, {0, 3, 0, 1}}, {29, {0, 3, 0, 2}}, {30, {0, 3, 0, 3}},
        {31, {0, 3, 1, 1}}, {32, {0, 3, 1, 2}}, {33, {0, 3, 1, 3}}, {34, {0, 3, 2, 0}}, {35, {0, 3, 2, 1}},
        {36, {0, 3, 3, 2}}, {37, {0, 3, 3, 0}}, {38, {0, 3, 2, 2}}, {39, {0, 3, 2, 3}}, {40, {0, 5, 0, 2}},
        {41, {1, 0, 0, 0}}, {42, {1, 0, 1, 1}}, {43, {1, 0, 1, 0}}, {44, {1, 0, 1, 2}}, {45, {1, 0, 1, 3}},
        {46, {1, 5, 0, 0}}, {47, {1, 4, 0, 0}}, {48, {1, 4, 1, 0}}, {49, {1, 4, 1, 1}}, {50, {1, 4, 1, 2}},
        {51, {1, 4, 2, 1}}, {52, {1, 4, 2, 2}}, {53, {1, 4, 1, 3}}, {54, {1, 4, 2, 3}}, {55, {1, 5, 0, 1}},
        {57, {1, 3, 0, 0}}, {58, {1, 3, 0, 1}}, {59, {1, 3, 0, 2}}, {60, {1, 3, 0, 3}},
    };
    for (const auto& [f, a] : rows)
        t[f] = a;
}

// Fields 11..25 for configurations 0 and 3; configuration 2 has its own eight rows instead, which
// leaves 11, 15, 17, 21, 22, 24 and 25 without an address there.
void AddSend1PitchDelay(Table& t)
{
    const std::pair<int, EffectAddress> rows[] = {
        {11, {0, 0, 0, 0}}, {12, {0, 0, 1, 1}}, {13, {0, 0, 1, 0}}, {14, {0, 0, 1, 2}}, {15, {0, 0, 1, 3}},
        {16, {0, 5, 0, 0}}, {17, {0, 4, 0, 0}}, {18, {0, 4, 1, 0}}, {19, {0, 4, 1, 1}}, {20, {0, 4, 1, 2}},
        {21, {0, 4, 2, 1}}, {22, {0, 4, 2, 2}}, {23, {0, 4, 1, 3}}, {24, {0, 4, 2, 3}}, {25, {0, 5, 0, 1}},
    };
    for (const auto& [f, a] : rows)
        t[f] = a;
}

// Fields 61..81, used whole only by configurations 0 and 2.
void AddSends3And4(Table& t)
{
    const std::pair<int, EffectAddress> rows[] = {
        {61, {2, 0, 0, 0}}, {62, {2, 0, 1, 1}}, {63, {2, 0, 0, 2}}, {64, {2, 0, 1, 2}}, {65, {2, 0, 1, 3}},
        {66, {2, 5, 0, 0}}, {67, {2, 4, 0, 0}}, {68, {2, 4, 0, 1}}, {69, {2, 4, 0, 2}}, {70, {2, 4, 0, 3}},
        {71, {2, 5, 0, 1}}, {72, {2, 3, 0, 0}}, {73, {2, 3, 0, 1}}, {74, {2, 3, 0, 2}}, {75, {2, 3, 0, 3}},
        {76, {3, 4, 0, 1}}, {77, {3, 4, 0, 2}}, {78, {3, 4, 0, 3}}, {79, {3, 5, 0, 0}}, {80, {3, 3, 0, 0}},
        {81, {3, 3, 0, 2}},
    };
    for (const auto& [f, a] : rows)
        t[f] = a;
}

// Builds the expected map for one configuration; a value outside 0..4 would get only the
// modulation fields, but the instantiated range never passes one.
Table Expected(int configuration)
{
    Table t;
    AddModulation(t);
    switch (configuration) {
    case 0:
        AddSend1PitchDelay(t);
        AddReverbAndSend2(t);
        AddSends3And4(t);
        break;
    // Configuration 1 uses no shared block, so only fields 11..49 and 82..87 have addresses and
    // 50..81 have none.
    case 1: {
        const std::pair<int, EffectAddress> rows[] = {
            {11, {0, 4, 0, 1}}, {12, {0, 4, 0, 2}}, {13, {0, 4, 0, 3}}, {14, {0, 5, 0, 0}}, {15, {0, 0, 0, 2}},
            {16, {0, 0, 0, 0}}, {17, {0, 0, 1, 1}}, {18, {0, 0, 1, 0}}, {19, {0, 0, 1, 2}}, {20, {0, 5, 0, 1}},
            {21, {0, 3, 1, 0}}, {22, {0, 3, 0, 0}}, {23, {0, 3, 1, 1}}, {24, {0, 3, 1, 2}}, {25, {0, 3, 1, 3}},
            {26, {0, 3, 2, 0}}, {27, {0, 3, 2, 1}}, {28, {0, 3, 3, 2}}, {29, {0, 3, 3, 0}}, {30, {0, 3, 2, 2}},
            {31, {0, 3, 2, 3}}, {32, {0, 5, 0, 2}}, {33, {1, 3, 0, 0}}, {34, {2, 0, 0, 1}}, {35, {2, 0, 0, 0}},
            {36, {2, 0, 0, 2}}, {37, {2, 3, 1, 0}}, {38, {2, 3, 0, 0}}, {39, {2, 3, 1, 1}}, {40, {2, 3, 1, 2}},
            {41, {2, 3, 1, 3}}, {42, {2, 3, 2, 0}}, {43, {2, 3, 2, 1}}, {44, {2, 3, 3, 2}}, {45, {2, 3, 3, 0}},
            {46, {2, 3, 2, 2}}, {47, {2, 3, 2, 3}}, {48, {2, 5, 0, 0}}, {49, {3, 3, 0, 0}},
        };
        for (const auto& [f, a] : rows)
            t[f] = a;
        break;
    }
    // Only these eight send 1 fields exist in configuration 2, and they sit at addresses of their
    // own.
    case 2: {
        const std::pair<int, EffectAddress> rows[] = {
            {12, {0, 0, 0, 1}}, {13, {0, 0, 0, 0}}, {14, {0, 0, 0, 2}}, {16, {0, 5, 0, 0}},
            {18, {0, 4, 0, 0}}, {19, {0, 4, 0, 1}}, {20, {0, 4, 0, 2}}, {23, {0, 4, 0, 3}},
        };
        for (const auto& [f, a] : rows)
            t[f] = a;
        AddReverbAndSend2(t);
        AddSends3And4(t);
        break;
    }
    // Configuration 3 shares send 1 and the reverb block with configuration 0 but not
    // AddSends3And4.
    case 3:
        AddSend1PitchDelay(t);
        AddReverbAndSend2(t);
        // These four rows replace the sends 3 and 4 block, so fields 61, 63, 65, 67 and 69..81
        // have no address in configuration 3.
        t[62] = {0, 6, 0, 0};
        t[64] = {0, 6, 0, 1};
        t[66] = {0, 6, 0, 2};
        t[68] = {0, 6, 0, 3};
        break;
    // Configuration 4 also stands alone; fields 12, 57..61, 63, 65, 67 and 69..81 have no address.
    case 4: {
        const std::pair<int, EffectAddress> rows[] = {
            {11, {0, 0, 0, 0}}, {13, {0, 0, 0, 1}}, {14, {0, 0, 0, 2}}, {15, {0, 0, 1, 1}}, {16, {0, 0, 1, 0}},
            {17, {0, 0, 1, 2}}, {18, {0, 0, 1, 3}}, {19, {0, 5, 0, 2}}, {20, {0, 0, 2, 0}}, {21, {0, 0, 2, 1}},
            {22, {0, 0, 2, 2}}, {23, {0, 0, 3, 1}}, {24, {0, 0, 3, 0}}, {25, {0, 0, 3, 2}}, {26, {0, 5, 1, 3}},
            {27, {0, 4, 0, 0}}, {28, {0, 4, 0, 2}}, {29, {0, 4, 0, 1}}, {30, {0, 4, 1, 1}}, {31, {0, 4, 1, 2}},
            {32, {0, 4, 2, 1}}, {33, {0, 4, 2, 2}}, {34, {0, 4, 1, 3}}, {35, {0, 4, 2, 3}}, {36, {0, 5, 0, 3}},
            {37, {0, 3, 1, 0}}, {38, {0, 3, 0, 0}}, {39, {0, 3, 0, 1}}, {40, {0, 3, 0, 2}}, {41, {0, 3, 0, 3}},
            {42, {0, 3, 1, 1}}, {43, {0, 3, 1, 2}}, {44, {0, 3, 1, 3}}, {45, {0, 3, 2, 0}}, {46, {0, 3, 2, 1}},
            {47, {0, 3, 3, 2}}, {48, {0, 3, 3, 0}}, {49, {0, 3, 2, 2}}, {50, {0, 3, 2, 3}}, {51, {0, 5, 1, 0}},
            {52, {0, 6, 0, 0}}, {53, {0, 6, 1, 2}}, {54, {0, 6, 0, 2}}, {55, {0, 6, 1, 0}}, {56, {0, 5, 0, 0}},
            {62, {0, 6, 2, 0}}, {64, {0, 6, 2, 1}}, {66, {0, 6, 2, 2}}, {68, {0, 6, 2, 3}},
        };
        for (const auto& [f, a] : rows)
            t[f] = a;
        break;
    }
    }
    return t;
}

class EffectAddressTest : public testing::TestWithParam<int> {};

TEST_P(EffectAddressTest, EveryFieldHasItsAddressOrNone)
{
    const int configuration = GetParam();
    const Table expected = Expected(configuration);
    // Fields 0..10 and 88..90 appear in no table, so every configuration also exercises the
    // no-address path.
    for (int f = 0; f <= 90; ++f) {
        SCOPED_TRACE(testing::Message() << "configuration " << configuration << " field " << f);
        const auto a = EffectFieldAddress(configuration, f);
        const auto it = expected.find(f);
        // An absent field must also get no message, so an edit can never be sent to an unaddressed
        // field; messages for present fields are checked only through the byte strings in the next
        // test.
        if (it == expected.end()) {
            EXPECT_FALSE(a.has_value());
            EXPECT_FALSE(EffectFieldMessage(configuration, f, 1).has_value());
        } else {
            // ASSERT returns from the whole test, so the later fields of that configuration go
            // unchecked after a missing address; the dereference below depends on this check.
            ASSERT_TRUE(a.has_value());
            EXPECT_EQ(*a, it->second);
        }
    }
}

// Range's end is exclusive, so this covers configurations 0 through 4.
INSTANTIATE_TEST_SUITE_P(AllConfigurations, EffectAddressTest, testing::Range(0, 5));

// Each expected string is the full eleven-byte frame; a negative value goes out as 128 minus its
// size, so -5 gives 0x7B (123) and -6 gives 0x7A (122).
TEST(EffectMessages, FieldAndConfigurationMessages)
{
    // Mod 1 level -5: function 1, send 0, page 0, pot 2 with the sign bit.
    EXPECT_EQ(EffectFieldMessage(0, 84, -5)->toHex(), "F0 00 00 0E 0E 10 61 00 05 7B F7");
    // A delay time goes out as tens then units: send 4 of configuration 0.
    EXPECT_EQ(EffectFieldMessage(0, 76, 35)->toHex(), "F0 00 00 0E 0E 10 64 60 02 23 F7");
    // Field 77 differs from field 76 only in its pot, so only the third body byte changes, from
    // 0x02 to 0x04; 7 is positive and goes out unchanged.
    EXPECT_EQ(EffectFieldMessage(0, 77, 7)->toHex(), "F0 00 00 0E 0E 10 64 60 04 07 F7");
    // Send 2 of configuration 4, Lezlie horn -6.
    EXPECT_EQ(EffectFieldMessage(4, 25, -6)->toHex(), "F0 00 00 0E 0E 10 60 03 05 7A F7");
    // Configurations outside 0..4 get no message, even for field 84, which has an address in every
    // configuration.
    EXPECT_FALSE(EffectFieldMessage(5, 84, 0));
    EXPECT_FALSE(EffectFieldMessage(-1, 84, 0));
    // The first argument is refused at 16 and the second at 5, the same 0..4 limit on
    // configurations as above.
    EXPECT_EQ(EffectConfigMessage(3, 4)->toHex(), "F0 00 00 0E 0E 10 62 00 18 04 F7");
    EXPECT_FALSE(EffectConfigMessage(16, 0));
    EXPECT_FALSE(EffectConfigMessage(0, 5));
}

}  // namespace
}  // namespace tonesmith
