/*
 * Turns key events into player codes in three steps. NativeKeysOfPlatform picks how to read native
 * codes from the Qt platform name. KeyAtPosition reads the digit row, comma and period from where
 * the key sits. PlayerKeyCode takes that position code only off the keypad, and otherwise falls
 * back on the Qt key and the keypad flag, so a key gives the same code at press and release
 * whatever Shift does.
 */
#include "perform/key_codes.h"

#include <array>
#include <cstring>

namespace tonesmith {

NativeKeys NativeKeysOfPlatform(const char* platformName)
{
    if (!platformName) return NativeKeys::None;
    // Any name that begins with "wayland" counts as Xkb, not only the exact word.
    if (std::strcmp(platformName, "xcb") == 0 || std::strncmp(platformName, "wayland", 7) == 0) return NativeKeys::Xkb;
    if (std::strcmp(platformName, "windows") == 0) return NativeKeys::Windows;
    if (std::strcmp(platformName, "cocoa") == 0) return NativeKeys::Mac;
    return NativeKeys::None;
}

int KeyAtPosition(NativeKeys kind, quint32 nativeScanCode, quint32 nativeVirtualKey)
{
    switch (kind) {
    case NativeKeys::Xkb:
        // Scan codes 10..19 are the digit row in order: 10 gives 49 (the 1 key) and 19 gives 58
        // (the row's tenth key, 0).
        if (nativeScanCode >= 10 && nativeScanCode <= 19) return player_key::FirstDigit + int(nativeScanCode) - 10;
        if (nativeScanCode == 59) return player_key::Comma;
        if (nativeScanCode == 60) return player_key::Period;
        return 0;
    case NativeKeys::Windows:
        // Set-1 codes 0x02..0x0B give the same ten codes: 0x02 gives 49 and 0x0B gives 58.
        if (nativeScanCode >= 0x02 && nativeScanCode <= 0x0B) return player_key::FirstDigit + int(nativeScanCode) - 0x02;
        if (nativeScanCode == 0x33) return player_key::Comma;
        if (nativeScanCode == 0x34) return player_key::Period;
        return 0;
    case NativeKeys::Mac: {
        // The ANSI digit keys are not in order.
        constexpr std::array<quint32, 10> digits{0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19, 0x1D};
        // The table's index, not the code's value, is the digit offset, so the tenth entry gives
        // 58.
        for (std::size_t i = 0; i < digits.size(); ++i)
            if (nativeVirtualKey == digits[i]) return player_key::FirstDigit + int(i);
        if (nativeVirtualKey == 0x2B) return player_key::Comma;
        if (nativeVirtualKey == 0x2F) return player_key::Period;
        return 0;
    }
    case NativeKeys::None:
        break;
    }
    return 0;
}

int PlayerKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, int positionCode)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // A keypad key ignores its position, which keeps the keypad's operators below apart from the
    // digit row.
    if (positionCode != 0 && !keypad) return positionCode;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk: return player_key::Multiply;
        case Qt::Key_Plus: return player_key::Add;
        case Qt::Key_Minus: return player_key::Subtract;
        case Qt::Key_Slash: return player_key::Divide;
        default: return 0;  // the keypad's digits are no pads
        }
    }
    // With no position known, Key_1..Key_9 give 49..57, and the US shifted symbols below give
    // their digit: Key_At (Shift+2) gives 50.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) return player_key::FirstDigit + qtKey - Qt::Key_1;
    switch (qtKey) {
    case Qt::Key_Space: return player_key::Space;
    case Qt::Key_0: case Qt::Key_ParenRight: return player_key::LastDigit;
    case Qt::Key_Exclam: return player_key::FirstDigit;
    case Qt::Key_At: return player_key::FirstDigit + 1;
    case Qt::Key_NumberSign: return player_key::FirstDigit + 2;
    case Qt::Key_Dollar: return player_key::FirstDigit + 3;
    case Qt::Key_Percent: return player_key::FirstDigit + 4;
    case Qt::Key_AsciiCircum: return player_key::FirstDigit + 5;
    case Qt::Key_Ampersand: return player_key::FirstDigit + 6;
    case Qt::Key_Asterisk: return player_key::FirstDigit + 7;
    case Qt::Key_ParenLeft: return player_key::FirstDigit + 8;
    case Qt::Key_Comma: case Qt::Key_Less: return player_key::Comma;
    case Qt::Key_Period: case Qt::Key_Greater: return player_key::Period;
    case Qt::Key_F2: return player_key::F2;
    case Qt::Key_F3: return player_key::F3;
    case Qt::Key_F4: return player_key::F4;
    default: return 0;
    }
}

}  // namespace tonesmith
