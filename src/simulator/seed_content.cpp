/*
 * Builds demo content for the simulated module from a SimRandom. NameSource produces distinct
 * names from word lists, and the Make and Fill functions write program, drum, mix and global
 * parameters by index into the codec's structures. Every drawn value comes from the generator
 * passed in, so adding, removing or reordering a draw in any function changes everything generated
 * after it. Parameters not drawn are left zero by fill(0) or value initialisation, or set to fixed
 * values.
 */
#include "simulator/seed_content.h"

#include <algorithm>
#include <cstdio>

#include "codec/bit_field.h"
#include "codec/program_layout.h"
#include "codec/wave_names.h"

namespace tonesmith::sim {

namespace {

constexpr const char* kProgramWords1[] = {"Warm",  "Bright", "Glass", "Dark",  "Soft",   "Hard",  "Velvet",
                                          "Metal", "Analog", "Tape",  "Silk",  "Stereo", "Fat",   "Dusty",
                                          "Ice",   "Hollow", "Big",   "Tiny",  "Rave",   "Vintage"};
constexpr const char* kProgramWords2[] = {"Pad",  "Bass",  "Lead",  "Pno",   "Str",  "Bells", "Organ",
                                          "Brass", "Choir", "Keys",  "Pluck", "Sweep", "Flute", "Synth",
                                          "EP",   "Harp",  "Vox",   "Clav",  "Gtr",  "Horns"};
constexpr const char* kKitWords[] = {"Rock", "Jazz", "House", "Dance", "Room", "Studio", "Funk", "Brush", "Latin", "Techno"};
constexpr const char* kMixWords1[] = {"Jazz",  "Rock",  "Funk",  "Pop",   "Film",   "Soul",  "Latin",
                                      "Ambi",  "House", "Blues", "Fusion", "Gospel", "Disco", "Techno",
                                      "Swing", "Folk",  "Metal", "Reggae", "Celtic", "Trance"};
constexpr const char* kMixWords2[] = {"Band", "Trio", "Combo", "Layer", "Split", "Stack",
                                      "Set",  "Mix",  "Duo",   "Four",  "Ens",   "Groove"};

// The array size comes from the type, so a word added to a list needs no other change.
template <std::size_t N>
const char* pick(SimRandom& random, const char* const (&words)[N])
{
    return words[random.range(0, static_cast<int>(N) - 1)];
}

std::string joinFitting(const std::string& a, const std::string& b)
{
    // If the spaced pair passes kNameLength the space goes, and if still too long the end is cut:
    // with a limit of 10, "Vintage Bells" becomes "VintageBells", then "VintageBel".
    std::string s = a + " " + b;
    if (s.size() > static_cast<std::size_t>(kNameLength))
        s = a + b;
    if (s.size() > static_cast<std::size_t>(kNameLength))
        s.resize(kNameLength);
    return s;
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// A value near `centre`, now and then anywhere in lo..hi.
int around(SimRandom& random, int centre, int spread, int lo, int hi)
{
    // 15% of the time the value is anywhere in lo..hi; otherwise it lies within spread of centre,
    // clamped: centre 3 and spread 1 give 2..4.
    const int v = random.chance(0.15) ? random.range(lo, hi) : centre + random.range(-spread, spread);
    return std::clamp(v, lo, hi);
}

}  // namespace

std::string NameSource::unique(std::string name)
{
    // A name not seen before is recorded and returned unchanged.
    if (used_.insert(name).second)
        return name;
    // Otherwise suffixes from 2 upward are tried until one is free; the chosen candidate is
    // recorded too, so later names never repeat it.
    for (int n = 2;; ++n) {
        const std::string suffix = std::to_string(n);
        // The base is shortened so base plus suffix fits kNameLength: with 10, a taken
        // "VintageBel" becomes "VintageBe2".
        std::string base = name.substr(0, std::min(name.size(), static_cast<std::size_t>(kNameLength) - suffix.size()));
        // Trailing spaces are stripped so the suffix follows a letter rather than a gap.
        while (!base.empty() && base.back() == ' ')
            base.pop_back();
        std::string candidate = base + suffix;
        if (used_.insert(candidate).second)
            return candidate;
    }
}

std::string NameSource::programName(SimRandom& random)
{
    return unique(joinFitting(pick(random, kProgramWords1), pick(random, kProgramWords2)));
}

std::string NameSource::kitName(SimRandom& random)
{
    return unique(joinFitting(pick(random, kKitWords), "Kit"));
}

std::string NameSource::mixName(SimRandom& random)
{
    return unique(joinFitting(pick(random, kMixWords1), pick(random, kMixWords2)));
}

void SetName(std::array<std::int16_t, kNameLength>& name, const std::string& text)
{
    // Each of the kNameLength slots gets a converted character; shorter text is padded with spaces
    // and longer text is cut.
    for (int i = 0; i < kNameLength; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        name[idx] = NameCharValue(idx < text.size() ? text[idx] : ' ');
    }
}

bool HasName(const std::string& name)
{
    // True when any character is not a space; an empty string counts as no name.
    return name.find_first_not_of(' ') != std::string::npos;
}

void FillKeyboardSound(SimRandom& random, ProgramData& program, int sound)
{
    auto& f = program.SoundParams[static_cast<std::size_t>(sound)];
    // Clearing first leaves every index not written below at zero.
    f.fill(0);
    // Card and empty groups have no wave names; a demo module plays named waves.
    int group = 0;
    int voice = 0;
    // Up to 16 draws look for a named voice, each taking its group from 0..15 or 16..47 with equal
    // chance; if none is named, the last draw is kept.
    for (int attempt = 0; attempt < 16; ++attempt) {
        group = random.chance(0.5) ? random.range(0, 15) : random.range(16, 47);
        voice = random.range(0, HighestSound(VoiceTable::Keyboard, group));
        if (HasName(KeyboardVoiceName(group, voice))) break;
    }
    f[0] = 0;
    f[1] = i16(group);
    f[2] = i16(voice);
    f[3] = i16(random.range(70, 99));
    f[4] = i16(around(random, 3, 1, 0, 6));
    f[5] = i16(random.chance(0.9) ? 0 : 1);
    f[6] = i16(random.range(10, 80));
    f[7] = i16(random.range(0, 2));
    // Four of the eight entries are 0, so f[8] is most often 0, otherwise an octave up or down, 7
    // or -5.
    const int semis[] = {0, 0, 0, 0, 12, -12, 7, -5};
    f[8] = i16(semis[random.range(0, 7)]);
    f[9] = i16(random.range(-12, 12));
    f[10] = i16(random.range(0, 1));
    f[11] = 2;
    f[12] = i16(random.chance(0.3) ? random.range(-20, 20) : 0);
    f[13] = i16(random.range(0, 15));
    f[14] = i16(random.chance(0.2) ? random.range(-30, 30) : 0);
    f[15] = i16(random.chance(0.1) ? random.range(1, 2) : 0);
    f[16] = i16(random.range(0, 40));
    f[17] = i16(random.range(0, 2));
    f[18] = i16(random.range(30, 99));
    f[19] = i16(random.range(0, 1));
    f[20] = i16(random.range(0, 50));
    f[21] = i16(random.chance(0.3) ? random.range(-40, 40) : 0);
    f[22] = i16(random.chance(0.3) ? random.range(-40, 40) : 0);
    f[23] = i16(random.range(0, 20));
    f[24] = i16(random.range(-20, 60));
    f[25] = i16(random.range(0, 12));
    f[26] = i16(random.chance(0.3) ? random.range(0, 40) : 0);
    f[27] = i16(random.chance(0.2) ? random.range(-30, 30) : 0);
    f[28] = 0;
    f[29] = 127;
    f[30] = 0;
    // Six blocks of four at 31..54; the third entry of the first two blocks is always drawn from
    // -99..99, the others only 30% of the time, else 0.
    for (int m = 0; m < 6; ++m) {
        const auto base = static_cast<std::size_t>(31 + 4 * m);
        const bool used = m < 2 || random.chance(0.3);
        f[base] = i16(random.range(0, 23));
        f[base + 1] = i16(random.range(0, 31));
        f[base + 2] = i16(used ? random.range(-99, 99) : 0);
        f[base + 3] = i16(random.range(0, 1));
    }
    // Three blocks of seven fill 55..75.
    for (int l = 0; l < 3; ++l) {
        const auto base = static_cast<std::size_t>(55 + 7 * l);
        f[base] = i16(random.range(0, 6));
        f[base + 1] = i16(random.range(10, 80));
        f[base + 2] = i16(random.range(0, 40));
        f[base + 3] = i16(random.range(0, 3));
        f[base + 4] = i16(random.range(0, 30));
        f[base + 5] = i16(random.range(0, 50));
        f[base + 6] = i16(random.chance(0.3) ? random.range(-30, 30) : 0);
    }
    // Pitch (76..86), filter (87..97) and amp (98..107) envelopes.
    for (int e = 0; e < 3; ++e) {
        const auto base = static_cast<std::size_t>(76 + 11 * e);
        f[base] = i16(random.range(0, 40));
        f[base + 1] = i16(random.range(20, 80));
        f[base + 2] = i16(random.range(0, 99));
        f[base + 3] = i16(random.range(10, 70));
        f[base + 4] = 0;
        f[base + 5] = i16(random.range(0, 20));
        f[base + 6] = i16(random.range(0, 3));
        f[base + 7] = i16(random.range(0, 1));
        f[base + 8] = i16(random.range(0, 1));
        f[base + 9] = i16(random.range(50, 99));
        // The third envelope has only ten entries; its eleventh slot would be f[108], which is
        // written below.
        if (e < 2)
            f[base + 10] = i16(random.range(-40, 40));
    }
    f[108] = i16(random.range(0, 22));
    // A fixed rising sequence 0, 10, ..., 100 fills 109..119.
    for (int p = 0; p <= 10; ++p)
        f[static_cast<std::size_t>(109 + p)] = i16(p * 10);
    // f[120] starts at 1; MakeProgram may clear it for sounds after the first.
    f[120] = 1;
    program.SoundTail[static_cast<std::size_t>(sound)] = 0;
}

void FillDrumSet(SimRandom& random, ProgramData& program, int sound)
{
    auto& f = program.SoundParams[static_cast<std::size_t>(sound)];
    f.fill(0);
    // f[0] is 1 here and 0 in FillKeyboardSound; the sound's other parameters stay zero apart from
    // f[120], and the drums' own entries carry the content.
    f[0] = 1;
    f[120] = 1;
    program.SoundTail[static_cast<std::size_t>(sound)] = 0;
    // Kick, snare, closed and open hat, three toms, crash, ride, clap on their GM notes.
    const int notes[kDrumCount] = {36, 38, 42, 46, 41, 45, 48, 49, 51, 39};
    for (int d = 0; d < kDrumCount; ++d) {
        // DrumParams is indexed by drum first, then by sound.
        auto& e = program.DrumParams[static_cast<std::size_t>(d)][static_cast<std::size_t>(sound)];
        e.fill(0);
        const int group = random.range(0, 13);
        e[2] = i16(group);
        e[3] = i16(random.range(0, HighestSound(VoiceTable::Drum, group)));
        e[4] = i16(random.range(20, 31));
        e[5] = i16(around(random, 3, 2, 0, 6));
        e[6] = 0;
        e[7] = i16(random.range(0, 40));
        e[8] = i16(random.range(0, 3));
        e[9] = i16(random.range(-8, 8));
        e[10] = i16(random.range(0, 7));
        e[11] = i16(random.range(0, 3));
        e[12] = i16(random.range(0, 12));
        e[13] = i16(notes[d]);
        e[14] = i16(random.range(40, 127));
        // Only drums 2 and 3, the two hats in the note list, get 1 here.
        e[15] = i16(d == 2 || d == 3 ? 1 : 0);
        e[16] = 0;
    }
}

ProgramData MakeProgram(SimRandom& random, const std::string& name, bool drumKit)
{
    ProgramData p;
    SetName(p.ProgramName, name);
    for (int s = 0; s < kSoundCount; ++s) {
        // With drumKit only sound 0 is a drum set; otherwise sound 3 becomes one 10% of the time.
        // The chance is drawn only for sound 3 of a non-kit program, since && stops earlier.
        if ((drumKit && s == 0) || (!drumKit && s == 3 && random.chance(0.1)))
            FillDrumSet(random, p, s);
        else
            FillKeyboardSound(random, p, s);
        // Sounds after the first have f[120] cleared 40% of the time; sound 0 always keeps it.
        if (s > 0 && random.chance(0.4))
            p.SoundParams[static_cast<std::size_t>(s)][120] = 0;
    }
    return p;
}

MixData MakeMix(SimRandom& random, const std::string& name)
{
    MixData m;
    SetName(m.MixName, name);
    // The first active channels get 1 at ch[15], and channel index 9 always does, even when active
    // is smaller.
    const int active = random.range(3, 16);
    for (int c = 0; c < kMixChannelCount; ++c) {
        auto& ch = m.MixChannel[static_cast<std::size_t>(c)];
        ch.fill(0);
        // Bank 1 is forced 40% of the time and otherwise drawn from 0..4 like the rest, so it
        // comes up most often.
        const int bank = random.chance(0.4) ? 1 : random.range(0, 4);
        ch[13] = i16(random.range(0, 127));
        ch[14] = i16(bank);
        ch[15] = i16(c < active || c == 9 ? 1 : 0);
        ch[16] = i16(random.range(60, 99));
        ch[17] = i16(random.chance(0.5) ? 7 : random.range(0, 6));
        ch[18] = i16(random.chance(0.7) ? 3 : random.range(0, 2));
        ch[19] = i16(random.chance(0.6) ? 100 : random.range(0, 99));
        ch[20] = i16(random.chance(0.6) ? 4 : random.range(0, 3));
        ch[21] = i16(random.chance(0.8) ? 0 : random.range(-2, 2));
        ch[22] = i16(random.chance(0.9) ? 0 : random.range(-12, 12));
        // A split draws a lower limit from 36..60 and an upper one from 61..96 into ch[23..24];
        // without one they are 0 and 127.
        const bool split = random.chance(0.2);
        ch[23] = i16(split ? random.range(36, 60) : 0);
        ch[24] = i16(split ? random.range(61, 96) : 127);
        ch[25] = 1;
        ch[26] = i16(random.range(0, 1));
        ch[27] = 0;
        for (std::size_t k = 28; k <= 31; ++k)
            ch[k] = 1;
    }
    // Drawn below active, so it names one of the channels enabled by the first rule.
    m.MixFxChannel = i16(random.range(0, active - 1));
    m.FxPrgChannel = i16(random.range(0, 1));
    return m;
}

std::array<std::uint8_t, 21> MakeGlobalBytes(SimRandom& random)
{
    // Value initialisation leaves b[0], b[14], b[15], b[18] and b[20] zero, since nothing below
    // sets them.
    std::array<std::uint8_t, 21> b{};
    // Masking to 8 bits stores negatives as two's complement: -2 becomes 0xFE.
    auto u8 = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    b[1] = u8(random.chance(0.8) ? 0 : random.range(-2, 2));  // master pitch
    b[2] = u8(random.chance(0.7) ? 0 : random.range(-10, 10));  // fine tune
    b[3] = u8(50);
    b[4] = 0;
    b[5] = 0;
    b[6] = 0;
    // One of four rows of controller numbers fills b[7..10] together.
    const int controllers[][4] = {{1, 2, 4, 64}, {1, 7, 11, 64}, {12, 13, 16, 17}, {1, 2, 4, 11}};
    const auto& cc = controllers[random.range(0, 3)];
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(7 + i)] = u8(cc[i]);
    b[11] = u8(64);
    b[12] = u8(random.chance(0.5) ? 4 : 11);
    b[13] = u8(random.range(0, 2));  // program select OFF, ON or channel 1
    b[16] = u8(random.chance(0.7) ? 0 : random.range(1, 16));
    b[17] = 0;
    b[19] = u8(random.range(0, 1));
    return b;
}

}  // namespace tonesmith::sim
