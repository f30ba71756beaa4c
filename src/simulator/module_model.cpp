/*
 * Simulates the module's memory and its SysEx answers. User programs, mixes, effects and the
 * global dump are generated from a seed, and the edit buffers are filled from them. handle() sorts
 * each well-formed message into an identity request, a request answered with a stored dump, a mode
 * select, a parameter edit or an incoming dump, and counts anything it does not act on as ignored.
 * A parameter edit unpacks the target dump, changes the value that a reverse lookup of the address
 * tables names, and repacks it. Changing a mix channel's program or bank reloads that channel's
 * edit program buffer.
 */
#include "simulator/module_model.h"

#include <algorithm>
#include <map>

#include "codec/bit_field.h"
#include "codec/field_tables.h"
#include "codec/globals_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/address_tables.h"
#include "protocol/edit_messages.h"
#include "simulator/dump_bits.h"
#include "simulator/effects_edit.h"
#include "simulator/seed_content.h"

namespace tonesmith {

namespace {

// Orvolux dumps are written with model choice 2 (bit 79 set), as the hardware's own.
constexpr int kModelChoice = 2;
// Data bytes of a dump: its full length minus the header and the trailing F7.
constexpr std::size_t kEffectsMidiBytes = kEffectsDumpLength - kHeaderLength - 1;  // 75
constexpr std::size_t kGlobalMidiBytes = kGlobalDumpLength - kHeaderLength - 1;    // 23
constexpr int kBankUser = 1;

// Keys stay distinct only while page < 32 and pot < 4. For example, function 3, page 2, pot 1
// gives (3*32+2)*4+1 = 393.
int addressKey(int function, int page, int pot) { return (function * 32 + page) * 4 + pot; }
int addressKey(const EditAddress& a) { return addressKey(a.function, a.page, a.pot); }

// Reverse lookups of the address tables: front-panel address -> field. Fields are walked from
// `from` to `to` (either direction); where two share an address, the first one walked keeps it.
std::map<int, int> byAddress(int from, int to, std::optional<EditAddress> (*addressOf)(int))
{
    std::map<int, int> m;
    const int step = from <= to ? 1 : -1;
    // Runs to `to` inclusive in either direction, so 5 to 3 visits 5, 4, 3. emplace never
    // overwrites, which is why the first field walked keeps a shared address.
    for (int f = from; f != to + step; f += step)
        if (const auto a = addressOf(f))
            m.emplace(addressKey(*a), f);
    return m;
}

const std::map<int, int>& keyboardFieldByAddress()
{
    // Field 0 shares 13/0/0 with field 87 and is changed by the sound-type message instead;
    // field 1 (voice group) and 120 (enable) have messages of their own.
    static const std::map<int, int> table = byAddress(2, 119, SoundAddress);
    return table;
}

const std::map<int, int>& drumEntryByAddress()
{
    static const std::map<int, int> table = byAddress(kDrumAddressFirst, kDrumAddressLast, DrumAddress);
    return table;
}

const std::map<int, int>& mixFieldByAddress()
{
    static const std::map<int, int> table = byAddress(kMixAddressFirst, kMixAddressLast, MixChannelAddress);
    return table;
}

const std::map<int, int>& globalEntryByAddress()
{
    // Entries 4 (keyboard curve) and 19 (MIDI out) share page 1 pot 1. The editor only ever
    // sends entry 19, so that is the parameter the address reaches here.
    static const std::map<int, int> table = byAddress(kGlobalEntryLast, kGlobalEntryFirst, GlobalAddress);
    return table;
}

template <std::size_t N>
int limitByTable(FieldTable table, int field, int value, const std::array<std::int16_t, N>& values)
{
    // A field that has no table entry passes through unchanged; otherwise ValidatedValue limits
    // the value, given the whole row of values.
    if (const BitField* f = FindField(table, field))
        return ValidatedValue(*f, value, values);
    return value;
}

// A dump with the family header and the right length, all data bytes zero, to be filled in place.
SysexMessage blankDump(int op, int number, std::size_t dataBytes)
{
    return SysexMessage::withFamilyHeader(op, number, std::vector<std::uint8_t>(dataBytes, 0));
}

// A writable view of the stored dump's own bytes, from after the header up to but not including
// F7; writes through it change the dump itself.
std::span<std::uint8_t> dataOf(SysexMessage& dump)
{
    auto& b = dump.bytes();
    return std::span<std::uint8_t>(b.data() + kHeaderLength, b.size() - kHeaderLength - 1);
}

std::span<const std::uint8_t> dataOf(const SysexMessage& dump)
{
    const auto& b = dump.bytes();
    return std::span<const std::uint8_t>(b.data() + kHeaderLength, b.size() - kHeaderLength - 1);
}

// The program a bank location holds in ROM: the same for a given seed, bank and number.
ProgramData romProgram(std::uint32_t seed, int bank, int number)
{
    // Each location draws its own stream. The seed is shifted up 20 bits and XORed with
    // bank*128+number+1, so bank 2 number 5 mixes in 262, and the +1 keeps bank 0 number 0 off the
    // bare shifted seed.
    sim::SimRandom random((static_cast<std::uint64_t>(seed) << 20) ^ static_cast<std::uint64_t>(bank * 128 + number + 1));
    sim::NameSource names;
    // Bank 0 numbers 120..127 are always kits; every other location is a kit with probability
    // 0.08.
    const bool kit = (bank == 0 && number >= 120) || random.chance(0.08);
    return sim::MakeProgram(random, kit ? names.kitName(random) : names.programName(random), kit);
}

}  // namespace

ModuleModel::ModuleModel(std::uint32_t seed)
    : seed_(seed), userPrograms_(kUserProgramCount), userMixes_(kUserMixCount), userEffects_(kUserEffectsCount)
{
    // One generator feeds every step in a fixed order: programs, mixes, effects, globals, then the
    // edit-mix and edit-effects picks. The same seed therefore gives the same module, and
    // reordering any step changes every later draw.
    sim::SimRandom random(seed);
    sim::NameSource programNames;
    for (int n = 0; n < kUserProgramCount; ++n) {
        // Every eighth program is a drum kit, so drum sounds are always there to edit.
        const bool kit = n % 8 == 7;
        const std::string name = kit ? programNames.kitName(random) : programNames.programName(random);
        const ProgramData p = sim::MakeProgram(random, name, kit);
        userPrograms_[static_cast<std::size_t>(n)] = PackProgram(p, opcode::UserProgramDump, n, kModelChoice);
    }
    sim::NameSource mixNames;
    for (int n = 0; n < kUserMixCount; ++n) {
        const MixData m = sim::MakeMix(random, mixNames.mixName(random));
        userMixes_[static_cast<std::size_t>(n)] = PackMix(m, n);
    }
    for (int n = 0; n < kUserEffectsCount; ++n) {
        // The first five cover every configuration; the rest are drawn.
        const int config = n < sim::kEffectsConfigurations ? n : random.range(0, sim::kEffectsConfigurations - 1);
        SysexMessage dump = blankDump(opcode::UserEffectsDump, n, kEffectsMidiBytes);
        sim::FillEffects(random, dataOf(dump), config);
        userEffects_[static_cast<std::size_t>(n)] = std::move(dump);
    }
    global_ = blankDump(opcode::GlobalDump, 0, kGlobalMidiBytes);
    const auto globals = sim::MakeGlobalBytes(random);
    // Global entry i occupies data bits 8i..8i+7; bits 0..7 are not written and stay zero.
    for (int i = 1; i <= kGlobalEntryLast; ++i)
        sim::WritePackedBits(dataOf(global_), 8 * i, 8 * i + 7, globals[static_cast<std::size_t>(i)]);

    // Must be set before the channel loop, because loadChannelProgram reads each channel's program
    // and bank from the edit mix.
    editMix_ = userMixes_[static_cast<std::size_t>(random.range(0, kUserMixCount - 1))].retargeted(opcode::MixDump,
                                                                                                    kEditMixNumber);
    // Buffer 0 (program mode) starts as user program 0; buffers 1..16 follow the edit mix's
    // channels.
    editPrograms_[0] = userPrograms_[0].retargeted(opcode::EditProgramDump, 0);
    for (int c = 0; c < kMixChannelCount; ++c)
        loadChannelProgram(c);
    // Effects buffer 0 (program mode) starts as user effects 0, and buffer 1 (mix mode) as a
    // randomly chosen user effects dump.
    editEffects_[0] = userEffects_[0].retargeted(opcode::EditEffectsDump, 0);
    editEffects_[1] = userEffects_[static_cast<std::size_t>(random.range(0, kUserEffectsCount - 1))].retargeted(
        opcode::EditEffectsDump, 1);
}

SysexMessage ModuleModel::identityReply()
{
    // Maker 00 00 0E, family 0E 00, member 05 00, software version "1040".
    return SysexMessage({0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x05, 0x00, '1', '0', '4', '0',
                         0xF7});
}

std::vector<SysexMessage> ModuleModel::handle(const SysexMessage& message)
{
    const auto& b = message.bytes();
    // Malformed messages are counted and get no answer.
    if (!message.isWellFormed()) {
        ++ignoredMessages_;
        return {};
    }
    // Universal identity request, any device number.
    if (b.size() == 6 && b[1] == 0x7E && b[3] == 0x06 && b[4] == 0x01)
        return {identityReply()};

    // Only messages carrying the family bytes 00 00 0E 0E after F0 reach the opcode switch.
    const bool family = b.size() >= 7 && b[1] == 0x00 && b[2] == 0x00 && b[3] == 0x0E && b[4] == 0x0E;
    if (!family) {
        ++ignoredMessages_;
        return {};
    }
    const int op = message.opcode();
    const int n = message.number();
    // Requests are taken only at exactly 8 bytes; the global request alone has no number byte and
    // must be 7 bytes.
    const bool request = b.size() == 8;
    switch (op) {
    case opcode::UserProgramRequest:
        if (request && n < kUserProgramCount)
            return {userPrograms_[static_cast<std::size_t>(n)]};
        break;
    case opcode::EditProgramRequest:
        if (request && n < kEditProgramBufferCount)
            return {editPrograms_[static_cast<std::size_t>(n)]};
        break;
    case opcode::UserEffectsRequest:
        if (request && n < kUserEffectsCount)
            return {userEffects_[static_cast<std::size_t>(n)]};
        break;
    case opcode::EditEffectsRequest:
        if (request && n < kEditEffectsBufferCount)
            return {editEffects_[static_cast<std::size_t>(n)]};
        break;
    case opcode::GlobalRequest:
        if (b.size() == 7)
            return {global_};
        break;
    case opcode::MixRequest:
        if (request && n < kUserMixCount)
            return {userMixes_[static_cast<std::size_t>(n)]};
        // Numbers below the user count address a user mix; kEditMixNumber addresses the edit mix.
        if (request && n == kEditMixNumber)
            return {editMix_};
        break;
    case opcode::ModeSelect:
        // Mode select reuses the number byte: 0 selects Program mode and 1 Mix mode. Nothing is
        // sent back.
        if (request && n <= 1) {
            mode_ = n == 0 ? ModuleMode::Program : ModuleMode::Mix;
            return {};
        }
        break;
    case opcode::ParameterEdit:
        // Counted as applied only when the length matches and applyEdit accepts the edit;
        // otherwise it falls through to the ignored count.
        if (b.size() == kEditMessageLength && applyEdit(message)) {
            ++appliedEdits_;
            return {};
        }
        break;
    default:
        // Every other opcode is tried as an incoming dump.
        if (storeDump(message))
            return {};
        break;
    }
    ++ignoredMessages_;
    return {};
}

// Stores a whole incoming dump as it is, in the slot its kind, opcode and number select. Returns
// false for an unknown kind or an out-of-range number, which handle() then counts as ignored.
bool ModuleModel::storeDump(const SysexMessage& message)
{
    const int op = message.opcode();
    const auto n = static_cast<std::size_t>(message.number());
    switch (message.dumpKind()) {
    case DumpKind::Program:
        if (op == opcode::UserProgramDump && n < userPrograms_.size()) {
            userPrograms_[n] = message;
            return true;
        }
        if (op == opcode::EditProgramDump && n < editPrograms_.size()) {
            editPrograms_[n] = message;
            // The buffer now holds a different program, so every sound's drum choice goes back to
            // drum 0.
            selectedDrum_[n].fill(0);
            return true;
        }
        return false;
    case DumpKind::Mix:
        if (n < userMixes_.size()) {
            userMixes_[n] = message;
            return true;
        }
        if (n == static_cast<std::size_t>(kEditMixNumber)) {
            editMix_ = message;
            return true;
        }
        return false;
    case DumpKind::Effects:
        if (op == opcode::UserEffectsDump && n < userEffects_.size()) {
            userEffects_[n] = message;
            return true;
        }
        if (op == opcode::EditEffectsDump && n < editEffects_.size()) {
            editEffects_[n] = message;
            return true;
        }
        return false;
    case DumpKind::Global:
        // The byte after the opcode carries no number; the answer goes out with 0 there.
        global_ = message.retargeted(opcode::GlobalDump, 0);
        return true;
    case DumpKind::None:
        return false;
    }
    return false;
}

ProgramData ModuleModel::editProgramData(int buffer) const
{
    ProgramData p;
    UnpackProgram(editProgram(buffer), p);
    return p;
}

MixData ModuleModel::editMixData() const
{
    MixData m;
    UnpackMix(editMix_, m);
    return m;
}

int ModuleModel::effectsConfiguration(int buffer) const
{
    return sim::EffectsConfiguration(dataOf(editEffects(buffer)));
}

std::optional<int> ModuleModel::effectsField(int buffer, int field) const
{
    return sim::EffectFieldValue(dataOf(editEffects(buffer)), field);
}

int ModuleModel::globalEntry(int entry) const
{
    GlobalData data{};
    // Returns 0 for an entry outside the global range, or when the global dump does not decode.
    if (entry < kGlobalEntryFirst || entry > kGlobalEntryLast || !DecodeGlobals(global_, data))
        return 0;
    return data[static_cast<std::size_t>(entry)];
}

int ModuleModel::selectedDrum(int buffer, int sound) const
{
    // .at() throws std::out_of_range for a buffer or sound outside the arrays.
    return selectedDrum_.at(static_cast<std::size_t>(buffer)).at(static_cast<std::size_t>(sound));
}

int ModuleModel::programTargetBuffer(int channel) const
{
    // Program mode always edits buffer 0; in Mix mode channel c edits buffer c+1, so channel 0
    // edits buffer 1.
    return mode_ == ModuleMode::Program ? 0 : channel + 1;
}

void ModuleModel::loadChannelProgram(int channel)
{
    const MixData mix = editMixData();
    const auto& row = mix.MixChannel[static_cast<std::size_t>(channel)];
    // Row entries 13 and 14 are the channel's program number and bank. The clamp keeps the number
    // a valid index among the 128 user programs.
    const int number = std::clamp<int>(row[13], 0, 127);
    const int bank = row[14];
    const auto buffer = static_cast<std::size_t>(channel + 1);
    // Bank 1 copies the user program; any other bank regenerates the same ROM program for this
    // seed, bank and number.
    if (bank == kBankUser)
        editPrograms_[buffer] = userPrograms_[static_cast<std::size_t>(number)].retargeted(
            opcode::EditProgramDump, channel + 1);
    else
        editPrograms_[buffer] = PackProgram(romProgram(seed_, bank, number), opcode::EditProgramDump, channel + 1,
                                            kModelChoice);
    selectedDrum_[buffer].fill(0);
}

bool ModuleModel::applyEdit(const SysexMessage& message)
{
    const auto e = ParseParameterEdit(message);
    // An unparsable edit is refused. Effects mode leaves the switch and is handled after it.
    if (!e)
        return false;
    switch (e->mode) {
    case EditMode::Global:
        return applyGlobalEdit(e->function, e->page, e->pot, e->value);
    case EditMode::Mix:
        return applyMixEdit(e->function, e->page, e->channel, e->pot, e->value);
    case EditMode::Program:
        return applyProgramEdit(e->function, e->group, e->page, e->channel, e->pot, e->value);
    case EditMode::Effects:
        break;
    }
    return applyEffectEdit(e->function, e->group, e->page, e->pot, e->value);
}

bool ModuleModel::applyGlobalEdit(int function, int page, int pot, int value)
{
    // Global edits are taken only at function 0. The address picks the entry, and the value's low
    // eight bits become that entry's byte, so -1 is stored as 0xFF.
    if (function != 0)
        return false;
    const auto& table = globalEntryByAddress();
    const auto it = table.find(addressKey(0, page, pot));
    if (it == table.end())
        return false;
    const int entry = it->second;
    sim::WritePackedBits(dataOf(global_), 8 * entry, 8 * entry + 7, static_cast<std::uint32_t>(value & 0xFF));
    return true;
}

bool ModuleModel::applyMixEdit(int function, int page, int channel, int pot, int value)
{
    MixData mix = editMixData();
    switch (function) {
    case 5:  // mix level page: the "FX Prg Channel" flag and the effects channel
        if (pot == 1)
            mix.FxPrgChannel = static_cast<std::int16_t>(std::clamp(value, 0, 1));
        else if (pot == 3)
            mix.MixFxChannel = static_cast<std::int16_t>(std::clamp(value, 0, 15));
        else
            return false;
        break;
    // Both non-channel functions clamp the value and fall through to the single repack at the end.
    case 6:  // mix name, one character per page
        if (page >= kNameLength || pot != 0)
            return false;
        mix.MixName[static_cast<std::size_t>(page)] = static_cast<std::int16_t>(std::clamp(value, 0, 95));
        break;
    default: {
        const auto& table = mixFieldByAddress();
        const auto it = table.find(addressKey(function, page, pot));
        // Every other function is a per-channel field found by its address.
        if (it == table.end())
            return false;
        const int field = it->second;
        auto& row = mix.MixChannel[static_cast<std::size_t>(channel)];
        row[static_cast<std::size_t>(field)] =
            static_cast<std::int16_t>(limitByTable(FieldTable::MixChannel, field, value, row));
        // Repacked before loadChannelProgram, which reads the channel's new program and bank back
        // from editMix_.
        editMix_ = PackMix(mix, kEditMixNumber);
        // A new program or bank on a channel loads that program into the channel's edit buffer.
        if (field == 13 || field == 14)
            loadChannelProgram(channel);
        return true;
    }
    }
    editMix_ = PackMix(mix, kEditMixNumber);
    return true;
}

bool ModuleModel::applyProgramEdit(int function, int sound, int page, int channel, int pot, int value)
{
    const int buffer = programTargetBuffer(channel);
    const auto bi = static_cast<std::size_t>(buffer);
    const auto si = static_cast<std::size_t>(sound);
    ProgramData p;
    // An edit buffer that fails to unpack refuses the edit.
    if (!UnpackProgram(editPrograms_[bi], p))
        return false;
    auto& fields = p.SoundParams[si];
    // Field 0 of the sound is its kind: 1 means a drum set, any other value a keyboard sound.
    const bool drumSet = fields[0] == 1;
    // The type/enable page and the name page sit at different functions for the two kinds of sound;
    // name characters come addressed to sound 0 and follow that sound's kind.
    const int typeFunction = drumSet ? 9 : 16;
    const int nameFunction = drumSet ? 7 : 8;
    // The replacement content depends only on seed, buffer and sound; buffer 1 sound 2 adds 6 to
    // seed*31. Switching the same sound to the same kind again therefore gives the same content.
    sim::SimRandom fresh(static_cast<std::uint64_t>(seed_) * 31 + static_cast<std::uint64_t>(buffer * 4 + sound));

    // A change of kind regenerates all the sound's fields for the new kind, keeps its enable flag
    // (field 120) and resets its drum choice. Setting the kind it already has returns true without
    // changing anything.
    if (function == typeFunction && page == 0 && pot == 0) {
        const int type = std::clamp(value, 0, 1);
        if (type == fields[0])
            return true;
        const int enable = fields[120];
        if (type == 1)
            sim::FillDrumSet(fresh, p, sound);
        else
            sim::FillKeyboardSound(fresh, p, sound);
        fields[120] = static_cast<std::int16_t>(enable);
        selectedDrum_[bi][si] = 0;
    } else if (function == typeFunction && page == 0 && pot == 3) {
        fields[120] = static_cast<std::int16_t>(std::clamp(value, 0, 1));
    } else if (function == nameFunction && pot == 0 && page < kNameLength && sound == 0) {
        p.ProgramName[static_cast<std::size_t>(page)] = static_cast<std::int16_t>(std::clamp(value, 0, 95));
    } else if (!drumSet && function == 0 && page == 0 && pot == 0) {
        fields[1] = static_cast<std::int16_t>(limitByTable(FieldTable::KeyboardSound, 1, value, fields));
        // Field 2 is validated again after field 1 changes, with the new field 1 already in the
        // row.
        fields[2] = static_cast<std::int16_t>(limitByTable(FieldTable::KeyboardSound, 2, fields[2], fields));
    } else if (!drumSet) {
        const auto& table = keyboardFieldByAddress();
        const auto it = table.find(addressKey(function, page, pot));
        if (it == table.end())
            return false;
        fields[static_cast<std::size_t>(it->second)] =
            static_cast<std::int16_t>(limitByTable(FieldTable::KeyboardSound, it->second, value, fields));
    } else {
        const auto& table = drumEntryByAddress();
        const auto it = table.find(addressKey(function, page, pot));
        if (it == table.end())
            return false;
        // Drum select is not stored in the program. It only records, per buffer and sound, which
        // drum later drum edits reach; an out-of-range drum is refused.
        if (it->second == kDrumSelectEntry) {
            if (value < 0 || value >= kDrumCount)
                return false;
            selectedDrum_[bi][si] = value;
            return true;
        }
        // Written to the drum chosen by the last drum select for this buffer and sound, or drum 0
        // after a reload.
        auto& entries = p.DrumParams[static_cast<std::size_t>(selectedDrum_[bi][si])][si];
        entries[static_cast<std::size_t>(it->second)] =
            static_cast<std::int16_t>(limitByTable(FieldTable::DrumEntry, it->second, value, entries));
        // When entry 2 changes, entry 3 is validated again against the updated row.
        if (it->second == 2)
            entries[3] = static_cast<std::int16_t>(limitByTable(FieldTable::DrumEntry, 3, entries[3], entries));
    }
    // Repacked with the buffer's own number, so the stored dump answers requests for that buffer.
    editPrograms_[bi] = PackProgram(p, opcode::EditProgramDump, buffer, kModelChoice);
    return true;
}

bool ModuleModel::applyEffectEdit(int function, int group, int page, int pot, int value)
{
    // Program mode edits effects buffer 0, and Mix mode edits buffer 1.
    auto& dump = editEffects_[mode_ == ModuleMode::Program ? 0 : 1];
    if (function == 2) {
        // A new configuration reads the dump's bits differently: start it from a setting of its own.
        if (value < 0 || value >= sim::kEffectsConfigurations)
            return false;
        // The generator depends only on the seed and the configuration, so picking the same
        // configuration again gives the same starting setting.
        sim::SimRandom random(static_cast<std::uint64_t>(seed_) * 131 + static_cast<std::uint64_t>(value));
        sim::FillEffects(random, dataOf(dump), value);
        return true;
    }
    // Every other function goes to the field whose address matches in the dump's current
    // configuration.
    return sim::ApplyEffectEdit(dataOf(dump), group, function, page, pot, value);
}

}  // namespace tonesmith
