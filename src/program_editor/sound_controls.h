#pragma once
// What the sound window shows of one sound, as data: every field with its control kind, range and
// name, and the pointer-to-value rules of its sliders and scrub labels. The rules round exactly
// (integer arithmetic, halves to even), so a drag gives the same value on every screen.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/track_travel.h"

namespace tonesmith::sound_controls {

// Slider track: the thumb travels 1350 twips; the pointer's maximum sits 142 twips in.
using track_travel::kTravelTwips;
using track_travel::kPointerOffsetTwips;
using track_travel::kThumbMarginTwips;
using track_travel::kTrackLengthTwips;
using track_travel::kThumbLengthTwips;
// Scrub labels: the whole range takes this much pointer travel.
inline constexpr int kScrubSpanTwips = 800;

enum class Kind {
    VerticalSlider, // SndV track
    EnvelopeLevel, // vertical slider inside an envelope panel
    EnvelopeTime, // horizontal slider inside an envelope panel
    Scrub, // SndS label with left/right arrows
    Choice, // label with a pop-up menu
    TwoState, // picture that flips 0/1
};

enum class Choice { None, DetuneType, LfoWave, LfoTrigger, EnvelopeTrigger, VelocityCurve, GeneratorInput };

struct Control {
    int field = 0;
    Kind kind = Kind::Scrub;
    int minimum = 0;
    int maximum = 0;
    Choice choice = Choice::None;
    int envelope = -1; // 0 pitch, 1 filter, 2 amp for controls inside an envelope panel
    const char* name = ""; // the objectName of a choice label or two-state picture
};

// The 71 sound fields of the window, in field order.
const std::vector<Control>& Controls();
// Nullptr for a field the window does not show.
const Control* ControlFor(int field);
// The objectName of the control that carries the field ("SndV_18", "SndS_56", "PitchL" ...).
std::string ControlName(const Control& c);

bool IsVertical(Kind k);
bool IsSlider(Kind k);

// Slider: pointer position d (twips from the track's start minus 142) to value.
int SliderValue(Kind kind, int minimum, int maximum, int d);
// Slider: thumb start in twips from the track's start.
int ThumbTwips(Kind kind, int minimum, int maximum, int value);
// Scrub label: pointer x in twips from the label's left edge (any sign) to value.
int ScrubValue(int minimum, int maximum, int x);

// Arrow directions of the repeat timer and keys.
enum class Direction { Left, Right, Up, Down };
char DirectionLetter(Direction d);
// Whether a direction acts on a kind: left/right on scrub labels and horizontal sliders,
// up/down on vertical sliders.
bool DirectionFits(Kind kind, Direction d);
// The value after one step, or nothing when the step would leave the range or does not fit.
std::optional<int> Step(const Control& c, int value, Direction d);

// Round half to even of num / den (den > 0).
using track_travel::NearestEven;

// Choice labels: the list text at the value, or the number when the list has no entry.
std::string ChoiceText(Choice list, int value);
// Menu item captions (where they differ from the list texts).
std::vector<std::string> MenuCaptions(Choice list);
// The objectName of the menu of a list.
const char* MenuName(Choice list);

// Section pop-ups: number and paste caption.
struct Section {
    int number;
    const char* pasteCaption;
};
Section SectionFor(int number);

// Envelope graph: six points in twips (delay, attack, decay, sustain decay, release).
struct Point {
    int x;
    int y;
};
// Fields of an envelope (0 pitch, 1 filter, 2 amp): attack, decay, sustain, release, delay, sustain decay.
int EnvelopeBase(int envelope);
std::array<Point, 6> EnvelopePoints(int attack, int decay, int sustain, int release, int delay, int sustainDecay);
// Generator preview: top of bar i for the point value; bottom is fixed.
inline constexpr int kGeneratorBarBottom = 585;
int GeneratorBarTop(int pointValue);

// Sound fields outside the tables that the window also uses.
inline constexpr int kTypeField = 0;
inline constexpr int kEnableField = 120;
inline constexpr int kGeneratorFirstPoint = 109;
inline constexpr int kGeneratorPoints = 11;

} // namespace tonesmith::sound_controls
