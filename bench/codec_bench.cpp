// Program and mix dumps through the codec, as a receiver and a sender use it.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"

namespace tonesmith {
namespace {

SysexMessage RealProgram()
{
    std::ifstream in(std::string(TONESMITH_TEST_DATA) + "/edit-program-raveknave.syx", std::ios::binary);
    SysexMessage m(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    return m.size() == kProgramDumpLength ? m : MakeInitialProgram();
}

SysexMessage SampleMix()
{
    MixData mix = InitialMixData();
    for (int c = 0; c < kMixChannelCount; ++c) {
        auto& row = mix.MixChannel[static_cast<std::size_t>(c)];
        row[13] = static_cast<std::int16_t>(c * 7);
        row[21] = static_cast<std::int16_t>(c % 5 - 2);
        row[22] = static_cast<std::int16_t>(c - 8);
    }
    return PackMix(mix, kEditMixNumber);
}

void BM_UnpackProgram(benchmark::State& state)
{
    const SysexMessage dump = RealProgram();
    ProgramData program;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnpackProgram(dump, program));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnpackProgram);

void BM_PackProgram(benchmark::State& state)
{
    ProgramData program;
    UnpackProgram(RealProgram(), program);
    for (auto _ : state) {
        SysexMessage out = PackProgram(program, opcode::EditProgramDump, 0, 2);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PackProgram);

void BM_UnpackPackProgram(benchmark::State& state)
{
    const SysexMessage dump = RealProgram();
    ProgramData program;
    for (auto _ : state) {
        UnpackProgram(dump, program);
        SysexMessage out = PackProgram(program, opcode::EditProgramDump, 0, 2);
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

void BM_UnpackMix(benchmark::State& state)
{
    const SysexMessage dump = SampleMix();
    MixData mix;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnpackMix(dump, mix));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnpackMix);

void BM_PackMix(benchmark::State& state)
{
    MixData mix;
    UnpackMix(SampleMix(), mix);
    for (auto _ : state) {
        SysexMessage out = PackMix(mix, kEditMixNumber);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PackMix);

}  // namespace
}  // namespace tonesmith
