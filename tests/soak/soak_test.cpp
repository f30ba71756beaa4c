// Fault soak: the main window on the in-process simulator, through the start-up load, 200 edits of
// every kind, a program request per channel and the mix loader chain, once clean, once per answer
// fault of the simulator and once with every fault mixed. A run advances only as far as the module
// has answered and the time-out timers have ticked: no step waits on the wall clock.
//
// What every run must show: each transfer either ends complete with the simulator's bytes, or ends
// with its clear message and leaves the stored data as it was; the very next request after a loss
// works; every edit reached the module with the value the editor stored; at the end every stored
// dump equals the module's.

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <random>

#include "codec/effects_layout.h"
#include "codec/field_tables.h"
#include "codec/globals_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "protocol/address_tables.h"
#include "protocol/edit_messages.h"
#include "protocol/effect_addresses.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"

using namespace tonesmith;

Q_DECLARE_METATYPE(tonesmith::SimulatorFaults)

namespace {

// Every request, single or in a chain, times out with a status message naming what is missing:
// a lost answer must leave the data untouched and be reported.
constexpr bool kEveryRequestTimesOut = true;

constexpr std::uint32_t kSeed = 2026;
constexpr int kEditCount = 200;
// Late answers come after this many milliseconds of timer time (the simulator's own timer).
constexpr int kLateMs = 5;

enum class Item { Global, Mix, Effects, Program };

// The first field in which two programs differ, for a readable failure. Only what a dump carries
// counts: a drum set's keyboard fields and a keyboard sound's drums are neither read nor written by
// the codec, so the edit buffer keeps whatever an earlier program left there.
QString firstDifference(const ProgramData& a, const ProgramData& b)
{
    if (a.ProgramName != b.ProgramName) return QStringLiteral("name");
    for (std::size_t s = 0; s < a.SoundParams.size(); ++s) {
        const bool drums = a.SoundParams[s][0] == 1;
        for (std::size_t f = 0; f < a.SoundParams[s].size(); ++f)
            if ((!drums || f == 0 || f == 120) && a.SoundParams[s][f] != b.SoundParams[s][f])
                return QStringLiteral("sound %1 field %2: %3 != %4").arg(s).arg(f).arg(a.SoundParams[s][f]).arg(b.SoundParams[s][f]);
        if (!drums && a.SoundTail[s] != b.SoundTail[s]) return QStringLiteral("sound %1 tail").arg(s);
        for (std::size_t d = 0; drums && d < a.DrumParams.size(); ++d)
            for (std::size_t e = 2; e <= 16; ++e)
                if (a.DrumParams[d][s][e] != b.DrumParams[d][s][e])
                    return QStringLiteral("drum %1 sound %2 entry %3: %4 != %5").arg(d).arg(s).arg(e).arg(a.DrumParams[d][s][e]).arg(b.DrumParams[d][s][e]);
    }
    return {};
}

struct Tally {
    int transfers = 0;
    int complete = 0;
    int lostReported = 0;
    int lostUnreported = 0;
    int recovered = 0;
    int chainsComplete = 0;
    int chainsTimedOut = 0;
    int edits = 0;
};

// The editor with its main window, wired to the simulator, and what it told the user.
struct Rig : test::SimulatorRig {
    std::unique_ptr<MainWindow> window;
    SimulatorFaults faults;
    bool lateOutlivesTimeout = false;
    QStringList statuses;   // status panel texts, loader statuses and message windows
    std::map<int, int> programArrivals;
    // Order of the last program (per channel) and mix arrivals: a mix refills the program-name rows
    // from the preset names, so a row shows a received program's name only while no mix came after.
    int arrivalOrder = 0;
    std::map<int, int> programArrivedAt;
    int mixArrivedAt = 0;
    int mixArrivals = 0;
    int globalArrivals = 0;
    int effectsArrivals = 0;
    bool loaderDone = false;
    Tally tally;

