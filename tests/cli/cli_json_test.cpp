// Conversions between dumps and JSON, through the library.
#include <gtest/gtest.h>

#include <functional>

#include "cli/cli_json.h"
#include "cli_test_support.h"
#include "codec/mix_layout.h"

namespace tonesmith::cli {
namespace {

using json = Json;
using test::DataPath;
using test::ReadBytes;

// Builds a frame of length bytes filled with fill. It sets the fixed header, the opcode at byte 5,
// the number at byte 6 only when the frame is longer than 7, and F7 last. length must be at least
// 7, or the final F7 lands on the opcode.
SysexMessage Framed(int opcode, int number, std::size_t length, std::uint8_t fill)
{
    std::vector<std::uint8_t> bytes(length, fill);
    bytes[0] = 0xF0;
    bytes[1] = 0x00;
    bytes[2] = 0x00;
    bytes[3] = 0x0E;
    bytes[4] = 0x0E;
    bytes[5] = static_cast<std::uint8_t>(opcode);
    if (length > 7) bytes[6] = static_cast<std::uint8_t>(number);
    bytes.back() = 0xF7;
    return SysexMessage(std::move(bytes));
}

TEST(CliDecode, RealProgramDumps)
{
    // Expected names of the four real dumps, in the order of test::kRealDumps.
    const char* names[] = {"PureStereo", "Rave Knave", "AntiquePno", "4Draw Rock"};
    for (int i = 0; i < 4; ++i) {
        const auto bytes = ReadBytes(DataPath(test::kRealDumps[i]));
        ASSERT_EQ(bytes.size(), 408u);
        const json all = DecodeStream(bytes);
        ASSERT_EQ(all.size(), 1u);
        const json& p = all[0];
        EXPECT_EQ(p["kind"], "program");
        EXPECT_EQ(p["opcode"], 2);
        // The program number is read back from byte 6 of the file itself.
        EXPECT_EQ(p["number"], bytes[6]);
        EXPECT_EQ(p["name"], names[i]);
        ASSERT_EQ(p["sounds"].size(), 4u);
        for (const auto& sound : p["sounds"]) {
            // Every sound carries 121 fields, an integer tail and ten drum rows of 15 entries,
            // whatever its type.
            EXPECT_EQ(sound["fields"].size(), 121u);
            EXPECT_TRUE(sound["tail"].is_number_integer());
            ASSERT_EQ(sound["drums"].size(), 10u);
            for (const auto& drum : sound["drums"]) EXPECT_EQ(drum.size(), 15u);
        }
    }
}

TEST(CliDecode, CraftedMix)
{
    MixData mix;
    const std::string name = "Mix ~Test!";
    // Names are stored as character code minus 32: 'M', code 77, becomes 45. The ten characters
    // fill the name exactly.
    for (std::size_t i = 0; i < 10; ++i) mix.MixName[i] = static_cast<std::int16_t>(name[i] - 32);
    mix.MixFxChannel = 15;
    mix.FxPrgChannel = 1;
    // Fields 13, 21, 22 and 31 are the first, ninth, tenth and last of the 19 entries exported per
    // channel, each given a value that differs by channel.
    for (std::size_t c = 0; c < kMixChannelCount; ++c) {
        mix.MixChannel[c][13] = static_cast<std::int16_t>(c * 7);
        mix.MixChannel[c][21] = -2;
        mix.MixChannel[c][22] = static_cast<std::int16_t>(12 - static_cast<int>(c));
        mix.MixChannel[c][31] = static_cast<std::int16_t>(c % 2);
    }
    const json m = DecodeMessage(PackMix(mix, 42));
    EXPECT_EQ(m["kind"], "mix");
    EXPECT_EQ(m["opcode"], 14);
    EXPECT_EQ(m["number"], 42);
    EXPECT_EQ(m["name"], name);
    EXPECT_EQ(m["fxChannel"], 15);
    EXPECT_EQ(m["fxPrgChannel"], 1);
    ASSERT_EQ(m["channels"].size(), 16u);
    for (std::size_t c = 0; c < 16; ++c) {
        const json& row = m["channels"][c];
        ASSERT_EQ(row.size(), 19u);
        // Row entry k holds field 13 + k, so field 21 is row[8] and field 31 is row[18].
        EXPECT_EQ(row[0], c * 7);              // field 13
        EXPECT_EQ(row[21 - 13], -2);           // octave keeps its sign
        EXPECT_EQ(row[22 - 13], 12 - static_cast<int>(c));
        EXPECT_EQ(row[31 - 13], c % 2);
    }
    // And back: the same dump.
    EXPECT_EQ(EncodeJson(m, {}).at(0), PackMix(mix, 42));
}

TEST(CliDecode, CraftedEffectsAndGlobal)
{
    // 83 bytes of 0x11 decode into 91 fields, so fields do not map one per byte; config repeats
    // field 10.
    const json e = DecodeMessage(Framed(0x06, 9, 83, 0x11));
    EXPECT_EQ(e["kind"], "effects");
    EXPECT_EQ(e["opcode"], 6);
    EXPECT_EQ(e["number"], 9);
    ASSERT_EQ(e["fields"].size(), 91u);
    EXPECT_EQ(e["config"], e["fields"][10]);

    // Opcode 8 decodes as well, with config 0 from the zero fill.
    const json edit = DecodeMessage(Framed(0x08, 1, 83, 0x00));
    EXPECT_EQ(edit["opcode"], 8);
    EXPECT_EQ(edit["config"], 0);

    const json g = DecodeMessage(Framed(0x0A, 0, 31, 0x05));
    EXPECT_EQ(g["kind"], "global");
    EXPECT_EQ(g["fields"].size(), 19u);
    EXPECT_EQ(g.size(), 2u);  // kind and fields only
}

TEST(CliDecode, CatalogueMessagesBesideDumps)
{
    // Requests, mode selects and edits are whole messages of the catalogue: decoded, not faults.
    struct Case { std::vector<std::uint8_t> bytes; json expected; };
    // Each message must decode on its own to exactly one object, which is compared whole.
    const std::vector<Case> cases = {
        {{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x03, 0x10, 0xF7}, {{"kind", "request"}, {"opcode", 3}, {"number", 16}}},
        {{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0B, 0xF7}, {{"kind", "request"}, {"opcode", 11}}},
        {{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0D, 0x01, 0xF7}, {{"kind", "mode"}, {"opcode", 13}, {"mode", 1}}},
        {{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, 0x43, 0x40, 0x1D, 0x1D, 0xF7},
         {{"kind", "edit"}, {"opcode", 16}, {"mode", "program"}, {"function", 3}, {"group", 2}, {"page", 0},
          {"channel", 3}, {"pot", 2}, {"value", -99}}},
    };
    // The edit is the kEdit frame of the decode tests, and its value -99 comes back signed.
    for (const auto& c : cases) {
        const json all = DecodeStream(c.bytes);
        ASSERT_EQ(all.size(), 1u) << SysexMessage(c.bytes).toHex();
        EXPECT_EQ(all[0], c.expected) << all[0].dump();
    }
    // Anything handed to DecodeMessage directly that is no such message says so.
    EXPECT_EQ(DecodeMessage(Framed(0x02, 1, 407, 0)), (json{{"kind", "unknown"}, {"length", 407}, {"opcode", 2}}));
    // A 407-byte frame with opcode 2 is one byte short of a program dump, so it comes back unknown
    // with its length and opcode. A frame whose header does not match reports opcode -1.
    EXPECT_EQ(DecodeMessage(SysexMessage{0xF0, 0x7E, 0xF7}), (json{{"kind", "unknown"}, {"length", 3}, {"opcode", -1}}));
}

TEST(CliDecode, NameCodesBeyondPlainText)
{
    // Name character 0 raised to code 127 in the packed bytes: shown as code point 159.
    auto bytes = ReadBytes(DataPath(test::kRealDumps[0]));
    // The bits are OR-ed into the packed name bytes, leaving the rest of the dump untouched.
    bytes[8] |= 0x7E;
    bytes[9] |= 0x01;
    const json p = DecodeMessage(SysexMessage(bytes));
    const std::string name = p["name"];
    // Code 127 is shown as 127 + 32 = 159, U+009F, whose UTF-8 form is C2 9F. The name stays valid
    // UTF-8, so dump() does not throw.
    EXPECT_EQ(name.substr(0, 2), "\xC2\x9F");
    EXPECT_NO_THROW((void)p.dump());
    // Encoding refuses it rather than change it silently.
    try {
        EncodeJson(p, {});
        ADD_FAILURE() << "accepted";
    } catch (const CliError& e) {
        // Characters are counted from 1, so the raised character 0 is reported as character 1.
        EXPECT_NE(std::string(e.what()).find("name: character 1"), std::string::npos) << e.what();
    }
}

TEST(CliEncode, RealDumpsRoundTripByteForByte)
{
    std::vector<std::uint8_t> everything;
    for (const char* file : test::kRealDumps) {
        const auto bytes = ReadBytes(DataPath(file));
        everything.insert(everything.end(), bytes.begin(), bytes.end());
        const json decoded = DecodeStream(bytes);
        const auto one = EncodeJson(decoded[0], {});  // a single object
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].bytes(), bytes) << file;
        // Through text as well, as the tool's files go.
        const auto reparsed = EncodeJson(json::parse(decoded.dump()), {});
        EXPECT_EQ(reparsed.at(0).bytes(), bytes) << file;
    }
    // All four decoded into one array encode to four messages whose bytes, joined, equal the
    // joined files.
    const auto all = EncodeJson(DecodeStream(everything), {});
    std::vector<std::uint8_t> joined;
    for (const auto& m : all) joined.insert(joined.end(), m.bytes().begin(), m.bytes().end());
    EXPECT_EQ(joined, everything);
}

