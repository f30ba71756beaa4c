/*
 * Maps editor field and entry numbers to the module's three-part edit addresses for keyboard
 * sounds, drum entries, mix channel fields and global entries, each through a constant table and a
 * lookup returning std::optional. Lookups give nullopt outside their range, for absent global
 * rows, and for sound fields whose address isZero. Compile-time checks tie the drum and mix tables
 * to the dump's field tables, so positions in one table line up with the other. DrumEntryName
 * depends on that alignment to borrow names.
 */
#include "protocol/address_tables.h"

#include "codec/field_tables.h"

namespace tonesmith {

namespace {

// Indexed directly by sound field number, with kSoundFieldCount rows. SoundAddress hides rows
// whose address isZero, and the last row is the enable field, which has its own message.
constexpr std::array<EditAddress, kSoundFieldCount> kSoundAddresses{{
    EditAddress{13, 0, 0},  // 0
    EditAddress{0, 0, 0},  // 1
    EditAddress{0, 0, 2},  // 2
    EditAddress{1, 0, 0},  // 3
    EditAddress{1, 0, 1},  // 4
    EditAddress{1, 0, 2},  // 5
    EditAddress{2, 0, 0},  // 6
    EditAddress{2, 0, 1},  // 7
    EditAddress{3, 0, 0},  // 8
    EditAddress{3, 0, 2},  // 9
    EditAddress{3, 0, 3},  // 10
    EditAddress{3, 1, 0},  // 11
    EditAddress{3, 1, 1},  // 12
    EditAddress{3, 1, 2},  // 13
    EditAddress{3, 1, 3},  // 14
    EditAddress{3, 2, 0},  // 15
    EditAddress{3, 2, 2},  // 16
    EditAddress{3, 2, 3},  // 17
    EditAddress{4, 0, 0},  // 18
    EditAddress{4, 0, 1},  // 19
    EditAddress{4, 0, 3},  // 20
    EditAddress{4, 1, 0},  // 21
    EditAddress{4, 1, 1},  // 22
    EditAddress{4, 1, 2},  // 23
    EditAddress{4, 1, 3},  // 24
    EditAddress{5, 0, 0},  // 25
    EditAddress{5, 0, 1},  // 26
    EditAddress{5, 0, 2},  // 27
    EditAddress{6, 0, 0},  // 28
    EditAddress{6, 0, 1},  // 29
    EditAddress{6, 0, 2},  // 30
    EditAddress{7, 0, 0},  // 31
    EditAddress{7, 0, 1},  // 32
    EditAddress{7, 0, 2},  // 33
    EditAddress{7, 0, 3},  // 34
    EditAddress{7, 1, 0},  // 35
    EditAddress{7, 1, 1},  // 36
    EditAddress{7, 1, 2},  // 37
    EditAddress{7, 1, 3},  // 38
    EditAddress{7, 2, 0},  // 39
    EditAddress{7, 2, 1},  // 40
    EditAddress{7, 2, 2},  // 41
    EditAddress{7, 2, 3},  // 42
    EditAddress{7, 3, 0},  // 43
    EditAddress{7, 3, 1},  // 44
    EditAddress{7, 3, 2},  // 45
    EditAddress{7, 3, 3},  // 46
    EditAddress{7, 4, 0},  // 47
    EditAddress{7, 4, 1},  // 48
    EditAddress{7, 4, 2},  // 49
    EditAddress{7, 4, 3},  // 50
    EditAddress{7, 5, 0},  // 51
    EditAddress{7, 5, 1},  // 52
    EditAddress{7, 5, 2},  // 53
    EditAddress{7, 5, 3},  // 54
    EditAddress{9, 0, 0},  // 55
    EditAddress{9, 0, 1},  // 56
    EditAddress{9, 0, 2},  // 57
    EditAddress{9, 0, 3},  // 58
    EditAddress{9, 1, 0},  // 59
    EditAddress{9, 1, 1},  // 60
    EditAddress{9, 1, 2},  // 61
    EditAddress{10, 0, 0},  // 62
    EditAddress{10, 0, 1},  // 63
    EditAddress{10, 0, 2},  // 64
    EditAddress{10, 0, 3},  // 65
    EditAddress{10, 1, 0},  // 66
    EditAddress{10, 1, 1},  // 67
    EditAddress{10, 1, 2},  // 68
    EditAddress{11, 0, 0},  // 69
    EditAddress{11, 0, 1},  // 70
    EditAddress{11, 0, 2},  // 71
    EditAddress{11, 0, 3},  // 72
    EditAddress{11, 1, 0},  // 73
    EditAddress{11, 1, 1},  // 74
    EditAddress{11, 1, 2},  // 75
    EditAddress{12, 0, 0},  // 76
    EditAddress{12, 0, 1},  // 77
    EditAddress{12, 0, 2},  // 78
    EditAddress{12, 0, 3},  // 79
    EditAddress{12, 1, 0},  // 80
    EditAddress{12, 1, 1},  // 81
    EditAddress{12, 1, 3},  // 82
    EditAddress{12, 2, 0},  // 83
    EditAddress{12, 2, 1},  // 84
    EditAddress{12, 2, 2},  // 85
    EditAddress{12, 2, 3},  // 86
    EditAddress{13, 0, 0},  // 87
    EditAddress{13, 0, 1},  // 88
    EditAddress{13, 0, 2},  // 89
    EditAddress{13, 0, 3},  // 90
    EditAddress{13, 1, 0},  // 91
    EditAddress{13, 1, 1},  // 92
    EditAddress{13, 1, 3},  // 93
    EditAddress{13, 2, 0},  // 94
    EditAddress{13, 2, 1},  // 95
    EditAddress{13, 2, 2},  // 96
    EditAddress{13, 2, 3},  // 97
    EditAddress{14, 0, 0},  // 98
    EditAddress{14, 0, 1},  // 99
    EditAddress{14, 0, 2},  // 100
    EditAddress{14, 0, 3},  // 101
    EditAddress{14, 1, 0},  // 102
    EditAddress{14, 1, 1},  // 103
    EditAddress{14, 1, 3},  // 104
    EditAddress{14, 2, 0},  // 105
    EditAddress{14, 2, 1},  // 106
    EditAddress{14, 2, 2},  // 107
    EditAddress{15, 0, 0},  // 108
    EditAddress{15, 0, 1},  // 109
    EditAddress{15, 0, 2},  // 110
    EditAddress{15, 0, 3},  // 111
    EditAddress{15, 1, 0},  // 112
    EditAddress{15, 1, 1},  // 113
    EditAddress{15, 1, 2},  // 114
    EditAddress{15, 1, 3},  // 115
    EditAddress{15, 2, 0},  // 116
    EditAddress{15, 2, 1},  // 117
    EditAddress{15, 2, 2},  // 118
    EditAddress{15, 2, 3},  // 119
    EditAddress{0, 0, 0},  // 120: sound enable, sent by its own message
}};

// A drum row pairs an entry number with its address. The name is set only when it must override
// the dump's field name.
struct DrumRow {
    int entry;
    EditAddress address;
    std::string_view name;  // only where the history's word differs from the dump's field name
};

// Page is always 0; entry 2 (function 0, pot 0) is a real address.
constexpr std::array<DrumRow, 16> kDrumAddresses{{
    {2, {0, 0, 0}, {}},
    {3, {0, 0, 2}, "Sound Num"},
    {4, {1, 0, 0}, {}},
    {5, {1, 0, 1}, "Pan"},
    {6, {1, 0, 2}, {}},
    {7, {2, 0, 0}, {}},
    {8, {2, 0, 1}, {}},
    {9, {3, 0, 0}, {}},
    {10, {3, 0, 1}, {}},
    {11, {4, 0, 0}, {}},
    {12, {5, 0, 0}, {}},
    {13, {6, 0, 0}, {}},
    {14, {8, 0, 0}, {}},
    {15, {8, 0, 1}, {}},
    {16, {6, 0, 2}, {}},
    {kDrumSelectEntry, {8, 0, 3}, "Drum Select"},
}};

// Rows follow the dump's drum entries one for one, so a name can be taken from there.
constexpr bool DrumRowsFollowTheDump()
{
    // Row i must carry the same entry number as the dump's drum field i.
    for (std::size_t i = 0; i < kDrumEntryFields.size(); ++i)
        if (kDrumAddresses[i].entry != kDrumEntryFields[i].field)
            return false;
    // The table has one extra final row (Drum Select) with no dump counterpart. That row must
    // carry its own name, because DrumEntryName would otherwise index past the dump's table.
    return kDrumAddresses.size() == kDrumEntryFields.size() + 1 && kDrumAddresses.front().entry == kDrumAddressFirst &&
           kDrumAddresses.back().entry == kDrumAddressLast && !kDrumAddresses.back().name.empty();
}
// Checked at compile time, so a change to either table that breaks the alignment fails the build.
static_assert(DrumRowsFollowTheDump());


// Ties the dump's mix fields to the range kMixAddresses is indexed by, so MixChannelAddress's
// subtraction stays inside the table.
static_assert(kMixChannelFields.front().field == kMixAddressFirst && kMixChannelFields.back().field == kMixAddressLast);

// Fields 13..31 in order.
constexpr std::array<EditAddress, kMixAddressLast - kMixAddressFirst + 1> kMixAddresses{{
    {0, 0, 1},  // 13 program number
    {0, 0, 0},  // 14 bank
    {0, 0, 3},  // 15 channel enable
    {1, 0, 0},  // 16 volume
    {1, 0, 1},  // 17 pan
    {1, 0, 2},  // 18 output
    {2, 0, 0},  // 19 effect level
    {2, 0, 1},  // 20 effect bus
    {3, 0, 0},  // 21 octave
    {3, 0, 2},  // 22 semitone
    {4, 0, 0},  // 23 keyboard low
    {4, 0, 1},  // 24 keyboard high
    {4, 1, 0},  // 25 MIDI in
    {4, 1, 2},  // 26 MIDI out
    {4, 1, 3},  // 27 MIDI group
    {4, 2, 0},  // 28 pitch wheel and mod wheel receive
    {4, 2, 1},  // 29 aftertouch receive
    {4, 2, 2},  // 30 sustain receive
    {4, 2, 3},  // 31 controllers receive
}};

struct GlobalRow {
    bool present;
    EditAddress address;  // function always 0
};

// Entries 1..19 in order; 14 and 15 carry no parameter.
constexpr std::array<GlobalRow, kGlobalEntryLast> kGlobalAddresses{{
    {true, {0, 0, 2}},   // 1 master pitch
    {true, {0, 0, 3}},   // 2 fine tune
    {true, {0, 1, 0}},   // 3 keyboard scale
    {true, {0, 1, 1}},   // 4 keyboard curve
    {true, {0, 1, 2}},   // 5 keyboard transpose
    {true, {0, 1, 3}},   // 6 keyboard mode
    {true, {0, 2, 0}},   // 7 controller A
    {true, {0, 2, 1}},   // 8 controller B
    {true, {0, 2, 2}},   // 9 controller C
    {true, {0, 2, 3}},   // 10 controller D
    {true, {0, 4, 0}},   // 11 pedal 1
    {true, {0, 4, 2}},   // 12 pedal 2
    {true, {0, 5, 0}},   // 13 MIDI program select
    {false, {0, 0, 0}},  // 14
    {false, {0, 0, 0}},  // 15
    {true, {0, 6, 0}},   // 16 mix group channel
    {true, {0, 0, 1}},   // 17 General MIDI
    {true, {0, 3, 1}},   // 18
    {true, {0, 1, 1}},   // 19 MIDI out connector
}};

}  // namespace

// Returns the whole table, including rows that SoundAddress would report as absent.
const std::array<EditAddress, kSoundFieldCount>& SoundAddressTable() { return kSoundAddresses; }

// The upper bound is kSoundFieldCount − 1, so the last field (enable) gets an empty name. The
// dump's keyboard field table is indexed by the same field number.
std::string_view SoundFieldName(int field)
{
    // Field 120 (sound enable) goes by its own message and has no parameter name.
    if (field < 0 || field >= kSoundFieldCount - 1)
        return {};
    return kKeyboardSoundFields[static_cast<std::size_t>(field)].name;
}

// A field out of range, or one whose table address isZero, yields nullopt.
std::optional<EditAddress> SoundAddress(int field)
{
    if (field < 0 || field >= kSoundFieldCount)
        return std::nullopt;
    const EditAddress& a = kSoundAddresses[static_cast<std::size_t>(field)];
    if (a.isZero())
        return std::nullopt;
    return a;
}

// Linear search over the 16 rows. An entry not in the table yields nullopt.
std::optional<EditAddress> DrumAddress(int entry)
{
    for (const DrumRow& row : kDrumAddresses)
        if (row.entry == entry)
            return row.address;
    return std::nullopt;
}

// Uses the row's own name if set, else the dump's name at the same index, which the static_assert
// guarantees is the same entry. An unknown entry gives an empty view.
std::string_view DrumEntryName(int entry)
{
    for (std::size_t i = 0; i < kDrumAddresses.size(); ++i) {
        const DrumRow& row = kDrumAddresses[i];
        if (row.entry != entry)
            continue;
        return row.name.empty() ? std::string_view(kDrumEntryFields[i].name) : row.name;
    }
    return {};
}

// Worked example: field 17 maps to index 17 − 13 = 4, which is address {1, 0, 1}.
std::optional<EditAddress> MixChannelAddress(int field)
{
    if (field < kMixAddressFirst || field > kMixAddressLast)
        return std::nullopt;
    return kMixAddresses[static_cast<std::size_t>(field - kMixAddressFirst)];
}

// Entry kGlobalEntryFirst maps to row 0. A row marked not present, such as 14 or 15, yields
// nullopt like an out-of-range entry.
std::optional<EditAddress> GlobalAddress(int entry)
{
    if (entry < kGlobalEntryFirst || entry > kGlobalEntryLast)
        return std::nullopt;
    const GlobalRow& row = kGlobalAddresses[static_cast<std::size_t>(entry - kGlobalEntryFirst)];
    if (!row.present)
        return std::nullopt;
    return row.address;
}

}  // namespace tonesmith
