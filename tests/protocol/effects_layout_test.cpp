/*
 * Checks the effects dump decoder bit by bit against one hand-written layout table per
 * configuration. Each FieldRow gives the stream bits of a field and how its raw value is coded.
 * When another field's value, its type, changes the layout, the row also gives the bits used under
 * each type. The tests set bits in a 525-bit stream with Put and pack it into a dump with Dump.
 * Decoded then runs DecodeEffects on the dump, and each field is compared with Coded applied to
 * the raw bits that were set. Further tests cover unlisted fields, an out-of-range configuration,
 * wrong dump lengths, a sample dump and the name lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

#include "codec/effects_layout.h"
#include "protocol/effect_addresses.h"
#include "seven_bit_dump.h"

namespace tonesmith {
namespace {

// The field lists below are the module's effects layout as documented, field by field. The
// test builds dumps bit by bit from them, packs them with the seven-bit group table and checks
// that the decode finds every bit of every field where the list says.

enum Coding { kPlain, kMinus99, kHorn };

// One other layout of a field: while the governing type field holds type, the field uses bits
// first..last with coding, and a negative first means it must read 0.
struct Variant {
    // The value written into the FieldRow's typeField to select this layout.
    int type;
    int first, last;  // first < 0: the field is not present for this type
    Coding coding;
};

// One field's layout under type 0, or under no type at all; first and last are inclusive stream
// bit positions, so 74..76 is a three-bit field holding 0..7.
struct FieldRow {
    int field;
    int first, last;      // first < 0: not present unless a variant says otherwise
    int hiFirst, hiLast;  // upper bits, when the field is split
    Coding coding;
    // Field number whose value selects among the variants; 0 means none, and no table lists field
    // 0.
    int typeField;
    // Only type 0 and the types listed here are exercised; other values of the type field are not
    // tested for this field.
    std::vector<Variant> variants;
};

// Configuration 0
const FieldRow kConfiguration0[] = {
    {11, 74, 76, -1, -1, kPlain, 0, {}},
    {12, 77, 83, -1, -1, kPlain, 11, {{4, 77, 84, kMinus99}}},
    {13, 84, 84, -1, -1, kPlain, 11, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}}},
    {14, 85, 91, -1, -1, kPlain, 0, {}},
    {15, 92, 98, -1, -1, kPlain, 11, {{5, -1, -1, kPlain}}},
    {16, 99, 105, -1, -1, kPlain, 0, {}},
    {17, 106, 107, -1, -1, kPlain, 0, {}},
    {18, 108, 115, -1, -1, kMinus99, 0, {}},
    {19, 116, 122, -1, -1, kPlain, 0, {}},
    {20, 123, 126, -1, -1, kPlain, 0, {}},
    {21, -1, -1, -1, -1, kPlain, 17, {{1, 127, 132, kPlain}}},
    {22, -1, -1, -1, -1, kPlain, 17, {{1, 133, 136, kPlain}}},
    {23, 137, 143, -1, -1, kPlain, 0, {}},
    {24, -1, -1, -1, -1, kPlain, 17, {{1, 144, 150, kPlain}}},
    {25, 151, 157, -1, -1, kPlain, 0, {}},
    {26, 158, 161, -1, -1, kPlain, 0, {}},
    {27, 162, 162, -1, -1, kPlain, 0, {}},
    {28, 163, 164, -1, -1, kPlain, 0, {}},
    {29, 165, 172, -1, -1, kMinus99, 0, {}},
    {30, 173, 179, -1, -1, kPlain, 0, {}},
    {31, 180, 184, -1, -1, kPlain, 0, {}},
    {32, 185, 188, -1, -1, kPlain, 0, {}},
    {33, 189, 196, -1, -1, kMinus99, 0, {}},
    {34, 197, 203, -1, -1, kPlain, 0, {}},
    {35, 204, 210, -1, -1, kPlain, 0, {}},
    {36, 211, 217, -1, -1, kPlain, 0, {}},
    {37, 218, 224, -1, -1, kPlain, 0, {}},
    {38, 225, 231, -1, -1, kPlain, 0, {}},
    {39, 232, 238, -1, -1, kPlain, 0, {}},
    {40, 239, 245, -1, -1, kPlain, 0, {}},
    {41, 246, 248, -1, -1, kPlain, 0, {}},
    {42, 249, 255, -1, -1, kPlain, 41, {{4, 249, 256, kMinus99}}},
    {43, 256, 256, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {44, 257, 263, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {45, 264, 270, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {46, 271, 277, -1, -1, kPlain, 41, {{6, -1, -1, kPlain}}},
    {47, 278, 279, -1, -1, kPlain, 0, {}},
    {48, 280, 287, -1, -1, kMinus99, 0, {}},
    {49, 288, 294, -1, -1, kPlain, 0, {}},
    {50, 295, 298, -1, -1, kPlain, 0, {}},
    {51, -1, -1, -1, -1, kPlain, 47, {{1, 299, 304, kPlain}}},
    {52, -1, -1, -1, -1, kPlain, 47, {{1, 305, 308, kPlain}}},
    {53, 309, 315, -1, -1, kPlain, 0, {}},
    {54, -1, -1, -1, -1, kPlain, 47, {{1, 316, 322, kPlain}}},
    {55, 323, 329, -1, -1, kPlain, 0, {}},
    {56, -1, -1, -1, -1, kPlain, 0, {}},
    {57, 330, 330, -1, -1, kPlain, 0, {}},
    {58, 331, 332, -1, -1, kPlain, 0, {}},
    {59, 333, 340, -1, -1, kMinus99, 0, {}},
    {60, 341, 347, -1, -1, kPlain, 0, {}},
    {61, 348, 349, -1, -1, kPlain, 0, {}},
    {62, 350, 356, -1, -1, kPlain, 0, {}},
    {63, 357, 357, -1, -1, kPlain, 61, {{2, -1, -1, kPlain}}},
    {64, 358, 364, -1, -1, kPlain, 0, {}},
    {65, 365, 371, -1, -1, kPlain, 61, {{2, -1, -1, kPlain}}},
    {66, 372, 378, -1, -1, kPlain, 0, {}},
    {67, 379, 386, -1, -1, kMinus99, 0, {}},
    {68, 387, 393, -1, -1, kPlain, 0, {}},
    {69, 394, 397, -1, -1, kPlain, 0, {}},
    {70, 398, 404, -1, -1, kPlain, 0, {}},
    {71, 405, 411, -1, -1, kPlain, 0, {}},
    {72, 412, 412, -1, -1, kPlain, 0, {}},
    {73, 413, 414, -1, -1, kPlain, 0, {}},
    {74, 415, 422, -1, -1, kMinus99, 0, {}},
    {75, 423, 429, -1, -1, kPlain, 0, {}},
    {76, 430, 436, -1, -1, kPlain, 0, {}},
    {77, 437, 440, -1, -1, kPlain, 0, {}},
    {78, 441, 447, -1, -1, kPlain, 0, {}},
    {79, 448, 454, -1, -1, kPlain, 0, {}},
    {80, 455, 462, -1, -1, kMinus99, 0, {}},
    {81, 463, 469, -1, -1, kPlain, 0, {}},
    {82, 470, 473, -1, -1, kPlain, 0, {}},
    {83, 474, 479, -1, -1, kPlain, 0, {}},
    {84, 480, 487, -1, -1, kMinus99, 0, {}},
    {85, 488, 491, -1, -1, kPlain, 0, {}},
    {86, 492, 497, -1, -1, kPlain, 0, {}},
    {87, 498, 503, -1, -1, kMinus99, 0, {}},
};

// Configuration 1
const FieldRow kConfiguration1[] = {
    {11, 74, 80, -1, -1, kPlain, 0, {}},
    {12, 81, 84, -1, -1, kPlain, 0, {}},
    {13, 85, 91, -1, -1, kPlain, 0, {}},
    {14, 92, 98, -1, -1, kPlain, 0, {}},
    {15, 99, 105, -1, -1, kPlain, 0, {}},
    {16, 106, 106, -1, -1, kPlain, 0, {}},
    {17, 107, 113, -1, -1, kPlain, 0, {}},
    {18, 114, 114, -1, -1, kPlain, 0, {}},
    {19, 115, 121, -1, -1, kPlain, 0, {}},
    {20, 122, 128, -1, -1, kPlain, 0, {}},
    {21, 129, 132, -1, -1, kPlain, 0, {}},
    {22, 133, 139, -1, -1, kPlain, 0, {}},
    {23, 140, 144, -1, -1, kPlain, 0, {}},
    {24, 145, 148, -1, -1, kPlain, 0, {}},
    {25, 149, 156, -1, -1, kMinus99, 0, {}},
    {26, 157, 163, -1, -1, kPlain, 0, {}},
    {27, 164, 170, -1, -1, kPlain, 0, {}},
    {28, 171, 177, -1, -1, kPlain, 0, {}},
    {29, 178, 184, -1, -1, kPlain, 0, {}},
    {30, 185, 191, -1, -1, kPlain, 0, {}},
    {31, 192, 198, -1, -1, kPlain, 0, {}},
    {32, 199, 205, -1, -1, kPlain, 0, {}},
    {33, 206, 212, -1, -1, kPlain, 0, {}},
    {34, 213, 219, -1, -1, kPlain, 0, {}},
    {35, 220, 220, -1, -1, kPlain, 0, {}},
    {36, 221, 227, -1, -1, kPlain, 0, {}},
    {37, 228, 231, -1, -1, kPlain, 0, {}},
    {38, 232, 238, -1, -1, kPlain, 0, {}},
    {39, 239, 243, -1, -1, kPlain, 0, {}},
    {40, 244, 247, -1, -1, kPlain, 0, {}},
    {41, 248, 255, -1, -1, kMinus99, 0, {}},
    {42, 256, 262, -1, -1, kPlain, 0, {}},
    {43, 263, 269, -1, -1, kPlain, 0, {}},
    {44, 270, 276, -1, -1, kPlain, 0, {}},
    {45, 277, 283, -1, -1, kPlain, 0, {}},
    {46, 284, 290, -1, -1, kPlain, 0, {}},
    {47, 291, 297, -1, -1, kPlain, 0, {}},
    {48, 298, 304, -1, -1, kPlain, 0, {}},
    {49, 305, 311, -1, -1, kPlain, 0, {}},
    {50, -1, -1, -1, -1, kPlain, 0, {}},
    {82, 312, 315, -1, -1, kPlain, 0, {}},
    {83, 316, 321, -1, -1, kPlain, 0, {}},
    {84, 322, 329, -1, -1, kMinus99, 0, {}},
    {85, 330, 333, -1, -1, kPlain, 0, {}},
    {86, 334, 339, -1, -1, kPlain, 0, {}},
    {87, 340, 347, -1, -1, kMinus99, 0, {}},
};

// Configuration 2
const FieldRow kConfiguration2[] = {
    {11, -1, -1, -1, -1, kPlain, 0, {}},
    {12, 77, 83, -1, -1, kPlain, 0, {}},
    {13, 84, 84, -1, -1, kPlain, 0, {}},
    {14, 85, 91, -1, -1, kHorn, 0, {}},
    {15, -1, -1, -1, -1, kPlain, 0, {}},
    {16, 99, 105, -1, -1, kPlain, 0, {}},
    {17, 106, 107, -1, -1, kPlain, 0, {}},
    {18, 108, 115, -1, -1, kPlain, 0, {}},
    {19, 116, 122, -1, -1, kPlain, 0, {}},
    {20, 123, 126, -1, -1, kPlain, 0, {}},
    {21, -1, -1, -1, -1, kPlain, 0, {}},
    {22, -1, -1, -1, -1, kPlain, 0, {}},
    {23, 137, 143, -1, -1, kPlain, 0, {}},
    {24, -1, -1, -1, -1, kPlain, 0, {}},
    {25, 151, 157, -1, -1, kPlain, 0, {}},
    {26, 158, 161, -1, -1, kPlain, 0, {}},
    {27, 162, 162, -1, -1, kPlain, 0, {}},
    {28, 163, 164, -1, -1, kPlain, 0, {}},
    {29, 165, 172, -1, -1, kMinus99, 0, {}},
    {30, 173, 179, -1, -1, kPlain, 0, {}},
    {31, 180, 184, -1, -1, kPlain, 0, {}},
    {32, 185, 188, -1, -1, kPlain, 0, {}},
    {33, 189, 196, -1, -1, kMinus99, 0, {}},
    {34, 197, 203, -1, -1, kPlain, 0, {}},
    {35, 204, 210, -1, -1, kPlain, 0, {}},
    {36, 211, 217, -1, -1, kPlain, 0, {}},
    {37, 218, 224, -1, -1, kPlain, 0, {}},
    {38, 225, 231, -1, -1, kPlain, 0, {}},
    {39, 232, 238, -1, -1, kPlain, 0, {}},
    {40, 239, 245, -1, -1, kPlain, 0, {}},
    {41, 246, 248, -1, -1, kPlain, 0, {}},
    {42, 249, 255, -1, -1, kPlain, 41, {{4, 249, 256, kMinus99}}},
    {43, 256, 256, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {44, 257, 263, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {45, 264, 270, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {46, 271, 277, -1, -1, kPlain, 41, {{6, -1, -1, kPlain}}},
    {47, 278, 279, -1, -1, kPlain, 0, {}},
    {48, 280, 287, -1, -1, kMinus99, 0, {}},
    {49, 288, 294, -1, -1, kPlain, 0, {}},
    {50, 295, 298, -1, -1, kPlain, 0, {}},
    {51, -1, -1, -1, -1, kPlain, 47, {{1, 299, 304, kPlain}}},
    {52, -1, -1, -1, -1, kPlain, 47, {{1, 305, 308, kPlain}}},
    {53, 309, 315, -1, -1, kPlain, 0, {}},
    {54, -1, -1, -1, -1, kPlain, 47, {{1, 316, 322, kPlain}}},
    {55, 323, 329, -1, -1, kPlain, 0, {}},
    {56, -1, -1, -1, -1, kPlain, 0, {}},
    {57, 330, 330, -1, -1, kPlain, 0, {}},
    {58, 331, 332, -1, -1, kPlain, 0, {}},
    {59, 333, 340, -1, -1, kMinus99, 0, {}},
    {60, 341, 347, -1, -1, kPlain, 0, {}},
    {61, 348, 349, -1, -1, kPlain, 0, {}},
    {62, 350, 356, -1, -1, kPlain, 0, {}},
    {63, 357, 357, -1, -1, kPlain, 61, {{2, -1, -1, kPlain}}},
    {64, 358, 364, -1, -1, kPlain, 0, {}},
    {65, 365, 371, -1, -1, kPlain, 61, {{2, -1, -1, kPlain}}},
    {66, 372, 378, -1, -1, kPlain, 0, {}},
    {67, 379, 386, -1, -1, kMinus99, 0, {}},
    {68, 387, 393, -1, -1, kPlain, 0, {}},
    {69, 394, 397, -1, -1, kPlain, 0, {}},
    {70, 398, 404, -1, -1, kPlain, 0, {}},
    {71, 405, 411, -1, -1, kPlain, 0, {}},
    {72, 412, 412, -1, -1, kPlain, 0, {}},
    {73, 413, 414, -1, -1, kPlain, 0, {}},
    {74, 415, 422, -1, -1, kMinus99, 0, {}},
    {75, 423, 429, -1, -1, kPlain, 0, {}},
    {76, 430, 436, -1, -1, kPlain, 0, {}},
    {77, 437, 440, -1, -1, kPlain, 0, {}},
    {78, 441, 447, -1, -1, kPlain, 0, {}},
    {79, 448, 454, -1, -1, kPlain, 0, {}},
    {80, 455, 462, -1, -1, kMinus99, 0, {}},
    {81, 463, 469, -1, -1, kPlain, 0, {}},
    {82, 470, 473, -1, -1, kPlain, 0, {}},
    {83, 474, 479, -1, -1, kPlain, 0, {}},
    {84, 480, 487, -1, -1, kMinus99, 0, {}},
    {85, 488, 491, -1, -1, kPlain, 0, {}},
    {86, 492, 497, -1, -1, kPlain, 0, {}},
    {87, 498, 503, -1, -1, kMinus99, 0, {}},
};

// Configuration 3
const FieldRow kConfiguration3[] = {
    {11, 74, 76, -1, -1, kPlain, 0, {}},
    {12, 77, 83, -1, -1, kPlain, 11, {{4, 77, 84, kMinus99}}},
    {13, 84, 84, -1, -1, kPlain, 11, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}}},
    {14, 85, 91, -1, -1, kPlain, 0, {}},
    {15, 92, 98, -1, -1, kPlain, 11, {{5, -1, -1, kPlain}}},
    {16, 99, 105, -1, -1, kPlain, 0, {}},
    {17, 106, 107, -1, -1, kPlain, 0, {}},
    {18, 108, 115, -1, -1, kMinus99, 0, {}},
    {19, 116, 122, -1, -1, kPlain, 0, {}},
    {20, 123, 126, -1, -1, kPlain, 0, {}},
    {21, -1, -1, -1, -1, kPlain, 17, {{1, 127, 132, kPlain}}},
    {22, -1, -1, -1, -1, kPlain, 17, {{1, 133, 136, kPlain}}},
    {23, 137, 143, -1, -1, kPlain, 0, {}},
    {24, -1, -1, -1, -1, kPlain, 17, {{1, 144, 150, kPlain}}},
    {25, 151, 157, -1, -1, kPlain, 0, {}},
    {26, 158, 161, -1, -1, kPlain, 0, {}},
    {27, 162, 162, -1, -1, kPlain, 0, {}},
    {28, 163, 164, -1, -1, kPlain, 0, {}},
    {29, 165, 172, -1, -1, kMinus99, 0, {}},
    {30, 173, 179, -1, -1, kPlain, 0, {}},
    {31, 180, 184, -1, -1, kPlain, 0, {}},
    {32, 185, 188, -1, -1, kPlain, 0, {}},
    {33, 189, 196, -1, -1, kMinus99, 0, {}},
    {34, 197, 203, -1, -1, kPlain, 0, {}},
    {35, 204, 210, -1, -1, kPlain, 0, {}},
    {36, 211, 217, -1, -1, kPlain, 0, {}},
    {37, 218, 224, -1, -1, kPlain, 0, {}},
    {38, 225, 231, -1, -1, kPlain, 0, {}},
    {39, 232, 238, -1, -1, kPlain, 0, {}},
    {40, 239, 245, -1, -1, kPlain, 0, {}},
    {41, 246, 248, -1, -1, kPlain, 0, {}},
    {42, 249, 255, -1, -1, kPlain, 41, {{4, 249, 256, kMinus99}}},
    {43, 256, 256, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {44, 257, 263, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {45, 264, 270, -1, -1, kPlain, 41, {{4, -1, -1, kPlain}, {5, -1, -1, kPlain}, {6, -1, -1, kPlain}}},
    {46, 271, 277, -1, -1, kPlain, 41, {{6, -1, -1, kPlain}}},
    {47, 278, 279, -1, -1, kPlain, 0, {}},
    {48, 280, 287, -1, -1, kMinus99, 0, {}},
    {49, 288, 294, -1, -1, kPlain, 0, {}},
    {50, 295, 298, -1, -1, kPlain, 0, {}},
    {51, -1, -1, -1, -1, kPlain, 47, {{1, 299, 304, kPlain}}},
    {52, -1, -1, -1, -1, kPlain, 47, {{1, 305, 308, kPlain}}},
    {53, 309, 315, -1, -1, kPlain, 0, {}},
    {54, -1, -1, -1, -1, kPlain, 47, {{1, 316, 322, kPlain}}},
    {55, 323, 329, -1, -1, kPlain, 0, {}},
    {56, -1, -1, -1, -1, kPlain, 0, {}},
    {57, 330, 330, -1, -1, kPlain, 0, {}},
    {58, 331, 332, -1, -1, kPlain, 0, {}},
    {59, 333, 340, -1, -1, kMinus99, 0, {}},
    {60, 341, 347, -1, -1, kPlain, 0, {}},
    {61, -1, -1, -1, -1, kPlain, 0, {}},
    {62, 350, 352, -1, -1, kPlain, 0, {}},
    {63, -1, -1, -1, -1, kPlain, 0, {}},
    {64, 358, 361, -1, -1, kPlain, 0, {}},
    {65, -1, -1, -1, -1, kPlain, 0, {}},
    {66, 365, 367, -1, -1, kPlain, 0, {}},
    {67, -1, -1, -1, -1, kPlain, 0, {}},
    {68, 372, 375, -1, -1, kPlain, 0, {}},
    {69, -1, -1, -1, -1, kPlain, 0, {}},
    {82, 470, 473, -1, -1, kPlain, 0, {}},
    {83, 474, 479, -1, -1, kPlain, 0, {}},
    {84, 480, 487, -1, -1, kMinus99, 0, {}},
    {85, 488, 491, -1, -1, kPlain, 0, {}},
    {86, 492, 497, -1, -1, kPlain, 0, {}},
    {87, 498, 503, -1, -1, kMinus99, 0, {}},
};

// Configuration 4
const FieldRow kConfiguration4[] = {
    {11, 74, 75, -1, -1, kPlain, 0, {}},
    {12, -1, -1, -1, -1, kPlain, 0, {}},
    {13, 163, 164, -1, -1, kPlain, 0, {}},
    {14, 280, 287, -1, -1, kMinus99, 0, {}},
    {15, 77, 83, -1, -1, kPlain, 11, {{2, 77, 82, kPlain}}},
    {16, 84, 84, -1, -1, kPlain, 11, {{2, -1, -1, kPlain}}},
    {17, 85, 91, -1, -1, kPlain, 0, {}},
    {18, 92, 98, -1, -1, kPlain, 11, {{2, -1, -1, kPlain}}},
    {19, 99, 105, -1, -1, kPlain, 0, {}},
    {20, 331, 331, -1, -1, kPlain, 0, {}},
    {21, 323, 326, -1, -1, kPlain, 0, {}},
    {22, 333, 340, -1, -1, kMinus99, 0, {}},
    {23, 285, 287, 304, 309, kPlain, 0, {}},
    {24, 330, 330, -1, -1, kPlain, 0, {}},
    {25, 316, 322, -1, -1, kHorn, 0, {}},
    {26, 249, 255, -1, -1, kPlain, 0, {}},
    {27, 106, 107, -1, -1, kPlain, 0, {}},
    {28, 108, 115, -1, -1, kMinus99, 0, {}},
    {29, 288, 290, -1, -1, kPlain, 0, {}},
    {30, 116, 122, -1, -1, kPlain, 0, {}},
    {31, 123, 126, -1, -1, kPlain, 0, {}},
    {32, -1, -1, -1, -1, kPlain, 27, {{1, 127, 132, kPlain}}},
    {33, -1, -1, -1, -1, kPlain, 27, {{1, 133, 136, kPlain}}},
    {34, 137, 143, -1, -1, kPlain, 0, {}},
    {35, -1, -1, -1, -1, kPlain, 27, {{1, 144, 150, kPlain}}},
    {36, 151, 157, -1, -1, kPlain, 0, {}},
    {37, 158, 161, -1, -1, kPlain, 0, {}},
    {38, 162, 162, -1, -1, kPlain, 0, {}},
    {39, 246, 248, -1, -1, kPlain, 0, {}},
    {40, 165, 172, -1, -1, kMinus99, 0, {}},
    {41, 173, 179, -1, -1, kPlain, 0, {}},
    {42, 180, 184, -1, -1, kPlain, 0, {}},
    {43, 185, 188, -1, -1, kPlain, 0, {}},
    {44, 189, 196, -1, -1, kMinus99, 0, {}},
    {45, 197, 203, -1, -1, kPlain, 0, {}},
    {46, 204, 210, -1, -1, kPlain, 0, {}},
    {47, 211, 217, -1, -1, kPlain, 0, {}},
    {48, 218, 224, -1, -1, kPlain, 0, {}},
    {49, 225, 231, -1, -1, kPlain, 0, {}},
    {50, 232, 238, -1, -1, kPlain, 0, {}},
    {51, 239, 245, -1, -1, kPlain, 0, {}},
    {52, 357, 357, -1, -1, kPlain, 0, {}},
    {53, 379, 386, -1, -1, kMinus99, 0, {}},
    {54, 398, 404, -1, -1, kPlain, 0, {}},
    {55, 387, 393, -1, -1, kPlain, 0, {}},
    {56, 249, 255, -1, -1, kPlain, 0, {}},
    {62, 350, 352, -1, -1, kPlain, 0, {}},
    {64, 358, 361, -1, -1, kPlain, 0, {}},
    {66, 365, 367, -1, -1, kPlain, 0, {}},
    {68, 372, 375, -1, -1, kPlain, 0, {}},
    {82, 470, 473, -1, -1, kPlain, 0, {}},
    {83, 474, 479, -1, -1, kPlain, 0, {}},
    {84, 480, 487, -1, -1, kMinus99, 0, {}},
    {85, 488, 491, -1, -1, kPlain, 0, {}},
    {86, 492, 497, -1, -1, kPlain, 0, {}},
    {87, 498, 503, -1, -1, kMinus99, 0, {}},
};

// 75 * 7 = 525 bits, positions 0..524; the configuration sits in bits 70..73 and the highest bit
// any row uses is 505.
constexpr int kStreamBits = 75 * 7;
using Stream = std::bitset<kStreamBits>;

// Returns a copy of one configuration's table with three corrections made in code; any value other
// than 0..3 gets configuration 4's table, so callers are expected to keep to 0..4.
std::vector<FieldRow> FieldRows(int configuration)
{
    std::vector<FieldRow> s;
    switch (configuration) {
    // assign copies the rows, so the corrections below never change the const tables.
    case 0: s.assign(std::begin(kConfiguration0), std::end(kConfiguration0)); break;
    case 1: s.assign(std::begin(kConfiguration1), std::end(kConfiguration1)); break;
    case 2: s.assign(std::begin(kConfiguration2), std::end(kConfiguration2)); break;
    case 3: s.assign(std::begin(kConfiguration3), std::end(kConfiguration3)); break;
    default: s.assign(std::begin(kConfiguration4), std::end(kConfiguration4)); break;
    }
    // For field 87, widening 498..503 to 498..505 gives eight bits, raw 0..255, so 0..198 fits and
    // becomes -99..+99 after subtracting 99; configuration 1 already lists 340..347 and is left
    // alone.
    for (auto& f : s) {
        // Mod 2 level is an eight-bit -99..+99 value like mod 1 level; six bits cannot hold it.
        if (f.field == 87 && configuration != 1)
            f.last = 505;
        // Configuration 2's send 1 delay input is the same -99..+99 balance as configuration 0's.
        if (configuration == 2 && f.field == 18)
            f.coding = kMinus99;
        // Send 2 pitch types 6 and 7 are no pitch effect: fields 42..46 are all absent.
        if (configuration != 1 && configuration != 4 && f.field >= 42 && f.field <= 46) {
            // In configurations 0, 2 and 3 the tables already give field 41 as the type of fields
            // 42..46; setting it again makes sure the variants added next are read against field
            // 41.
            f.typeField = 41;
            // Each added variant has a negative first, so under types 6 and 7 the field must read
            // 0 whatever its bits hold; field 42, for example, ends up with variants 4, 6 and 7.
            for (int t : {6, 7})
                f.variants.push_back({t, -1, -1, kPlain});
        }
    }
    return s;
}

// Lists bit positions in value order, the low range and then the upper range, so bits[k] carries
// value bit k. For configuration 4 field 23, 285..287 then 304..309 gives nine positions, the
// upper six being value bits 3..8. A negative start skips its range, so an absent field gives an
// empty list.
std::vector<int> BitsOf(int first, int last, int hiFirst = -1, int hiLast = -1)
{
    std::vector<int> out;
    if (first >= 0)
        for (int i = first; i <= last; ++i)
            out.push_back(i);
    if (hiFirst >= 0)
        for (int i = hiFirst; i <= hiLast; ++i)
            out.push_back(i);
    return out;
}

// Writes the low last - first + 1 bits of value, least significant at first, and clears the
// positions where value has 0; higher bits of value are dropped, so Put(s, 70, 73, 9) sets bits 70
// and 73 and clears 71 and 72.
void Put(Stream& s, int first, int last, unsigned value)
{
    for (int i = first; i <= last; ++i)
        s[static_cast<std::size_t>(i)] = (value >> (i - first)) & 1u;
}

// Data bytes -> MIDI bytes, group by group, exactly as the seven-bit table reads.
SysexMessage Dump(const Stream& s)
{
    // Stream bit i goes to data byte i / 8, at bit i % 8, least significant first, so bit 70
    // becomes bit 6 of byte 8; bit 524 lands in byte 65, so bytes 66..69 stay 0.
    std::array<int, 70> a{};
    for (int i = 0; i < kStreamBits; ++i)
        if (s[static_cast<std::size_t>(i)])
            a[static_cast<std::size_t>(i / 8)] |= 1 << (i % 8);
    // 0x08 is also the sixth byte of the sample dump in InitialEffectsDump, and the length is the
    // one whose shortened form is refused in WrongLengthLeavesDataAlone.
    return SevenBitDump(0x08, a, kEffectsDumpLength);
}

// Gives the value the decoder should return for a raw bit pattern: kMinus99 subtracts 99, so raw
// 0, 99 and 198 give -99, 0 and +99; kPlain returns raw unchanged.
int Coded(unsigned raw, Coding c)
{
    const int v = static_cast<int>(raw);
    switch (c) {
    case kMinus99: return v - 99;
    // Reads seven bits as two's complement, so raw 122 gives -6 and 64 gives -64; this holds only
    // for seven-bit fields, and both kHorn rows (85..91 and 316..322) are seven bits wide.
    case kHorn: return v >= 64 ? v - 128 : v;
    case kPlain: break;
    }
    return v;
}

// Goes through the real packing and decoding path; d starts zeroed, so a refused dump records one
// failure here and then shows every field as 0.
EffectsData Decoded(const Stream& s)
{
    EffectsData d{};
    EXPECT_TRUE(DecodeEffects(Dump(s), d));
    return d;
}

// Starts a stream holding only the configuration and, if the field has a governing type, that type
// field set to typeValue; every other bit is 0.
Stream Base(int configuration, int typeField, int typeValue, const std::vector<FieldRow>& fields)
{
    Stream s;
    // Bits 70..73 hold the configuration, which the decoder reports as field 10.
    Put(s, 70, 73, static_cast<unsigned>(configuration));
    // A typeField of 0 means no type; with typeValue 0, Put writes only zeros and the stream is
    // unchanged.
    if (typeField)
        for (const auto& t : fields)
            if (t.field == typeField)
                Put(s, t.first, t.last, static_cast<unsigned>(typeValue));
    return s;
}

class EffectsLayoutTest : public testing::TestWithParam<int> {};

// Every bit of every field, in every layout its type field can choose, lands where it should;
// the bits next to it do not; fields absent from a layout read 0 even when their bits are set.
TEST_P(EffectsLayoutTest, EveryFieldReadsExactlyItsBits)
{
    const int configuration = GetParam();
    const auto fields = FieldRows(configuration);
    // Each field is tried under type 0 and under each listed variant, and each case starts again
    // from a fresh base, so earlier cases leave no bits behind.
    for (const auto& f : fields) {
        // The usual layout (type 0) and each variant.
        std::vector<Variant> cases{{0, f.first, f.last, f.coding}};
        for (const auto& v : f.variants)
            cases.push_back(v);
        // Index 0 is the usual layout, which is the only case with upper bits; variants have one
        // range.
        for (std::size_t ci = 0; ci < cases.size(); ++ci) {
            const Variant& c = cases[ci];
            SCOPED_TRACE(testing::Message() << "configuration " << configuration << " field " << f.field
                                            << " type " << c.type);
            const Stream base = Base(configuration, f.typeField, c.type, fields);
            // The type field's own bits, which the neighbour checks below must skip, because
            // setting one would change the layout instead of testing the field's edge.
            std::vector<int> typeBits;
            for (const auto& t : fields)
                if (t.field == f.typeField)
                    typeBits = BitsOf(t.first, t.last);
            const bool usual = ci == 0;
            const auto bits = usual ? BitsOf(f.first, f.last, f.hiFirst, f.hiLast) : BitsOf(c.first, c.last);
            // An empty list means the field is absent under this type; for example, configuration
            // 0 field 21 under type 0, whose only bits, 127..132, belong to type 1.
            if (bits.empty()) {
                // Absent: whatever its other layouts' bits hold, it reads 0.
                Stream s = base;
                // Sets every bit the field uses under any layout, so the test shows the decoder
                // ignores them while this type is in force.
                for (int b : BitsOf(f.first, f.last, f.hiFirst, f.hiLast))
                    s[static_cast<std::size_t>(b)] = true;
                for (const auto& v : f.variants)
                    for (int b : BitsOf(v.first, v.last))
                        s[static_cast<std::size_t>(b)] = true;
                for (int b : typeBits)  // keep the type that makes it absent
                    s[static_cast<std::size_t>(b)] = false;
                // Writes c.type back in case the bits set above overlap the type field; Put writes
                // zeros as well as ones, so the type field ends holding exactly c.type.
                for (const auto& t : fields)
                    if (t.field == f.typeField)
                        Put(s, t.first, t.last, static_cast<unsigned>(c.type));
                EXPECT_EQ(Decoded(s)[static_cast<std::size_t>(f.field)], 0);
                continue;
            }
            // A single bit at bits[k] must read as raw 1 << k; for an eight-bit kMinus99 field,
            // bit 0 gives 1 - 99 = -98 and bit 7 gives 128 - 99 = 29, so swapped or shifted bits
            // show at once.
            for (std::size_t k = 0; k < bits.size(); ++k) {
                Stream s = base;
                s[static_cast<std::size_t>(bits[k])] = true;
                // The stream message names the absolute bit position, which matches the layout
                // tables more easily than k.
                EXPECT_EQ(Decoded(s)[static_cast<std::size_t>(f.field)], Coded(1u << k, c.coding))
                    << "bit " << bits[k];
            }
            // All bits together give the largest raw value; eight bits give 255, which kMinus99
            // turns into 156, outside -99..+99 but exactly what this test expects.
            Stream all = base;
            for (int b : bits)
                all[static_cast<std::size_t>(b)] = true;
            EXPECT_EQ(Decoded(all)[static_cast<std::size_t>(f.field)], Coded((1u << bits.size()) - 1, c.coding));
            // Neighbours outside the field (not the configuration or the governing type).
            for (int b : bits) {
                // The bit just below or just above each field bit must leave the field at raw 0,
                // which kMinus99 reads as -99; this catches a range that is one bit too wide or
                // sits one bit off.
                for (int n : {b - 1, b + 1}) {
                    // Bits 70..73 are skipped because setting one would select a different
                    // configuration entirely.
                    if (n < 0 || n >= kStreamBits || (n >= 70 && n <= 73))
                        continue;
                    // Positions inside the field, such as a neighbour between two of its bits, and
                    // the type bits are skipped; another field's bits are still tried, since only
                    // this field is checked.
                    if (std::find(bits.begin(), bits.end(), n) != bits.end() ||
                        std::find(typeBits.begin(), typeBits.end(), n) != typeBits.end())
                        continue;
                    Stream s = base;
                    s[static_cast<std::size_t>(n)] = true;
                    // The base already holds the type, so Coded(0, c.coding) is what the field
                    // reads before the neighbour bit is added.
                    EXPECT_EQ(Decoded(s)[static_cast<std::size_t>(f.field)], Coded(0, c.coding)) << "bit " << n;
                }
            }
        }
    }
}

// With every bit set, only the configuration and its listed fields are non-zero.
TEST_P(EffectsLayoutTest, UnlistedFieldsStayZero)
{
    // With every bit set, each type field sits at its all-ones value, so this covers only that one
    // type choice per field.
    const int configuration = GetParam();
    Stream s;
    // Every bit set, so a field that leaks into any bit outside the listed ones would read
    // non-zero.
    s.set();
    // Writes the configuration over 70..73, which the set() call left at 15.
    Put(s, 70, 73, static_cast<unsigned>(configuration));
    const auto d = Decoded(s);
    // Covers indices 0..90, the same span as the loop below.
    std::array<bool, 91> listed{};
    // A field counts as listed if it has bits under type 0 or under any variant, so a field that
    // the all-ones type makes absent is still exempt here.
    for (const auto& f : FieldRows(configuration))
        if (f.first >= 0 || !f.variants.empty())
            listed[static_cast<std::size_t>(f.field)] = true;
    // Field 10 is the configuration decoded from bits 70..73, so it is the one unlisted index
    // allowed to be non-zero.
    EXPECT_EQ(d[10], configuration);
    for (int i = 0; i < 91; ++i) {
        if (i != 10 && !listed[static_cast<std::size_t>(i)]) {
            EXPECT_EQ(d[static_cast<std::size_t>(i)], 0) << "index " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllConfigurations, EffectsLayoutTest, testing::Range(0, 5));

// A configuration of 9 is outside 0..4; with every other bit set the decoder must still fill only
// field 10, with the raw value 9.
TEST(EffectsDecode, ConfigurationAboveFourFillsNothingMore)
{
    Stream s;
    s.set();
    // 9 is 1001 in binary, so this sets bits 70 and 73 and clears 71 and 72.
    Put(s, 70, 73, 9);
    const auto d = Decoded(s);
    for (int i = 0; i < 91; ++i)
        EXPECT_EQ(d[static_cast<std::size_t>(i)], i == 10 ? 9 : 0) << i;
}

// The configuration bits stay 0; field 11 at 74..76 set to 4 selects field 12's eight-bit variant
// 77..84 and makes field 13 absent.
TEST(EffectsDecode, DetuneSpansEightBits)
{
    // Raw 198 is 11000110 in binary, so its top bit is stream bit 84, the one bit field 13 uses
    // under type 0; raw 0 and 99 check the two ends of the remaining range.
    for (auto [raw, expected] : {std::pair{0u, -99}, std::pair{198u, 99}, std::pair{99u, 0}}) {
        Stream s;
        Put(s, 74, 76, 4);
        Put(s, 77, 84, raw);
        const auto d = Decoded(s);
        EXPECT_EQ(d[12], expected);
        EXPECT_EQ(d[13], 0);  // its bit 84 belongs to the detune
    }
}

// Each wrong-length input must be refused with d untouched; d is filled with non-zero values
// first, so any write would show in the final comparison.
TEST(EffectsDecode, WrongLengthLeavesDataAlone)
{
    EffectsData d{};
    d[10] = 3;
    d[40] = 77;
    const EffectsData before = d;
    // One byte short, but framed with 0xF0 and 0xF7, so only the length can be the reason for
    // refusal.
    std::vector<std::uint8_t> shortDump(kEffectsDumpLength - 1, 0);
    shortDump.front() = 0xF0;
    shortDump.back() = 0xF7;
    EXPECT_FALSE(DecodeEffects(SysexMessage(shortDump), d));
    EXPECT_FALSE(DecodeEffects(SysexMessage{}, d));
    // Program-dump length, with no sysex framing at all.
    std::vector<std::uint8_t> longDump(kProgramDumpLength, 0x7F);
    EXPECT_FALSE(DecodeEffects(SysexMessage(longDump), d));
    EXPECT_EQ(d, before);
}

// Decodes a whole sample dump through SysexMessage::fromSpan instead of the bit builder, which
// checks the decoder on input that Dump did not produce.
TEST(EffectsDecode, InitialEffectsDump)
{
    const std::uint8_t bytes[] = {
        0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x30, 0x0C, 0x00, 0x00,
        0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x66,
        0x00, 0x0A, 0x00, 0x30, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x03,
        0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x30, 0x0C, 0x00, 0x46, 0x01, 0x00, 0x00, 0xF7};
    // Ties the sample to kEffectsDumpLength at compile time, so a change of length fails the build
    // instead of the test.
    static_assert(sizeof bytes == kEffectsDumpLength);
    EffectsData d{};
    // ASSERT stops the test here, because the checks below would be meaningless on a refused dump.
    ASSERT_TRUE(DecodeEffects(SysexMessage::fromSpan(bytes), d));
    // The sample holds configuration 0; the fields checked next are exactly configuration 0's
    // type-0 kMinus99 fields, so each expected 0 means a stored raw 99.
    EXPECT_EQ(d[10], 0);
    // Every -99..+99 balance and level of the initial effects sits at the centre.
    for (int f : {18, 29, 33, 48, 59, 67, 74, 80, 84, 87})
        EXPECT_EQ(d[static_cast<std::size_t>(f)], 0) << f;
}

TEST(EffectNames, Lists)
{
    // The list is indexed from 0, so index 4 is configuration 4.
    EXPECT_EQ(kEffectsConfigurationNames[4], "#5 Overdrive and Lezlie");
    // Configurations 0 and 3 have lists of the same length, 37, while 1 and 4 have shorter lists
    // of 21 and 23.
    EXPECT_EQ(ModulationDestinations(0).size(), 37u);
    EXPECT_EQ(ModulationDestinations(3).size(), 37u);
    EXPECT_EQ(ModulationDestinations(1).size(), 21u);
    EXPECT_EQ(ModulationDestinations(4).size(), 23u);
    // Configuration 5 is outside 0..4 and gets an empty list.
    EXPECT_TRUE(ModulationDestinations(5).empty());
    // Configuration 2 differs from 0 in exactly three names.
    const auto a = ModulationDestinations(0);
    const auto b = ModulationDestinations(2);
    ASSERT_EQ(a.size(), b.size());
    // Counting every difference catches an extra or a lost change that the three name checks below
    // would miss.
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    EXPECT_EQ(differing, 3);
    // These pin the text of three entries in configuration 2's list by index.
    EXPECT_EQ(b[1], "P1 MOTOR");
    EXPECT_EQ(b[3], "D1 INPUT");
    EXPECT_EQ(b[33], "REV LOW DEC");
}

}  // namespace
}  // namespace tonesmith
