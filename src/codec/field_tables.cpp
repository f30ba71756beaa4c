/*
 * Maps each FieldTable to its bit-field table and finds rows by field number or exact name, each
 * search returning the first match.
 */
#include "codec/field_tables.h"

#include <algorithm>

namespace tonesmith {

std::span<const BitField> FieldsOf(FieldTable table)
{
    switch (table) {
    case FieldTable::ProgramHeader: return kProgramHeaderFields;
    case FieldTable::KeyboardSound: return kKeyboardSoundFields;
    case FieldTable::DrumSound: return kDrumSoundFields;
    case FieldTable::DrumEntry: return kDrumEntryFields;
    case FieldTable::MixHeader: return kMixHeaderFields;
    case FieldTable::MixChannel: return kMixChannelFields;
    }
    // Reached only by a value outside the six enumerators; the empty span makes every lookup on it
    // fail.
    return {};
}

const BitField* FindField(FieldTable table, int field)
{
    const auto fields = FieldsOf(table);
    // A scan, not an index, since the mix header lists fields 10 and 11 before the name fields
    // 0..9.
    const auto it = std::find_if(fields.begin(), fields.end(), [field](const BitField& f) { return f.field == field; });
    return it == fields.end() ? nullptr : &*it;
}

const BitField* FindFieldByName(FieldTable table, std::string_view name)
{
    const auto fields = FieldsOf(table);
    const auto it = std::find_if(fields.begin(), fields.end(), [name](const BitField& f) { return name == f.name; });
    return it == fields.end() ? nullptr : &*it;
}

std::string_view FieldName(FieldTable table, int field)
{
    const BitField* f = FindField(table, field);
    return f ? std::string_view(f->name) : std::string_view();
}

}  // namespace tonesmith
