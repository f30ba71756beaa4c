/*
 * Keeps the name lists shown for each bank, where each entry is a number, two blanks and a name.
 * The constructor runs FillNameTables, which formats the built-in tables of banks 0, 2, 3 and 4
 * into entries and gives the user bank numbered placeholders. The user-bank setters then replace
 * single entries as names arrive. Single lookups return a shared empty string when out of range,
 * while whole-bank accessors clamp the bank number instead.
 */
#include "codec/preset_names.h"

#include <algorithm>

namespace tonesmith {
namespace {

// Bank 0's mix names in mix-number order; FillBank prefixes each with its index, so entry 0
// becomes "00  MIDI Grand".
constexpr std::array<std::string_view, 100> kMixNamesBank0 = {
    "MIDI Grand", "Piano&Ensm", "Piano&Dyno", "DualRoadz1", "Pop EPiano", "FM DigiPno",
    "EP&SilkPad", "GlassPiano", "Cool Wurly", "Piano&Stik", "Sweep Clav", "StruckClav",
    "DoublStops", "Vibuz", "Vibarimba", "WoodyKalim", "SteelVibez", "Steel Panz",
    "Orch Ting", "AsianChime", "DistOrgan1", "OrgnBlend1", "TwoManual1", "Orgn&Bass1",
    "Orgn&Bass2", "Basilica", "LitePipes1", "Pipes&Baz1", "AccrdBlnd1", "Harmnicas1",
    "12-String1", "BigAcoust1", "GtrHeaven1", "NylnPeople", "Tremelctro", "Guitr&Stik",
    "Chug&Lead1", "SynMood&Ld", "Zitherface", "Kotograph", "Bass&APno1", "Bass&APno2",
    "SynBs&Pad1", "Stik&Pad 1", "ABass&Pad1", "Frtls&Pad1", "FatPercBaz", "ClampdDown",
    "Beat&Bass1", "Beat&Bass2", "Pno&Violin", "Sect&Violn", "LightArcos", "LiteIn8ves",
    "Strgs&Orch", "LiveAtBowl", "ChorStrngs", "HiOctSynSt", "PizziLayer", "Harpscape",
    "Piano&Horn", "Pad & Horn", "Orch&Bone", "SmallEnsmb", "LargeEnsmb", "ChipBrass1",
    "BrtPopHrns", "Baz&MuteTr", "Bass&Bones", "HrnsInFrnt", "APno&Flute", "AGtr&Flute",
    "Synth&Wind", "Synth&Chif", "Panosphere", "Ensm&Reed", "Piano&Tenr", "MtBonz&Sax",
    "Airy Ensmb", "SynWindOrc", "DigtlGlory", "MovingPizz", "Arpejimatr", "Glingtones",
    "BrthySplit", "PortaPlant", "Pad&Singrs", "AnaEkoSplt", "Tight Pair", "RezBaz&Saw",
    "The Shaman", "Hero'sTale", "Absorbd", "GlideGroov", "Squid Hop", "JoyOfAngst",
    "Time Awry!", "MarchSweep", "HippieRaga", "Jungle Fun",
};
// Bank 2's mix names; bank 1 has no table here because it is the user bank.
constexpr std::array<std::string_view, 100> kMixNamesBank2 = {
    "StereoGrnd", "Pno&Anasyn", "Piano&Suit", "DualRoadz2", "Pop Tines", "WrmDigiPno",
    "Brash&Pad", "WaterPiano", "WurlyChors", "2Pnos&Stik", "Clavagon", "Zip Clav",
    "Harpsilog", "IslandVibz", "Marimbient", "Potzdammer", "Flashback", "Panznstrng",
    "BentBeauty", "BatzBelfry", "DistOrgan2", "OrgnBlend2", "TwoManual2", "Orgn&Bass3",
    "Orgn&Bass4", "Cathedral", "LitePipes2", "Pipes&Baz2", "AccrdBlnd2", "Harmnicas2",
    "12-String2", "BigAcoust2", "GtrHeaven2", "Nylotation", "Try Ctlr A", "Guitr&Slap",
    "Chug&Lead2", "Bass&PwrCh", "BrbrshpRga", "Kotosphere", "Bass&APno3", "Bass&APno4",
    "SynBs&Pad2", "Stik&Pad 2", "ABass&Pad2", "Frtls&Pad2", "FatFingerd", "Rezo & Sub",
    "Beat&Bass2", "ChuggaDanz", "EPno&ChVln", "Sect&Solo2", "StringLyr1", "StringLyr2",
    "Strngs&Brs", "Arco+Pizz2", "LiteSynStr", "WetStrBuzz", "PizziLayr2", "HarpLayer2",
    "Pno&MuteTr", "Blat & Pad", "Orch&Blat", "StatelyEns", "Trumpbones", "ChipBrass2",
    "Pop Swells", "Bass&JetBr", "SBaz&CBraz", "HiHornOrch", "Pno&FltD2n", "6Str&Flute",
    "Vox&Flute", "Gray Wind", "Sharp Pans", "BigHit&Flt", "EPno&ASax", "SlinkyTube",
    "Many Winds", "WindPassag", "Ooh Time", "Syn Swirls", "VenusScape", "SucroseGuy",
    "Starfire", "Meteorites", "SpaceSuite", "HdAtkSplit", "FatAnaSplt", "SBaz&Pulse",
    "Bitstreams", "CyberCreak", "Borealis", "Floating", "VenusDisco", "SalvagYard",
    "JunkShuffl", "Str8 Ahead", "Klockworks", "2's n 3's",
};
// Bank 3's mix names, sized like the other mix tables so FillBank's shared length matches the bank
// rows.
constexpr std::array<std::string_view, 100> kMixNamesBank3 = {
    "BrightRock", "MajestyPno", "Piano&Wrly", "DualRoadz3", "VeloEpEcho", "BrtFmDigEP",
    "Knock&Pad", "NutcrkrPno", "ToughWurly", "Roadz&EBaz", "WetBuzClav", "Snow Clav",
    "WeathrVane", "Vibropots", "Plucktron", "Pizzi This", "OilDroplet", "Panznvox",
    "CleanBellz", "AlloyBellz", "DistOrgan3", "OrgnBlend3", "TwoManual3", "Orgn&Bass5",
    "Orgn&Bass6", "Sanctuary", "LitePipes3", "Pipes&Baz3", "Accrd&Baz1", "Hrmca&Baz1",
    "12-String3", "BigAcoust3", "GtrHeaven3", "AgeOfNylon", "Velocaster", "Gtr&Fretls",
    "Chug&Chord", "Bass&Lead1", "Tandoorian", "Kotobird", "Bass&APno5", "Bass&APno6",
    "SynBs&Pad3", "Stik&Pad 3", "ABass&Pad3", "Frtls&Pad3", "Fat Slap", "FatSlapVel",
    "Beat&Bass3", "BeatAround", "Cello&APno", "Violn&Sect", "StringLyr3", "StringLyr4",
    "Strgs&Hrns", "SynStr&Piz", "LoOctSynSt", "StrgGargle", "PizGlokTmp", "HarpBelVox",
    "Piano&Bone", "BeautyMute", "Orch&Horn", "Rich Horns", "Trump Card", "ChipBrass3",
    "SlowSwells", "Bass&SawBr", "PrcBaz&Brs", "mf Orch", "Harpsi&Flt", "Gtr&Bottle",
    "Flut&Spher", "SynBz&Pipe", "Panabristl", "Bed&Brkfst", "GrwlEP&Sax", "TrumpaSax",
    "Windinapan", "Orch w/Sax", "Glinks", "WingedEyes", "Statement", "Conclusive",
    "OohVox&Zip", "BelPad&Tri", "Carbonite", "Baz&EdgeLd", "HausBz&Pad", "Baz&DigPad",
    "Mars-scape", "Dramatis", "Decimator", "Raga & Saw", "Rude Pulse", "SynVxGroov",
    "ShakYrDigi", "Raga Drops", "Hot Stepz!", "Juz Dance",
};
// Bank 4's mix names, the last factory mix bank.
constexpr std::array<std::string_view, 100> kMixNamesBank4 = {
    "GM Multi", "Piano&JStr", "GrandTines", "CrossRoadz", "Roads Rule", "Scootr'sEP",
    "EP&SynStak", "NebularPno", "DriveWurly", "PnoSt&Uprt", "UncaStrngy", "GlisszClav",
    "Tralane", "Vibe Pad", "BrokenXylo", "All 'o Dem", "Metaphile", "Xpanzer",
    "Boks", "Big Chimes", "Agro-Organ", "OOrrggaann", "TwoFaceOrg", "Organ Slap",
    "Lezly Slap", "SaintsAliv", "SniffPipes", "Holy Split", "NewOrleans", "TravelBlue",
    "DirtyDozen", "Steel, XL", "GtrSonnets", "SynthNylon", "Mellocastr", "Gtr&SynBaz",
    "PwrCh&Lead", "Stix&Stuff", "Curryean", "Kototronic", "SynStk&Pno", "FatBs&APno",
    "RezBs&Rain", "Stik&TrnsX", "ABass&Rain", "Frtls&Marb", "Fat Stik", "Amp'sBroke",
    "SynchoP&Bs", "Dangerboy", "Pno&VelPiz", "Sect&Cello", "Huge Sectn", "Huge8vaSct",
    "FromThePit", "CelloPluck", "SynAuraStr", "Oberflange", "WoodenPizz", "Angel Army",
    "Piano&Horn", "Horn&Blade", "SaxBrs&Mte", "Tuba&Tromb", "FrnchTrump", "OberBrassX",
    "PowerBrass", "Slap&Brazy", "Slap&Trix", "JazzyBrass", "Metal Wind", "Steel&Flut",
    "InterFlute", "SynthnWind", "Panosphere", "Wind&Tenor", "Pno&Saxes", "Straxmet",
    "Saxipan", "Saxestra", "dWelcoming", "Sand Day", "Stardeaf", "Sainthood",
    "Shine Thru", "KalipotPad", "Pad Stew", "Biss&Trimp", "Acidopolis", "VoxAssault",
    "Manly Pad", "TubewayMan", "Deep Sleep", "Gom Jabbar", "Sour Power", "Nail Biter",
    "Stasis", "JunglTranz", "Goodnbad", "Dancemore",
};
// Bank 0's program names, 128 entries so the array type matches a program bank row exactly.
constexpr std::array<std::string_view, 128> kProgramNamesBank0 = {
    "Piano 1", "Piano 2", "Elec Grand", "Honky-Tonk", "E.Piano 1", "E.Piano 2",
    "Harpschrd", "Clav", "Celeste", "Glockenspl", "Music Box", "Vibes",
    "Marimba", "Xylophone", "TubularBel", "Santur", "Organ 1", "Organ 2",
    "Organ 3", "ChurchOrgn", "Reed Organ", "Accordian", "Harmonica", "Bandoneon",
    "Nylon Gtr", "Steel Gtr", "Jazz Gtr", "Clean Gtr", "Mute Gtr", "Overdrive",
    "Distortion", "Gt.Harmnix", "AcousBass", "FingerBass", "PickedBass", "Fretless",
    "Slap Bass1", "Slap Bass2", "Syn.Bass 1", "Syn.Bass 2", "Violin", "Viola",
    "Cello", "Contrabass", "TremoloStr", "Pizzicato", "Harp", "Timpani",
    "Strings", "Slo String", "SynString1", "SynString2", "Choir Aahs", "Ooh Vox",
    "Synvox", "Orchst.Hit", "Trumpet", "Trombone", "Tuba", "Mute Trump",
    "FrenchHorn", "Brass", "Syn.Brass1", "Syn.Brass2", "SopranoSax", "Alto Sax",
    "Tenor Sax", "Bari Sax", "Oboe", "EnglishHrn", "Bassoon", "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute", "BottleBlow", "Shakuhachi",
    "Whistle", "Ocarina", "SquareWave", "Saw Wave", "Calliope", "Chiffer Ld",
    "Charang", "Solo Voice", "5th Saw", "Bass&Lead", "Fantasia", "Warm Pad",
    "Polysynth", "SpaceVoice", "BowedGlass", "Metal Pad", "Halo Pad", "Sweep Pad",
    "Ice Rain", "Soundtrack", "Crystal", "Atmosphere", "Brightness", "Goblins",
    "Echo Drops", "Star Theme", "Sitar", "Banjo", "Shamisen", "Koto",
    "Kalimba", "Bagpipe", "Fiddle", "Shanai", "TinkleBell", "Agogo",
    "Steel Drum", "Wood Block", "Taiko", "Melo Tom", "Synth Drum", "ReverseCym",
    "Gt.FretNze", "Breath Nze", "Seashore", "Bird", "Telephone", "Helicopter",
    "Applause", "Gunshot",
};
// Bank 2's program names, filled into programs_[2].
constexpr std::array<std::string_view, 128> kProgramNamesBank2 = {
    "Solo Piano", "HousePiano", "Electratak", "SalloonKey", "Suitcase", "Hard Roads",
    "TrueHarpsi", "Clavislap", "ShortCeles", "Gloknspark", "SweetBells", "Cool Vibes",
    "MarmbaIsle", "Woody Xylo", "Tubulous", "HamrDulcmr", "PrcsvBlues", "Vacuum B",
    "BigBadPerc", "ChurchPipe", "Reed Stops", "FrAccrdion", "PocketHarp", "AhOneAnna2",
    "ThickNylon", "DoublSteel", "PassGuitar", "PulpGuitar", "Funky Mute", "OvrdriveGt",
    "Rock Lead", "ElHarmonic", "AcousBassV", "Deep Bass", "Mu Bass", "VolumeKnob",
    "FlaminBass", "GothamBass", "Filter Wow", "Hypno Bass", "DiamondVln", "Solo Viola",
    "DarkrCello", "Bass&Cello", "TrembleStr", "PizzViolin", "Soft Harp", "Big O Timp",
    "ArcoStrngs", "String Pad", "J Strings", "Ana String", "Ooh LaLa", "Chiff Oohs",
    "Velocivox", "Mortal Hit", "TrumpetLyt", "Solo Tromb", "Big Tuba", "Jazz Mute",
    "FHrn Ens", "BrassTouch", "Sfz Brass", "FiltrSynth", "Saxette", "Spit Alto",
    "BreathySax", "Big O Bari", "Oboe Blow", "London Fog", "SoloBasoon", "1stClarnet",
    "Pick-a-low", "MoodyFlute", "SftRecordr", "Panz Flute", "BottledAir", "Phat Pipe",
    "Whistral", "OcariNoir", "SquareLead", "Saw Lead", "SynCalliop", "Zip Lead",
    "Boiled Gtr", "Solo Vocks", "King 5th", "Low&High", "Marimpanad", "Cool Pad",
    "Poly-gone", "BrezyChoir", "Bo's Glass", "Tal Pad", "Holo Pad", "Sweep Up",
    "Comet Rain", "SuperScore", "Aluminum", "Atmosfear", "Brighter", "Elves",
    "EffectRetn", "Sci-Fi", "Sitar Buzz", "BanjoDual", "Shamijo", "Soft Koto",
    "Kalidark", "Bag O'pipe", "Violin Ace", "Shan'sReed", "Real Rock", "Dry70'sKit",
    "Hipp Kitt", "Bomb Kit", "HardcorKit", "Club Kit", "Old School", "Destructo!",
    "Swamp Goop", "Dub Lander", "Sweat", "Nodes", "Git Along", "Danger Tip",
    "Nanites", "Cricketry",
};
// Bank 3's program names, filled into programs_[3].
constexpr std::array<std::string_view, 128> kProgramNamesBank3 = {
    "ClasclGrnd", "HyperPiano", "Syn Piano", "Balladeer", "Nice Tines", "Smooth EP",
    "Octachord", "ProfitClav", "FairyBellz", "GlassBells", "Clear Bell", "Vibraphone",
    "Wood Sign", "Steelophon", "Tubularis", "Dulcioto", "DrawbarCtl", "MW Organ",
    "ToneWhlPrc", "BritePipes", "DigiPump", "WrmAcrdion", "F-harmonca", "DarkHrmnca",
    "Flamenco 6", "Acous6Strg", "HawaiianGt", "CountryGtr", "Total Chug", "TurboCtrlC",
    "DistortdGt", "AcHarmonic", "FatUpright", "Face Bass", "SharpStick", "SmoothNeck",
    "Popless", "Pop'n Bass", "LatelyBass", "TranceBass", "Violiner", "C-Bs&Viola",
    "CelloRound", "Celli", "StringAura", "Pizz Pluck", "Harpitz", "TrashyTimp",
    "Concerto", "Slow 8s", "AnaStrEnsm", "Syn Arcos", "MorphChoir", "Hen-Ya",
    "Air Choir", "Danz Hitz", "SynTrumpet", "Tromb Ens", "Round Tuba", "Orch Mutes",
    "HornExpans", "Stab Brass", "Mighty5ths", "Ooh Horns", "LiteSoprno", "Alto Swing",
    "Throat Sax", "Sam's Sax", "Ebony Oboe", "StatelyOrc", "Fhorn&Bssn", "Dixi Brass",
    "Pic-a-fife", "Deep Flute", "SingleFlut", "Hard Pipes", "Bottle Pad", "NativeFlut",
    "Wistelaan", "Slippery", "RaveSqrOX6", "RaveSawOX6", "Syn Circus", "Analogist",
    "Haurang", "Voice Lead", "Brassy 5th", "Led Bass", "Pluck Pad", "Swell Pad",
    "Air Pad MW", "Voice Bell", "Tranzcndnt", "BladeRunnr", "Hilo Pad", "E Sweep",
    "Acid Rain", "Legendary", "Strukit", "Strafing", "GldnFleece", "Nitrous",
    "HighGlissz", "Moon&Womb", "Atmossitar", "DownYonder", "Shame-isen", "Kotobaba",
    "Chasers", "Bagboe", "ZizzViolin", "Tom'sO'Man", "Ambi Rock", "Trashy Kit",
    "T Funk Era", "PiqueDrumz", "Harlem Tek", "Big Dance", "15ips Kit", "Asylum Kit",
    "Bonk", "Go On", "Donut Shop", "Abuser", "Dino + Dog", "Fried",
    "Insectagon", "TseTse Fly",
};
// Bank 4's program names, filled into programs_[4].
constexpr std::array<std::string_view, 128> kProgramNamesBank4 = {
    "GrandPiano", "DancePiano", "EGrd & Pad", "DirtyWurly", "Mars E Pno", "SuperRoadz",
    "Ana Harpsi", "Digi Clav", "Chiff Bell", "Tambigloxx", "Basic Bell", "MorphBells",
    "Bellarimba", "Brake Drum", "Watercan", "Lunk Harp", "ShadeOpale", "Eng Organ",
    "BlueZorgan", "SftPipeOrg", "MellowPump", "One Accord", "BzzHarmnca", "SynAccrdn",
    "Nylon&Oohs", "FolkBarGtr", "GuitarPoem", "Royal Coil", "TreMellow", "CoralLezli",
    "HeroHarmnx", "Strummers", "ArndsHouse", "Octaver", "007 Bass", "Fretlissyn",
    "Dist Bass", "Slappers", "Dee X Bass", "PsychoBass", "Fusion Vln", "Fusion Vla",
    "Dark Cello", "Kontrabass", "J Str Trem", "SpacePluck", "Waterfalls", "Strng&Timp",
    "OctoString", "Orchestrar", "VintageStr", "Obersphere", "Afterglow", "Sunsrizer",
    "GlideVoxMW", "Deja Hitz", "TrumpletMW", "Fanfare", "ClsclHorns", "Mute&Flute",
    "Documentar", "BriteBrass", "BeBopHorns", "Kick Brass", "Pastorale", "Sexy Sax",
    "Sax on Wax", "ThoseSaxes", "Wind Ensmb", "Orchestr8", "Oddsemble", "Cartoonin'",
    "TronFlutes", "ChiffFlute", "The Bosun", "Shamanixst", "BlowDeTune", "FluteEnsem",
    "Nautical", "PanBristle", "3oh3 SqrMW", "3oh3 SawMW", "Digidee", "ChiffLeads",
    "FatAnaLead", "Applewine", "I Saw 5", "Blacksmith", "Gothos", "Holla Pad",
    "Digiculver", "Scarlette", "SftScience", "Illusions", "VoltagePad", "Ascent",
    "Dew Drops", "Ocean Mood", "Helical", "PhaseArray", "Romulux", "Hyperspace",
    "Intertwine", "Spaceport", "Raga No.1", "Ethnicity", "Toru", "Ethnotal",
    "Kalimpanad", "Bags", "Violin Orc", "1001Nights", "Cirque", "Agogo Gone",
    "SteelDrama", "WdBlockage", "KodoDrummr", "MelodicTom", "WhistlDrum", "ReverseRap",
    "Gutteral", "ThatCoyote", "T I M E !", "Heartbeat", "Laboratory", "Nostromo",
    "1stContact", "Final Dawn",
};

// Indexed by bank number, so index 1 ("UB") is the user bank, kUserBank.
constexpr std::array<std::string_view, kBankCount> kBankNames = {"GM", "UB", "P1", "P2", "P3"};

// A function-local static gives out-of-range lookups a reference that stays valid, since the
// lookups return const references and cannot return a temporary.
const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

// Pads to two digits only: 7 gives "07", 42 gives "42", and 100 or more keeps all three digits.
std::string Number(int n)
{
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// Cuts to at most ten characters, then pads with blanks to exactly ten. "Pad" gains seven blanks,
// and a twelve-character name loses its last two.
std::string TenCharacters(std::string_view name)
{
    std::string text(name.substr(0, 10));
    text.resize(10, ' ');
    return text;
}

// Both arrays share N, so a name table whose length differs from the bank row fails to compile
// instead of filling part of it.
template <std::size_t N>
void FillBank(std::array<std::string, N>& bank, const std::array<std::string_view, N>& names)
{
    // Each entry's number is its 0-based position in the table.
    for (std::size_t i = 0; i < N; ++i) bank[i] = PresetEntry(static_cast<int>(i), names[i]);
}

}  // namespace

std::string_view BankName(int bank)
{
    if (bank < 0 || bank >= kBankCount) return {};
    return kBankNames[static_cast<std::size_t>(bank)];
}

std::string PresetEntry(int number, std::string_view name)
{
    return Number(number) + "  " + std::string(name);
}

// Overwrites every entry of every bank, so calling it again also resets any user names set since.
void PresetNames::FillNameTables()
{
    // Index 1 is skipped here because the user bank gets placeholders below.
    FillBank(programs_[0], kProgramNamesBank0);
    FillBank(programs_[2], kProgramNamesBank2);
    FillBank(programs_[3], kProgramNamesBank3);
    FillBank(programs_[4], kProgramNamesBank4);
    FillBank(mixes_[0], kMixNamesBank0);
    FillBank(mixes_[2], kMixNamesBank2);
    FillBank(mixes_[3], kMixNamesBank3);
    FillBank(mixes_[4], kMixNamesBank4);
    // Placeholders keep the widths the lists have always shown before a user bank is read.
    for (int p = 0; p < kProgramsPerBank; ++p)
        programs_[kUserBank][static_cast<std::size_t>(p)] = Number(p) + (p < 10 ? "   " : "     ");
    // Mix placeholders are the bare number, "00" to "99", unlike the program placeholders above,
    // where 5 reads "05" plus three blanks and 12 reads "12" plus five.
    for (int m = 0; m < kMixesPerBank; ++m) mixes_[kUserBank][static_cast<std::size_t>(m)] = Number(m);
}

// Bank and number are both checked, so program 128 or bank 5 returns the shared empty string.
const std::string& PresetNames::programName(int program, int bank) const
{
    if (bank < 0 || bank >= kBankCount || program < 0 || program >= kProgramsPerBank) return EmptyName();
    return programs_[static_cast<std::size_t>(bank)][static_cast<std::size_t>(program)];
}

// Same checks as programName, with the limit of 100 mixes per bank.
const std::string& PresetNames::mixName(int mix, int bank) const
{
    if (bank < 0 || bank >= kBankCount || mix < 0 || mix >= kMixesPerBank) return EmptyName();
    return mixes_[static_cast<std::size_t>(bank)][static_cast<std::size_t>(mix)];
}

// Writes the user bank only; the factory banks cannot be changed through this class.
bool PresetNames::setUserProgramName(int program, std::string_view name)
{
    // An out-of-range number changes nothing and reports false.
    if (program < 0 || program >= kProgramsPerBank) return false;
    // For example, program 3 named "Bass" becomes "03  Bass" followed by six blanks.
    programs_[kUserBank][static_cast<std::size_t>(program)] = PresetEntry(program, TenCharacters(name));
    return true;
}

// Mirrors setUserProgramName for the 100 mixes of the user bank.
bool PresetNames::setUserMixName(int mix, std::string_view name)
{
    if (mix < 0 || mix >= kMixesPerBank) return false;
    // For example, mix 12 named "MyVeryLongMix" becomes "12  MyVeryLong".
    mixes_[kUserBank][static_cast<std::size_t>(mix)] = PresetEntry(mix, TenCharacters(name));
    return true;
}

// Unlike programName, a bad bank is clamped rather than refused, so -1 gives bank 0 and 9 gives
// bank 4.
const std::array<std::string, kProgramsPerBank>& PresetNames::programBank(int bank) const
{
    return programs_[static_cast<std::size_t>(std::clamp(bank, 0, kBankCount - 1))];
}

// Clamps like programBank and returns the whole 100-entry row by reference.
const std::array<std::string, kMixesPerBank>& PresetNames::mixBank(int bank) const
{
    return mixes_[static_cast<std::size_t>(std::clamp(bank, 0, kBankCount - 1))];
}

}  // namespace tonesmith
