#include <gtest/gtest.h>

#include "protocol/edit_messages.h"

namespace tonesmith {
namespace {

// The four bytes b1 b2 b3 v of an edit message, after checking its frame.
std::array<int, 4> Body(const std::optional<SysexMessage>& m)
{
    EXPECT_TRUE(m.has_value());
    if (!m)
        return {-1, -1, -1, -1};
    EXPECT_EQ(m->size(), kEditMessageLength);
    EXPECT_TRUE(m->isWellFormed());
    EXPECT_EQ(m->opcode(), opcode::ParameterEdit);
    return {(*m)[6], (*m)[7], (*m)[8], (*m)[9]};
}

using B = std::array<int, 4>;

TEST(EditMessages, ValueAndSign)
{
    struct Case {
        int value;
        int byte;
        bool negative;
    } cases[] = {
        {0, 0, false},  {1, 1, false},    {127, 127, false}, {-1, 127, true}, {-99, 29, true},
        {-12, 116, true}, {-127, 1, true}, {200, 127, false}, {-200, 1, true},  // clamped, never above 7 bits
    };
    for (const auto& c : cases) {
        const auto e = EncodeEditValue(c.value);
        EXPECT_EQ(e.byte, c.byte) << c.value;
        EXPECT_EQ(e.negative, c.negative) << c.value;
    }
}

TEST(EditMessages, SoundParamCarriesSoundChannelPotAndSign)
{
    EXPECT_EQ(SoundParamMessage(3, 2, 9, -99)->toHex(), "F0 00 00 0E 0E 10 43 40 1D 1D F7");
    // Filter cutoff: function 4 page 0 pot 0, sound 1, channel 15.
    EXPECT_EQ(Body(SoundParamMessage(15, 1, 18, 100)), (B{0x44, 0x20, 0x78, 100}));
    // Last tracking point: function 15 page 2 pot 3.
    EXPECT_EQ(Body(SoundParamMessage(0, 3, 119, 5)), (B{0x4F, 0x62, 0x06, 5}));
    // Filter envelope attack: 13/0/0.
    EXPECT_EQ(Body(SoundParamMessage(0, 0, 87, 0)), (B{0x4D, 0x00, 0x00, 0}));
}

TEST(EditMessages, NoAddressOrBadContextSendsNothing)
{
    EXPECT_FALSE(SoundParamMessage(0, 0, 1, 5));    // voice group: through its own message only
    EXPECT_FALSE(SoundParamMessage(0, 0, 120, 1));  // sound enable: ditto
    EXPECT_FALSE(SoundParamMessage(0, 0, 0, 1));    // sound type: would land on 13/0/0, field 87
    EXPECT_FALSE(SoundParamMessage(0, 0, 121, 1));
    EXPECT_FALSE(SoundParamMessage(16, 0, 18, 1));  // channel beyond 4 bits
    EXPECT_FALSE(SoundParamMessage(0, 4, 18, 1));   // sound beyond 2 bits
    EXPECT_FALSE(DrumParamMessage(0, 0, 1, 1));
    EXPECT_FALSE(DrumParamMessage(0, 0, 18, 1));
    EXPECT_FALSE(MixParamMessage(0, 12, 1));
    EXPECT_FALSE(MixParamMessage(16, 16, 1));
    EXPECT_FALSE(MixLevelMessage(0, 4, 1));
    EXPECT_FALSE(GlobalParamMessage(14, 1));
    EXPECT_FALSE(GlobalParamMessage(15, 1));
    EXPECT_FALSE(GlobalParamMessage(20, 1));
    EXPECT_FALSE(SoundTypeMessage(0, 0, 2));
    EXPECT_FALSE(ParameterEditMessage({EditMode::Effects, 32, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(ParameterEditMessage({EditMode::Effects, 0, 0, 32, 0, 0, 0}));
}

TEST(EditMessages, VoiceGroupTypeAndEnable)
{
    EXPECT_EQ(Body(VoiceGroupMessage(0, 0, 5)), (B{0x40, 0x00, 0x00, 5}));
    EXPECT_EQ(Body(VoiceGroupMessage(2, 3, -1)), (B{0x40, 0x60, 0x11, 127}));
    // To a drum set: addressed at the keyboard sound's mode page, and back.
    EXPECT_EQ(Body(SoundTypeMessage(1, 2, 1)), (B{80, 0x40, 0x08, 1}));
    EXPECT_EQ(Body(SoundTypeMessage(1, 2, 0)), (B{73, 0x40, 0x08, 0}));
    EXPECT_EQ(Body(SoundEnableMessage(0, 1, false, 0)), (B{0x50, 0x20, 0x06, 0}));
    EXPECT_EQ(Body(SoundEnableMessage(5, 3, true, 1)), (B{73, 0x60, 0x2E, 1}));
}

TEST(EditMessages, DrumParams)
{
    // Entry 2 (voice group) is function 0 pot 0 and is sent.
    EXPECT_EQ(Body(DrumParamMessage(0, 1, 2, 3)), (B{0x40, 0x20, 0x00, 3}));
    // Drum select: function 8 pot 3, value the drum number.
    EXPECT_EQ(Body(DrumParamMessage(2, 0, 17, 9)), (B{0x48, 0x00, 0x16, 9}));
    // Tune -24 on sound 3, channel 7.
    EXPECT_EQ(Body(DrumParamMessage(7, 3, 9, -24)), (B{0x43, 0x60, 0x39, 104}));
}

TEST(EditMessages, MixGlobalAndLevel)
{
    EXPECT_EQ(Body(MixParamMessage(4, 22, -12)), (B{0x23, 0x00, 0x25, 0x74}));
    EXPECT_EQ(Body(MixParamMessage(15, 31, 1)), (B{0x24, 0x02, 0x7E, 1}));
    EXPECT_EQ(Body(MixLevelMessage(3, 3, 16)), (B{37, 0x00, 0x1E, 16}));
    EXPECT_EQ(Body(GlobalParamMessage(1, -3)), (B{0x00, 0x00, 0x05, 125}));
    EXPECT_EQ(Body(GlobalParamMessage(16, 17)), (B{0x00, 0x06, 0x00, 17}));
}

TEST(EditMessages, Names)
{
    const auto prog = ProgramNameMessages(2, false, "Pad");
    ASSERT_EQ(prog.size(), 10u);
    EXPECT_EQ(Body(prog[0]), (B{72, 0, 0x10, 'P' - 32}));
    EXPECT_EQ(Body(prog[2]), (B{72, 2, 0x10, 'd' - 32}));
    EXPECT_EQ(Body(prog[9]), (B{72, 9, 0x10, 0}));  // padded with blanks
    EXPECT_EQ(Body(ProgramNameMessages(0, true, "Kit")[1]), (B{71, 1, 0x00, 'i' - 32}));
    EXPECT_TRUE(ProgramNameMessages(16, false, "x").empty());

    const auto mix = MixNameMessages("A very long mix name");
    ASSERT_EQ(mix.size(), 10u);
    EXPECT_EQ(Body(mix[0]), (B{38, 0, 0, 'A' - 32}));
    EXPECT_EQ(Body(mix[9]), (B{38, 9, 0, 'n' - 32}));  // cut after ten

    EXPECT_EQ(NameCharValue(' '), 0);
    EXPECT_EQ(NameCharValue('\x7F'), 95);
    EXPECT_EQ(NameCharValue('\n'), 0);
    EXPECT_EQ(NameCharValue(static_cast<char>(0xE9)), 0);
}

TEST(EditMessages, ParseReadsBackWhatWasBuilt)
{
    const ParameterEdit edits[] = {
        {EditMode::Global, 0, 0, 1, 0, 1, 12},
        {EditMode::Mix, 31, 0, 31, 15, 3, -1},
        {EditMode::Program, 16, 3, 0, 7, 3, 127},
        {EditMode::Effects, 5, 2, 4, 0, 2, -127},
    };
    for (const ParameterEdit& e : edits) {
        const auto m = ParameterEditMessage(e);
        ASSERT_TRUE(m);
        EXPECT_EQ(ParseParameterEdit(*m), e) << m->toHex();
    }
    // Values beyond the message's reach come back as the clamped value that went out.
    EXPECT_EQ(ParseParameterEdit(*ParameterEditMessage({EditMode::Mix, 1, 0, 0, 0, 0, -300}))->value, -127);

    EXPECT_FALSE(ParseParameterEdit(SysexMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x10, 0, 0, 0, 0x7F}));  // short
    EXPECT_FALSE(ParseParameterEdit(SysexMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x11, 0, 0, 0, 0, 0xF7}));  // other opcode
}

}  // namespace
}  // namespace tonesmith