TEST(CliEncode, HeaderModelAndValidation)
{
    json p = DecodeStream(ReadBytes(DataPath(test::kRealDumps[0])))[0];
    // A program dump accepts opcode 0 or 2, and the number is written as given.
    p["opcode"] = 0;
    p["number"] = 77;
    // The second argument gives the options, model then validate, as on the encode command line;
    // {} keeps the defaults.
    auto m = EncodeJson(p, {}).at(0);
    EXPECT_EQ(m.opcode(), 0);
    EXPECT_EQ(m.number(), 77);

    // Model choice 3 clears bit 79, which the name-peek bytes do not include; the dumps differ.
    EXPECT_NE(EncodeJson(p, {3, false}).at(0), m);

    // Level 120 fits its 7 bits but not its range: only --validate limits it.
    p["sounds"][0]["fields"][0] = 0;
    p["sounds"][0]["fields"][3] = 120;
    const json plain = DecodeMessage(EncodeJson(p, {}).at(0));
    EXPECT_EQ(plain["sounds"][0]["fields"][3], 120);
    const json limited = DecodeMessage(EncodeJson(p, {2, true}).at(0));
    // With validation, 120 is brought down to 99 rather than refused.
    EXPECT_EQ(limited["sounds"][0]["fields"][3], 99);

    // A short name is padded with blanks.
    p["name"] = "Hi";
    // "Hi" gains eight blanks to fill the ten characters.
    EXPECT_EQ(DecodeMessage(EncodeJson(p, {}).at(0))["name"], "Hi        ");
}

