/*
 * Supplies deterministic test content for the file-format tests: recorded program dumps, plus
 * mixes, effects, programs and a global dump from one shared simulated module. Programs, Mixes and
 * Effects wrap around their user-slot counts, so any requested count can be met. Items picks a
 * generator by record kind, and Sounds builds sound records from the recorded programs.
 * ScratchFolder gives each test its own emptied temporary folder, with helpers that read, write
 * and check files by bare name.
 */
#pragma once
// Content for file tests: the recorded programs, and mixes, effects and globals of the
// simulated module (the same seed always gives the same bytes), plus a scratch folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "codec/program_layout.h"
#include "file_formats/file_records.h"
#include "file_formats/sound_record.h"
#include "simulator/module_model.h"
#include "support/test_data.h"

namespace tonesmith::file_test {

inline const ModuleModel& Module()
{
    // Built once, on the first call, with seed 11, and then shared by every helper and test in the
    // process, so each call sees the same module and the same bytes.
    static const ModuleModel module(11);
    return module;
}

// The four recorded edit-program dumps, then the simulator's user programs 0.. up to `count`.
inline std::vector<SysexMessage> Programs(std::size_t count)
{
    std::vector<SysexMessage> out;
    for (const char* file : test_data::kRealDumps)
        if (out.size() < count) out.push_back(test_data::ReadDump(file));
    // Example: if kRealDumps holds four names, Programs(6) gives those four dumps plus user
    // programs 0 and 1. The index k wraps at kUserProgramCount, so a long request repeats user
    // programs.
    for (int k = 0; out.size() < count; ++k) out.push_back(Module().userProgram(k % kUserProgramCount));
    return out;
}

inline std::vector<SysexMessage> Mixes(std::size_t count)
{
    std::vector<SysexMessage> out;
    // Slot numbers wrap at kUserMixCount, so asking for more mixes than slots repeats them in
    // order.
    for (std::size_t k = 0; k < count; ++k) out.push_back(Module().userMix(static_cast<int>(k % kUserMixCount)));
    return out;
}

inline std::vector<SysexMessage> Effects(std::size_t count)
{
    std::vector<SysexMessage> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(Module().userEffects(static_cast<int>(k % kUserEffectsCount)));
    return out;
}

inline std::vector<SysexMessage> Items(RecordKind kind, std::size_t count)
{
    switch (kind) {
    case RecordKind::Program: return Programs(count);
    case RecordKind::Mix: return Mixes(count);
    case RecordKind::Effects: return Effects(count);
    // Sound and any other kind give an empty list rather than failing.
    default: return {};
    }
}

// Sound s of each recorded program, in turn.
inline std::vector<SoundRecord> Sounds(std::size_t count)
{
    std::vector<SoundRecord> out;
    const std::vector<SysexMessage> programs = Programs(4);
    // Record k takes program k % 4 and sound k / 4 % 4. For example, k = 5 gives sound 1 of
    // program 1, and k = 16 starts over at sound 0 of program 0.
    for (std::size_t k = 0; k < count; ++k) {
        ProgramData program;
        UnpackProgram(programs[k % 4], program);
        out.push_back(MakeSoundRecord(program, static_cast<int>(k / 4 % 4)));
    }
    return out;
}

inline std::vector<std::uint8_t> Concat(const std::vector<SysexMessage>& messages)
{
    std::vector<std::uint8_t> out;
    // The messages are joined back to back with nothing between them, which is the layout of a
    // library of bare dumps.
    for (const SysexMessage& m : messages) out.insert(out.end(), m.bytes().begin(), m.bytes().end());
    return out;
}

inline void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A fresh folder per test, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs and separate tests from sharing a
        // folder. Any leftovers from an earlier run under the same name are removed before the
        // folder is made.
        dir_ = std::filesystem::temp_directory_path() /
               ("tonesmith-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        // Opened without append, so this replaces any existing file of that name.
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> Read(const std::string& name) const { return test_data::ReadFile(Path(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    std::filesystem::path dir_;
};

}  // namespace tonesmith::file_test
