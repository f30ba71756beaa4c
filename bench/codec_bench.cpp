// Program and mix dumps through the codec, as a receiver and a sender use it.

#include <benchmark/benchmark.h>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "support/test_data.h"

namespace tonesmith {
namespace {

SysexMessage RealProgram()
{
    // Any dump whose size is not kProgramDumpLength is replaced by the initial program, so every
    // program benchmark works on a full-length dump.
    SysexMessage m = test_data::ReadDump("edit-program-raveknave.syx");
    return m.size() == kProgramDumpLength ? m : MakeInitialProgram();
}

SysexMessage SampleMix()
{
    // Starts from the initial mix and sets three fields per channel to values that differ by
    // channel, so the packed channels are not alike; channel 3, for example, gets 21, 1 and -5.
    MixData mix = InitialMixData();
    for (int c = 0; c < kMixChannelCount; ++c) {
        auto& row = mix.MixChannel[static_cast<std::size_t>(c)];
        row[13] = static_cast<std::int16_t>(c * 7);
        row[21] = static_cast<std::int16_t>(c % 5 - 2);
        row[22] = static_cast<std::int16_t>(c - 8);
    }
    // Packed as the edit mix, the same form PackEditMix produces in the loop.
    return PackMix(mix, kEditMixNumber);
}

// Program and mix run the same loops: unpack a dump into one buffer over and over, or pack the
// buffer unpacked from it.
template <typename Data, bool (*Unpack)(const SysexMessage&, Data&)>
void UnpackLoop(benchmark::State& state, const SysexMessage& dump)
{
    // One Data buffer is reused by every iteration, so only unpacking is timed and not allocation;
    // ClobberMemory makes the writes into it count as observed.
    Data data;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Unpack(dump, data));
        benchmark::ClobberMemory();
    }
}

template <typename Data, bool (*Unpack)(const SysexMessage&, Data&), typename PackFn>
void PackLoop(benchmark::State& state, const SysexMessage& dump, PackFn pack)
{
    Data data;
    // The dump is unpacked once, outside the loop, so the loop times packing alone.
    Unpack(dump, data);
    for (auto _ : state) {
        SysexMessage out = pack(data);
        benchmark::DoNotOptimize(out);
    }
}

// These wrappers fix every argument but the data, giving PackLoop the one-argument pack it calls.
SysexMessage PackEditProgram(const ProgramData& program) { return PackProgram(program, opcode::EditProgramDump, 0, 2); }
SysexMessage PackEditMix(const MixData& mix) { return PackMix(mix, kEditMixNumber); }

void BM_UnpackProgram(benchmark::State& state) { UnpackLoop<ProgramData, UnpackProgram>(state, RealProgram()); }
BENCHMARK(BM_UnpackProgram);

void BM_PackProgram(benchmark::State& state)
{
    PackLoop<ProgramData, UnpackProgram>(state, RealProgram(), PackEditProgram);
}
BENCHMARK(BM_PackProgram);

void BM_UnpackPackProgram(benchmark::State& state)
{
    // Each iteration times a full unpack followed by a pack, as an edit round trip would do.
    const SysexMessage dump = RealProgram();
    ProgramData program;
    for (auto _ : state) {
        UnpackProgram(dump, program);
        SysexMessage out = PackEditProgram(program);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_UnpackPackProgram);

void BM_PeekProgramName(benchmark::State& state)
{
    const SysexMessage dump = RealProgram();
    for (auto _ : state)
        benchmark::DoNotOptimize(PeekProgramName(dump));
}
BENCHMARK(BM_PeekProgramName);

void BM_UnpackMix(benchmark::State& state) { UnpackLoop<MixData, UnpackMix>(state, SampleMix()); }
BENCHMARK(BM_UnpackMix);

void BM_PackMix(benchmark::State& state) { PackLoop<MixData, UnpackMix>(state, SampleMix(), PackEditMix); }
BENCHMARK(BM_PackMix);

}  // namespace
}  // namespace tonesmith
