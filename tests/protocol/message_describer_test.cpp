// The describer: one table of messages and what the monitor says about each, every kind; the
// request captions the status bar shows; and the cheap classification agreeing with the full one.

#include <gtest/gtest.h>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/edit_messages.h"
#include "protocol/effect_addresses.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_describer.h"

namespace tonesmith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An absent message becomes an empty vector, which the describer reports as Empty message.
Bytes Of(const std::optional<SysexMessage>& m)
{
    return m ? m->bytes() : Bytes {};
}

// Starts from the initial program and writes `name` space-padded into the name field, storing each
// character less 32. 'Q' is stored as 49 and a space as 0. The result is packed with the given
// opcode and number.
SysexMessage NamedProgram(int opcode, int number, const std::string& name)
{
    ProgramData p = InitialProgramData();
    for (std::size_t i = 0; i < p.ProgramName.size(); ++i)
        p.ProgramName[i] = static_cast<std::int16_t>((i < name.size() ? name[i] : ' ') - 32);
    return PackProgram(p, opcode, number, 2);
}

// A channel of -1 means the message has none. effectConfiguration is the current configuration
// handed to the describer, -1 unless the case sets it.
struct Case {
    const char* what;
    Bytes bytes;
    MessageKind kind;
    int channel;
    std::string text;
    int effectConfiguration = -1;
};

