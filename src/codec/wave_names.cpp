/*
 * Supplies the names of the wave voices a sound can select, kept separately for keyboard groups
 * and drum groups, and searches the keyboard names without regard to case. Each group's table is
 * found through NamedKeyboardVoices or NamedDrumVoices. A group's highest voice is the length of
 * its table, or 127 when it has no table. In a group with a table, voice 0 is an OFF entry and
 * voice v names entry v - 1 with a leading blank added. FindWaves walks every keyboard voice
 * through the same functions, and WaveMatchText turns one hit into display text.
 */
#include "codec/wave_names.h"

#include <array>
#include <span>
#include <string_view>

namespace tonesmith {
namespace {

// Voices 1 upwards, without their leading blank.
constexpr std::string_view kKeyboardGroup0[] = {
    "Grand piano", "Dark piano", "Brite piano", "PianoModul", "NoHammerGrnd", "NoHammerBrit",
    "VelAttkPiano", "Velo Piano 1", "Velo Piano 2", "piano Knock", "Brite Roads", "Dark Roads",
    "Soft Roads", "Velo Roads1", "Velo Roads2", "Velo Roads3", "BritRdsWave", "DarkRdsWave",
    "SoftRdsWave", "Wurlser", "Wurlser V1", "Wurlser V2", "WurlserWave", "FM piano",
    "FM Tines", "Soft Tines", "VeloAttk Tine", "Vel FM Piano", "Clavinet", "Harpsicord",
    "VeAttklHarpsi", "HarpsiWave",
};
// Twelve names, so KeyboardHighestVoice(1) is 12 and valid voices run 0..12.
constexpr std::string_view kKeyboardGroup1[] = {
    "Glock", "Xylophone", "Marimba Hd", "Marimba Sf", "Marimba Vel", "Vibes",
    "Ice Block", "Brake Drum", "FM Tubular Bell", "FM Tubular / Null", "Tubular Wave", "Tubul Wave / Null",
};
// Twenty names: group 2 runs voices 0..20.
constexpr std::string_view kKeyboardGroup2[] = {
    "FullDrawbar", "Rock organ", "Perc organ", "16' Drawbar", "5 1/3' bar", "8' Drawbar",
    "4' Drawbar", "2 2/3' bar", "2' Drawbar", "1 3/5' bar", "1 1/3' bar", "1' Drawbar",
    "Percus 2nd", "Percus 3rd", "percus Wav", "Hollow Wave", "Church organ", "Principale",
    "Positive", "60's Combo",
};
// Twenty-eight names: group 3 runs voices 0..28.
constexpr std::string_view kKeyboardGroup3[] = {
    "Steel String", "Nylon Guitar", "Nylon/Harm", "Nylon/Harp", "Jazz Guitar", "Single Coil",
    "Single/Mute", "DoubleCoil", "DblCoil/Harm", "DblCoil/Jazz", "D/S Coil", "Micro Guitar",
    "PwrH/MGtr1", "PwrH/MGtr2", "Mute Guitar", "Mute Velo", "Metal Mute", "MGtr/MtlMt",
    "MtlMut/Hrm", "Fuzz Wave", "ClsHarmncs", "ElecHarmnc", "Pwr Harm 1", "Pwr Harm 2",
    "Pwr Harm 3", "PwrHrmVel 1", "PwrHrmVel 2", "PwrHrmVel 3",
};
// Thirty-three names: group 4 runs voices 0..33.
constexpr std::string_view kKeyboardGroup4[] = {
    "StudioBass", "Studio& Hrm", "Studio/Hrm", "Slp/Studio", "Slap Bass", "Slap& Harm",
    "Slap/Harm", "Slap/Pop", "Pop/Slap", "Bass Pop", "Pop/Harm", "Harm/Pop",
    "JazzFingrd", "Fingr& Harm", "JazzPicked", "Pickd& Harm", "Jazz Velo", "Muted Bass",
    "Stik Bass", "Stik& Harm", "Stik/Harm", "Fretless", "Frtls& Harm", "AcousBass1",
    "AcoBs1& Hrm", "AcousBass2", "AcoBs2& Hrm", "VelAcoBass", "3-VelBass1", "3-VelBass2",
    "3-VelBass3", "3-VelBass4", "BassHarmnc",
};
// Nine names: group 5 runs voices 0..9.
constexpr std::string_view kKeyboardGroup5[] = {
    "String Ensemb", "AttakStrings", "Violin", "Cello", "Pizz Sectn", "Pizz Split",
    "String/Pizz", "Pizz/String", "Harp",
};
// Seven names: group 6 runs voices 0..7.
constexpr std::string_view kKeyboardGroup6[] = {
    "Brass Ensemb", "Trumpet", "MuteTrumpet", "Trombone", "FrenchHorn", "Bari Horn",
    "Tuba",
};
// Twenty names: group 7 runs voices 0..20.
constexpr std::string_view kKeyboardGroup7[] = {
    "Bassoon", "Oboe", "English Horn", "Clarinet", "Bari Sax", "BreathyTenor",
    "Alto Sax", "Soprano Sax", "Velo Sax", "Flute", "Flute Wave", "Shakuhachi",
    "PanPipe Hd", "PanPipe md", "PanPipe Sf", "PanPipeVel", "PAN Wave", "Bottle Blow",
    "Bottle Wave", "Wood Chiff",
};
// Twenty-nine names: group 8 runs voices 0..29.
constexpr std::string_view kKeyboardGroup8[] = {
    "J Pad", "M Pad", "X Pad", "Velo Pad 1", "Velo Pad 2", "Velo Pad 3",
    "AcidSweep1", "AcidSweep2", "AcidSweep3", "AcidSweep4", "AcidSweep5", "VeloAcid 1",
    "VeloAcid 2", "VeloAcid 3", "VeloAcid 4", "AnalogSqr1", "AnalogSqr2", "AnalogSqrV",
    "SyncLead", "Seq Bass", "SeqBassVel", "Tek Bass", "FatSynBass", "TranceBass1",
    "TranceBass2", "VeloTrance", "FilterBass", "FM Bass", "FM/FiltVel",
};
// Forty-five names, the longest of groups 0..15 after groups 13 and 14: group 9 runs voices 0..45.
constexpr std::string_view kKeyboardGroup9[] = {
    "Pure Sine", "10%  Pulse", "20%  Pulse", "50%  Pulse", "Velo Pulse", "Mini Saw",
    "Saw Fltr 1", "Saw Fltr 2", "Saw Fltr 3", "Saw Fltr 4", "RezSaw UK", "RezSaw USA",
    "Acid Saw", "Velo Saw 1", "Velo Saw 2", "Velo Saw 3", "Velo Saw 4", "Velo Saw 5",
    "AcidRezSqr", "VelAcidWav", "MiniSquare", "Sqr Fltr 1", "Sqr Fltr 2", "VeloSquare",
    "Mini Tri", "Tri Filter", "Velo Tri", "Rectanglar", "Hard Sync", "HSync/Rect",
    "Additive 1", "Additive 2", "VeloAdditv", "Digital 1", "Digital 2", "Digital 3",
    "Digital 4", "Science 1", "Science 2", "Science 3", "Science 4", "VelScience",
    "Metal Wave", "Inharmonc1", "Inharmonc2",
};
// Ten names: group 10 runs voices 0..10.
constexpr std::string_view kKeyboardGroup10[] = {
    "White Noise", "Spectral 1", "Spectral 2", "Crickets", "Rain Noise", "Velo Noise1",
    "Velo Noise2", "Velo Noise3", "Noise Loop", "Bit Field",
};
// Eight names: group 11 runs voices 0..8.
constexpr std::string_view kKeyboardGroup11[] = {
    "Vocal Ahhs", "Soft Ahhs", "Ahhs Wave", "Vocal Oohs", "Soft Oohs", "Oohs/Ahhs",
    "Ahhs/Oohs", "Whistle",
};
// Seventeen names: group 12 runs voices 0..17.
constexpr std::string_view kKeyboardGroup12[] = {
    "Sitar", "Sitar Wave", "Shamisen", "Koto", "DulcimerHd", "DulcimerMd",
    "DulcimerSf", "DulcimerVel", "DulcimerWave", "EuroAccrdn", "Harmonica", "Banjo",
    "Kalimba", "Steel Drum", "Tuned Pipe", "Asian Drum", "Waterphone",
};
// Sixty names, with whole kits and single drums mixed in one keyboard group: group 13 runs voices
// 0..60.
constexpr std::string_view kKeyboardGroup13[] = {
    "Standard Kit", "Rock Kit 1", "Rock Kit 2", "Dance Kit", "Brush Kit", "ElctricKit",
    "Tek Kit", "Rap Kit 1", "Rap Kit 2", "IndustralKit", "Metal Kit", "HvyMtliKit",
    "VeloMtlKit", "Wild Kit", "octave Kit", "Orchstra Kit", "Deep Kick", "Big O Kick",
    "GarrageKick", "CrunchKick", "Rap Kick", "Tek Kick", "Analog Kick", "Groove Kick1",
    "Groove Kick2", "Studio Snare", "Big O Snare", "PiccoloSnare", "Scratch Snare", "Brass Snare",
    "Rim Shot", "Rap Snare 1", "Rap Snare 2", "Tek Snare", "Brush Snare", "Side stick",
    "Rack Tom", "Floor Tom", "Cannon Tom", "Rap Tom", "Hex Tom", "Closed Hat",
    "Open Hat", "FootClosedHat", "RapHatClosed", "RapHatOpen", "TekHatClosed", "TekHatOpen",
    "Ride Cymbal", "Ride Bell", "Crash Cym", "Splash Cym", "China Cym", "Rap Cymbal",
    "Cym Wave 1", "Cym Wave 2", "Cym Wave 3", "Cym Wave 4", "Cym Wave 5", "Cym Wave 6",
};
// Thirty-four names, including an empty one at voice 28. That voice's name stays empty, because
// Blanked adds no blank to it, and FindWaves skips it.
constexpr std::string_view kKeyboardGroup14[] = {
    "Timpani", "Null/Timp", "Agogo", "Bongo", "Cabasa", "Castanet",
    "Chimes 1", "Chimes 2", "Claps", "Clave", "Conga Hit", "Conga Slap",
    "Conga Rap ", "Cowbell", "Cowbell Rap", "FingerSnap", "Guiro Long", "Guiro Short",
    "Maracas", "SambaWhstl", "ShortWhstl", "Shaker", "Sleighbell", "Tabla",
    "Taiko Drum", "Taiko Rim", "TalkingDrum", "", "Tambourine", "Timbale",
    "Triangle", "TriangleMt", "Vibrasmak", "Wood Block",
};
// Twenty-six names: group 15 runs voices 0..26.
constexpr std::string_view kKeyboardGroup15[] = {
    "Rain", "Bird Tweet", "Bird Loop", "Bird Tuned", "Telephone1", "Telephone2",
    "Jungle 1", "Jungle 2", "Pop", "Pop Attk", "Scratch 1", "Scratch 2",
    "Scratch 3", "Scratch 4", "ScratchLp", "Wipe", "Wipe Loop", "Orch Hit 1",
    "Orch/Null", "Dance Hit", "Dance/Null", "Zap Attk 1", "Zap Attk 2", "Zap Attk 3",
    "Fret Noise", "Sci Alert",
};
// Seventy-three names, served for group 24, whose group name is "Rythm".
constexpr std::string_view kKeyboardGroup24[] = {
    "SynDrumLp1", "SynKickLp1", "SynSnarLp1", "Agogo Loop", "Bongo Loop", "CabasaLoop",
    "CascanetLp", "Claps Loop", "CongaLoop1", "CongaLoop2", "Hat Loop 1", "Hat Loop 2",
    "Hat Loop 3", "Hat Loop 4", "Hat Loop 5", "Maracas Lp", "Sleigh Lp1", "Sleigh Lp2",
    "Shaker Lp1", "Shaker Lp2", "Tabla Loop", "Taico Loop", "TalkDrmLp1", "TalkDrmLp2",
    "RattleLoop", "Cyrinth", "WaveLoop 1.0", "WaveLoop 1.1", "WaveLoop 1.2", "WaveLoop 1.3",
    "WaveLoop 1.4", "WaveLoop 1.5", "WaveLoop 1.6", "WaveLoop 1.7", "WaveLoop 1.8", "WaveLoop 2.0",
    "WaveLoop 2.1", "WaveLoop 2.2", "WaveLoop 2.3", "WaveLoop 2.4", "WaveLoop 2.5", "WaveLoop 2.6",
    "WaveLoop 2.7", "WaveLoop 2.8", "WaveLoop 3.0", "WaveLoop 3.1", "WaveLoop 3.2", "WaveLoop 3.3",
    "WaveLoop 3.4", "WaveLoop 3.5", "WaveLoop 4.0", "WaveLoop 4.1", "WaveLoop 4.2", "WaveLoop 4.3",
    "WaveLoop 4.4", "WaveLoop 5.5", "Kick Loop 1", "Kick Loop 2", "Kick Loop 3", "Snare Loop1 ",
    "Snare Loop2", "BackBeat 1", "Crunch Lp1", "Crunch Lp2", "Psi Loop 1", "Psi Loop 2",
    "Psi Loop 3", "Psi Loop 4", "Hit Loop ", "Pop Loop", "Syn Loop", "Tri LoopHd",
    "Tri LoopSf",
};

// Seven drum names: drum group 0 runs voices 0..7.
constexpr std::string_view kDrumGroup0[] = {
    "Stab Kick", "Deep Kick", "Spike Kick", "Flap Kick", "Garage Kick", "Pillow Kick",
    "Electric Kick",
};
// Eight names: drum group 1 runs voices 0..8, and its OFF entry is "  OFF  ".
constexpr std::string_view kDrumGroup1[] = {
    "Studio Snare", "Turbo Snare", "Piccolo Snare", "Crisp Snare", "Power Snare", "Dance Snare",
    "Rim Shot", "Side Stick",
};
// Fourteen names: drum group 2 runs voices 0..14.
constexpr std::string_view kDrumGroup2[] = {
    "Hi Power Tom", "Lo Power Tom", "Hi Mid Tom", "Mid Tom", "Lo Mid Tom", "Hi Flr Tom",
    "Floor Tom", "Lo Flr Tom", "Hi Slam Tom", "Md Slam Tom", "Lo Slam Tom", "Hi Cannon",
    "Mid Cannon", "Lo Cannon",
};
// Five names: drum group 3 runs voices 0..5.
constexpr std::string_view kDrumGroup3[] = {
    "Cym Ride", "Cym Bell", "Cym Crash", "Cym China", "Cym Splash",
};
// Thirty-six names: drum group 4 runs voices 0..36.
constexpr std::string_view kDrumGroup4[] = {
    "Tympani", "TbularBell", "Asian Drum", "Cabasa", "Castanet", "Clave",
    "High Agogo", "Low Agogo", "Bongo Hi", "Bongo Low", "Conga High", "Conga Lo",
    "Conga Slap", "Cowbell", "Triangle", "TriangleMt", "Guiro Long", "GuiroShort",
    "Hand Clap", "Shaker", "Maracas", "Tambourine", "Timbale Hi", "Timbale Lo",
    "Log Drum", "Vibrasmack", "WoodBlock Hi", "WoodBlock Lo", "Waterphone", "SambaWhstl",
    "ShortWhstl", "Alert", "Android", "Cyborg", "Meteor", "Supernova",
};
// Thirteen names: drum group 5 runs voices 0..13, and its OFF entry is "   OFF".
constexpr std::string_view kDrumGroup5[] = {
    "Zap Attk 1", "Zap Attk 2", "Zap Attk 3", "Mini Attk", "Pop", "Pop Attack",
    "Bottle Hit", "Metal Attack 1", "Metal Attack 2", "Fingersnap", "Voice EFX1", "Voice EFX2",
    "Voice EFX3",
};
// Sixty-one names, the longest drum table: drum group 6 runs voices 0..61.
constexpr std::string_view kDrumGroup6[] = {
    "HiWhitNoiz", "MidWhitNoiz", "LowWhitNoiz", "High Sine", "Mid Sine", "Low Sine",
    "HiSpectrl1", "LoSpectrl1", "HiSpectrl2", "LoSpectrl2", "HiCrickets", "LoCrickets",
    "Inharm 1", "Inharm 2", "High Saw", "Low Saw", "High Pulse", "Low Pulse",
    "HiAcidRez", "LoAcidRez", "Metal Wave", "HiMetlMute", "LoMetlMute", "HiDistGtr",
    "LowDistGtr", "Hi PwrHarm", "LowPwrHarm", "Hi FunkGtr", "LowFunkGtr", "Hi MuteGtr",
    "LowMuteGtr", "HiElecHarm", "LoElecHarm", "ClsclHarm", "HiBassHarm", "MidBassHrm",
    "LowBassHrm", "HiSlpBass", "LoSlpBass", "BassPop", "LowBassPop", "Muted Bass",
    "Stik Bass", "StudioBass", "JazzFingrd", "JazzPicked", "Fretless", "AcousBass",
    "60's Combo", "Hi Piano", "Mid Piano", "High Sync", "Low Sync", "Hi Synth",
    "LowSynth", "Ahhs Low", "Ahhs Mid", "Ahhs High", "Oohs Low", "Oohs Mid",
    "Oohs High",
};
// Forty-four names, served for drum group 13, which DrumGroupName calls " Rhythm".
constexpr std::string_view kDrumGroup13[] = {
    "Psi Beat 1", "Psi Beat 2", "Psi Beat 3", "Psi Beat 4", "Psi Beat 5", "Kick Loop 1",
    "Kick Loop 2", "Kick Loop 3", "Kick Loop 4", "Kick Loop 5", "Snare Loop 1", "Snare Loop 2",
    "Snare Loop 3", "Back Beat", "ClsdHHLoop", "OpenHHLoop1", "OpenHHLoop2", "FootHHLoop",
    "Ride Loop 1", "Ride Loop 2", "Ride Loop 3", "Tick Talk", "Swingset", "Bongo Loop",
    "BlockLoop1", "BlockLoop2", "BlockLoop3", "HiTriLpHd", "HiTriLpSf", "LoTriLpHd",
    "LoTriLpSf", "Tamb Loop1", "Tamb Loop2", "ShakerLoop", "ShuflShakr", "PopperLoop",
    "BottleLoop", "Motor", "MiniNoizLp", "HvyMetalLp", "Machine Lp", "Kah Loop",
    "Bass Loop", "SynBass Lp",
};

// Indexes 0..15 match the sixteen tables NamedKeyboardVoices returns for groups 0..15. Higher
// groups get built names in KeyboardGroupName.
constexpr std::array<std::string_view, 16> kKeyboardGroupNames = {
    "Pianos", "Chromatic", "Organ", "Guitar", "Bass", "Strings", "Brass", "Winds",
    "Synth", "Wave", "Noise", "Voice", "Ethnic", "Drums", "Percus", "Sound FX",
};

// Unlike the keyboard group names, these carry a leading blank. They cover drum groups 0..6 only.
constexpr std::array<std::string_view, 7> kDrumGroupNames = {
    " Kick", " Snare", " Toms", " Cymbal", " Percus", " Perc FX", " Wave",
};

// Groups whose voices have names; the cartridge and unnamed groups list empty voices.
std::span<const std::string_view> NamedKeyboardVoices(int group)
{
    // A group with no case here yields an empty span. Callers read that as "no names": the highest
    // voice becomes 127 and every name becomes empty.
    switch (group) {
    case 0: return kKeyboardGroup0;
    case 1: return kKeyboardGroup1;
    case 2: return kKeyboardGroup2;
    case 3: return kKeyboardGroup3;
    case 4: return kKeyboardGroup4;
    case 5: return kKeyboardGroup5;
    case 6: return kKeyboardGroup6;
    case 7: return kKeyboardGroup7;
    case 8: return kKeyboardGroup8;
    case 9: return kKeyboardGroup9;
    case 10: return kKeyboardGroup10;
    case 11: return kKeyboardGroup11;
    case 12: return kKeyboardGroup12;
    case 13: return kKeyboardGroup13;
    case 14: return kKeyboardGroup14;
    case 15: return kKeyboardGroup15;
    case 24: return kKeyboardGroup24;
    default: return {};
    }
}

std::span<const std::string_view> NamedDrumVoices(int group)
{
    switch (group) {
    case 0: return kDrumGroup0;
    case 1: return kDrumGroup1;
    case 2: return kDrumGroup2;
    case 3: return kDrumGroup3;
    case 4: return kDrumGroup4;
    case 5: return kDrumGroup5;
    case 6: return kDrumGroup6;
    case 13: return kDrumGroup13;
    default: return {};
    }
}

// Every public lookup checks these first, so an out-of-range group gives -1 or empty strings
// instead of reaching past a table.
bool IsKeyboardGroup(int group) { return group >= 0 && group < kKeyboardGroupCount; }
bool IsDrumGroup(int group) { return group >= 0 && group < kDrumGroupCount; }

std::string Blanked(std::string_view name)
{
    // An empty name stays empty instead of becoming a lone blank, which keeps FindWaves' emptiness
    // test working.
    return name.empty() ? std::string() : " " + std::string(name);
}

}  // namespace

int KeyboardHighestVoice(int group)
{
    // Returning -1 makes any voice fail the `voice > highest` test in KeyboardVoiceName, and makes
    // KeyboardVoiceNames loop zero times.
    if (!IsKeyboardGroup(group)) return -1;
    auto named = NamedKeyboardVoices(group);
    // Group 0 gives 32, so voices 0..32 are valid. A group without a table gives 127, so voices
    // 0..127 are accepted but all are nameless.
    return named.empty() ? 127 : static_cast<int>(named.size());
}

int DrumHighestVoice(int group)
{
    if (!IsDrumGroup(group)) return -1;
    auto named = NamedDrumVoices(group);
    return named.empty() ? 127 : static_cast<int>(named.size());
}

std::string KeyboardGroupName(int group)
{
    if (!IsKeyboardGroup(group)) return {};
    // Group 3 gives "Guitar". Groups 16..23 give "Cart 1" to "Cart 8". Group 24 gives "Rythm". Any
    // higher in-range group gives "GRP " and its number.
    if (group < 16) return std::string(kKeyboardGroupNames[static_cast<std::size_t>(group)]);
    if (group < 24) return "Cart " + std::to_string(group - 15);
    if (group == 24) return "Rythm";
    return "GRP " + std::to_string(group);
}

std::string KeyboardVoiceName(int group, int voice)
{
    if (voice < 0 || voice > KeyboardHighestVoice(group)) return {};
    auto named = NamedKeyboardVoices(group);
    // Groups without a table return empty even for voice 0, so they show no OFF entry.
    if (named.empty()) return {};
    if (voice == 0) return "  OFF";
    // Voice v reads entry v - 1: (0, 1) gives " Grand piano".
    return Blanked(named[static_cast<std::size_t>(voice - 1)]);
}

std::string DrumGroupName(int group)
{
    if (!IsDrumGroup(group)) return {};
    // Groups 7..12 give " Cart D1" to " Cart D6". Group 13 and any higher in-range group give "
    // Rhythm".
    if (group < 7) return std::string(kDrumGroupNames[static_cast<std::size_t>(group)]);
    if (group < 13) return " Cart D" + std::to_string(group - 6);
    return " Rhythm";
}

std::string DrumVoiceName(int group, int voice)
{
    if (voice < 0 || voice > DrumHighestVoice(group)) return {};
    auto named = NamedDrumVoices(group);
    if (named.empty()) return {};
    if (voice == 0) {
        // The OFF entries differ in padding from group to group.
        switch (group) {
        case 1: case 4: case 13: return "  OFF  ";
        case 5: return "   OFF";
        case 6: return "  OFF ";
        default: return "  OFF";
        }
    }
    // For example, (1, 7) reads entry 6 and gives " Rim Shot".
    return Blanked(named[static_cast<std::size_t>(voice - 1)]);
}

std::vector<std::string> KeyboardVoiceNames(int group)
{
    std::vector<std::string> names;
    // The list has highest + 1 entries, OFF included: 33 for group 0, 128 empty strings for a
    // group without a table, and none for an out-of-range group.
    for (int v = 0; v <= KeyboardHighestVoice(group); ++v) names.push_back(KeyboardVoiceName(group, v));
    return names;
}

std::vector<std::string> DrumVoiceNames(int group)
{
    std::vector<std::string> names;
    // Same shape for drums. Drum group 3 gives six entries: "  OFF" and the five cymbals.
    for (int v = 0; v <= DrumHighestVoice(group); ++v) names.push_back(DrumVoiceName(group, v));
    return names;
}

namespace {

// Only ASCII A to Z is folded. Other bytes, Latin-1 letters among them, are compared as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsAnyCase(std::string_view haystack, std::string_view needle)
{
    if (needle.size() > haystack.size()) return false;
    // Tries each start position in turn and compares the needle character by character. An empty
    // needle matches at position 0.
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        std::size_t k = 0;
        while (k < needle.size() && Lower(haystack[at + k]) == Lower(needle[k])) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

std::string_view WithoutLeadingBlanks(std::string_view name)
{
    const auto first = name.find_first_not_of(' ');
    // An empty or all-blank name gives an empty view.
    return first == std::string_view::npos ? std::string_view{} : name.substr(first);
}

}  // namespace

std::vector<WaveMatch> FindWaves(std::string_view text)
{
    std::vector<WaveMatch> found;
    // Without this check, an empty text would match every voice, because ContainsAnyCase accepts
    // an empty needle.
    if (text.empty()) return found;
    // Only keyboard groups are searched; drum names are never matched.
    for (int g = 0; g < kKeyboardGroupCount; ++g) {
        const int highest = KeyboardHighestVoice(g);
        // Starting at 1 skips the OFF entry, so a search for "off" does not hit voice 0 of every
        // group.
        for (int v = 1; v <= highest; ++v) {
            const std::string name = KeyboardVoiceName(g, v);
            // Skips empty names, such as group 14 voice 28 and every voice of a group without a
            // table.
            if (WithoutLeadingBlanks(name).empty()) continue;
            // The match runs against the blanked name, so a leading space in the text can match
            // its blank: " Grand" hits group 0 voice 1. Hits come out ordered by group, then
            // voice.
            if (ContainsAnyCase(name, text)) found.push_back({g, v});
        }
    }
    return found;
}

std::string WaveMatchText(const WaveMatch& match)
{
    const std::string name = KeyboardVoiceName(match.group, match.voice);
    // {0, 1} gives "Grand piano (Pianos)". An invalid voice gives just " (" plus the group name
    // and ")".
    return std::string(WithoutLeadingBlanks(name)) + " (" + KeyboardGroupName(match.group) + ")";
}

}  // namespace tonesmith
