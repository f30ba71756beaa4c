/*
 * Describes each sound-editor control as a Control entry (field, kind, range, menu list, envelope
 * and name), built once from the keyboard sound field table. Alongside this are stateless helpers
 * that the editor applies to those entries: widget names, slider and scrub value mapping,
 * arrow-key steps, menu texts and captions, paste-section captions, envelope outline points and
 * the generator bar height.
 */
#include "program_editor/sound_controls.h"

#include <algorithm>

#include "codec/field_tables.h"
#include "session/option_names.h"

namespace tonesmith::sound_controls {

namespace {

// Envelope time sliders stop at 99 though three of the times may hold 100.
constexpr int kEnvelopeTimeMaximum = 99;

// Entries come out in the order added here, and Controls() keeps that order. A field whose table
// maximum is 100 gets 99 when it is an envelope time.
std::vector<Control> BuildControls()
{
    std::vector<Control> c;
    // The range is the field's in the keyboard sound table.
    auto add = [&](int field, Kind kind, Choice choice = Choice::None, int envelope = -1, const char* name = "") {
        const BitField& f = kKeyboardSoundFields[static_cast<std::size_t>(field)];
        const int hi = kind == Kind::EnvelopeTime ? std::min<int>(f.maxValue, kEnvelopeTimeMaximum) : f.maxValue;
        c.push_back({field, kind, f.minValue, hi, choice, envelope, name});
    };
    // Pitch.
    add(8, Kind::VerticalSlider);
    add(9, Kind::VerticalSlider);
    add(10, Kind::Choice, Choice::DetuneType, -1, "PitchL");
    add(11, Kind::Scrub);
    for (int f = 12; f <= 14; ++f)
        add(f, Kind::Scrub);
    // Filter.
    add(18, Kind::VerticalSlider);
    add(19, Kind::TwoState, Choice::None, -1, "FilterP");
    add(20, Kind::VerticalSlider);
    for (int f = 21; f <= 24; ++f)
        add(f, Kind::Scrub);
    // Amp range.
    add(25, Kind::Choice, Choice::VelocityCurve, -1, "AmpRangL");
    add(26, Kind::Scrub);
    add(27, Kind::Scrub);
    // LFOs.
    static const char* const waveNames[3] = {"LfoPit_0", "LfoFil_0", "LfoAmp_0"};
    static const char* const trigNames[3] = {"LfoPit_3", "LfoFil_3", "LfoAmp_3"};
    for (int l = 0; l < 3; ++l) {
        // The three LFOs start at fields 55, 62 and 69, with seven fields each in the same layout.
        const int b = 55 + 7 * l;
        add(b, Kind::Choice, Choice::LfoWave, -1, waveNames[l]);
        add(b + 1, Kind::Scrub);
        add(b + 2, Kind::Scrub);
        add(b + 3, Kind::Choice, Choice::LfoTrigger, -1, trigNames[l]);
        add(b + 4, Kind::VerticalSlider);
        add(b + 5, Kind::Scrub);
        add(b + 6, Kind::Scrub);
    }
    // Envelopes.
    static const char* const trigger[3] = {"EnvTr_0", "EnvTr_1", "EnvTr_2"};
    static const char* const timeTrack[3] = {"PitEnvT", "FiltEnvT", "AmpEnvT"};
    static const char* const pedal[3] = {"PitEnvS", "FiltEnvS", "AmpEnvS"};
    for (int e = 0; e < 3; ++e) {
        // Envelopes start at fields 76, 87 and 98. Only the first two get an eleventh field, so
        // the third ends at 107, just before the generator input at 108.
        const int b = EnvelopeBase(e);
        add(b, Kind::EnvelopeTime, Choice::None, e);
        add(b + 1, Kind::EnvelopeTime, Choice::None, e);
        add(b + 2, Kind::EnvelopeLevel, Choice::None, e);
        add(b + 3, Kind::EnvelopeTime, Choice::None, e);
        add(b + 4, Kind::EnvelopeTime, Choice::None, e);
        add(b + 5, Kind::EnvelopeTime, Choice::None, e);
        add(b + 6, Kind::Choice, Choice::EnvelopeTrigger, e, trigger[e]);
        add(b + 7, Kind::TwoState, Choice::None, e, timeTrack[e]);
        add(b + 8, Kind::TwoState, Choice::None, e, pedal[e]);
        add(b + 9, Kind::EnvelopeLevel, Choice::None, e);
        if (e < 2) add(b + 10, Kind::Scrub, Choice::None, e);
    }
    add(108, Kind::Choice, Choice::GeneratorInput, -1, "GenPoint");
    return c;
}

template<std::size_t N> std::vector<std::string> Texts(const std::array<std::string_view, N>& list)
{
    // Copies each view into a std::string.
    return {list.begin(), list.end()};
}

std::vector<std::string> ListTexts(Choice list)
{
    switch (list) {
    case Choice::DetuneType:
        return Texts(kPitchModeNames);
    case Choice::LfoWave:
        return Texts(kLfoWaveNames);
    case Choice::LfoTrigger:
        return Texts(kLfoTriggerNames);
    case Choice::EnvelopeTrigger:
        return Texts(kEnvelopeTriggerNames);
    case Choice::VelocityCurve:
        return Texts(kVelocityCurveNames);
    case Choice::GeneratorInput:
        return Texts(kModulationSourceNames);
    case Choice::None:
        break;
    }
    return {};
}

} // namespace

const std::vector<Control>& Controls()
{
    // The static is built on first use, and that initialisation is thread-safe.
    static const std::vector<Control> controls = BuildControls();
    return controls;
}

const Control* ControlFor(int field)
{
    // Linear search; a field with no control gives nullptr.
    for (const Control& c : Controls())
        if (c.field == field) return &c;
    return nullptr;
}

std::string ControlName(const Control& c)
{
    static const char* const panels[3] = {"SndEnvP_", "SndEnvF_", "SndEnvA_"};
    switch (c.kind) {
    case Kind::VerticalSlider:
        // For example, vertical slider field 8 gives "SndV_8", and field 87 of envelope 1 gives
        // "SndEnvF_87".
        return "SndV_" + std::to_string(c.field);
    case Kind::EnvelopeLevel:
    case Kind::EnvelopeTime:
        // Only envelope kinds reach here, and BuildControls always gives them an envelope of 0..2.
        return panels[c.envelope] + std::to_string(c.field);
    case Kind::Scrub:
        return "SndS_" + std::to_string(c.field);
    case Kind::Choice:
    case Kind::TwoState:
        return c.name;
    }
    return {};
}

bool IsVertical(Kind k)
{
    return k == Kind::VerticalSlider || k == Kind::EnvelopeLevel;
}
bool IsSlider(Kind k)
{
    return IsVertical(k) || k == Kind::EnvelopeTime;
}

int SliderValue(Kind kind, int minimum, int maximum, int d)
{
    // Only the slider's orientation is taken from the kind.
    return track_travel::PointerValue(IsVertical(kind), minimum, maximum, d);
}

int ThumbTwips(Kind kind, int minimum, int maximum, int value)
{
    return track_travel::ThumbTwips(IsVertical(kind), minimum, maximum, value);
}

int ScrubValue(int minimum, int maximum, int x)
{
    // The offset of x from minimum is clamped to 0..kScrubSpanTwips and scaled onto the range
    // through NearestEven. The result is then clamped, so x at or below minimum gives minimum.
    const long long d = std::clamp<long long>(static_cast<long long>(x) - minimum, 0, kScrubSpanTwips);
    const long long v = minimum + NearestEven((static_cast<long long>(maximum) - minimum) * d, kScrubSpanTwips);
    return static_cast<int>(std::clamp<long long>(v, minimum, maximum));
}

char DirectionLetter(Direction d)
{
    switch (d) {
    case Direction::Left:
        return 'L';
    case Direction::Right:
        return 'R';
    case Direction::Up:
        return 'U';
    case Direction::Down:
        return 'D';
    }
    return ' ';
}

bool DirectionFits(Kind kind, Direction d)
{
    const bool horizontal = d == Direction::Left || d == Direction::Right;
    // Scrubs and envelope times take left and right, vertical sliders take up and down, and
    // choices and two-state controls take no arrow.
    if (kind == Kind::Scrub || kind == Kind::EnvelopeTime) return horizontal;
    if (IsVertical(kind)) return !horizontal;
    return false;
}

std::optional<int> Step(const Control& c, int value, Direction d)
{
    if (!DirectionFits(c.kind, d)) return std::nullopt;
    const int next = value + ((d == Direction::Right || d == Direction::Up) ? 1 : -1);
    // A step past either end gives nullopt instead of clamping; for example, Up at the maximum
    // does nothing.
    if (next < c.minimum || next > c.maximum) return std::nullopt;
    return next;
}

std::string ChoiceText(Choice list, int value)
{
    const std::vector<std::string> texts = ListTexts(list);
    if (value >= 0 && value < static_cast<int>(texts.size())) return texts[static_cast<std::size_t>(value)];
    // A value with no list entry shows as its number, so 40 becomes "40".
    return std::to_string(value);
}

std::vector<std::string> MenuCaptions(Choice list)
{
    std::vector<std::string> texts = ListTexts(list);
    // Only the entries named here differ from the ChoiceText texts; the velocity curves change
    // character 4 of entries 1 to 9.
    switch (list) {
    case Choice::EnvelopeTrigger:
        texts[3] = "RESET-FREE";
        break;
    case Choice::VelocityCurve:
        for (std::size_t i = 1; i <= 9; ++i)
            texts[i][4] = 'x';
        break;
    case Choice::GeneratorInput:
        texts[18] = "Triger Rate";
        texts[21] = "Controller C";
        break;
    default:
        break;
    }
    return texts;
}

const char* MenuName(Choice list)
{
    switch (list) {
    case Choice::DetuneType:
        return "mnuPC";
    case Choice::LfoWave:
        return "mnuWS";
    case Choice::LfoTrigger:
        return "mnuLT";
    case Choice::EnvelopeTrigger:
        return "mnuET";
    case Choice::VelocityCurve:
        return "mnuAP";
    case Choice::GeneratorInput:
        return "mnuGN";
    case Choice::None:
        break;
    }
    return "";
}

Section SectionFor(int number)
{
    switch (number) {
    case 0:
        return {0, "&Paste PITCH from"};
    case 1:
        return {1, "&Paste FILTER from"};
    case 2:
        return {2, "&Paste AMP RANGE from"};
    case 3:
        return {3, "&Paste PITCH ENV from"};
    case 4:
        return {4, "&Paste FILTER ENV from"};
    case 5:
        return {5, "&Paste AMP ENV from"};
    case 6:
        return {6, "&Paste LFO PITCH from"};
    case 7:
        return {7, "&Paste LFO FILTER from"};
    case 8:
        return {8, "&Paste LFO AMP from"};
    case 11:
        return {11, "&Paste GENERATOR from"};
    case 22:
        return {22, "&Paste AMP RANGE from"};
    default:
        break;
    }
    // Any number not listed gives section −1 with an empty caption. Both 2 and 22 use the AMP
    // RANGE caption.
    return {-1, ""};
}

int EnvelopeBase(int envelope)
{
    return 76 + 11 * envelope;
}

std::array<Point, 6> EnvelopePoints(int attack, int decay, int sustain, int release, int delay, int sustainDecay)
{
    // Each unit of time or level is 5 drawing units. The outline starts at the base, rises to the
    // peak, and moves back to the base on release.
    constexpr int kUnit = 5, kBase = 650, kPeak = 150, kLeft = 30;
    std::array<Point, 6> p {};
    p[0] = {kLeft, kBase};
    p[1] = {p[0].x + kUnit * delay, kBase};
    p[2] = {p[1].x + kUnit * attack, kPeak};
    // For example, with delay 0, attack 10, decay 20 and sustain 50, the points run (30,650),
    // (30,650), (80,150) and (180,400).
    p[3] = {p[2].x + kUnit * decay, kBase - kUnit * sustain};
    p[4] = {p[3].x + kUnit * sustainDecay, p[3].y};
    p[5] = {p[4].x + kUnit * release, kBase};
    return p;
}

int GeneratorBarTop(int pointValue)
{
    // The top moves up 6 units per step, so value 10 gives 510.
    return 570 - 6 * pointValue;
}

} // namespace tonesmith::sound_controls
