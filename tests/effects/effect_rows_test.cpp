// The effect editor's rows against the window's tables: tabs, panels with their lists and type
// fields, rows with captions, fields, ranges and displays, written out case by case.
#include <gtest/gtest.h>

#include <sstream>

#include "codec/effect_rows.h"
#include "codec/effects_layout.h"
#include "widgets/cycle_slider.h"

namespace tonesmith {
namespace {

using B = EffectBlock;

// "slot caption field[/units] min..max" per row, joined by " | ".
std::string Describe(const std::vector<EffectRow>& rows)
{
    // Each row prints as slot, caption, field, optional units field and range. The slot is written
    // directly before the caption with no space in between, so the expected "1 Speed" means the
    // caption itself carries the leading space. Likewise "High  Freq" further down keeps a doubled
    // space from its caption.
    std::ostringstream out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EffectRow& r = rows[i];
        if (i) out << " | ";
        out << r.row << r.caption << ' ' << r.field;
        // Only time rows have a second field. They print as "tens/units", for example "19/20" for
        // the Send 1 delay.
        if (r.isTime()) out << '/' << r.unitsField;
        out << ' ' << r.minimum << ".." << r.maximum;
    }
    return out.str();
}

// Joins the tab captions with commas and marks a wide tab with a trailing "*". A configuration
// with no tabs yields the empty string.
std::string Tabs(int configuration)
{
    std::string out;
    for (const EffectTab& t : EffectTabs(configuration))
        out += (out.empty() ? "" : ",") + t.caption + (t.wide ? "*" : "");
    return out;
}

// Configurations 0..2 show four sends, 3 shows two, and 4 replaces Send 2 with one wide combined
// tab. Configuration 5 gives no tabs at all.
TEST(EffectTabsTest, EachConfigurationShowsItsSends)
{
    EXPECT_EQ(Tabs(0), "Send 1,Send 2,Send 3,Send 4");
    EXPECT_EQ(Tabs(1), "Send 1,Send 2,Send 3,Send 4");
    EXPECT_EQ(Tabs(2), "Send 1,Send 2,Send 3,Send 4");
    EXPECT_EQ(Tabs(3), "Send 1,Send 2");
    EXPECT_EQ(Tabs(4), "Send 1,Lezlie/Overdrive*");
    EXPECT_EQ(Tabs(5), "");
}

// EffectTabFor takes the new configuration, the tab index on show and whether the Lezlie/Overdrive
// tab was on show, and returns the tab index to show.
TEST(EffectTabsTest, TheTabShownAfterAConfigurationChoice)
{
    struct Case {
        int configuration, current;
        bool lezlie;
        int expected;
        const char* why;
    };
    // Configuration 3 has only two tabs, so a current index of 2 cannot be kept and falls back to
    // 0. Index 1 still exists there and is kept. In configuration 4 the lezlie flag alone picks
    // tab 1.
    const Case cases[] = {
        {0, 2, false, 2, "configurations 0..2 keep the send tab"},
        {2, 3, false, 3, "configurations 0..2 keep the send tab"},
        {3, 2, false, 0, "0 -> 3 while Send 3 is on show shows Send 1"},
        {3, 1, false, 1, "configuration 3 keeps Send 2"},
        {4, 0, true, 1, "the Lezlie/Overdrive tab was on show"},
        {4, 1, false, 0, "configuration 4 starts at Send 1 otherwise"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectTabFor(c.configuration, c.current, c.lezlie), c.expected) << c.why;
}

// In this table a typeField of -1 goes with panels whose type list holds one entry or none. There
// is no field to pick a type from in those cases.
struct PanelCase {
    int configuration, send;
    B block;
    const char* caption; // nullptr: no panel
    std::size_t types;
    const char* firstType;
    int typeField;
};

TEST(EffectPanelsTest, TheSendTable)
{
    // Each case names a configuration, a zero-based send and a block, then the expected caption,
    // type count, first type name and type field. The same block can change caption per
    // configuration, for example Pitch shows as "Lezlie" in configuration 2 send 1.
    const PanelCase cases[] = {
        {0, 0, B::Pitch, "Pitch", 6, "Mono Chorus", 11},
        {0, 0, B::Delay, "Delay", 3, "Mono Delay", 17},
        {0, 0, B::Reverb, "Reverb", 7, "Plate 1", 26},
        {0, 0, B::Equalizer, nullptr, 0, "", -1},
        {0, 1, B::Pitch, "Pitch", 6, "Mono Chorus", 41},
        {0, 1, B::Delay, "Delay", 3, "Mono Delay", 47},
        {0, 1, B::Reverb, "Reverb", 1, "> To Reverb 1", -1},
        {0, 2, B::Pitch, "Pitch", 3, "Mono Chorus", 61},
        {0, 2, B::Delay, "Delay", 1, "Mono Delay", -1},
        {0, 2, B::Reverb, "Reverb", 1, "> To Reverb 1", -1},
        {0, 3, B::Pitch, nullptr, 0, "", -1},
        {0, 3, B::Delay, "Delay", 1, "Mono Delay", -1},
        {0, 3, B::Reverb, "Reverb", 1, "> To Reverb 1", -1},
        {1, 0, B::Pitch, "Pitch", 2, "Mono Chorus", 16},
        {1, 0, B::Delay, "Delay", 1, "Mono Delay", -1},
        {1, 1, B::Pitch, nullptr, 0, "", -1},
        {1, 1, B::Delay, nullptr, 0, "", -1},
        {1, 1, B::Reverb, "Reverb", 1, "> To Reverb 1", -1},
        {1, 2, B::Pitch, "Pitch", 1, "Mono Chorus", -1},
        {1, 2, B::Reverb, "Reverb", 7, "Plate 1", 37},
        {1, 3, B::Reverb, "Reverb", 1, "> To Reverb 1", -1},
        {2, 0, B::Pitch, "Lezlie", 1, "Lezlie", -1},
        {2, 0, B::Delay, "Delay", 1, "Mono Delay", -1},
        {2, 0, B::Reverb, "Reverb", 7, "Plate 1", 26},
        {2, 1, B::Pitch, "Pitch", 6, "Mono Chorus", 41},
        {3, 0, B::Equalizer, "Equalizer", 0, "", -1},
        {3, 1, B::Reverb, "Reverb", 1, "> To Reverb 1", -1},
        {3, 2, B::Pitch, nullptr, 0, "", -1},
        {4, 0, B::Pitch, "Pitch", 3, "Mono Chorus", 11},
        {4, 0, B::Delay, "Delay", 3, "Mono Delay", 27},
        {4, 0, B::Reverb, "Reverb", 7, "Plate 1", 37},
        {4, 0, B::Equalizer, "Equalizer", 0, "", -1},
        {4, 1, B::Pitch, "Lezlie", 4, "SEND 1", 13},
        {4, 1, B::Delay, "Overdrive", 2, "SOFT", 52},
        {4, 1, B::Reverb, "Reverb", 1, "LEZLIE", -1},
        {4, 2, B::Delay, nullptr, 0, "", -1},
    };
    for (const PanelCase& c : cases) {
        const auto p = EffectPanelOf(c.configuration, c.send, c.block);
        // The send is printed one-based so failure messages match the tab captions "Send 1".."Send
        // 4".
        const std::string where = "configuration " + std::to_string(c.configuration) + " send "
            + std::to_string(c.send + 1) + " block " + std::to_string(static_cast<int>(c.block));
        // A missing panel is checked with EXPECT_FALSE. The continue keeps the empty result from
        // being dereferenced below.
        if (!c.caption) {
            EXPECT_FALSE(p) << where;
            continue;
        }
        // ASSERT stops the whole test here, so a missing panel never reaches the p-> lines.
        ASSERT_TRUE(p) << where;
        EXPECT_EQ(p->caption, c.caption) << where;
        EXPECT_EQ(p->types.size(), c.types) << where;
        // Guarded because panels such as Equalizer have an empty type list, and types[0] would
        // then be out of range.
        if (c.types) {
            EXPECT_EQ(p->types[0], c.firstType) << where;
        }
        EXPECT_EQ(p->typeField, c.typeField) << where;
    }
}

// type indexes the panel's type list, and rows is the exact text Describe must produce for that
// type.
struct RowCase {
    int configuration, send;
    B block;
    int type;
    const char* rows;
    const char* what;
};

TEST(EffectRowsTest, CaptionsFieldsAndRanges)
{
    // Ranges for time rows are whole milliseconds split over two fields, for example 0..799 for a
    // mono delay and 0..399 for each side of a stereo delay. A row absent from a type, such as
    // Input on send 4's delay, leaves its slot number unused.
    const RowCase cases[] = {
        {0, 0, B::Pitch, 0,
            "1 Speed 12 0..127 | 2 Shape 13 0..1 | 3 Depth 14 0..127 | 4 Feedback 15 0..127 | 5 Pitch Mix 16 0..99",
            "chorus"},
        {0, 0, B::Pitch, 3,
            "1 Speed 12 0..127 | 2 Shape 13 0..1 | 3 Depth 14 0..127 | 4 Feedback 15 0..127 | 5 Pitch Mix 16 0..99",
            "stereo flange"},
        {0, 0, B::Pitch, 4, "2 Detune 12 -99..99 | 5 Pitch Mix 16 0..99", "detune"},
        {0, 0, B::Pitch, 5, "2 Resn Tune 12 0..127 | 3 Resn Decay 14 0..127 | 5 Pitch Mix 16 0..99", "resonator"},
        {0, 0, B::Delay, 0, "1 Delay 19/20 0..799 | 3 Input 18 -99..99 | 4 Feedback 23 0..99 | 7 Delay Mix 25 0..99",
            "mono"},
        {0, 0, B::Delay, 1,
            "1 L Delay 19/20 0..399 | 2 R Delay 21/22 0..399 | 3 Input 18 -99..99 | 4 L Feedback 23 0..99 | 5 R "
            "Feedback 24 0..99 | "
            "7 Delay Mix 25 0..99",
            "stereo"},
        {0, 0, B::Delay, 2, "1 Delay 19/20 0..399 | 3 Input 18 -99..99 | 4 Feedback 23 0..99 | 7 Delay Mix 25 0..99",
            "ping-pong"},
        {0, 0, B::Reverb, 3,
            "1 Input 1 27 0..1 | 2 Input 2 28 0..2 | 3 Balance 29 -99..99 | 4 Input Level 30 0..127 | 5 PreDelay 31/32 "
            "0..319 | "
            "6 Input Premix 33 -99..99 | 7 Input Filter 34 0..127 | 8 Decay Time 35 0..127 | 9 Diffusion 36 0..127 | "
            "10 Density 37 0..127 | 11 Low Decay 38 0..127 | 12 High Decay 39 0..127 | 13 Reverb Mix 40 0..127",
            "own reverb"},
        {0, 1, B::Reverb, 0, "1 Input 1 57 0..1 | 2 Input 2 58 0..2 | 3 Balance 59 -99..99 | 4 Input Level 60 0..127",
            "to reverb 1"},
        {0, 2, B::Pitch, 2, "2 Resn Tune 62 0..127 | 3 Resn Decay 64 0..127 | 5 Pitch Mix 66 0..99",
            "short list resonator"},
        {0, 2, B::Delay, 0, "1 Delay 68/69 0..799 | 3 Input 67 -99..99 | 4 Feedback 70 0..99 | 7 Delay Mix 71 0..99",
            "send 3 delay"},
        {0, 3, B::Delay, 0, "1 Delay 76/77 0..799 | 4 Feedback 78 0..99 | 7 Delay Mix 79 0..99", "send 4 has no input"},
        {0, 3, B::Reverb, 0, "3 Balance 80 -99..99 | 4 Input Level 81 0..127", "send 4 to reverb 1"},
        {1, 0, B::Pitch, 1,
            "1 Speed 17 0..127 | 2 Shape 18 0..1 | 3 Depth 19 0..127 | 4 Feedback 15 0..127 | 5 Pitch Mix 20 0..99",
            "two reverbs: chorus"},
        {1, 0, B::Delay, 0, "1 Delay 11/12 0..799 | 4 Feedback 13 0..99 | 7 Delay Mix 14 0..99", "two reverbs: delay"},
        {1, 0, B::Reverb, 0,
            "4 Input Level 22 0..127 | 5 PreDelay 23/24 0..319 | 6 Input Premix 25 -99..99 | 7 Input Filter 26 0..127 "
            "| "
            "8 Decay Time 27 0..127 | 9 Diffusion 28 0..127 | 10 Density 29 0..127 | 11 Low Decay 30 0..127 | "
            "12 High Decay 31 0..127 | 13 Reverb Mix 32 0..127",
            "reverb 1 in full on send 1"},
        {1, 1, B::Reverb, 0, "4 Input Level 33 0..127", "send 2 to reverb 1"},
        {1, 2, B::Pitch, 0, "1 Speed 34 0..127 | 2 Shape 35 0..1 | 3 Depth 36 0..127", "send 3 chorus"},
        {1, 2, B::Reverb, 0,
            "4 Input Level 38 0..127 | 5 PreDelay 39/40 0..319 | 6 Input Premix 41 -99..99 | 7 Input Filter 42 0..127 "
            "| "
            "8 Decay Time 43 0..127 | 9 Diffusion 44 0..127 | 10 Density 45 0..127 | 11 Low Decay 46 0..127 | "
            "12 High Decay 47 0..127 | 13 Reverb Mix 48 0..127",
            "reverb 2"},
        {1, 3, B::Reverb, 0, "4 Input Level 49 0..127", "send 4 to reverb 1"},
        {2, 0, B::Pitch, 0,
            "1 Lezl Speed 12 0..1 | 2 Lezl Motor 13 0..1 | 3 Lezl Horn 14 -6..6 | 5 Lezlie Mix 16 0..99", "lezlie"},
        {2, 0, B::Delay, 0, "1 Delay 19/20 0..799 | 3 Input 18 -99..99 | 4 Feedback 23 0..99 | 7 Delay Mix 25 0..99",
            "lezlie delay"},
        {3, 0, B::Equalizer, 0, "1 Low Freq 62 0..5 | 2 Low Gain 64 0..12 | 3 High  Freq 66 0..7 | 4 High Gain 68 0..9",
            "equaliser"},
        {4, 0, B::Pitch, 1,
            "1 Speed 15 0..127 | 2 Shape 16 0..1 | 3 Depth 17 0..127 | 4 Feedback 18 0..127 | 5 Pitch Mix 19 0..99",
            "overdrive config: flange"},
        {4, 0, B::Delay, 1,
            "1 L Delay 30/31 0..399 | 2 R Delay 32/33 0..399 | 3 Input 2 29 0..5 | 4 L Feedback 34 0..99 | 5 R "
            "Feedback 35 0..99 | "
            "6 Input Bal 28 -99..99 | 7 Delay Mix 36 0..99",
            "overdrive config: stereo delay"},
        {4, 0, B::Reverb, 0,
            "1 Input 1 38 0..1 | 2 Input 2 39 0..2 | 3 Balance 40 -99..99 | 4 Input Level 41 0..127 | 5 PreDelay 42/43 "
            "0..319 | "
            "6 Input Premix 44 -99..99 | 7 Input Filter 45 0..127 | 8 Decay Time 46 0..127 | 9 Diffusion 47 0..127 | "
            "10 Density 48 0..127 | 11 Low Decay 49 0..127 | 12 High Decay 50 0..127 | 13 Reverb Mix 51 0..127",
            "overdrive config: reverb"},
        {4, 1, B::Pitch, 2, "5 Input Bal 14 -99..99", "lezlie input panel"},
        {4, 1, B::Delay, 0, "4 Balance 53 -99..99 | 5 Treshold 54 0..127 | 6 Brightness 55 0..127 | 7 Mix 56 0..99",
            "overdrive"},
        {4, 1, B::Reverb, 0,
            "1 Input 1 20 0..1 | 2 Input 2 21 0..9 | 3 Balance 22 -99..99 | 4 Speed 23 0..1 | 5 Horn 25 -6..6 | 6 "
            "Motor 24 0..1 | "
            "7 Mix 26 0..99",
            "lezlie on the reverb panel"},
    };
    // Comparing the whole joined string makes any change to slot, caption, field or range order
    // fail the case.
    for (const RowCase& c : cases)
        EXPECT_EQ(Describe(EffectRows(c.configuration, c.send, c.block, c.type)), c.rows) << c.what;
}

TEST(EffectRowsTest, ListRowsCarryTheirEntries)
{
    // Configuration 4's send 2 Reverb panel is the Lezlie one. Its row 2 has range 0..9, matching
    // the ten list entries checked below.
    const auto rows = EffectRows(4, 1, B::Reverb, 0);
    // Guards the rows[1] and rows[0] indexing that follows.
    ASSERT_GE(rows.size(), 2u);
    ASSERT_EQ(rows[1].list.size(), 10u);
    EXPECT_EQ(rows[1].list[4], "OVERDRIVE");
    EXPECT_EQ(rows[1].list[9], "REVERB IN");
    EXPECT_EQ(rows[0].list[1], "DELAY OUT");
}

// Every field a row can edit must appear in that configuration's decoded layout.
TEST(EffectRowsTest, EveryRowFieldIsAParameterOfItsConfiguration)
{
    // A row must never show a field the decode leaves at 0 for good (other than the two fields
    // whose layout depends on their type).
    for (int c = 0; c < kEffectsConfigurationCount; ++c) {
        // Field numbers decoded for configuration c. A plain vector with linear search is enough
        // for these sizes.
        std::vector<int> decoded;
        for (const EffectFieldLayout& f : EffectsLayout(c))
            decoded.push_back(f.field);
        // Types 0..6 cover the longest type lists in the panel table, which have seven entries.
        for (int send = 0; send < 4; ++send)
            for (B b : {B::Pitch, B::Delay, B::Reverb, B::Equalizer})
                for (int type = 0; type < 7; ++type)
                    for (const EffectRow& r : EffectRows(c, send, b, type)) {
                        EXPECT_NE(std::find(decoded.begin(), decoded.end(), r.field), decoded.end())
                            << "configuration " << c << " field " << r.field;
                        // Only time rows have a units field to check.
                        if (r.isTime()) {
                            EXPECT_NE(std::find(decoded.begin(), decoded.end(), r.unitsField), decoded.end());
                        }
                    }
    }
}

// Row slots are one-based and bounded by the block's fixed panel row count, whatever the
// configuration, send or type.
TEST(EffectRowsTest, EveryRowHasASlotInItsBlocksPanel)
{
    // The editor sizes each panel from its block's row count once; a row beyond it would have no
    // control to show in.
    for (int c = 0; c < kEffectsConfigurationCount; ++c)
        for (int send = 0; send < 4; ++send)
            for (B b : {B::Pitch, B::Delay, B::Reverb, B::Equalizer})
                for (int type = 0; type < 7; ++type)
                    for (const EffectRow& r : EffectRows(c, send, b, type)) {
                        EXPECT_GE(r.row, 1);
                        EXPECT_LE(r.row, BlockPanel(b).rows)
                            << "configuration " << c << " send " << send << " block " << BlockPanel(b).name;
                    }
}

// Each case gives a display kind, a stored value and the text EffectDisplayText must produce for
// it.
TEST(EffectDisplayTest, EveryDisplay)
{
    struct Case {
        EffectDisplay display;
        int value;
        const char* text;
    };
    // Horn maps both -6 and 122 to "-6". That is consistent with 122 being read as a signed 7-bit
    // value, 122 - 128 = -6.
    const Case cases[] = {
        {EffectDisplay::Number, -42, "-42"},
        {EffectDisplay::Milliseconds, 357, "357 ms"},
        {EffectDisplay::ChorusShape, 0, "SIN"},
        {EffectDisplay::ChorusShape, 1, "SQR"},
        {EffectDisplay::FlangeShape, 0, "NOR"},
        {EffectDisplay::FlangeShape, 1, "INV"},
        {EffectDisplay::SlowFast, 0, "SL"},
        {EffectDisplay::SlowFast, 1, "FT"},
        {EffectDisplay::OffOn, 0, "OFF"},
        {EffectDisplay::OffOn, 1, "ON"},
        {EffectDisplay::Horn, -6, "-6"},
        {EffectDisplay::Horn, 122, "-6"},
        {EffectDisplay::Horn, 6, "6"},
        {EffectDisplay::DelayInput2, 0, "Send 1"},
        {EffectDisplay::DelayInput2, 4, "OverDr"},
        {EffectDisplay::DelayInput2, 5, "Pitch IN"},
        {EffectDisplay::EqLowFrequency, 0, "30 Hz"},
        {EffectDisplay::EqLowFrequency, 5, "180 Hz"},
        {EffectDisplay::Decibel, 12, "12 dB"},
        {EffectDisplay::EqHighFrequency, 0, "3 kHz"},
        {EffectDisplay::EqHighFrequency, 7, "10 kHz"},
    };
    // The expected text doubles as the failure message, which identifies the case.
    for (const Case& c : cases)
        EXPECT_EQ(EffectDisplayText(c.display, c.value), c.text) << c.text;
}

TEST(EffectRowsTest, TimeRowsAndLabelCycling)
{
    // A time splits into tens and units, 357 -> 35 and 7, to feed the two fields of a time row.
    // Values under ten have tens 0, and a multiple of ten has units 0.
    EXPECT_EQ(EffectTimeTens(357), 35);
    EXPECT_EQ(EffectTimeUnits(357), 7);
    EXPECT_EQ(EffectTimeTens(9), 0);
    EXPECT_EQ(EffectTimeUnits(790), 0);
    // A " Pitch Mix" label clicked three times from 0.
    int v = 0;
    std::vector<int> seen;
    // Each click passes the last value back in. Starting at 0 on a 0..99 range, the steps go to
    // 49, then 99, then back to 0. 49 is (0 + 99) / 2 rounded down.
    for (int i = 0; i < 3; ++i)
        seen.push_back(v = CycleSlider(v, 0, 99));
    EXPECT_EQ(seen, (std::vector<int> {49, 99, 0}));
}

TEST(EffectRowsTest, HistoryNames)
{
    // EffectFieldName takes a configuration and a field number and prefixes the row caption with
    // its send. Field 23 is the Feedback row of configuration 0 send 1.
    EXPECT_EQ(EffectFieldName(0, 23), "Send 1 Feedback");
    EXPECT_EQ(EffectFieldName(0, 54), "Send 2 R Feedback");
    // Field 20 is the units half of the Send 1 time row 19/20, yet it is still named after the
    // whole Delay row.
    EXPECT_EQ(EffectFieldName(0, 20), "Send 1 Delay");
    // Field 52 is the type field of configuration 4's Overdrive panel, so it is named as that
    // panel's Type.
    EXPECT_EQ(EffectFieldName(4, 52), "Send 2 Overdrive Type");
    EXPECT_EQ(EffectFieldName(1, 84), "Mod 1 Level");
    // Field 10 is named "Configuration" in any configuration, not per send.
    EXPECT_EQ(EffectFieldName(3, 10), "Configuration");
}

TEST(EffectRowsTest, TheInitialDumpDecodes)
{
    const SysexMessage& dump = InitialEffectsDump();
    // The built-in dump is 83 bytes and ends with 0xF7, the SysEx end byte.
    ASSERT_EQ(dump.size(), 83u);
    EXPECT_EQ(dump.bytes()[5], 0x08);
    EXPECT_EQ(dump.bytes().back(), 0xF7);
    // Value-initialised, so any entry DecodeEffects does not write stays 0.
    EffectsData d {};
    ASSERT_TRUE(DecodeEffects(dump, d));
    // The decoded configuration at index 10 must be one of 0..4, the configurations that have
    // tabs.
    EXPECT_GE(d[10], 0);
    EXPECT_LT(d[10], 5);
}

// The text a library row shows beside an effect's label, so a bank labelled "0".."127" can be
// told apart.
TEST(EffectSummary, ConfigurationAndMainEffectType)
{
    // Each case sets the configuration and, optionally, the main effect's type, then checks
    // EffectSummary's text against the expected line.
    struct Case {
        const char* proves;
        int configuration;
        int type;  // stored in the main effect's type field; -1: leave it 0
        const char* expected;
    };
    // The text is "#" plus the one-based configuration, its name, then " / " and the type name
    // from send 1's Reverb list. Type 3 of configuration 0 gives "Hall", and type 9 lies past that
    // list's seven entries. Configuration 7 has no entry, so the summary is empty.
    const Case cases[] = {
        {"one reverb: its type", 0, 3, "#1 1 Reverb / Hall"},
        {"type 0 is the list's first", 0, -1, "#1 1 Reverb / Plate 1"},
        {"two reverbs: the first send's", 1, 6, "#2 2 Reverbs / Reverse"},
        {"reverb and EQ", 3, 2, "#4 Reverb and EQ / Room"},
        {"a type the list lacks shows the configuration alone", 0, 9, "#1 1 Reverb"},
        {"no such configuration: nothing", 7, -1, ""},
    };
    for (const Case& c : cases) {
        EffectsData effects {};
        // Only the configuration entry is set. Everything else stays 0 from the
        // value-initialisation above.
        effects[static_cast<std::size_t>(kEffectsConfigurationIndex)] = static_cast<std::int16_t>(c.configuration);
        if (c.type >= 0) {
            // The main effect type is stored in send 1's Reverb panel type field, which is field
            // 26 in configuration 0.
            const auto reverb = EffectPanelOf(c.configuration, 0, B::Reverb);
            // Also rejects a panel whose type field is -1, since that value would be an invalid
            // index.
            ASSERT_TRUE(reverb && reverb->typeField >= 0) << c.proves;
            effects[static_cast<std::size_t>(reverb->typeField)] = static_cast<std::int16_t>(c.type);
        }
        EXPECT_EQ(EffectSummary(effects), c.expected) << c.proves;
    }
    // Every configuration of the module names itself and a main effect type.
    for (int k = 0; k < kEffectsConfigurationCount; ++k) {
        EffectsData effects {};
        effects[static_cast<std::size_t>(kEffectsConfigurationIndex)] = static_cast<std::int16_t>(k);
        const std::string text = EffectSummary(effects);
        // rfind with start position 0 only matches at the start, so this checks the text begins
        // with the configuration's name.
        EXPECT_EQ(text.rfind(std::string(kEffectsConfigurationNames[static_cast<std::size_t>(k)]), 0), 0u) << k;
        EXPECT_NE(text.find(" / "), std::string::npos) << text;
    }
}

} // namespace
} // namespace tonesmith
