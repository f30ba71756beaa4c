#pragma once
// How the sound windows reach the windows that other parts of the editor build (envelope editors,
// tracking generator, modulation matrix, drum master, the shared sound menus) without knowing them:
// each registers an opener here; an opener left empty keeps its entry disabled.

#include <QPoint>

#include <functional>

namespace tonesmith {

struct SubEditorOpeners {
    std::function<void(int envelope)> envelope; // 0 pitch, 1 filter, 2 amp
    std::function<void()> generator;
    std::function<void()> modulation;
    std::function<void(int sound)> drumMaster;
    // The shared "Sound" switch menu (sub-editors open it on a right click).
    std::function<void(const QPoint& globalPos)> soundMenu;
    // The drum tools the drum master opens (drum_tool below); empty until they exist.
    std::function<void(int tool)> drumTool;
    // The drum-module editor (DmEditorWindow) and its closing with its trigger window; empty until built.
    std::function<void()> dmEditor;
    std::function<void()> closeDmEditor;
    // The sound library ("&Open Sound Library").
    std::function<void()> soundLibrary;
    // The on-screen keyboard ("S&how Piano").
    std::function<void()> piano;
    // The joystick window ("&Joystick", the piano's joystick button).
    std::function<void()> joystick;
};

namespace drum_tool {
inline constexpr int SingleDrum = 0;
inline constexpr int Voices = 1;
inline constexpr int Gang = 2;  // with its first parameter selected
inline constexpr int HideAll = 3;
} // namespace drum_tool

// ActiveSubEditor values of the sub-editors.
namespace sub_editor {
inline constexpr int WaveSelect = 8;
inline constexpr int Generator = 9;
inline constexpr int PitchEnvelope = 10;
inline constexpr int FilterEnvelope = 11;
inline constexpr int AmpEnvelope = 12;
inline constexpr int Modulation = 13;
} // namespace sub_editor

} // namespace tonesmith
