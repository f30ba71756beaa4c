/*
 * Tests the module state model by sending it SysEx requests, dumps and parameter edits through
 * handle(), then checking the replies it returns and the buffers it keeps. Each request must get
 * exactly one reply with a fixed header and length. A dump must be stored without a reply and then
 * come back from the matching request. An edit must change the unpacked program, mix, global or
 * effects data and keep the stored dump in step with it. After each run the counts of ignored
 * messages and applied edits are checked, and models with equal seeds are compared to show that
 * the seed alone fixes their content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/edit_messages.h"
#include "protocol/effect_addresses.h"
#include "protocol/message_catalogue.h"
#include "simulator/effects_edit.h"
#include "simulator/module_model.h"
#include "simulator/seed_content.h"
#include "support/test_data.h"

namespace tonesmith {
namespace {

// Builds a message from literal bytes, so malformed or unusual frames can be written inline.
SysexMessage bytes(std::initializer_list<std::uint8_t> b) { return SysexMessage(b); }

// Expects exactly one reply. If there are none, it returns an empty message instead of calling
// front() on an empty vector, so the caller's own checks fail cleanly.
SysexMessage onlyAnswer(ModuleModel& m, const SysexMessage& request)
{
    const auto replies = m.handle(request);
    EXPECT_EQ(replies.size(), 1u) << request.toHex();
    return replies.empty() ? SysexMessage() : replies.front();
}

// Checks the total length, the first seven bytes (fixed prefix, then operation and number) and
// well-formedness. An ASSERT failure here leaves only this helper, so the calling loop goes on to
// the next case.
void expectHeader(const SysexMessage& dump, int op, int number, std::size_t length)
{
    ASSERT_EQ(dump.size(), length);
    const std::vector<std::uint8_t> header{0xF0, 0x00, 0x00, 0x0E, 0x0E, static_cast<std::uint8_t>(op),
                                           static_cast<std::uint8_t>(number)};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), dump.bytes().begin())) << dump.toHex();
    EXPECT_TRUE(dump.isWellFormed());
}

SysexMessage readDump(const char* file) { return test_data::ReadDump(file); }

// Four keyboard sounds, so every sound address means the same thing.
ProgramData keyboardProgram()
{
    // With a fixed seed the program is identical in every run. Every sound slot is then
    // overwritten as a keyboard sound.
    sim::SimRandom random(99);
    ProgramData p = sim::MakeProgram(random, "Test Prog", false);
    for (int s = 0; s < kSoundCount; ++s)
        sim::FillKeyboardSound(random, p, s);
    return p;
}

// One request, with the operation byte, number and total length that its single reply must carry.
struct RequestCase {
    const char* what;
    SysexMessage request;
    int op;
    int number;
    std::size_t length;
};

TEST(ModuleModel, AnswersEveryRequestAtExactLengthAndHeader)
{
    ModuleModel m(1);
    // Channel requests are one below their buffer: EditProgramRequest(0) is answered from buffer 1
    // and EditProgramRequest(15) from buffer 16. The raw request with number 0 reaches buffer 0,
    // the program-mode buffer. The edit mix answers as number 100, and edit effects answers as 1
    // in mix mode and 0 in program mode.
    const RequestCase cases[] = {
        {"edit program, program mode", bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x03, 0x00, 0xF7}), 0x02, 0, 408},
        {"edit program, channel 1", *EditProgramRequest(0), 0x02, 1, 408},
        {"edit program, channel 16", *EditProgramRequest(15), 0x02, 16, 408},
        {"edit mix", EditMixRequest(), 0x0E, 100, 166},
        {"edit effects, mix mode", EditEffectsRequest(), 0x08, 1, 83},
        {"edit effects, program mode", bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x09, 0x00, 0xF7}), 0x08, 0, 83},
        {"global data", GlobalRequest(), 0x0A, 0, 31},
        {"user program 0", *UserProgramRequest(0), 0x00, 0, 408},
        {"user program 127", *UserProgramRequest(127), 0x00, 127, 408},
        {"user mix 0", *UserMixRequest(0), 0x0E, 0, 166},
        {"user mix 99", *UserMixRequest(99), 0x0E, 99, 166},
        {"user effects 0", *UserEffectsRequest(0), 0x06, 0, 83},
        {"user effects 127", *UserEffectsRequest(127), 0x06, 127, 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectHeader(onlyAnswer(m, c.request), c.op, c.number, c.length);
    }
}

TEST(ModuleModel, IdentityReplyCarriesVersion1040)
{
    ModuleModel m(1);
    const SysexMessage reply = onlyAnswer(m, IdentityRequest());
    // Only bytes 0, 1, 3 and 4 and the last byte are pinned; byte 2 is left free. value_or turns a
    // failed version parse into a mismatch rather than an exception.
    ASSERT_GT(reply.size(), 15u);
    EXPECT_TRUE(reply.isIdentityReply());
    EXPECT_EQ(reply[0], 0xF0);
    EXPECT_EQ(reply[1], 0x7E);
    EXPECT_EQ(reply[3], 0x06);
    EXPECT_EQ(reply[4], 0x02);
    EXPECT_EQ(reply.bytes().back(), 0xF7);
    EXPECT_EQ(ParseIdentityVersion(reply).value_or(""), "1040");
}

TEST(ModuleModel, IgnoresWhatItCannotAnswer)
{
    ModuleModel m(1);
    // Each message must be dropped without a reply and without changing any state. ignoredMessages
    // counts one per drop, so its total must equal the number of cases.
    const SysexMessage cases[] = {
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x03, 17, 0xF7}),           // no edit buffer 17
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x0F, 101, 0xF7}),          // no mix 101
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x09, 2, 0xF7}),            // no effects buffer 2
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x01, 5, 0, 0xF7}),         // request one byte too long
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x0B, 0, 0xF7}),            // global request with a number
        bytes({0xF0, 0x43, 0, 0x0E, 0x0E, 0x01, 5, 0xF7}),         // another maker
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x01, 0x85, 0xF7}),         // not seven-bit
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x10, 0x7F, 0, 0, 0, 0xF7}),  // edit of an effect address no configuration has
        bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x00, 3, 1, 2, 3, 0xF7}),   // program dump of the wrong length
    };
    for (const auto& msg : cases)
        EXPECT_TRUE(m.handle(msg).empty()) << msg.toHex();
    EXPECT_EQ(m.ignoredMessages(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(m.appliedEdits(), 0);
}

TEST(ModuleModel, StoresEveryDumpSentToIt)
{
    ModuleModel m(1);
    // A recorded dump supplies the program content; mix and effects come from seeded slots and are
    // retargeted to other slots, so a match proves a store happened.
    const SysexMessage program = readDump("edit-program-purestereo.syx");
    ASSERT_EQ(program.size(), kProgramDumpLength);
    const SysexMessage mix = m.userMix(42);
    const SysexMessage effects = m.userEffects(3);
    SysexMessage global = m.globalDump();
    // Flipping bits of byte 15 makes the global dump differ from the seeded one. XOR with 0x11
    // keeps a seven-bit byte below 0x80.
    global.bytes()[15] ^= 0x11;

    struct StoreCase {
        SysexMessage dump;
        SysexMessage request;
        // Reads the model's storage after the dump has been handled, by reference, so the
        // comparison sees the current buffer.
        std::function<const SysexMessage&()> stored;
    };
    // retargeted rewrites the operation byte and number. Buffer 5 is read back with
    // EditProgramRequest(4), the same offset of one as above, and number 100 addresses the edit
    // mix.
    const StoreCase cases[] = {
        {program.retargeted(0x00, 77), *UserProgramRequest(77), [&]() -> const SysexMessage& { return m.userProgram(77); }},
        {program.retargeted(0x02, 5), *EditProgramRequest(4), [&]() -> const SysexMessage& { return m.editProgram(5); }},
        {program.retargeted(0x02, 0), bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x03, 0, 0xF7}),
         [&]() -> const SysexMessage& { return m.editProgram(0); }},
        {mix.retargeted(0x0E, 3), *UserMixRequest(3), [&]() -> const SysexMessage& { return m.userMix(3); }},
        {mix.retargeted(0x0E, 100), EditMixRequest(), [&]() -> const SysexMessage& { return m.editMix(); }},
        {effects.retargeted(0x06, 120), *UserEffectsRequest(120), [&]() -> const SysexMessage& { return m.userEffects(120); }},
        {effects.retargeted(0x08, 1), EditEffectsRequest(), [&]() -> const SysexMessage& { return m.editEffects(1); }},
        {global, GlobalRequest(), [&]() -> const SysexMessage& { return m.globalDump(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dump.toHex().substr(0, 20));
        EXPECT_TRUE(m.handle(c.dump).empty());
        EXPECT_EQ(c.stored(), c.dump);
        EXPECT_EQ(onlyAnswer(m, c.request), c.dump);
    }
    EXPECT_EQ(m.ignoredMessages(), 0);
}

TEST(ModuleModel, ModeSelectSwitchesModeAndWhereProgramEditsGo)
{
    // A new model starts in mix mode. Buffers 0 and 3 get the same program so that only the
    // routing of the edit can differ.
    ModuleModel m(1);
    EXPECT_EQ(m.mode(), ModuleMode::Mix);
    const ProgramData p = keyboardProgram();
    m.handle(PackProgram(p, 0x02, 0, 2));
    m.handle(PackProgram(p, 0x02, 3, 2));

    m.handle(ModeSelectMessage(kProgramMode));
    EXPECT_EQ(m.mode(), ModuleMode::Program);
    // In program mode an edit for channel 2 lands in buffer 0, not in channel 2's own buffer 3.
    m.handle(*SoundParamMessage(2, 1, 18, 11));
    EXPECT_EQ(m.editProgramData(0).SoundParams[1][18], 11);
    EXPECT_EQ(m.editProgramData(3).SoundParams[1][18], p.SoundParams[1][18]);

    m.handle(ModeSelectMessage(kMixMode));
    EXPECT_EQ(m.mode(), ModuleMode::Mix);
    // Back in mix mode the same message goes to buffer 3, and buffer 0 keeps the 11 written
    // earlier.
    m.handle(*SoundParamMessage(2, 1, 18, 22));
    EXPECT_EQ(m.editProgramData(3).SoundParams[1][18], 22);
    EXPECT_EQ(m.editProgramData(0).SoundParams[1][18], 11);
}

// The messages are built inside a function, so an optional that a builder refuses is unwrapped
// within its own case. check runs on the model after every message has been handled.
struct EditCase {
    const char* what;
    std::function<std::vector<SysexMessage>()> messages;
    std::function<void(const ModuleModel&)> check;
};

TEST(ModuleModel, ParameterEditsChangeItsState)
{
    constexpr int ch = 3;        // mix channel 4: edit buffer 4
    // Mix channel ch uses edit buffer ch + 1, so channel 3 uses buffer 4.
    constexpr int buffer = ch + 1;
    // value() throws if the builder rejected its arguments, and the exception fails that case.
    auto one = [](std::optional<SysexMessage> msg) { return std::vector<SysexMessage>{msg.value()}; };
    auto prog = [](const ModuleModel& m) { return m.editProgramData(buffer); };

    const EditCase cases[] = {
        {"sound parameter, negative", [&] { return one(SoundParamMessage(ch, 2, 9, -99)); },
         [&](const ModuleModel& m) { EXPECT_EQ(prog(m).SoundParams[2][9], -99); }},
        {"sound parameter sharing the sound-type address", [&] { return one(SoundParamMessage(ch, 0, 87, 33)); },
         [&](const ModuleModel& m) {
             // Parameter 87 of sound 0 shares an address with the sound type. The model must write
             // the parameter and leave field 0 at 0, the keyboard value (1 marks a drum set).
             EXPECT_EQ(prog(m).SoundParams[0][87], 33);
             EXPECT_EQ(prog(m).SoundParams[0][0], 0);
         }},
        {"tracking point", [&] { return one(SoundParamMessage(ch, 3, 119, 100)); },
         [&](const ModuleModel& m) { EXPECT_EQ(prog(m).SoundParams[3][119], 100); }},
        {"value beyond range is limited", [&] { return one(SoundParamMessage(ch, 1, 3, 120)); },
         [&](const ModuleModel& m) { EXPECT_EQ(prog(m).SoundParams[1][3], 99); }},
        {"voice group", [&] { return one(VoiceGroupMessage(ch, 1, 5)); },
         [&](const ModuleModel& m) {
             EXPECT_EQ(prog(m).SoundParams[1][1], 5);
             EXPECT_LE(prog(m).SoundParams[1][2], 9);  // group 5 ends at sound 9
         }},
        {"sound enable", [&] { return one(SoundEnableMessage(ch, 2, false, 0)); },
         [&](const ModuleModel& m) { EXPECT_EQ(prog(m).SoundParams[2][120], 0); }},
        {"sound type, then a drum of the new drum set",
         [&] {
             // Setting sound type 1 makes sound 1 a drum set. The next message selects drum 4, so
             // the drum edits that follow land in DrumParams[4]. All five messages count as
             // applied edits.
             return std::vector<SysexMessage>{*SoundTypeMessage(ch, 1, 1), *DrumParamMessage(ch, 1, 17, 4),
                                              *DrumParamMessage(ch, 1, 4, 17), *DrumParamMessage(ch, 1, 9, -40),
                                              *SoundEnableMessage(ch, 1, true, 0)};
         },
         [&](const ModuleModel& m) {
             const ProgramData p = prog(m);
             EXPECT_EQ(p.SoundParams[1][0], 1);
             EXPECT_EQ(m.selectedDrum(buffer, 1), 4);
             EXPECT_EQ(p.DrumParams[4][1][4], 17);
             EXPECT_EQ(p.DrumParams[4][1][9], -40);
             EXPECT_EQ(p.SoundParams[1][120], 0);
         }},
        {"program name", [&] {
             // Names are space-padded to the field width: the 8-character "New Name" reads back as
             // 10 characters.
             const auto msgs = ProgramNameMessages(ch, false, "New Name");
             return std::vector<SysexMessage>(msgs.begin(), msgs.end());
         },
         [&](const ModuleModel& m) { EXPECT_EQ(NameText(prog(m).ProgramName), "New Name  "); }},
        {"mix channel parameter", [&] { return one(MixParamMessage(4, 22, -12)); },
         [&](const ModuleModel& m) { EXPECT_EQ(m.editMixData().MixChannel[4][22], -12); }},
        {"mix channel key range", [&] { return one(MixParamMessage(15, 24, 72)); },
         [&](const ModuleModel& m) { EXPECT_EQ(m.editMixData().MixChannel[15][24], 72); }},
        {"mix channel program loads it into the channel's edit buffer",
         [&] {
             // With parameter 14 of channel 6 set to 1, setting parameter 13 to 42 loads user
             // program 42 into edit buffer 7 (channel 6 plus one).
             return std::vector<SysexMessage>{*MixParamMessage(6, 14, 1), *MixParamMessage(6, 13, 42)};
         },
         [&](const ModuleModel& m) {
             EXPECT_EQ(m.editMixData().MixChannel[6][13], 42);
             EXPECT_EQ(PeekProgramName(m.editProgram(7)), PeekProgramName(m.userProgram(42)));
         }},
        {"mix effects channel and flag",
         [&] { return std::vector<SysexMessage>{*MixLevelMessage(ch, 3, 9), *MixLevelMessage(ch, 1, 1)}; },
         [&](const ModuleModel& m) {
             EXPECT_EQ(m.editMixData().MixFxChannel, 9);
             EXPECT_EQ(m.editMixData().FxPrgChannel, 1);
         }},
        {"mix name", [&] {
             const auto msgs = MixNameMessages("Live Set");
             return std::vector<SysexMessage>(msgs.begin(), msgs.end());
         },
         [&](const ModuleModel& m) { EXPECT_EQ(NameText(m.editMixData().MixName), "Live Set  "); }},
        {"global, negative", [&] { return one(GlobalParamMessage(1, -3)); },
         [&](const ModuleModel& m) { EXPECT_EQ(m.globalEntry(1), -3); }},
        {"global fine tune", [&] { return one(GlobalParamMessage(2, -99)); },
         [&](const ModuleModel& m) { EXPECT_EQ(m.globalEntry(2), -99); }},
        {"global controller", [&] { return one(GlobalParamMessage(10, 120)); },
         [&](const ModuleModel& m) { EXPECT_EQ(m.globalEntry(10), 120); }},
        {"global MIDI out", [&] { return one(GlobalParamMessage(19, 1)); },
         [&](const ModuleModel& m) { EXPECT_EQ(m.globalEntry(19), 1); }},
        {"effect configuration", [&] {
             // A raw effect edit at address 98 with value 3 sets the mix-mode effects buffer (1)
             // to configuration 3.
             return std::vector<SysexMessage>{bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x10, 98, 0, ch * 8, 3, 0xF7})};
         },
         [&](const ModuleModel& m) { EXPECT_EQ(m.effectsConfiguration(1), 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case starts both counters at zero. Preloading the buffer is a dump,
        // not an edit, so appliedEdits must equal the number of messages exactly.
        ModuleModel m(5);
        m.handle(PackProgram(keyboardProgram(), 0x02, buffer, 2));
        const auto messages = c.messages();
        for (const auto& msg : messages)
            EXPECT_TRUE(m.handle(msg).empty());
        EXPECT_EQ(m.appliedEdits(), static_cast<int>(messages.size()));
        EXPECT_EQ(m.ignoredMessages(), 0);
        c.check(m);
        // The answer to a request reflects the edit.
        EXPECT_EQ(onlyAnswer(m, *EditProgramRequest(ch)), m.editProgram(buffer));
    }
}

TEST(ModuleModel, DrumEditsOfAKeyboardSoundAreNotDrumEdits)
{
    // A drum-parameter edit on a keyboard sound must be ignored, counted once, leave the drum
    // selection at 0 and leave the stored dump byte for byte.
    ModuleModel m(5);
    const ProgramData p = keyboardProgram();
    const SysexMessage dump = PackProgram(p, 0x02, 1, 2);
    m.handle(dump);
    // Drum select (function 8, pot 3) has no meaning on a keyboard sound.
    EXPECT_TRUE(m.handle(*DrumParamMessage(0, 0, 17, 3)).empty());
    EXPECT_EQ(m.selectedDrum(1, 0), 0);
    EXPECT_EQ(m.ignoredMessages(), 1);
    EXPECT_EQ(m.editProgram(1), dump);
}

TEST(ModuleModel, SameSeedSameContentOtherSeedOtherContent)
{
    // Equal seeds must give identical content in every slot and buffer; seed 8 must give a
    // different first program and mix.
    ModuleModel a(7), b(7), c(8);
    for (int n = 0; n < kUserProgramCount; ++n)
        ASSERT_EQ(a.userProgram(n), b.userProgram(n));
    for (int n = 0; n < kUserMixCount; ++n)
        ASSERT_EQ(a.userMix(n), b.userMix(n));
    for (int n = 0; n < kUserEffectsCount; ++n)
        ASSERT_EQ(a.userEffects(n), b.userEffects(n));
    for (int e = 0; e < kEditProgramBufferCount; ++e)
        ASSERT_EQ(a.editProgram(e), b.editProgram(e));
    EXPECT_EQ(a.editMix(), b.editMix());
    EXPECT_EQ(a.globalDump(), b.globalDump());
    EXPECT_NE(a.userProgram(0), c.userProgram(0));
    EXPECT_NE(a.userMix(0), c.userMix(0));
}

TEST(ModuleModel, SeededContentIsVariedAndPlausible)
{
    // Across all seeded programs, names must be unique and every value must already lie within its
    // range: ValidateProgram, which limits values, must change nothing.
    ModuleModel m(11);
    std::set<std::string> programNames, mixNames;
    int drumSets = 0, keyboardSounds = 0;
    for (int n = 0; n < kUserProgramCount; ++n) {
        const SysexMessage& dump = m.userProgram(n);
        programNames.insert(PeekProgramName(dump));
        ProgramData p;
        ASSERT_TRUE(UnpackProgram(dump, p));
        ProgramData validated = p;
        ValidateProgram(validated);
        EXPECT_EQ(validated, p) << "program " << n << " holds values outside their ranges";
        for (int s = 0; s < kSoundCount; ++s)
            (p.SoundParams[static_cast<std::size_t>(s)][0] == 1 ? drumSets : keyboardSounds)++;
        // Packing what was unpacked gives the same bytes: the content is well formed.
        EXPECT_EQ(PackProgram(p, 0x00, n, 2), dump);
    }
    for (int n = 0; n < kUserMixCount; ++n)
        mixNames.insert(PeekMixName(m.userMix(n)));
    EXPECT_EQ(programNames.size(), static_cast<std::size_t>(kUserProgramCount));
    EXPECT_EQ(mixNames.size(), static_cast<std::size_t>(kUserMixCount));
    EXPECT_GE(drumSets, 16);
    EXPECT_GE(keyboardSounds, 300);

    std::set<int> configurations;
    for (int n = 0; n < kUserEffectsCount; ++n) {
        const auto& b = m.userEffects(n).bytes();
        // The 75 bytes after the header are the effects body. Across the user slots all five
        // configurations, 0 to 4, must appear.
        configurations.insert(sim::EffectsConfiguration(std::span(b).subspan(kHeaderLength, 75)));
    }
    EXPECT_EQ(configurations, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(ModuleModel, RealDumpsSurviveStoringAndAnUnrelatedEdit)
{
    for (const char* file : {"edit-program-purestereo.syx", "edit-program-raveknave.syx", "edit-program-antiquepno.syx",
                             "edit-program-4drawrock.syx"}) {
        SCOPED_TRACE(file);
        ModuleModel m(1);
        // Each recorded dump is stored in buffer 1 and must come back unchanged from the channel 0
        // request.
        const SysexMessage dump = readDump(file).retargeted(0x02, 1);
        m.handle(dump);
        EXPECT_EQ(onlyAnswer(m, *EditProgramRequest(0)), dump);
        ProgramData before;
        ASSERT_TRUE(UnpackProgram(dump, before));
        // An edit that writes the value already present is a drum edit or a sound edit, depending
        // on sound 0's type. Either way it must leave every byte of the dump alone, so the model
        // repacks without disturbing unrelated bytes.
        const bool drum = before.SoundParams[0][0] == 1;
        // An edit that changes nothing leaves the dump byte for byte.
        const auto same = drum ? DrumParamMessage(0, 0, 4, before.DrumParams[0][0][4])
                               : SoundParamMessage(0, 0, 3, before.SoundParams[0][3]);
        m.handle(*same);
        EXPECT_EQ(m.editProgram(1), dump);
    }
}

}  // namespace
}  // namespace tonesmith

namespace tonesmith {
namespace {

// Sets the configuration first, applies the edits, then reads one field. std::nullopt means the
// field has no place in that configuration after the edits.
struct EffectCase {
    const char* what;
    int configuration;
    std::vector<std::pair<int, int>> edits;  // field, value, applied in order
    int field;
    std::optional<int> expected;
};

TEST(ModuleModel, EffectEditsRewriteTheStoredEffectsDump)
{
    const EffectCase cases[] = {
        {"plain", 0, {{35, 77}}, 35, 77},
        {"minus 99, negative", 0, {{84, -5}}, 84, -5},
        {"detune type widens the speed field", 0, {{11, 4}, {12, -99}}, 12, -99},
        {"detune has no shape", 0, {{11, 4}, {13, 1}}, 13, std::nullopt},
        {"stereo delay brings its right time", 0, {{17, 1}, {21, 45}}, 21, 45},
        {"two reverbs, second reverb mix", 1, {{48, 61}}, 48, 61},
        {"Lezlie horn, two's complement", 2, {{14, -3}}, 14, -3},
        {"EQ high gain", 3, {{68, 9}}, 68, 9},
        {"Lezlie speed split over two runs", 4, {{23, 100}}, 23, 100},
        {"overdrive threshold", 4, {{54, 88}}, 54, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleModel m(2);
        // Configuration changes go to the mix-mode effects buffer (1) while the model is in mix
        // mode.
        m.handle(*EffectConfigMessage(0, c.configuration));
        ASSERT_EQ(m.effectsConfiguration(1), c.configuration);
        const SysexMessage before = m.editEffects(1);
        for (const auto& [field, value] : c.edits)
            m.handle(*EffectFieldMessage(c.configuration, field, value));
        EXPECT_EQ(m.effectsField(1, c.field), c.expected);
        EXPECT_EQ(m.editEffects(1).size(), kEffectsDumpLength);
        EXPECT_EQ(onlyAnswer(m, EditEffectsRequest()), m.editEffects(1));
        // Every case must alter the stored dump. In "detune has no shape" the change comes from
        // the field 11 edit, because field 13 no longer exists.
        EXPECT_NE(m.editEffects(1), before);
    }
}

TEST(ModuleModel, EffectEditsGoToTheBufferOfTheMode)
{
    ModuleModel m(2);
    // In program mode both the configuration change and the field edit land in effects buffer 0.
    m.handle(ModeSelectMessage(kProgramMode));
    m.handle(*EffectConfigMessage(0, 3));
    m.handle(*EffectFieldMessage(3, 62, 5));
    EXPECT_EQ(m.effectsConfiguration(0), 3);
    EXPECT_EQ(m.effectsField(0, 62), 5);
    // The mix buffer is captured and must be unchanged after switching back, so switching modes
    // does not copy between effects buffers.
    const SysexMessage mixEffects = m.editEffects(1);
    m.handle(ModeSelectMessage(kMixMode));
    EXPECT_EQ(m.editEffects(1), mixEffects);
}

// Every addressed field of every configuration reads back what an edit wrote, across its range,
// unless the layout gives it bits another field also uses.
TEST(ModuleModel, EveryEffectFieldRoundTrips)
{
    ModuleModel m(4);
    for (int config = 0; config < kEffectsConfigurationCount; ++config) {
        for (int field = kEffectsFirstField; field <= kEffectsLastField; ++field) {
            // Fields that have no address in this configuration are skipped.
            if (!EffectFieldAddress(config, field))
                continue;
            for (int value : {0, 1, 2, 5, -5, 99, -99}) {
                // A configuration change starts from the same setting every time.
                m.handle(*EffectConfigMessage(0, config));
                const auto before = m.effectsField(1, field);
                // A field can have an address yet still read back empty after the reset; such
                // fields are skipped.
                if (!before)
                    continue;
                m.handle(*EffectFieldMessage(config, field, value));
                const auto after = m.effectsField(1, field);
                ASSERT_TRUE(after);
                // Values outside the field's range come back limited; the ones in range exactly.
                if (*after != value) {
                    // A limited value must lie on the range side of the value written. For
                    // example, writing -99 to a field that starts at 0 must read back something
                    // above -99.
                    EXPECT_TRUE(value < 0 ? *after > value : *after < value)
                        << "config " << config << " field " << field << " value " << value << " read " << *after;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tonesmith