    explicit Rig(const SimulatorFaults& f, bool lateLast) : faults(f), lateOutlivesTimeout(lateLast)
    {
        session.Settings.ModelChoice = "2";
        start(kSeed);
        QObject::connect(&session, &Session::statusText, [this](const QString& t) { statuses << t; });
        QObject::connect(&session, &Session::loaderStatus, [this](const QString& t) { statuses << t; });
        QObject::connect(&session, &Session::messageToShow, [this](const QString& t) { statuses << t; });
        QObject::connect(&session, &Session::programDumpAccepted, [this](int ch) {
            ++programArrivals[ch];
            programArrivedAt[ch] = ++arrivalOrder;
        });
        QObject::connect(&session, &Session::mixDumpAccepted, [this] {
            ++mixArrivals;
            mixArrivedAt = ++arrivalOrder;
        });
        QObject::connect(&session, &Session::globalsChanged, [this] { ++globalArrivals; });
        QObject::connect(&session, &Session::effectsChanged, [this] { ++effectsArrivals; });
        QObject::connect(&session, &Session::loaderComplete, [this] { loaderDone = true; });
        window.reset(BuildMainWindow(session, *midi, nullptr));
        window->setMessageWindow([this](const QString& t) { statuses << t; });
        sim().setFaults(faults);
    }

    Senders& send() { return midi->senders(); }

    // Lets the module finish answering: queued input is handled, late answers come when their
    // timer ticks, and a chain that can hear nothing more gets its time-out tick. What ends it is
    // the module having nothing left to say; the deadline only catches a hang (false).
    [[nodiscard]] bool settle()
    {
        const QDeadlineTimer hang(60000);
        while (!hang.hasExpired()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            const bool inFlight = sim().pendingAnswers() > 0 ||
                                  (link().sysexIn() && link().sysexIn()->pendingCount() > 0);
            const bool chainWaiting = link().chainTimer().isActive();
            const bool requestWaiting = link().requestTimer().isActive();
            if ((chainWaiting || requestWaiting) &&
                (!inFlight || (lateOutlivesTimeout && link().sysexIn()->pendingCount() == 0))) {
                // Nothing more can come before the time-out (or only answers later than it).
                if (chainWaiting)
                    link().ChainTimedOut();
                else
                    link().RequestTimedOut();
                continue;
            }
            if (inFlight) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                continue;
            }
            return true;
        }
        return false;
    }

    int arrivals(Item item, int channel)
    {
        switch (item) {
        case Item::Global: return globalArrivals;
        case Item::Mix: return mixArrivals;
        case Item::Effects: return effectsArrivals;
        case Item::Program: return programArrivals[channel];
        }
        return 0;
    }
    const SysexMessage& stored(Item item, int channel) const
    {
        switch (item) {
        case Item::Global: return session.GlobalDump;
        case Item::Mix: return session.MixDump;
        case Item::Effects: return session.EffectsDump;
        case Item::Program: break;
        }
        return session.ChannelProgramDump[static_cast<std::size_t>(channel)];
    }
    const SysexMessage& module(Item item, int channel)
    {
        switch (item) {
        case Item::Global: return sim().globalDump();
        case Item::Mix: return sim().editMix();
        case Item::Effects: return sim().editEffects(1);
        case Item::Program: break;
        }
        return sim().editProgram(channel + 1);
    }
    void request(Item item, int channel)
    {
        switch (item) {
        case Item::Global: link().RequestDump(static_cast<int>(RequestKind::Global)); return;
        case Item::Mix: link().RequestDump(static_cast<int>(RequestKind::EditMix)); return;
        case Item::Effects: link().RequestDump(static_cast<int>(RequestKind::EditEffects)); return;
        case Item::Program: link().RequestDump(static_cast<int>(RequestKind::EditProgram), channel); return;
        }
    }
    static QString describe(Item item, int channel)
    {
        switch (item) {
        case Item::Global: return DescribeRequest(GlobalRequest());
        case Item::Mix: return DescribeRequest(EditMixRequest());
        case Item::Effects: return DescribeRequest(EditEffectsRequest());
        case Item::Program: break;
        }
        return DescribeRequest(*EditProgramRequest(channel));
    }

    // What the editor shows of an arrived item equals the module's data.
    void checkShown(Item item, int channel)
    {
        QCOMPARE(stored(item, channel), module(item, channel));
        switch (item) {
        case Item::Global: {
            GlobalData g{};
            QVERIFY(DecodeGlobals(module(item, channel), g));
            QCOMPARE(session.Globals, g);
            break;
        }
        case Item::Mix:
            QCOMPARE(session.Mix, sim().model().editMixData());
            QCOMPARE(window->findChild<QLabel*>(QStringLiteral("mixnam"))->text(),
                     QString::fromStdString(PeekMixName(module(item, channel))));
            break;
        case Item::Effects: {
            EffectsData e{};
            QVERIFY(DecodeEffects(module(item, channel), e));
            QCOMPARE(session.Effects, e);
            break;
        }
        case Item::Program:
            QCOMPARE(session.CurrentChannel, channel);
            QCOMPARE(firstDifference(session.Program, sim().model().editProgramData(channel + 1)), QString());
            if (programArrivedAt[channel] > mixArrivedAt)
                QCOMPARE(window->soundnam()->itemText(channel).trimmed(),
                         QString::fromStdString(PeekProgramName(module(item, channel))).trimmed());
            break;
        }
    }