TEST(CliEncode, BadInputNamesTheProblem)
{
    const json good = DecodeStream(ReadBytes(DataPath(test::kRealDumps[0])))[0];
    struct Case { const char* what; std::function<void(json&)> change; const char* expected; };
    // The range cases set field 0 first, because the sound's type decides what is checked: 0 for
    // keyboard fields and the tail, 1 for drum entries. A single object yields paths with no
    // leading index, while the last two cases make an array, which adds [0] or [1]. Out-of-range
    // numbers are reported as written: 1e12 prints as 1000000000000.0, and the largest unsigned
    // 64-bit value is reported as too large rather than taken as negative.
    const std::vector<Case> cases = {
        {"detune too big", [](json& p) { p["sounds"][1]["fields"][0] = 0; p["sounds"][1]["fields"][9] = 200; },
         "sounds[1].fields[9]: 200 is too large for \"Pitch Detune\""},
        {"level negative", [](json& p) { p["sounds"][0]["fields"][0] = 0; p["sounds"][0]["fields"][3] = -1; },
         "sounds[0].fields[3]: -1 is too small for \"Level\" (at least 0)"},
        {"drum entry as the JSON numbers it",
         [](json& p) { p["sounds"][1]["fields"][0] = 1; p["sounds"][1]["drums"][0][5] = 300; },
         "sounds[1].drums[0][5]: 300 is too large for"},
        {"tail", [](json& p) { p["sounds"][3]["fields"][0] = 0; p["sounds"][3]["tail"] = 16; }, "sounds[3].tail: 16 is too large"},
        {"too few fields", [](json& p) { p["sounds"][0]["fields"].erase(0); }, "sounds[0].fields: expected 121 entries, found 120"},
        {"three sounds", [](json& p) { p["sounds"].erase(3); }, "sounds: expected 4 entries, found 3"},
        {"drum row short", [](json& p) { p["sounds"][0]["drums"][9].erase(0); }, "sounds[0].drums[9]: expected 15 entries"},
        {"fields not array", [](json& p) { p["sounds"][0]["fields"] = 5; }, "sounds[0].fields: expected an array of 121 entries, found 5"},
        {"text value", [](json& p) { p["sounds"][0]["fields"][4] = "x"; }, "sounds[0].fields[4]: expected a whole number, found \"x\""},
        {"fraction", [](json& p) { p["sounds"][0]["fields"][4] = 1.5; }, "sounds[0].fields[4]: 1.5 is not a whole number"},
        {"huge as a float", [](json& p) { p["sounds"][0]["fields"][4] = 1e12; }, "sounds[0].fields[4]: 1000000000000.0 is too large (at most 32767)"},
        {"wraps", [](json& p) { p["sounds"][0]["fields"][4] = 18446744073709551615u; }, "18446744073709551615 is too large"},
        {"too negative", [](json& p) { p["sounds"][0]["fields"][4] = -40000; }, "sounds[0].fields[4]: -40000 is too small (at least -32768)"},
        {"long name", [](json& p) { p["name"] = "Eleven char"; }, "name: \"Eleven char\" is longer than 10"},
        {"odd character", [](json& p) { p["name"] = "Tab\there"; }, "name: character 4 is not a plain printable"},
        {"no name", [](json& p) { p.erase("name"); }, "name: missing"},
        {"opcode", [](json& p) { p["opcode"] = 14; }, "opcode: a program dump has opcode 0 or 2, not 14"},
        {"number", [](json& p) { p["number"] = 128; }, "number: 128 is too large (at most 127)"},
        {"kind", [](json& p) { p["kind"] = "effects"; }, "kind: only program and mix objects can be encoded, not \"effects\""},
        {"not object", [](json& p) { p = json::array({1}); }, "[0]: expected an object, found 1"},
        {"inside an array", [](json& p) { p = json::array({p, p}); p[1]["sounds"][2]["tail"] = "?"; }, "[1].sounds[2].tail: expected a whole number"},
    };
    for (const auto& c : cases) {
        // good is copied for each case, so every change starts from the unaltered dump.
        json p = good;
        c.change(p);
        try {
            EncodeJson(p, {});
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CliError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
            // Every encoding error carries kExitFailure as its status.
            EXPECT_EQ(e.status(), kExitFailure);
        }
    }
}

