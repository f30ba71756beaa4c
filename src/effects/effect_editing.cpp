/*
 * Keeps the session's decoded effect fields, the module and the Effects undo history in step. A
 * field edit writes s_.Effects, records the change and sends the parameter at the address the
 * shown configuration gives that field. A configuration or type choice also requests an
 * edit-effects dump, so the fields are read back from the module. Effect_ChangeN decodes
 * s_.EffectsDump and re-chooses its configuration under a refresh guard; initialize and loadFile
 * call it after replacing the dump and clearing the history. The constructor registers replay for
 * undo and redo, and the destructor unregisters it.
 */
#include "effects/effect_editing.h"

#include <QFile>

#include "codec/effects_layout.h"
#include "file_formats/file_records.h"
#include "file_formats/item_files.h"
#include "midi/midi_link.h"
#include "midi/senders.h"
#include "protocol/effect_addresses.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"

namespace tonesmith {

namespace {

// These are the blocks whose panels carry a type field; showTab clamps their types and replay
// checks them.
constexpr EffectBlock kTypedBlocks[] = {EffectBlock::Pitch, EffectBlock::Delay, EffectBlock::Reverb};

// Values out of range give a fallback text, because undo notes may name a configuration of -1.
QString ConfigurationName(int configuration)
{
    if (configuration < 0 || configuration >= kEffectsConfigurationCount) return QStringLiteral("no configuration");
    const std::string_view n = kEffectsConfigurationNames[static_cast<std::size_t>(configuration)];
    return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

} // namespace

EffectEditing::EffectEditing(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    if (s_.History) s_.History->setEffectReplayer([this](const EditChange& c, bool forward) { replay(c, forward); });
    // A paste (and a copy, which pastes what it fetched) replaces the effects wholesale.
    connect(&s_, &Session::effectClipboardChanged, this, [this] {
        if (s_.History) s_.History->clear(HistoryBuffer::Effects);
    });
}

EffectEditing::~EffectEditing()
{
    if (s_.History) s_.History->setEffectReplayer({});
}

void EffectEditing::EditEffectField(int field, int value)
{
    // Out-of-range fields are dropped without any record. Otherwise the old value is read before
    // the new one is stored, so the record can restore it.
    if (field < 0 || field >= static_cast<int>(s_.Effects.size())) return;
    auto& slot = s_.Effects[static_cast<std::size_t>(field)];
    const int old = slot;
    slot = static_cast<std::int16_t>(value);
    const int configuration = s_.EffectConfigurationShown;
    if (s_.History) {
        s_.History->record(HistoryBuffer::Effects,
            EditChange::Effect(EditKind::EffectField, s_.CurrentChannel, configuration, field, old, value),
            s_.Send && s_.Send->BatchSending);
    }
    // With no configuration shown (-1), or no address for the field, the value is stored and
    // recorded but nothing is sent.
    if (configuration < 0) return;
    const std::optional<EffectAddress> a = EffectFieldAddress(configuration, field);
    if (!a || !s_.Send) return;
    s_.Send->SetEffectParam(a->function, a->send, a->page, a->pot, value);
}

int EffectEditing::rowValue(const EffectRow& row) const
{
    const auto at = [this](int f) { return static_cast<int>(s_.Effects[static_cast<std::size_t>(f)]); };
    // A time row spans two fields read as tens times 10 plus units; fields holding 12 and 3 give
    // 123. editRow splits a value back into the two with EffectTimeTens and EffectTimeUnits.
    if (row.isTime()) return at(row.field) * 10 + at(row.unitsField);
    return at(row.field);
}

void EffectEditing::editRow(const EffectRow& row, int value)
{
    // Both writes of a time row are made inside one Step on the Effects buffer.
    EditHistory::Step step(s_.History, HistoryBuffer::Effects);
    if (row.isTime()) {
        EditEffectField(row.field, EffectTimeTens(value));
        EditEffectField(row.unitsField, EffectTimeUnits(value));
        return;
    }
    EditEffectField(row.field, value);
}

void EffectEditing::Effect_ChangeN()
{
    // Resetting to -1 first means the decoded configuration is taken as new. Under the guard,
    // chooseConfiguration only shows it: it records nothing, sends nothing and requests no
    // read-back.
    s_.EffectConfigurationShown = -1;
    DecodeEffects(s_.EffectsDump, s_.Effects);
    RefreshGuard guard(s_);
    chooseConfiguration(s_.Effects[kEffectsConfigurationIndex]);
}

void EffectEditing::chooseConfiguration(int configuration)
{
    if (configuration < 0 || configuration >= kEffectsConfigurationCount) {
        s_.EffectConfigurationShown = -1;
        emit shown();
        return;
    }
    // A choice outside a refresh is the user's. For example, going from 2 to 5 records an
    // EffectConfig change from 2 to 5, sends 5 and reads the fields back. Choosing the shown
    // configuration again still sends and reads back, but records nothing.
    const bool userChoice = !s_.refreshing();
    const int previous = s_.EffectConfigurationShown;
    s_.EffectConfigurationShown = configuration;
    s_.Effects[kEffectsConfigurationIndex] = static_cast<std::int16_t>(configuration);
    showTab(EffectTabFor(configuration, s_.CurrentSendTab, lezlieTab_));
    if (!userChoice) return;
    if (s_.History && previous != configuration) {
        s_.History->record(HistoryBuffer::Effects,
            EditChange::Effect(EditKind::EffectConfig, s_.CurrentChannel, previous, kEffectsConfigurationIndex,
                previous, configuration),
            false);
    }
    if (s_.Send) s_.Send->SetEffectConfig(configuration);
    // The fields were decoded under the old layout; what the module holds now is read back.
    refresh();
}

void EffectEditing::showTab(int tab)
{
    const int configuration = s_.EffectConfigurationShown;
    if (configuration < 0) return;
    // This flag is set only for configuration 4 on tab 1 and is passed back into EffectTabFor on
    // later configuration changes.
    lezlieTab_ = configuration == 4 && tab == 1;
    s_.CurrentSendTab = tab;
    for (EffectBlock b : kTypedBlocks) {
        const auto p = panel(b);
        if (!p || p->typeField < 0) continue;
        auto& type = s_.Effects[static_cast<std::size_t>(p->typeField)];
        // A stored type outside its panel's type list is reset to 0. This is written directly,
        // with no record and no send.
        if (type < 0 || type >= static_cast<int>(p->types.size())) type = 0;
    }
    emit shown();
}

std::optional<EffectPanel> EffectEditing::panel(EffectBlock block) const
{
    return EffectPanelOf(s_.EffectConfigurationShown, s_.CurrentSendTab, block);
}

int EffectEditing::typeOf(const std::optional<EffectPanel>& p) const
{
    if (!p || p->typeField < 0) return 0;
    return s_.Effects[static_cast<std::size_t>(p->typeField)];
}

int EffectEditing::panelType(EffectBlock block) const
{
    return typeOf(panel(block));
}

void EffectEditing::chooseType(EffectBlock block, int index)
{
    const auto p = panel(block);
    // Type choices made during a refresh are ignored, so filling the controls from the module is
    // never taken as an edit.
    if (!p || s_.refreshing()) return;
    if (p->typeField < 0 || index < 0 || index >= static_cast<int>(p->types.size())) return;
    EditEffectField(p->typeField, index);
    emit shown();
    refresh();
}

std::vector<EffectRow> EffectEditing::Pitch_List(int type) const
{
    return EffectRows(s_.EffectConfigurationShown, s_.CurrentSendTab, EffectBlock::Pitch, type);
}
std::vector<EffectRow> EffectEditing::Delay_List(int type) const
{
    return EffectRows(s_.EffectConfigurationShown, s_.CurrentSendTab, EffectBlock::Delay, type);
}
std::vector<EffectRow> EffectEditing::Reverb_List(int type) const
{
    return EffectRows(s_.EffectConfigurationShown, s_.CurrentSendTab, EffectBlock::Reverb, type);
}

void EffectEditing::refresh()
{
    // Receiving goes back to normal before the edit-effects dump is requested.
    s_.ReceiveMode = receive_mode::Normal;
    if (s_.Link) s_.Link->RequestDump(static_cast<int>(RequestKind::EditEffects));
}

void EffectEditing::initialize()
{
    const bool mixMode = s_.WorkMode == WorkMode::Mix || s_.WorkMode == WorkMode::MixProgramEdit;
    // The initial dump is retargeted with 1 in the mix work modes and 0 otherwise, then sent
    // before the history is cleared and the dump decoded.
    s_.EffectsDump = InitialEffectsDump().retargeted(opcode::EditEffectsDump, mixMode ? 1 : 0);
    if (s_.Link) s_.Link->SendDump(s_.EffectsDump);
    s_.ReceiveMode = receive_mode::Normal;
    if (s_.History) s_.History->clear(HistoryBuffer::Effects);
    Effect_ChangeN();
}

bool EffectEditing::IsEffectsFile(const std::vector<std::uint8_t>& bytes, QString* why)
{
    auto fail = [why](const QString& text) {
        if (why) *why = text;
        return false;
    };
    // ItemFault runs first, so the opcode byte is read only from bytes it has accepted.
    if (const std::string fault = ItemFault(RecordKind::Effects, bytes); !fault.empty())
        return fail(QString::fromStdString(fault));
    // A program or mix dump of the same length does not exist, but a foreign opcode would still be
    // shown as effects: only the two effects dumps count.
    if (bytes[5] != opcode::EditEffectsDump && bytes[5] != opcode::UserEffectsDump)
        return fail(QStringLiteral("not an effects dump (opcode %1)").arg(bytes[5], 2, 16, QLatin1Char('0')));
    return true;
}

bool EffectEditing::loadFile(const QString& path, QString* why)
{
    const ItemRead read = ReadItemFile(RecordKind::Effects, QFile::encodeName(path).toStdString());
    if (!read.item) {
        if (why) *why = QString::fromStdString(read.problem);
        return false;
    }
    // The session's dump is replaced only if both the read and the opcode check pass; on failure
    // only `why` is set.
    if (!IsEffectsFile(read.item->bytes(), why)) return false;
    s_.EffectsDump = *read.item;
    s_.ReceiveMode = receive_mode::Normal;
    if (s_.History) s_.History->clear(HistoryBuffer::Effects);
    Effect_ChangeN();
    return true;
}

void EffectEditing::replay(const EditChange& c, bool forward)
{
    const QString verb = forward ? QStringLiteral("Redo") : QStringLiteral("Undo");
    const int shownNow = s_.EffectConfigurationShown;
    if (c.kind == EditKind::EffectConfig) {
        // Undoing a change from 2 to 5 runs from 5 to 2. It is skipped if 5 is no longer shown, or
        // if the target is negative (a change recorded from -1).
        const int from = forward ? c.oldValue : c.newValue;
        const int to = forward ? c.newValue : c.oldValue;
        if (shownNow != from || to < 0) {
            emit note(QStringLiteral(" %1 passed over: the configuration is no longer %2")
                          .arg(verb, ConfigurationName(from)));
            return;
        }
        // This repeats the user path of chooseConfiguration but records nothing, so replaying adds
        // no new history step.
        s_.EffectConfigurationShown = to;
        s_.Effects[kEffectsConfigurationIndex] = static_cast<std::int16_t>(to);
        showTab(EffectTabFor(to, s_.CurrentSendTab, lezlieTab_));
        if (s_.Send) s_.Send->SetEffectConfig(to);
        refresh();
        return;
    }
    // A field change applies only in the configuration it was made in, because field numbers mean
    // different things in each layout.
    if (c.configuration != shownNow) {
        emit note(QStringLiteral(" %1 passed over: %2 was changed in %3")
                      .arg(verb, QString::fromStdString(EffectFieldName(c.configuration, c.field)),
                          ConfigurationName(c.configuration)));
        return;
    }
    EditEffectField(c.field, forward ? c.newValue : c.oldValue);
    emit fieldStored(c.field);
    // A type field decides what the other fields mean: read back what the module made of it.
    for (int send = 0; send < 4; ++send)
        for (EffectBlock b : kTypedBlocks)
            if (const auto p = EffectPanelOf(shownNow, send, b); p && p->typeField == c.field) {
                emit shown();
                refresh();
                return;
            }
}

} // namespace tonesmith