    // Checks whatever `item` requests that were just sent ended as: complete with the module's data,
    // or lost with the stored data as it was (and the time-out's message, once single requests have
    // one). A loss is followed at once by the same request on a clean line, which must work.
    void checkTransfer(Item item, int channel, const SysexMessage& before, int arrivalsBefore, qsizetype statusesBefore)
    {
        ++tally.transfers;
        if (arrivals(item, channel) > arrivalsBefore) {
            ++tally.complete;
            checkShown(item, channel);
            return;
        }
        QVERIFY2(stored(item, channel) == before, "a lost answer changed the stored dump");
        const QString name = describe(item, channel);
        bool reported = false;
        for (qsizetype i = statusesBefore; i < statuses.size(); ++i)
            reported = reported || (statuses[i].contains(QStringLiteral("No answer from the module")) &&
                                    statuses[i].contains(name));
        if (reported) {
            ++tally.lostReported;
        } else {
            ++tally.lostUnreported;
            if (kEveryRequestTimesOut)
                QFAIL(qPrintable(name + QStringLiteral(": lost without a message")));
        }
        // The editor is still listening: the next request works.
        sim().setFaults({});
        const int again = arrivals(item, channel);
        request(item, channel);
        QVERIFY(settle());
        sim().setFaults(faults);
        QVERIFY2(arrivals(item, channel) > again, qPrintable(name + QStringLiteral(" not received after a loss")));
        checkShown(item, channel);
        ++tally.recovered;
    }

    void transfer(Item item, int channel = 0)
    {
        const SysexMessage before = stored(item, channel);
        const int arrived = arrivals(item, channel);
        const qsizetype said = statuses.size();
        request(item, channel);
        QVERIFY2(settle(), "the editor never came to rest");
        checkTransfer(item, channel, before, arrived, said);
    }
};

// One edit the test made, keyed by what it changed, for checking against the module afterwards.
struct Edits {
    std::map<int, int> sound;                        // field -> value, current sound
    std::map<std::pair<int, int>, int> drum;         // (drum, entry) -> value, current sound
    std::map<std::pair<int, int>, int> mix;          // (channel, field) -> value
    std::map<int, int> global;                       // entry -> value
    std::map<int, int> effect;                       // field -> value
    std::string programName;
    std::string mixName;
};

std::vector<const BitField*> editableFields(FieldTable table, int first, int last)
{
    std::vector<const BitField*> out;
    for (const BitField& f : FieldsOf(table))
        if (f.field >= first && f.field <= last && f.voiceTable == VoiceTable::None)
            out.push_back(&f);
    return out;
}

// Effect fields of a configuration that have an address and govern no other field's layout.
std::vector<const EffectFieldLayout*> editableEffects(int configuration)
{
    std::vector<const EffectFieldLayout*> out;
    const auto layout = EffectsLayout(configuration);
    for (const EffectFieldLayout& f : layout) {
        bool isType = false;
        for (const EffectFieldLayout& other : layout)
            isType = isType || other.typeField == f.field;
        if (isType || f.variantCount > 0 || !f.bits.present() || f.bits.coding == EffectCoding::TwosComplement7 ||
            !EffectFieldAddress(configuration, f.field))
            continue;
        out.push_back(&f);
    }
    return out;
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void soak_data();
    void soak();
};