std::vector<Case> Cases()
{
    // The mix name is read back from a packed initial mix, so the expected text follows whatever
    // name the initial data holds.
    MixData mix = InitialMixData();
    const std::string mixName = PeekMixName(PackMix(mix, 4));
    // A full edit program dump of 408 bytes; below, its F7 is cut to give the 407-byte broken
    // case.
    const Bytes program = NamedProgram(opcode::EditProgramDump, 1, "x").bytes();
    // Numbers shown to the user count from one while channel fields stay zero-based:
    // UserProgramRequest(11) reads User Program 12, and channel index 15 reads Chn 16. A DEL in a
    // name shows as a middle dot, encoded as UTF-8. Note On with velocity 0 reads as Note Off.
    // Note 60 is C 3 and note 0 is C -2.
    return {
        // Requests, with the captions the time-out status uses.
        {"user program request", Of(UserProgramRequest(11)), MessageKind::Request, -1, "Request: User Program 12"},
        {"edit program request, channel 16", Of(EditProgramRequest(15)), MessageKind::Request, 15,
            "Request: Program Chn 16"},
        {"global request has no number", GlobalRequest().bytes(), MessageKind::Request, -1, "Request: Global Data"},
        {"edit mix request", EditMixRequest().bytes(), MessageKind::Request, -1, "Request: Current Mix"},
        {"user mix request", Of(UserMixRequest(99)), MessageKind::Request, -1, "Request: User Mix 100"},
        {"user effects request", Of(UserEffectsRequest(2)), MessageKind::Request, -1, "Request: User FX 3"},
        {"mode select", ModeSelectMessage(kMixMode).bytes(), MessageKind::ModeSelect, -1, "Mode Select: mix mode"},
        // Dumps: number and name.
        {"edit program dump of channel 5", NamedProgram(opcode::EditProgramDump, 5, "Rave Knave").bytes(),
            MessageKind::Dump, 4, "Dump: Program Chn 5 \"Rave Knave\""},
        {"user program dump", NamedProgram(opcode::UserProgramDump, 0, "Piano").bytes(), MessageKind::Dump, -1,
            "Dump: User Program 1 \"Piano     \""},
        {"a name holding DEL shows the windows' mark", NamedProgram(opcode::UserProgramDump, 0, "A\x7F" "B").bytes(),
            MessageKind::Dump, -1, "Dump: User Program 1 \"A\xC2\xB7" "B       \""},
        {"user mix dump", PackMix(mix, 4).bytes(), MessageKind::Dump, -1, "Dump: User Mix 5 \"" + mixName + "\""},
        {"a dump without its F7", Bytes(program.begin(), program.end() - 1), MessageKind::Broken, -1,
            "SysEx without final F7, 407 bytes"},
        {"right frame, wrong length", Bytes {0xF0, 0, 0, 0x0E, 0x0E, 0x02, 0x01, 0xF7}, MessageKind::Broken, -1,
            "Dump opcode 02 of 8 bytes (408 expected)"},
        // Parameter edits by the address tables.
        {"sound field with sign", Of(SoundParamMessage(3, 2, 9, -99)), MessageKind::Edit, 3,
            "Edit Program Chn 4 Sound 3: Pitch Detune = -99"},
        {"sound type shares the pitch LFO wave's address", Of(SoundTypeMessage(0, 0, 0)), MessageKind::Edit, 0,
            "Edit Program Chn 1 Sound 1: Pitch LFO Wave / Sound Type = 0"},
        {"voice group names sound and drum", Of(VoiceGroupMessage(1, 1, 5)), MessageKind::Edit, 1,
            "Edit Program Chn 2 Sound 2: Voice Group / Drum Voice Group = 5"},
        {"drum select", Of(DrumParamMessage(0, 0, kDrumSelectEntry, 7)), MessageKind::Edit, 0,
            "Edit Program Chn 1 Sound 1: Drum Select = 7"},
        {"program name character", Of(ProgramNameMessage(2, false, 4, 'Q' - 32)), MessageKind::Edit, 2,
            "Edit Program Chn 3 Sound 1: Program Name 5 = 49 'Q'"},
        {"mix channel field", Of(MixParamMessage(4, 22, -12)), MessageKind::Edit, 4, "Edit Mix Chn 5: Semi Tune = -12"},
        {"mix effects channel", Of(MixLevelMessage(6, 3, 2)), MessageKind::Edit, 6,
            "Edit Mix Chn 7: Mix FX Channel = 2"},
        {"global entry", Of(GlobalParamMessage(1, 2)), MessageKind::Edit, -1, "Edit Global: Master Pitch = 2"},
        {"effect field by the current configuration", Of(EffectFieldMessage(0, 30, 40)), MessageKind::Edit, -1,
            "Edit Effects: Send 1 Input Level = 40", 0},
        {"effect configuration", Of(EffectConfigMessage(2, 3)), MessageKind::Edit, 2,
            "Edit Effects: Configuration = 3"},
        {"an address no table knows", Bytes {0xF0, 0, 0, 0x0E, 0x0E, 0x10, 0x5F, 0x1F, 0x06, 0x01, 0xF7},
            MessageKind::Edit, 0, "Edit Program Chn 1 Sound 1: function 31 page 31 pot 3 (no parameter) = 1"},
        // Identity.
        {"identity request", IdentityRequest().bytes(), MessageKind::Identity, -1, "Identity Request"},
        {"identity reply",
            Bytes {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x03, 0x00, '1', '0', '4', '0', 0xF7},
            MessageKind::Identity, -1, "Identity Reply from the module's maker, version 10.40"},
        // Other makers and unknown opcodes.
        {"foreign by maker", Bytes {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
            MessageKind::ForeignSysex, -1, "SysEx of Roland, 11 bytes"},
        {"three-byte maker", Bytes {0xF0, 0x00, 0x20, 0x29, 0x01, 0xF7}, MessageKind::ForeignSysex, -1,
            "SysEx of Novation, 6 bytes"},
        {"unknown maker in hex", Bytes {0xF0, 0x00, 0x21, 0x7F, 0xF7}, MessageKind::ForeignSysex, -1,
            "SysEx of maker 00 21 7F, 5 bytes"},
        {"family, unknown opcode", Bytes {0xF0, 0, 0, 0x0E, 0x0E, 0x30, 0xF7}, MessageKind::ForeignSysex, -1,
            "Family SysEx with unknown opcode 30, 7 bytes"},
        {"status byte inside", Bytes {0xF0, 0x43, 0x90, 0xF7}, MessageKind::Broken, -1,
            "SysEx with byte 90 at offset 2, 4 bytes"},
        // Channel messages with note and controller names.
        {"note on", Bytes {0x90, 60, 100}, MessageKind::Note, 0, "Note On Chn 1: C 3 (60) vel 100"},
        {"note on velocity 0", Bytes {0x93, 61, 0}, MessageKind::Note, 3, "Note Off (on, vel 0) Chn 4: C# 3 (61)"},
        {"note off", Bytes {0x8F, 0, 64}, MessageKind::Note, 15, "Note Off Chn 16: C -2 (0) vel 64"},
        {"poly pressure", Bytes {0xA0, 127, 5}, MessageKind::Note, 0, "Poly Pressure Chn 1: G 8 (127) = 5"},
        {"named controller", Bytes {0xB2, 7, 100}, MessageKind::Controller, 2,
            "Control Change Chn 3: CC 7 Volume = 100"},
        {"unnamed controller", Bytes {0xB0, 20, 5}, MessageKind::Controller, 0, "Control Change Chn 1: CC 20 = 5"},
        {"channel mode message", Bytes {0xB0, 123, 0}, MessageKind::Controller, 0,
            "Control Change Chn 1: CC 123 All Notes Off = 0"},
        {"program change", Bytes {0xC5, 10}, MessageKind::ProgramChange, 5, "Program Change Chn 6: 11"},
        {"channel pressure", Bytes {0xD1, 64}, MessageKind::OtherChannel, 1, "Channel Pressure Chn 2: 64"},
        {"pitch bend centre", Bytes {0xE0, 0x00, 0x40}, MessageKind::OtherChannel, 0, "Pitch Bend Chn 1: 0"},
        {"pitch bend top", Bytes {0xE0, 0x7F, 0x7F}, MessageKind::OtherChannel, 0, "Pitch Bend Chn 1: +8191"},
        {"channel message cut short", Bytes {0x90, 60}, MessageKind::Broken, 0, "Channel message cut short, 2 bytes"},
        // System messages.
        {"active sensing", Bytes {0xFE}, MessageKind::System, -1, "Active Sensing"},
        {"song position", Bytes {0xF2, 0x10, 0x01}, MessageKind::System, -1, "Song Position 144"},
        {"undefined system", Bytes {0xF4}, MessageKind::System, -1, "Undefined System F4"},
        {"running data alone", Bytes {0x40, 0x40}, MessageKind::Broken, -1, "Data without a status byte, 2 bytes"},
        {"nothing", Bytes {}, MessageKind::Broken, -1, "Empty message"},
    };
}

// Every case goes through both the full description and the cheap classification.
TEST(MessageDescriber, EveryKind)
{
    for (const Case& c : Cases()) {
        // The case's configuration is passed on, so effect fields resolve to one name when it is 0
        // and stay ambiguous at -1.
        const MessageDescription d = DescribeMessage(c.bytes, DescribeContext {c.effectConfiguration});
        EXPECT_EQ(d.text, c.text) << c.what;
        EXPECT_EQ(d.kind, c.kind) << c.what;
        EXPECT_EQ(d.channel, c.channel) << c.what;
        // The monitor filters with the cheap classification: it must agree with the description.
        const MessageDescription quick = ClassifyMessage(c.bytes);
        // Only kind and channel must agree; the quick text is not compared.
        EXPECT_EQ(quick.kind, c.kind) << c.what;
        EXPECT_EQ(quick.channel, c.channel) << c.what;
    }
}

TEST(MessageDescriber, UnknownConfigurationNamesEveryConfigurationThatUsesTheAddress)
{
    // Effect field 30 of part 0 with value 40, the same message the table describes under
    // configuration 0.
    const auto m = EffectFieldMessage(0, 30, 40);
    ASSERT_TRUE(m);
    // With no context the configuration is unknown, so the text joins the name from each
    // configuration that uses the address with " / ". Configuration 1 is missing from the list, so
    // it does not use this address.
    const std::string text = DescribeMessage(m->bytes()).text;
    EXPECT_EQ(text,
        "Edit Effects: Config 0 Send 1 Input Level / Config 2 Send 1 Input Level / "
        "Config 3 Send 1 Input Level / Config 4 Send 1 Input Level = 40");
}

TEST(MessageDescriber, EveryKindHasAName)
{
    // Walks every kind value below kMessageKindCount, so any kind in that range without a name
    // fails here.
    for (int k = 0; k < kMessageKindCount; ++k)
        EXPECT_FALSE(MessageKindName(static_cast<MessageKind>(k)).empty()) << k;
}

} // namespace
} // namespace tonesmith
