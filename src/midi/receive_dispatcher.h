#pragma once
// Routes every received dump longer than 15 bytes by ReceiveMode and opcode into the stored dumps
// and edit buffers, decodes them, and runs the mix loader chain and the effect copy. Windows learn
// of the results through Session signals.

#include <QObject>

#include <functional>

#include "session/session.h"

namespace tonesmith {

class MidiLink;

// Decoders from a dump into the edit buffers; an empty one leaves the buffer as it is.
// Each returns false when it could not use the dump.
struct DumpDecoders {
    std::function<bool(const SysexMessage&, ProgramData&)> program;
    std::function<bool(const SysexMessage&, MixData&)> mix;
    std::function<bool(const SysexMessage&, EffectsData&)> effects;
    std::function<bool(const SysexMessage&, GlobalData&)> globals;
};

// UnpackProgram, UnpackMix, DecodeEffects, DecodeGlobals.
DumpDecoders DefaultDecoders();

// The ten stored name characters (code - 32) read straight from a program dump's bytes.
std::optional<std::array<std::int16_t, kNameLength>> PeekProgramNameValues(const SysexMessage& dump);

// The mix channel (0..15) an edit-program dump belongs to: byte 7 is the edit buffer 1..16, and 0
// (program mode) counts as channel 1. Nothing for buffers the module does not have.
std::optional<int> ProgramDumpChannel(const SysexMessage& dump);

class ReceiveDispatcher : public QObject {
    Q_OBJECT
public:
    ReceiveDispatcher(Session& session, MidiLink& link, DumpDecoders decoders = DefaultDecoders(),
                      QObject* parent = nullptr);

    // Installed as the link's receive handler by the constructor.
    void DispatchReceived(const SysexMessage& message);

    // Decode-and-show entry points, also for code that has put a dump into the stored strings.
    // Accept*: for the user caches as well; Show*: display only.
    void AcceptProgramDump();  // ChannelProgramDump[CurrentChannel]
    void ShowProgramDump();
    void AcceptMixDump();      // MixDump
    void ShowMixDump();
    // A 31-byte global dump, received or read from a file: a waiting save learns of it first, then it
    // is stored as GlobalDump, decoded and shown. Nothing is sent.
    void AcceptGlobalDump(const SysexMessage& dump);
    // EffectsDump to the module's mix-mode edit effects, into the effect clipboard, ReceiveMode 0.
    void PasteEffectsDump();
    // Decodes EffectsDump; the effect editor re-reads it when open.
    void RereadEffects();

    // Chains and one-shot receives started from windows.
    void StartMixLoader();               // the mix loader's "Get": mix, programs 1..16, effects
    void CopyEditEffects();              // Copy Effect: the edit effects, pasted back when they arrive
    void CopyUserEffect(int number);     // Copy Effect window: user effects 0..127
    void ReceiveEffectForLibrary();      // the effect library's current effect

private:
    void dispatchNormal(const SysexMessage& message);
    void mixLoaderChain(const SysexMessage& message);
    bool decodeProgram();

    Session& s_;
    MidiLink& link_;
    DumpDecoders decoders_;
};

}  // namespace tonesmith