void SoakTest::soak_data()
{
    QTest::addColumn<SimulatorFaults>("faults");
    QTest::addColumn<bool>("lateOutlivesTimeout");
    auto with = [](auto set) {
        SimulatorFaults f;
        f.lateMs = kLateMs;
        set(f);
        return f;
    };
    QTest::newRow("clean") << with([](SimulatorFaults&) {}) << false;
    QTest::newRow("drop") << with([](SimulatorFaults& f) { f.dropRate = 0.2; }) << false;
    QTest::newRow("truncate") << with([](SimulatorFaults& f) { f.truncateRate = 0.2; }) << false;
    QTest::newRow("duplicate") << with([](SimulatorFaults& f) { f.duplicateRate = 0.3; }) << false;
    QTest::newRow("late") << with([](SimulatorFaults& f) { f.lateRate = 0.3; }) << false;
    QTest::newRow("late past the time-out") << with([](SimulatorFaults& f) { f.lateRate = 0.3; }) << true;
    QTest::newRow("junk") << with([](SimulatorFaults& f) { f.junkRate = 0.5; }) << false;
    QTest::newRow("active-sensing flood") << with([](SimulatorFaults& f) { f.activeSensingFlood = 200; }) << false;
    QTest::newRow("all mixed") << with([](SimulatorFaults& f) {
        f.dropRate = 0.1;
        f.truncateRate = 0.1;
        f.duplicateRate = 0.1;
        f.lateRate = 0.1;
        f.junkRate = 0.2;
        f.activeSensingFlood = 20;
    }) << true;
}

