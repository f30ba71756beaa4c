// Wave search over every group's names, and the sound clipboard's label and section table.
#include <gtest/gtest.h>

#include <algorithm>

#include "codec/wave_names.h"
#include "file_formats/sound_record.h"

namespace tonesmith {
namespace {

bool Has(const std::vector<WaveMatch>& found, int group, int voice)
{
    return std::ranges::find(found, WaveMatch {group, voice}) != found.end();
}

TEST(WaveSearch, MatchesByPartOfTheNameInAnyCase)
{
    struct Case {
        const char* text;
        std::size_t count;
        WaveMatch first;
    } cases[] = {
        {"grand", 1, {0, 1}}, // "Grand piano"
        {"GRAND", 1, {0, 1}}, // any case
        {"Tubul", 4, {1, 9}}, // "FM Tubular Bell" .. "Tubul Wave / Null"
        {"sitar", 2, {12, 1}}, // "Sitar", "Sitar Wave"
        {"waveloop 1.", 9, {24, 27}}, // the Rythm group only
        {"Kick", 13, {13, 17}}, // nine in "Drums", four loops in "Rythm"
    };
    for (const Case& c : cases) {
        const std::vector<WaveMatch> found = FindWaves(c.text);
        ASSERT_EQ(found.size(), c.count) << c.text;
        EXPECT_EQ(found.front(), c.first) << c.text;
        EXPECT_TRUE(std::ranges::is_sorted(found, [](const WaveMatch& a, const WaveMatch& b) {
            return a.group != b.group ? a.group < b.group : a.voice < b.voice;
        })) << c.text;
    }
    // Found across groups: "Piano" names in "Pianos" and the drum group's "Wave"-less lists.
    const std::vector<WaveMatch> piano = FindWaves("piano");
    EXPECT_TRUE(Has(piano, 0, 1));
    EXPECT_TRUE(Has(piano, 0, 28)); // "Vel FM Piano"
}

TEST(WaveSearch, NothingForEmptyTextEmptyNamesOrOff)
{
    EXPECT_TRUE(FindWaves("").empty());
    EXPECT_TRUE(FindWaves("no such wave").empty());
    // "OFF" is no wave.
    EXPECT_TRUE(FindWaves("OFF").empty());
    // A blank is in many names, never in an empty one: the "Percus" hole and the cartridges stay out.
    const std::vector<WaveMatch> blank = FindWaves(" ");
    EXPECT_FALSE(blank.empty());
    EXPECT_FALSE(Has(blank, 14, 28));
    EXPECT_TRUE(Has(blank, 14, 27));
    EXPECT_TRUE(std::ranges::none_of(blank, [](const WaveMatch& m) { return m.group >= 16 && m.group != 24; }));
}

TEST(WaveSearch, ShownAsVoiceAndGroup)
{
    EXPECT_EQ(WaveMatchText({0, 1}), "Grand piano (Pianos)");
    EXPECT_EQ(WaveMatchText({24, 1}), "SynDrumLp1 (Rythm)");
    EXPECT_EQ(WaveMatchText({14, 29}), "Tambourine (Percus)");
}

TEST(SoundClipboard, LabelCaptionAndSections)
{
    ProgramData p;
    p.SoundParams[1][1] = 0;
    p.SoundParams[1][2] = 1;
    const std::string label = SoundLabel(p, 1);
    EXPECT_EQ(label.size(), 80u);
    EXPECT_EQ(label.substr(0, 24), " Grand piano  (Pianos ) ");
    EXPECT_EQ(PasteSoundCaption(label), "&Paste Sound  Grand piano  (...");
    p.SoundParams[2][0] = 1;
    EXPECT_EQ(SoundLabel(p, 2).substr(0, 19), " Drums  ( Drums )  ");
    const std::string entry = SoundClipboardEntry(label, MakeSoundRecord(p, 1));
    EXPECT_EQ(entry.size(), 240u);

    struct Case {
        int section;
        int first, last;
    } cases[] = {{0, 8, 14}, {1, 18, 24}, {2, 25, 27}, {3, 76, 86}, {4, 87, 97}, {5, 98, 107}, {6, 55, 61}, {7, 62, 68},
        {8, 69, 75}, {11, 108, 119}, {22, 25, 27}};
    for (const Case& c : cases) {
        const std::vector<int> fields = SectionFields(c.section);
        ASSERT_FALSE(fields.empty()) << c.section;
        EXPECT_EQ(fields.front(), c.first) << c.section;
        EXPECT_EQ(fields.back(), c.last) << c.section;
        EXPECT_EQ(int(fields.size()), c.last - c.first + 1) << c.section;
    }
    EXPECT_TRUE(SectionFields(9).empty());
    EXPECT_TRUE(SectionFields(-1).empty());
}

} // namespace
} // namespace tonesmith
