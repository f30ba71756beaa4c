#pragma once
// The editor's shared state: one object, passed to whoever needs it.
// Windows observe it through signals; nothing here knows a widget.

#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "codec/program_data.h"
#include "effects/effects_data.h"
#include "globals/global_data.h"
#include "midi/sysex_message.h"
#include "shell/editor_settings.h"

namespace tonesmith {

// What the next received dump is for; 1 doubles as the refresh guard.
namespace receive_mode {
inline constexpr int Normal = 0;
inline constexpr int Refreshing = 1;
inline constexpr int EffectCopy = 80;
inline constexpr int MixLoader = 81;
inline constexpr int EffectLibrary = 82;
inline constexpr int ReceiveChain = 99;
inline constexpr int ProgramBank = 111;
inline constexpr int MixBank = 222;
inline constexpr int EffectsBank = 333;
inline constexpr int Off = 999;
}  // namespace receive_mode

enum class WorkMode { Program = 0, Mix = 1, MixProgramEdit = 2 };

// Pending actions that wait for the current dump to arrive.
struct PendingFlags {
    bool programWritePending = false;
    bool mixWritePending = false;
    bool effectsWritePending = false;
    bool programSavePending = false;
    bool mixSavePending = false;
    bool effectsSavePending = false;
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    int ReceiveMode = receive_mode::Normal;
    int CurrentChannel = 0;  // 0..15
    int CurrentSound = 0;    // 0..3
    int CurrentDrum = 0;     // 0..9
    int PlayChannel = 0;     // 0..15
    tonesmith::WorkMode WorkMode = tonesmith::WorkMode::Mix;
    int ActiveSubEditor = 0;

    // Stored dumps, kept as received.
    std::array<SysexMessage, 16> ChannelProgramDump;
    SysexMessage CurrentProgramDump;
    SysexMessage MixDump;
    SysexMessage EffectsDump;
    SysexMessage GlobalDump;
    SysexMessage LastReceived;

    ProgramData Program;
    MixData Mix;
    EffectsData Effects{};
    GlobalData Globals{};

    PendingFlags Pending;
    EditorSettings Settings;

    // The editor's copies of the module's user memory, one dump per slot (empty = not received).
    std::array<SysexMessage, 128> UserProgramBank;
    std::array<SysexMessage, 100> UserMixBank;
    std::array<SysexMessage, 128> UserEffectBank;

    // Refresh guard: fills controls without sending.
    bool refreshing() const { return ReceiveMode == receive_mode::Refreshing; }

signals:
    void programDecoded();
    void mixDecoded();
    void effectsChanged();
    void globalsChanged();
    void statusText(const QString& text);
    void messageToShow(const QString& text);
};

// Sets the refresh guard for its lifetime and restores the previous mode afterwards.
class RefreshGuard {
public:
    explicit RefreshGuard(Session& s) : s_(s), previous_(s.ReceiveMode) { s_.ReceiveMode = receive_mode::Refreshing; }
    ~RefreshGuard() { s_.ReceiveMode = previous_ == receive_mode::Refreshing ? receive_mode::Normal : previous_; }
    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;

private:
    Session& s_;
    int previous_;
};

}  // namespace tonesmith