void SoakTest::soak()
{
    QFETCH(SimulatorFaults, faults);
    QFETCH(bool, lateOutlivesTimeout);
    Rig rig(faults, lateOutlivesTimeout);
    Session& s = rig.session;
    std::mt19937 random(kSeed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    // ---- Start-up load: globals (twice), the edit mix and the first channel's program.
    {
        const int globals = rig.globalArrivals, mixes = rig.mixArrivals, programs = rig.programArrivals[0];
        const qsizetype said = rig.statuses.size();
        rig.window->load();
        rig.window->show();
        QVERIFY2(rig.settle(), "start-up never came to rest");
        rig.checkTransfer(Item::Global, 0, SysexMessage(), globals, said);
        rig.checkTransfer(Item::Mix, 0, SysexMessage(), mixes, said);
        rig.checkTransfer(Item::Program, 0, SysexMessage(), programs, said);
        if (QTest::currentTestFailed()) return;
    }

    // Sound edits go to a channel whose current sound is a keyboard sound, drum edits to a channel
    // made to play a user drum kit (every eighth user program is one).
    int keyboardChannel = 0;
    while (keyboardChannel < 15 && rig.sim().model().editProgramData(keyboardChannel + 1).SoundParams[0][0] != 0)
        ++keyboardChannel;
    const int kitChannel = keyboardChannel == 9 ? 10 : 9;
    constexpr int kUserBank = 1;
    constexpr int kKitProgram = 7;

    auto soundFields = editableFields(FieldTable::KeyboardSound, 3, 119);
    std::erase_if(soundFields, [](const BitField* f) { return !SoundParamMessage(0, 0, f->field, f->minValue); });
    const auto drumEntries = editableFields(FieldTable::DrumEntry, 4, 16);
    const auto mixFields = editableFields(FieldTable::MixChannel, 15, 31);
    const std::vector<std::pair<int, std::pair<int, int>>> globalEntries{
        {1, {-12, 12}}, {2, {-99, 99}}, {3, {0, 99}}, {7, {0, 120}}, {8, {0, 120}}, {9, {0, 120}},
        {10, {0, 120}}, {11, {0, 120}}, {12, {0, 120}}, {16, {0, 17}}};
    const int configuration = rig.sim().model().effectsConfiguration(1);
    const auto effectFields = editableEffects(configuration);
    QVERIFY(!soundFields.empty() && !drumEntries.empty() && !effectFields.empty());

    Edits edits;
    auto randomName = [&] {
        std::string n;
        for (int i = 0; i < kNameLength; ++i) n.push_back(static_cast<char>(pick('A', 'Z')));
        return n;
    };
    // One edit of kind `kind` (0 sound or drum, 1 mix, 2 global, 3 effect, 4 name), as the windows make them.
    auto edit = [&](int kind, bool drums) {
        ++rig.tally.edits;
        switch (kind) {
        case 0:
            if (drums) {
                const BitField* f = drumEntries[static_cast<std::size_t>(pick(0, int(drumEntries.size()) - 1))];
                const int drum = pick(0, kDrumCount - 1);
                if (drum != s.CurrentDrum) {
                    s.CurrentDrum = drum;
                    rig.send().SetDrumParam(kDrumSelectEntry, drum);
                }
                const int v = pick(f->minValue, f->maxValue);
                rig.send().SetDrumParam(f->field, v);
                edits.drum[{drum, f->field}] = v;
            } else {
                const BitField* f = soundFields[static_cast<std::size_t>(pick(0, int(soundFields.size()) - 1))];
                const int v = pick(f->minValue, f->maxValue);
                rig.send().SetSoundParam(f->field, v);
                edits.sound[f->field] = v;
            }
            return;
        case 1: {
            const BitField* f = mixFields[static_cast<std::size_t>(pick(0, int(mixFields.size()) - 1))];
            const int ch = pick(0, 15);
            const int v = pick(f->minValue, f->maxValue);
            rig.send().SetMixParam(ch, f->field, v);
            edits.mix[{ch, f->field}] = v;
            return;
        }
        case 2: {
            const auto& [entry, range] = globalEntries[static_cast<std::size_t>(pick(0, int(globalEntries.size()) - 1))];
            const int v = pick(range.first, range.second);
            rig.send().SetGlobalParam(entry, v);
            edits.global[entry] = v;
            return;
        }
        case 3: {
            const EffectFieldLayout* f = effectFields[static_cast<std::size_t>(pick(0, int(effectFields.size()) - 1))];
            const int width = f->bits.low.width() + f->bits.high.width();
            const int v = f->bits.coding == EffectCoding::Minus99 ? pick(-99, 99) : pick(0, std::min(99, (1 << width) - 1));
            const auto a = EffectFieldAddress(configuration, f->field);
            rig.send().SetEffectParam(a->function, a->send, a->page, a->pot, v);
            edits.effect[f->field] = v;
            return;
        }
        default:
            if (pick(0, 1) == 0) {
                edits.programName = randomName();
                rig.send().SendProgramName(edits.programName);
            } else {
                edits.mixName = randomName();
                rig.send().SendMixName(edits.mixName);
            }
            return;
        }
    };

    // Every edit made so far reached the module with the value the editor stored.
    auto checkEdits = [&](int channel) {
        QVERIFY(rig.settle());
        const ProgramData module = rig.sim().model().editProgramData(channel + 1);
        const auto sound = static_cast<std::size_t>(s.CurrentSound);
        for (const auto& [field, v] : edits.sound) {
            QCOMPARE(int(module.SoundParams[sound][static_cast<std::size_t>(field)]), v);
            QCOMPARE(int(s.Program.SoundParams[sound][static_cast<std::size_t>(field)]), v);
        }
        for (const auto& [key, v] : edits.drum) {
            const auto [drum, entry] = key;
            QCOMPARE(int(module.DrumParams[std::size_t(drum)][sound][std::size_t(entry)]), v);
            QCOMPARE(int(s.Program.DrumParams[std::size_t(drum)][sound][std::size_t(entry)]), v);
        }
        if (!edits.programName.empty()) {
            QCOMPARE(QString::fromStdString(PeekProgramName(rig.sim().editProgram(channel + 1))),
                     QString::fromStdString(edits.programName));
            QCOMPARE(s.Program.ProgramName, module.ProgramName);
        }
        const MixData mix = rig.sim().model().editMixData();
        for (const auto& [key, v] : edits.mix) {
            QCOMPARE(int(mix.MixChannel[std::size_t(key.first)][std::size_t(key.second)]), v);
            QCOMPARE(int(s.Mix.MixChannel[std::size_t(key.first)][std::size_t(key.second)]), v);
        }
        if (!edits.mixName.empty()) {
            QCOMPARE(QString::fromStdString(PeekMixName(rig.sim().editMix())), QString::fromStdString(edits.mixName));
            QCOMPARE(s.Mix.MixName, mix.MixName);
        }
        for (const auto& [entry, v] : edits.global) {
            QCOMPARE(rig.sim().model().globalEntry(entry), v);
            QCOMPARE(int(s.Globals[static_cast<std::size_t>(entry)]), v);
        }
        for (const auto& [field, v] : edits.effect)
            QCOMPARE(rig.sim().model().effectsField(1, field).value_or(-1000), v);
        edits.sound.clear();
        edits.drum.clear();
        edits.programName.clear();
    };

    // ---- 200 edits: half on a keyboard sound, half on a drum kit; mix, global, effect and name
    // edits in between. Each block ends by fetching back what it changed.
    for (int block = 0; block < 2; ++block) {
        const bool drums = block == 1;
        int channel = keyboardChannel;
        if (drums) {
            channel = kitChannel;
            rig.send().SetMixParam(kitChannel, 14, kUserBank);
            rig.send().SetMixParam(kitChannel, 13, kKitProgram);
            edits.mix[{kitChannel, 14}] = kUserBank;
            edits.mix[{kitChannel, 13}] = kKitProgram;
            rig.tally.edits += 2;
        }
        rig.transfer(Item::Program, channel);
        if (QTest::currentTestFailed()) return;
        s.CurrentSound = 0;
        s.CurrentDrum = 0;
        if (drums) {
            QCOMPARE(int(s.Program.SoundParams[0][0]), 1);
            rig.send().SetDrumParam(kDrumSelectEntry, 0);
            ++rig.tally.edits;
        }
        // Mix edits keep to fields 15..31: a new program or bank would reload a channel's program.
        while (rig.tally.edits < (block + 1) * kEditCount / 2)
            edit(rig.tally.edits % 5, drums);
        checkEdits(channel);
        if (QTest::currentTestFailed()) return;
        for (Item item : {Item::Global, Item::Mix, Item::Effects})
            rig.transfer(item);
        rig.transfer(Item::Program, channel);
        if (QTest::currentTestFailed()) return;
    }

    // ---- A program request per channel, each shown in the mix strip.
    for (int ch = 0; ch < 16; ++ch) {
        rig.transfer(Item::Program, ch);
        if (QTest::currentTestFailed()) return;
    }

    // ---- The mix loader chain: complete with the module's data, or timed out with its message and
    // then complete on the next "Get".
    for (int attempt = 0; attempt < 2; ++attempt) {
        rig.loaderDone = false;
        const qsizetype said = rig.statuses.size();
        rig.midi->dispatcher().StartMixLoader();
        QVERIFY(rig.settle());
        QCOMPARE(s.ReceiveMode, receive_mode::Normal);
        QCOMPARE(s.Loader.LoaderChannel, 0);
        if (rig.loaderDone) {
            ++rig.tally.chainsComplete;
            QCOMPARE(rig.statuses.last(), QStringLiteral(" Mix, Programs and Effect Received!"));
            QCOMPARE(s.Loader.LoaderMix, rig.sim().editMix());
            for (int ch = 0; ch < 16; ++ch)
                QCOMPARE(s.Loader.Slots[std::size_t(ch)], rig.sim().editProgram(ch + 1));
            QCOMPARE(s.EffectsDump, rig.sim().editEffects(1));
            EffectsData e{};
            QVERIFY(DecodeEffects(rig.sim().editEffects(1), e));
            QCOMPARE(s.Loader.LoaderEffects, e);
            break;
        }
        ++rig.tally.chainsTimedOut;
        bool reported = false;
        for (qsizetype i = said; i < rig.statuses.size(); ++i)
            reported = reported || (rig.statuses[i].startsWith(QStringLiteral(" No answer from the module: ")) &&
                                    rig.statuses[i].endsWith(QStringLiteral(" not received!")));
        QVERIFY2(reported, "a stalled mix loader chain ended without its message");
        QVERIFY2(attempt == 0, "the mix loader failed on a clean line after a time-out");
        rig.sim().setFaults({});
    }
    rig.sim().setFaults(faults);

    // ---- Nothing stored is partial or stale: after the last fetches every dump equals the module's.
    QVERIFY(rig.settle());
    QCOMPARE(s.GlobalDump, rig.sim().globalDump());
    QCOMPARE(s.MixDump, rig.sim().editMix());
    QCOMPARE(s.EffectsDump, rig.sim().editEffects(1));
    for (int ch = 0; ch < 16; ++ch)
        QCOMPARE(s.ChannelProgramDump[std::size_t(ch)], rig.sim().editProgram(ch + 1));
    QCOMPARE(s.ReceiveMode, receive_mode::Normal);

    const Tally& t = rig.tally;
    qInfo("soak %s: %d edits; %d transfers, %d complete, %d lost with message, %d lost without (single request), "
          "%d recovered at once; mix loader %d complete, %d timed out",
          QTest::currentDataTag(), t.edits, t.transfers, t.complete, t.lostReported, t.lostUnreported, t.recovered,
          t.chainsComplete, t.chainsTimedOut);
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
