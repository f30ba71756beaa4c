/*
 * Gives the receive dispatcher its default decoders: each of the program, mix, effects and globals
 * dumps gets a lambda that hands the message and its target to the matching layout's unpack or
 * decode function.
 */
#include "codec/effects_layout.h"
#include "codec/globals_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "midi/receive_dispatcher.h"

namespace tonesmith {

DumpDecoders DefaultDecoders()
{
    DumpDecoders d;
    d.program = [](const SysexMessage& m, ProgramData& p) { return UnpackProgram(m, p); };
    d.mix = [](const SysexMessage& m, MixData& x) { return UnpackMix(m, x); };
    d.effects = [](const SysexMessage& m, EffectsData& e) { return DecodeEffects(m, e); };
    d.globals = [](const SysexMessage& m, GlobalData& g) { return DecodeGlobals(m, g); };
    return d;
}

}  // namespace tonesmith
