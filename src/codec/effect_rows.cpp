/*
 * Describes, for each effects configuration and send, which blocks a panel shows and which indices
 * of the effects value array each of their controls edits. BlocksOf holds the fixed per-send
 * tables. EffectPanelOf turns a block into a caption and type list, and EffectRows builds the
 * controls for the chosen type with ranges and display kinds, dropping any field the table marks
 * -1. EffectDisplayText renders values for those display kinds, EffectFieldName searches the same
 * panels and rows to name a field, EffectTabs and EffectTabFor give the tabs, and EffectSummary
 * reads the configuration and send 1's first typed block.
 */
#include "codec/effect_rows.h"

#include <algorithm>

#include "codec/effects_layout.h"

namespace tonesmith {

namespace {

// The type lists a panel can carry.
enum class PitchList : std::uint8_t { None, Full, Short, Chorus, MonoChorus, Lezlie, LezlieInput };
// Overdrive makes the delay panel read OverdriveFields instead of DelayFields.
enum class DelayList : std::uint8_t { None, Full, Mono, Overdrive };
// Lezlie makes the reverb panel read LezlieFields; ToReverb1 stops the reverb rows after Input
// Level.
enum class ReverbList : std::uint8_t { None, Full, ToReverb1, Lezlie };

// Fields of one block of one send; -1 where the send has none.
struct PitchFields {
    // Each int is an index into the effects value array; -1 means the send has no such control,
    // and Add then drops its row.
    PitchList list = PitchList::None;
    int type = -1, speed = -1, shape = -1, depth = -1, feedback = -1, mix = -1;
};
struct DelayFields {
    DelayList list = DelayList::None;
    // Delay times are split over a tens field and a units field; DelayRows passes the tens as the
    // row's field and the units as its unitsField.
    int type = -1, input = -1, leftTens = -1, leftUnits = -1, rightTens = -1, rightUnits = -1, leftFeedback = -1,
        rightFeedback = -1, mix = -1, input2 = -1, inputBalance = -1;
};
struct ReverbFields {
    ReverbList list = ReverbList::None;
    // preTens and preUnits form the pre-delay pair in the same way, up to kPreDelayMaximum.
    int type = -1, input1 = -1, input2 = -1, balance = -1, level = -1, preTens = -1, preUnits = -1, premix = -1,
        filter = -1, decay = -1, diffusion = -1, density = -1, lowDecay = -1, highDecay = -1, mix = -1;
};
// Overdrive (configuration 4, send 2, delay panel) and the Lezlie of the reverb panel there.
struct OverdriveFields {
    int type = -1, balance = -1, threshold = -1, brightness = -1, mix = -1;
};
struct LezlieFields {
    int input1 = -1, input2 = -1, balance = -1, speed = -1, horn = -1, motor = -1, mix = -1;
};

// Built by positional brace initialisation, so the order of these members must match the order of
// the initialisers in BlocksOf.
struct SendBlocks {
    PitchFields pitch;
    DelayFields delay;
    ReverbFields reverb;
    // When set, the equalizer panel uses the fixed kEqFields, whatever the send.
    bool equalizer = false;
    OverdriveFields overdrive;
    LezlieFields lezlie;
};

// The four equalizer fields in EqualizerRows order: low frequency, low gain, high frequency, high
// gain.
constexpr int kEqFields[4] = {62, 64, 66, 68};
constexpr int kPreDelayMaximum = 319;

// Shared by configurations 0, 2 and 3.
const SendBlocks& Send2Common()
{
    // These function-local statics are built once on first use and their addresses stay valid, so
    // BlocksOf can return pointers to them.
    static const SendBlocks s {{PitchList::Full, 41, 42, 43, 44, 45, 46},
        {DelayList::Full, 47, 48, 49, 50, 51, 52, 53, 54, 55, -1, -1}, {ReverbList::ToReverb1, -1, 57, 58, 59, 60},
        false, {}, {}};
    return s;
}
const SendBlocks& Send3Common()
{
    static const SendBlocks s {{PitchList::Short, 61, 62, 63, 64, 65, 66},
        {DelayList::Mono, -1, 67, 68, 69, -1, -1, 70, -1, 71, -1, -1}, {ReverbList::ToReverb1, -1, 72, 73, 74, 75},
        false, {}, {}};
    return s;
}
const SendBlocks& Send4Common()
{
    // Send 4 has no pitch block; its delay shows only time, feedback and mix, and its reverb only
    // balance and level.
    static const SendBlocks s {{}, {DelayList::Mono, -1, -1, 76, 77, -1, -1, 78, -1, 79, -1, -1},
        {ReverbList::ToReverb1, -1, -1, -1, 80, 81}, false, {}, {}};
    return s;
}
// Shared by send 1 of configurations 0, 2 and 3.
const ReverbFields kReverbOfSend1 {ReverbList::Full, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};

// Null for an unknown configuration or for a send beyond that configuration's tabs: configuration
// 3 with send 2 gives null.
const SendBlocks* BlocksOf(int configuration, int send)
{
    static const SendBlocks c0s1 {{PitchList::Full, 11, 12, 13, 14, 15, 16},
        {DelayList::Full, 17, 18, 19, 20, 21, 22, 23, 24, 25, -1, -1}, kReverbOfSend1, false, {}, {}};
    // Same pitch and delay as configuration 0, with the equalizer added.
    static const SendBlocks c3s1 {c0s1.pitch, c0s1.delay, kReverbOfSend1, true, {}, {}};
    // Reverb 1 is shown in full on send 1: its fields have edit addresses and no other tab shows them.
    static const SendBlocks c1s1 {{PitchList::Chorus, 16, 17, 18, 19, 15, 20},
        {DelayList::Mono, -1, -1, 11, 12, -1, -1, 13, -1, 14, -1, -1},
        {ReverbList::Full, 21, -1, -1, -1, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}, false, {}, {}};
    // Only field 33 is set, as the level, so this reverb panel shows the single Input Level row.
    static const SendBlocks c1s2 {{}, {}, {ReverbList::ToReverb1, -1, -1, -1, -1, 33}, false, {}, {}};
    // A mono chorus with no type field: speed 34, shape 35 and depth 36 are its only pitch rows,
    // and Pitch Mix is dropped because mix is -1.
    static const SendBlocks c1s3 {{PitchList::MonoChorus, -1, 34, 35, 36, -1, -1}, {},
        {ReverbList::Full, 37, -1, -1, -1, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}, false, {}, {}};
    static const SendBlocks c1s4 {{}, {}, {ReverbList::ToReverb1, -1, -1, -1, -1, 49}, false, {}, {}};
    // Lezlie pitch: PitchRows shows speed 12 as Lezl Speed, shape 13 as the motor and depth 14 as
    // the horn.
    static const SendBlocks c2s1 {{PitchList::Lezlie, -1, 12, 13, 14, -1, 16},
        {DelayList::Mono, -1, 18, 19, 20, -1, -1, 23, -1, 25, -1, -1}, kReverbOfSend1, false, {}, {}};
    // The delay has Input 2 (29) and Input Bal (28) but no plain input, so DelayRows shows the
    // Input 2 list in row 3.
    static const SendBlocks c4s1 {{PitchList::Short, 11, 15, 16, 17, 18, 19},
        {DelayList::Full, 27, -1, 30, 31, 32, 33, 34, 35, 36, 29, 28},
        {ReverbList::Full, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}, true, {}, {}};
    // Its pitch block is only the Lezlie input balance (mix 14). The delay and reverb panels read
    // the overdrive fields 52..56 and the Lezlie fields, where horn is 25 and motor is 24.
    static const SendBlocks c4s2 {{PitchList::LezlieInput, 13, -1, -1, -1, -1, 14}, {DelayList::Overdrive},
        {ReverbList::Lezlie}, false, {52, 53, 54, 55, 56}, {20, 21, 22, 23, 25, 24, 26}};
    switch (configuration) {
    case 0:
    case 2: {
        const SendBlocks* first = configuration == 0 ? &c0s1 : &c2s1;
        // Rebuilt on each call from the statics; the send index picks the tab's blocks.
        const SendBlocks* table[4] = {first, &Send2Common(), &Send3Common(), &Send4Common()};
        return send >= 0 && send < 4 ? table[send] : nullptr;
    }
    case 1: {
        const SendBlocks* table[4] = {&c1s1, &c1s2, &c1s3, &c1s4};
        return send >= 0 && send < 4 ? table[send] : nullptr;
    }
    case 3:
        return send == 0 ? &c3s1 : send == 1 ? &Send2Common() : nullptr;
    case 4:
        return send == 0 ? &c4s1 : send == 1 ? &c4s2 : nullptr;
    default:
        return nullptr;
    }
}

// Single-entry lists for panels whose type cannot be changed; none of these panels gets a type
// field from the tables.
constexpr std::array<std::string_view, 1> kLezlieList {"Lezlie"};
constexpr std::array<std::string_view, 1> kMonoChorusList {"Mono Chorus"};
constexpr std::array<std::string_view, 1> kMonoDelayList {"Mono Delay"};
constexpr std::array<std::string_view, 1> kToReverb1List {"> To Reverb 1"};
constexpr std::array<std::string_view, 1> kLezlieReverbList {"LEZLIE"};

// None gives an empty list.
std::span<const std::string_view> PitchTypes(PitchList l)
{
    switch (l) {
    case PitchList::Full:
        return kPitchTypesFull;
    case PitchList::Short:
        return kPitchTypesShort;
    case PitchList::Chorus:
        return kPitchTypesChorus;
    case PitchList::MonoChorus:
        return kMonoChorusList;
    case PitchList::Lezlie:
        return kLezlieList;
    case PitchList::LezlieInput:
        return kLezlieInputs;
    case PitchList::None:
        break;
    }
    return {};
}

// What a pitch type index means in its list.
enum class PitchKind { Chorus, Flange, Detune, Resonator };
// Full list: indices 0 and 1 are chorus, 2 and 3 flange, 4 detune, 5 resonator, and anything
// higher flange. Short list: 1 is flange, 2 resonator, and any other index chorus. Every other
// list is always chorus.
PitchKind PitchKindOf(PitchList l, int type)
{
    if (l == PitchList::Full) {
        if (type == 4) return PitchKind::Detune;
        if (type == 5) return PitchKind::Resonator;
        return type >= 2 ? PitchKind::Flange : PitchKind::Chorus;
    }
    if (l == PitchList::Short)
        return type == 2 ? PitchKind::Resonator : type == 1 ? PitchKind::Flange : PitchKind::Chorus;
    return PitchKind::Chorus;
}

// Rows with a negative field are skipped, so a missing control leaves a gap in the row numbers
// instead of shifting later rows up.
void Add(std::vector<EffectRow>& rows, int row, const char* caption, int field, int minimum, int maximum,
    EffectDisplay display = EffectDisplay::Number, int units = -1)
{
    if (field < 0) return;
    EffectRow r;
    r.row = row;
    r.caption = caption;
    r.field = field;
    r.unitsField = units;
    r.minimum = minimum;
    r.maximum = maximum;
    r.display = display;
    rows.push_back(std::move(r));
}

// The range covers the list's indices, 0 to size − 1; the list is attached after Add so the row
// can show names.
void AddList(
    std::vector<EffectRow>& rows, int row, const char* caption, int field, std::span<const std::string_view> list)
{
    if (field < 0) return;
    Add(rows, row, caption, field, 0, static_cast<int>(list.size()) - 1, EffectDisplay::List);
    rows.back().list = list;
}

// The type only matters for the Full and Short lists, and Lezlie and LezlieInput return before the
// shared Pitch Mix row. With the Full list, type 4 gives a Detune row on the speed field with
// range −99..99, then Pitch Mix.
std::vector<EffectRow> PitchRows(const SendBlocks& b, int type)
{
    const PitchFields& p = b.pitch;
    std::vector<EffectRow> rows;
    if (p.list == PitchList::Lezlie) {
        Add(rows, 1, " Lezl Speed", p.speed, 0, 1, EffectDisplay::SlowFast);
        Add(rows, 2, " Lezl Motor", p.shape, 0, 1, EffectDisplay::OffOn);
        Add(rows, 3, " Lezl Horn", p.depth, -6, 6, EffectDisplay::Horn);
        Add(rows, 5, " Lezlie Mix", p.mix, 0, 99);
        return rows;
    }
    if (p.list == PitchList::LezlieInput) {
        Add(rows, 5, " Input Bal", p.mix, -99, 99);
        return rows;
    }
    switch (PitchKindOf(p.list, type)) {
    case PitchKind::Detune:
        Add(rows, 2, " Detune", p.speed, -99, 99);
        break;
    case PitchKind::Resonator:
        Add(rows, 2, " Resn Tune", p.speed, 0, 127);
        Add(rows, 3, " Resn Decay", p.depth, 0, 127);
        break;
    case PitchKind::Chorus:
    case PitchKind::Flange: {
        const bool flange = PitchKindOf(p.list, type) == PitchKind::Flange;
        Add(rows, 1, " Speed", p.speed, 0, 127);
        Add(rows, 2, " Shape", p.shape, 0, 1, flange ? EffectDisplay::FlangeShape : EffectDisplay::ChorusShape);
        Add(rows, 3, " Depth", p.depth, 0, 127);
        Add(rows, 4, " Feedback", p.feedback, 0, 127);
        break;
    }
    }
    Add(rows, 5, " Pitch Mix", p.mix, 0, 99);
    return rows;
}

// Only the Full list with type 1 is stereo, with L and R times of up to 399 ms each. Type 2 also
// caps its single time at 399, and every other case, Mono included, allows 799.
std::vector<EffectRow> DelayRows(const SendBlocks& b, int type)
{
    std::vector<EffectRow> rows;
    if (b.delay.list == DelayList::Overdrive) {
        const OverdriveFields& o = b.overdrive;
        Add(rows, 4, " Balance", o.balance, -99, 99);
        Add(rows, 5, " Treshold", o.threshold, 0, 127);
        Add(rows, 6, " Brightness", o.brightness, 0, 127);
        Add(rows, 7, " Mix", o.mix, 0, 99);
        return rows;
    }
    const DelayFields& d = b.delay;
    const bool stereo = d.list == DelayList::Full && type == 1;
    const bool pingPong = d.list == DelayList::Full && type == 2;
    const auto ms = EffectDisplay::Milliseconds;
    if (stereo) {
        Add(rows, 1, " L Delay", d.leftTens, 0, 399, ms, d.leftUnits);
        Add(rows, 2, " R Delay", d.rightTens, 0, 399, ms, d.rightUnits);
    } else {
        Add(rows, 1, " Delay", d.leftTens, 0, pingPong ? 399 : 799, ms, d.leftUnits);
    }
    // A send with an Input 2 field shows it as a source list in place of the signed Input row.
    if (d.input2 >= 0)
        Add(rows, 3, " Input 2", d.input2, 0, 5, EffectDisplay::DelayInput2);
    else
        Add(rows, 3, " Input", d.input, -99, 99);
    Add(rows, 4, stereo ? " L Feedback" : " Feedback", d.leftFeedback, 0, 99);
    if (stereo) Add(rows, 5, " R Feedback", d.rightFeedback, 0, 99);
    Add(rows, 6, " Input Bal", d.inputBalance, -99, 99);
    Add(rows, 7, " Delay Mix", d.mix, 0, 99);
    return rows;
}

// A Lezlie reverb shows the LezlieFields instead. ToReverb1 panels stop after Input Level, and
// only the Full list shows the rest of the reverb.
std::vector<EffectRow> ReverbRows(const SendBlocks& b)
{
    std::vector<EffectRow> rows;
    if (b.reverb.list == ReverbList::Lezlie) {
        const LezlieFields& l = b.lezlie;
        AddList(rows, 1, " Input 1", l.input1, kReverbInput1Sources);
        AddList(rows, 2, " Input 2", l.input2, kLezlieInput2Sources);
        Add(rows, 3, " Balance", l.balance, -99, 99);
        Add(rows, 4, " Speed", l.speed, 0, 1, EffectDisplay::SlowFast);
        Add(rows, 5, " Horn", l.horn, -6, 6, EffectDisplay::Horn);
        Add(rows, 6, " Motor", l.motor, 0, 1);
        Add(rows, 7, " Mix", l.mix, 0, 99);
        return rows;
    }
    const ReverbFields& r = b.reverb;
    AddList(rows, 1, " Input 1", r.input1, kReverbInput1Sources);
    AddList(rows, 2, " Input 2", r.input2, kReverbInput2Sources);
    Add(rows, 3, " Balance", r.balance, -99, 99);
    Add(rows, 4, " Input Level", r.level, 0, 127);
    if (r.list != ReverbList::Full) return rows;
    // Five bits of tens and four of units hold up to 319 ms; a 0..127 slider could not show what
    // the module holds.
    Add(rows, 5, " PreDelay", r.preTens, 0, kPreDelayMaximum, EffectDisplay::Milliseconds, r.preUnits);
    // The premix is stored like a balance; a 0..127 slider could neither show nor reach its lower half.
    Add(rows, 6, " Input Premix", r.premix, -99, 99);
    Add(rows, 7, " Input Filter", r.filter, 0, 127);
    Add(rows, 8, " Decay Time", r.decay, 0, 127);
    Add(rows, 9, " Diffusion", r.diffusion, 0, 127);
    Add(rows, 10, " Density", r.density, 0, 127);
    Add(rows, 11, " Low Decay", r.lowDecay, 0, 127);
    Add(rows, 12, " High Decay", r.highDecay, 0, 127);
    Add(rows, 13, " Reverb Mix", r.mix, 0, 127);
    return rows;
}

// The equalizer does not depend on the send; EffectRows calls this only when the send's equalizer
// flag is set.
std::vector<EffectRow> EqualizerRows()
{
    std::vector<EffectRow> rows;
    Add(rows, 1, " Low Freq", kEqFields[0], 0, 5, EffectDisplay::EqLowFrequency);
    Add(rows, 2, " Low Gain", kEqFields[1], 0, 12, EffectDisplay::Decibel);
    Add(rows, 3, " High  Freq", kEqFields[2], 0, 7, EffectDisplay::EqHighFrequency);
    Add(rows, 4, " High Gain", kEqFields[3], 0, 9, EffectDisplay::Decibel);
    return rows;
}

// Indexed by the DelayInput2 value, matching its 0..5 range.
constexpr std::array<std::string_view, 6> kDelayInput2Texts {
    "Send 1", "Send 2", "Send 3", "Send 4", "OverDr", "Pitch IN"};

// Two-state displays: values other than 0 and 1 fall back to the plain number.
std::string Pick(int value, std::string_view off, std::string_view on)
{
    if (value == 0) return std::string(off);
    if (value == 1) return std::string(on);
    return std::to_string(value);
}

} // namespace

// Configurations 0..2 have four sends and 3 has two. Configuration 4 has Send 1 and a
// Lezlie/Overdrive tab, the only tab marked true. Unknown configurations get no tabs.
std::vector<EffectTab> EffectTabs(int configuration)
{
    switch (configuration) {
    case 0:
    case 1:
    case 2:
        return {{0, "Send 1", false}, {1, "Send 2", false}, {2, "Send 3", false}, {3, "Send 4", false}};
    case 3:
        return {{0, "Send 1", false}, {1, "Send 2", false}};
    case 4:
        return {{0, "Send 1", false}, {1, "Lezlie/Overdrive", true}};
    default:
        return {};
    }
}

// Keeps the current tab when the new configuration still has it and otherwise falls back to 0, so
// moving from tab 3 to configuration 3 gives tab 0. Configuration 4 ignores `current` and follows
// `lezlieTabShown`.
int EffectTabFor(int configuration, int current, bool lezlieTabShown)
{
    switch (configuration) {
    case 0:
    case 1:
    case 2:
        return current >= 0 && current < 4 ? current : 0;
    case 3:
        return current == 0 || current == 1 ? current : 0;
    case 4:
        return lezlieTabShown ? 1 : 0;
    default:
        return 0;
    }
}

// Empty when the send has no such block. Only the pitch lists, the Full delay and reverb lists and
// the overdrive set typeField from the tables; the fixed one-entry lists and the equalizer keep
// EffectPanel's default.
std::optional<EffectPanel> EffectPanelOf(int configuration, int send, EffectBlock block)
{
    const SendBlocks* b = BlocksOf(configuration, send);
    if (!b) return std::nullopt;
    EffectPanel p;
    p.block = block;
    switch (block) {
    case EffectBlock::Pitch:
        if (b->pitch.list == PitchList::None) return std::nullopt;
        // Both Lezlie pitch lists are captioned Lezlie; all others are captioned Pitch.
        p.caption = b->pitch.list == PitchList::Lezlie || b->pitch.list == PitchList::LezlieInput ? "Lezlie" : "Pitch";
        p.types = PitchTypes(b->pitch.list);
        p.typeField = b->pitch.type;
        return p;
    case EffectBlock::Delay:
        switch (b->delay.list) {
        case DelayList::None:
            return std::nullopt;
        case DelayList::Full:
            p.types = kDelayTypes;
            p.typeField = b->delay.type;
            break;
        case DelayList::Mono:
            p.types = kMonoDelayList;
            break;
        case DelayList::Overdrive:
            p.types = kOverdriveTypes;
            p.typeField = b->overdrive.type;
            break;
        }
        p.caption = b->delay.list == DelayList::Overdrive ? "Overdrive" : "Delay";
        return p;
    case EffectBlock::Reverb:
        switch (b->reverb.list) {
        case ReverbList::None:
            return std::nullopt;
        case ReverbList::Full:
            p.types = kReverbTypes;
            p.typeField = b->reverb.type;
            break;
        case ReverbList::ToReverb1:
            p.types = kToReverb1List;
            break;
        case ReverbList::Lezlie:
            p.types = kLezlieReverbList;
            break;
        }
        p.caption = BlockPanel(EffectBlock::Reverb).name;
        return p;
    case EffectBlock::Equalizer:
        if (!b->equalizer) return std::nullopt;
        p.caption = BlockPanel(EffectBlock::Equalizer).name;
        return p;
    }
    return std::nullopt;
}

// The panel check matters most for the equalizer: EqualizerRows uses fixed fields, so without this
// check every send would get equalizer rows. An unknown configuration or send yields no rows.
std::vector<EffectRow> EffectRows(int configuration, int send, EffectBlock block, int type)
{
    const SendBlocks* b = BlocksOf(configuration, send);
    if (!b || !EffectPanelOf(configuration, send, block)) return {};
    switch (block) {
    case EffectBlock::Pitch:
        return PitchRows(*b, type);
    case EffectBlock::Delay:
        return DelayRows(*b, type);
    case EffectBlock::Reverb:
        return ReverbRows(*b);
    case EffectBlock::Equalizer:
        return EqualizerRows();
    }
    return {};
}

// Number and List fall through to the plain number, as does a DelayInput2 value outside its six
// texts. Horn treats 100 and above as a seven-bit negative, so 122 shows as −6. EQ low frequency
// steps by 30 Hz from 30 (value 2 shows 90 Hz), and EQ high is 3 kHz plus the value (value 4 shows
// 7 kHz).
std::string EffectDisplayText(EffectDisplay display, int value)
{
    switch (display) {
    case EffectDisplay::Number:
    case EffectDisplay::List:
        break;
    case EffectDisplay::Milliseconds:
        return std::to_string(value) + " ms";
    case EffectDisplay::ChorusShape:
        return Pick(value, "SIN", "SQR");
    case EffectDisplay::FlangeShape:
        return Pick(value, "NOR", "INV");
    case EffectDisplay::SlowFast:
        return Pick(value, "SL", "FT");
    case EffectDisplay::OffOn:
        return Pick(value, "OFF", "ON");
    case EffectDisplay::Horn:
        return std::to_string(value >= 100 ? value - 128 : value);
    case EffectDisplay::DelayInput2:
        if (value >= 0 && value < static_cast<int>(kDelayInput2Texts.size()))
            return std::string(kDelayInput2Texts[static_cast<std::size_t>(value)]);
        break;
    case EffectDisplay::EqLowFrequency:
        return std::to_string(30 + 30 * value) + " Hz";
    case EffectDisplay::Decibel:
        return std::to_string(value) + " dB";
    case EffectDisplay::EqHighFrequency:
        return std::to_string(3 + value) + " kHz";
    }
    return std::to_string(value);
}

// Checks the configuration field first, then the modulation rows, then every send and block in
// order, and returns the first match; a field nothing claims reads as Field N.
std::string EffectFieldName(int configuration, int field)
{
    if (field == kEffectsConfigurationIndex) return "Configuration";
    for (std::size_t m = 0; m < kModulationRows.size(); ++m) {
        const std::string mod = "Mod " + std::to_string(m + 1);
        if (field == kModulationRows[m].sourceField) return mod + " Source";
        if (field == kModulationRows[m].destinationField) return mod + " Destination";
        if (field == kModulationRows[m].levelField) return mod + " Level";
    }
    static constexpr EffectBlock kBlocks[]
        = {EffectBlock::Pitch, EffectBlock::Delay, EffectBlock::Reverb, EffectBlock::Equalizer};
    for (int send = 0; send < 4; ++send) {
        const std::string prefix = "Send " + std::to_string(send + 1) + " ";
        for (EffectBlock block : kBlocks) {
            const auto panel = EffectPanelOf(configuration, send, block);
            if (!panel) continue;
            if (panel->typeField == field) return prefix + panel->caption + " Type";
            // Every type index is tried because rows depend on the type: in the Full pitch list
            // the speed field is Speed for chorus but Detune for type 4. A panel with no types is
            // still tried once. substr(1) drops the caption's leading blank, so in configuration 0
            // field 12 reads Send 1 Speed when no earlier check claims it.
            for (int type = 0; type < std::max<int>(1, static_cast<int>(panel->types.size())); ++type)
                for (const EffectRow& r : EffectRows(configuration, send, block, type))
                    if (r.field == field || r.unitsField == field) return prefix + r.caption.substr(1);
        }
    }
    return "Field " + std::to_string(field);
}

// Built once as a function-local static; every call returns the same complete F0 … F7 message.
const SysexMessage& InitialEffectsDump()
{
    static const SysexMessage dump {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x30, 0x0C,
        0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00,
        0x66, 0x00, 0x0A, 0x00, 0x30, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x03,
        0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x30, 0x0C, 0x00, 0x46, 0x01, 0x00, 0x00, 0xF7};
    return dump;
}

// Gives the configuration name, then the current type of send 1's first block that has both a type
// list and a type field, trying reverb, pitch and delay in that order. For configuration 0 that is
// the reverb, whose type is held in field 26.
std::string EffectSummary(const EffectsData& effects)
{
    const int configuration = effects[static_cast<std::size_t>(kEffectsConfigurationIndex)];
    // An out-of-range configuration gives an empty summary.
    if (configuration < 0 || configuration >= kEffectsConfigurationCount) return {};
    std::string text(kEffectsConfigurationNames[static_cast<std::size_t>(configuration)]);
    for (const EffectBlock block : {EffectBlock::Reverb, EffectBlock::Pitch, EffectBlock::Delay}) {
        const std::optional<EffectPanel> panel = EffectPanelOf(configuration, 0, block);
        if (!panel || panel->types.empty() || panel->typeField < 0) continue;
        const int type = effects[static_cast<std::size_t>(panel->typeField)];
        // An out-of-range type ends the summary at the configuration name rather than trying the
        // next block.
        if (type < 0 || static_cast<std::size_t>(type) >= panel->types.size()) return text;
        return text + " / " + std::string(panel->types[static_cast<std::size_t>(type)]);
    }
    return text;
}

} // namespace tonesmith
