#pragma once
// The computer-keyboard player works on Windows virtual-key codes, whatever the platform: letters
// are their capitals, the digit row 49..57 with 58 for its tenth key (0), comma 188, period 190.
// The digit row, comma and period are found by where the key sits, so Shift+1 (typing "!" on one
// layout, "+" on another) still reaches pad 1, and its release finds the same key.

#include <QtGlobal>
#include <Qt>

namespace tonesmith {

namespace player_key {
inline constexpr int Space = 32;
inline constexpr int FirstDigit = 49;  // the key 1
inline constexpr int LastDigit = 58;   // the key 0, the row's tenth
inline constexpr int Multiply = 106;   // numeric pad
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Divide = 111;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F4 = 115;
inline constexpr int Comma = 188;
inline constexpr int Period = 190;
}  // namespace player_key

// What the platform's native key codes mean.
enum class NativeKeys {
    None,     // no position known (offscreen, unknown platforms): the key's symbol decides
    Xkb,      // X11 and Wayland: scan code = evdev code + 8
    Windows,  // scan code set 1
    Mac,      // native virtual key = the keyboard's ANSI key code
};

NativeKeys NativeKeysOfPlatform(const char* platformName);

// The digit-row, comma or period key at a native code, as its player code; 0 for any other key.
int KeyAtPosition(NativeKeys kind, quint32 nativeScanCode, quint32 nativeVirtualKey);

// The player code of a key: `positionCode` (from KeyAtPosition) wins; without it the Qt key and
// the keypad flag decide, taking the shifted digits of a US layout for their digit. 0 when the
// player has no use for the key.
int PlayerKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, int positionCode = 0);

}  // namespace tonesmith