TEST(CliEncode, DrumSetsIgnoreKeyboardFields)
{
    // A drum set carries only field 0, its drums and field 120: other fields are not checked.
    json p = DecodeStream(ReadBytes(DataPath(test::kRealDumps[0])))[0];
    p["sounds"][0]["fields"][0] = 1;
    p["sounds"][0]["fields"][9] = 5000;
    p["sounds"][0]["tail"] = 99;
    EXPECT_NO_THROW(EncodeJson(p, {}));
    // A keyboard sound does not carry drums.
    p["sounds"][0]["fields"][0] = 0;
    p["sounds"][0]["fields"][9] = 0;
    p["sounds"][0]["tail"] = 0;
    p["sounds"][0]["drums"][0][0] = 999;
    EXPECT_NO_THROW(EncodeJson(p, {}));
}

TEST(CliEncode, MixErrors)
{
    // A default MixData packed as number 100, the largest mix number the encoder accepts.
    const json good = DecodeMessage(PackMix(MixData{}, 100));
    struct Case { const char* what; std::function<void(json&)> change; const char* expected; };
    // Channel entries are indexed from field 13, so field 21 shows as [8] and field 14 as [1]. The
    // object is wrapped in an array below, which puts [0] in front of every path.
    const std::vector<Case> cases = {
        {"octave", [](json& m) { m["channels"][3][21 - 13] = -3; }, "[0].channels[3][8]: -3 is too small for \"Octave\""},
        {"bank bits", [](json& m) { m["channels"][0][14 - 13] = 16; }, "[0].channels[0][1]: 16 is too large for \"Bank\""},
        {"rows", [](json& m) { m["channels"].erase(0); }, "[0].channels: expected 16 entries"},
        {"row size", [](json& m) { m["channels"][15].push_back(0); }, "[0].channels[15]: expected 19 entries, found 20"},
        {"fx channel", [](json& m) { m["fxChannel"] = 16; }, "[0].fxChannel: 16 is too large (at most 15)"},
        {"mix number", [](json& m) { m["number"] = 101; }, "[0].number: 101 is too large (at most 100)"},
    };
    for (const auto& c : cases) {
        json m = good;
        c.change(m);
        try {
            EncodeJson(json::array({m}), {});
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CliError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(CliEncode, JsonTextErrorsGiveLineAndColumn)
{
    struct Case { const char* text; const char* expected; };
    // Lines and columns count from 1. On the first text's second line, two blanks, the eight
    // characters of "opcode", the colon, a blank, 2 and a comma take columns 1 to 14, so the
    // second comma is column 15. "[1, 2" ends after five characters, so its error is at column 6,
    // just past the end.
    const std::vector<Case> cases = {
        {"[{\"kind\": \"program\",\n  \"opcode\": 2,, }]", "not valid JSON at line 2, column 15: "},
        {"", "not valid JSON at line 1, column 1: "},
        {"[1, 2", "not valid JSON at line 1, column 6: "},
        {"{\"kind\": \"mix\"}\n\n  x", "not valid JSON at line 3, column 3: "},
    };
    for (const auto& c : cases) {
        try {
            EncodeJsonText(c.text, {});
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const CliError& e) {
            // rfind from position 0 matches only at the start, so the message must begin with the
            // expected prefix.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
    // And good text encodes as the parsed document does.
    const json program = DecodeStream(ReadBytes(DataPath(test::kRealDumps[3])));
    // Indented text encodes to the same messages as the parsed document.
    EXPECT_EQ(EncodeJsonText(program.dump(2), {}), EncodeJson(program, {}));
}

}  // namespace
}  // namespace tonesmith::cli
