#pragma once
// The Orvolux as the editor sees it over MIDI: its edit buffers, its user memory, the answers it
// gives to requests and the way it applies parameter edits. Plain C++; ModuleSimulator wraps it
// for Qt and adds wire pacing and fault injection.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "codec/program_data.h"
#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr int kUserProgramCount = 128;
inline constexpr int kUserMixCount = 100;
inline constexpr int kUserEffectsCount = 128;
inline constexpr int kEditProgramBufferCount = 17;  // 0 program mode, 1..16 mix channels
inline constexpr int kEditEffectsBufferCount = 2;   // 0 program mode, 1 mix mode

enum class ModuleMode { Program = 0, Mix = 1 };

class ModuleModel {
public:
    explicit ModuleModel(std::uint32_t seed = 1);

    // One complete message from the editor; returns the module's answers in order (often none).
    std::vector<SysexMessage> handle(const SysexMessage& message);

    ModuleMode mode() const { return mode_; }
    std::uint32_t seed() const { return seed_; }

    // Stored dumps, each a complete message with the header the module answers with.
    const SysexMessage& editProgram(int buffer) const { return editPrograms_.at(static_cast<std::size_t>(buffer)); }
    const SysexMessage& editMix() const { return editMix_; }
    const SysexMessage& editEffects(int buffer) const { return editEffects_.at(static_cast<std::size_t>(buffer)); }
    const SysexMessage& globalDump() const { return global_; }
    const SysexMessage& userProgram(int n) const { return userPrograms_.at(static_cast<std::size_t>(n)); }
    const SysexMessage& userMix(int n) const { return userMixes_.at(static_cast<std::size_t>(n)); }
    const SysexMessage& userEffects(int n) const { return userEffects_.at(static_cast<std::size_t>(n)); }

    // Decoded views, for tests and diagnostics.
    ProgramData editProgramData(int buffer) const;
    MixData editMixData() const;
    // Configuration number of an edit effects buffer (bits 70..73).
    int effectsConfiguration(int buffer) const;
    // Effect field 11..87 of an edit effects buffer as the editor decodes it; nothing when the
    // buffer's configuration does not carry the field.
    std::optional<int> effectsField(int buffer, int field) const;
    // Global entry 1..19 as the editor decodes it (entries 1, 2 and 5 signed).
    int globalEntry(int entry) const;
    // The drum that drum edits of this program buffer and sound go to (drum select, entry 17).
    int selectedDrum(int buffer, int sound) const;

    // Counters: parameter edits applied and messages the module did not act on.
    int appliedEdits() const { return appliedEdits_; }
    int ignoredMessages() const { return ignoredMessages_; }

    // Identity reply: F0 7E 7F 06 02, maker and family, ROM version "1040" at bytes 13..16 (1-based), F7.
    static SysexMessage identityReply();

private:
    bool applyEdit(const SysexMessage& message);
    bool applyGlobalEdit(int function, int page, int pot, int value);
    bool applyMixEdit(int function, int page, int channel, int pot, int value);
    bool applyProgramEdit(int function, int sound, int page, int channel, int pot, int value);
    bool applyEffectEdit(int function, int group, int page, int pot, int value);
    bool storeDump(const SysexMessage& message);
    // Loads the program a mix channel plays into that channel's edit buffer.
    void loadChannelProgram(int channel);
    int programTargetBuffer(int channel) const;

    std::uint32_t seed_;
    ModuleMode mode_ = ModuleMode::Mix;
    std::array<SysexMessage, kEditProgramBufferCount> editPrograms_;
    SysexMessage editMix_;
    std::array<SysexMessage, kEditEffectsBufferCount> editEffects_;
    SysexMessage global_;
    std::vector<SysexMessage> userPrograms_;
    std::vector<SysexMessage> userMixes_;
    std::vector<SysexMessage> userEffects_;
    std::array<std::array<int, kSoundCount>, kEditProgramBufferCount> selectedDrum_{};
    int appliedEdits_ = 0;
    int ignoredMessages_ = 0;
};

}  // namespace tonesmith
