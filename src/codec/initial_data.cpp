#include "codec/initial_data.h"

#include <utility>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"

namespace tonesmith {

namespace {

// The neutral program's name is stored as code 95 in every position, as the module's own initial
// program has it (it displays as character 127, not as an underscore).
constexpr std::int16_t kInitialProgramNameCode = 95;
constexpr std::int16_t kUnderscore = NameCharValue('_');  // 63

// Keyboard fields that differ from 0; every biased field not named here is 0 as well.
constexpr std::pair<int, int> kInitialSound[] = {
    {1, 9},   {2, 1},   {3, 99},  {4, 3},   {11, 2},  {13, 99}, {17, 1},   {19, 1},   {24, 99}, {29, 127},
    {30, 20}, {56, 47}, {60, 20}, {63, 47}, {70, 47}, {77, 50}, {78, 99},  {79, 10},  {81, 99}, {84, 1},
    {85, 99}, {88, 50}, {89, 99}, {90, 10}, {92, 99}, {95, 1},  {96, 99},  {99, 50},  {100, 99}, {101, 10},
    {103, 99}, {106, 1}, {107, 99}, {120, 1},
};

}  // namespace

ProgramData InitialProgramData()
{
    ProgramData p;
    p.ProgramName.fill(kInitialProgramNameCode);
    for (auto& sound : p.SoundParams) {
        for (const auto& [field, value] : kInitialSound)
            sound[static_cast<std::size_t>(field)] = static_cast<std::int16_t>(value);
        for (int k = 0; k <= 10; ++k)  // tracking generator points 0, 10, ... 100
            sound[static_cast<std::size_t>(109 + k)] = static_cast<std::int16_t>(10 * k);
    }
    return p;
}

SysexMessage MakeInitialProgram()
{
    constexpr int kModelChoiceWithFlag = 2;
    return PackProgram(InitialProgramData(), opcode::UserProgramDump, kInitialProgramNumber, kModelChoiceWithFlag);
}

MixData InitialMixData()
{
    MixData m;
    m.MixName.fill(kUnderscore);
    m.FxPrgChannel = 1;
    m.MixFxChannel = 0;
    for (int c = 0; c < kMixChannelCount; ++c) {
        auto& row = m.MixChannel[static_cast<std::size_t>(c)];
        row[13] = 0;    // program
        row[14] = 1;    // user bank
        row[15] = 0;    // disabled
        row[16] = 99;   // volume
        row[17] = 3;    // pan centre
        row[18] = 3;    // the program's output
        row[19] = 0;    // effect level
        row[20] = 4;    // the program's bus
        row[21] = 0;    // octave
        row[22] = 0;    // semitone
        row[23] = 0;    // range low
        row[24] = 127;  // range high
        row[25] = 1;    // MIDI in
        row[26] = 0;    // MIDI out
        row[27] = 0;    // MIDI group
        row[28] = 1;    // wheels
        row[29] = 1;    // aftertouch
        row[30] = 1;    // sustain
        row[31] = 1;    // controllers
    }
    return m;
}

SysexMessage MakeInitialMix()
{
    return PackMix(InitialMixData(), kEditMixNumber);
}

}  // namespace tonesmith
