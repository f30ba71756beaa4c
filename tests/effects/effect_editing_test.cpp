// Effect editing without its window, against the simulated module: what is stored, what is sent
// (bytes written from the address tables), re-reads, history, Initialize FX and the file check.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "codec/effect_rows.h"
#include "effects/effect_editing.h"
#include "effects_rig.h"
#include "midi/edit_history.h"
#include "midi/receive_dispatcher.h"

using namespace tonesmith;
using test::ConfigurationChange;
using test::EffectEdit;
using test::EffectsRig;
using test::kEditEffectsRequest;

namespace {

// Turns one message into hex text, so a failed compare prints readable bytes.
QString Hex(const SysexMessage& m)
{
    return QString::fromStdString(m.toHex());
}

// Turns each message into hex in order, so comparing lists also checks the count and order of what
// was sent.
QStringList Hex(const std::vector<SysexMessage>& ms)
{
    QStringList out;
    for (const SysexMessage& m : ms)
        out << Hex(m);
    return out;
}

// The editor shows configuration `c` of a dump the module really holds.
void ShowConfiguration(EffectsRig& rig, EffectEditing& editing, int c)
{
    // The choice sends a configuration change and a request; waiting for the answer means the
    // shown configuration comes from the module's own dump.
    editing.chooseConfiguration(c);
    QVERIFY(rig.awaitEffects());
    QCOMPARE(rig.session.EffectConfigurationShown, c);
    // Cleared so that later checks see only the messages the test itself causes.
    rig.received.clear();
}

// Returns raw bytes, so whole dumps compare element by element and single bytes can be patched.
std::vector<std::uint8_t> Bytes(const SysexMessage& m)
{
    return m.bytes();
}

} // namespace

// Tests EffectEditing directly on the rig's session and simulated module, with no window.
class EffectEditingTest : public QObject {
    Q_OBJECT
private slots:
    // An edit is always stored in Effects, but it is sent only when a configuration is shown and
    // the field has an address in that configuration.
    void storedAndSentOnlyWithAnAddress()
    {
        EffectsRig rig;
        EffectEditing editing(rig.session);
        // A value of -1 means no configuration is shown.
        rig.session.EffectConfigurationShown = -1;
        editing.EditEffectField(23, 40);
        QCOMPARE(rig.session.Effects[23], 40);
        QVERIFY2(rig.received.empty(), "no configuration shown: stored, not sent");

        rig.session.EffectConfigurationShown = 0;
        editing.EditEffectField(56, 12);
        QCOMPARE(rig.session.Effects[56], 12);
        QVERIFY2(rig.received.empty(), "field 56 has no address in configuration 0");

        // Field 84 at -5: function 1, send 0, page 0, pot 2 with the sign bit, 128 - 5.
        editing.EditEffectField(84, -5);
        // A single edit gives exactly one message.
        QCOMPARE(Hex(rig.received), QStringList {QStringLiteral("F0 00 00 0E 0E 10 61 00 05 7B F7")});
        rig.received.clear();

        rig.session.EffectConfigurationShown = 2;
        editing.EditEffectField(25, 30); // the Lezlie configuration's send 1 delay mix: no address
        QVERIFY(rig.received.empty());
    }

    // A delay time row spans two fields, and its value is split into tens and units.
    void aTimeRowSendsTensThenUnits()
    {
        EffectsRig rig;
        EffectEditing editing(rig.session);
        rig.session.EffectConfigurationShown = 0;
        rig.session.CurrentSendTab = 0;
        // Delay_List(0) lists the rows of delay type 0; its first row is the time row, which holds
        // field 19.
        const auto rows = editing.Delay_List(0);
        QCOMPARE(rows.front().field, 19);
        editing.editRow(rows.front(), 357);
        // Here 357 splits into 35 for the tens and 357 % 10 = 7 for the units; both go to function
        // 4, page 1, pots 1 then 2, tens first.
        QCOMPARE(Hex(rig.received), (QStringList {Hex(EffectEdit(0, 4, 1, 1, 35)), Hex(EffectEdit(0, 4, 1, 2, 7))}));
        // rowValue reverses the split: 35 * 10 + 7 = 357.
        QCOMPARE(editing.rowValue(rows.front()), 357);
    }

    void aConfigurationChoiceSendsAndRereads()
    {
        EffectsRig rig;
        EffectEditing editing(rig.session);
        // Effect_ChangeN runs on every effectsReread from the session, so each answered request
        // updates what is shown.
        connect(&rig.session, &Session::effectsReread, &editing, &EffectEditing::Effect_ChangeN);
        rig.session.EffectEditorOpen = 1;
        rig.loadEffects();
        editing.Effect_ChangeN();
        const int before = rig.session.EffectConfigurationShown;
        QVERIFY(before >= 0);
        // Only loadEffects' request has gone out; handling the re-read added no message.
        QVERIFY2(rig.received.size() == 1, "a re-read sends nothing but the request");
        rig.received.clear();

        // Over the five configurations 0..4, (before + 3) % 5 is never equal to before; for
        // example, 3 gives 1.
        const int chosen = (before + 3) % 5;
        editing.chooseConfiguration(chosen);
        QCOMPARE(Hex(rig.received),
            (QStringList {Hex(ConfigurationChange(EffectsRig::kChannel, chosen)), Hex(kEditEffectsRequest)}));
        QVERIFY(rig.awaitEffects());
        QCOMPARE(rig.simConfiguration(), chosen);
        QCOMPARE(rig.session.EffectConfigurationShown, chosen);
        // The two messages are still those of the choice, because handling the answer sent nothing
        // further.
        QCOMPARE(rig.received.size(), std::size_t {2}); // the re-read sent nothing

        // Undo sends the previous configuration and reads again.
        rig.received.clear();
        // Undoing a configuration choice behaves like a choice: it sends the change back to
        // `before`, then a request.
        rig.session.History->undo(HistoryBuffer::Effects);
        QCOMPARE(Hex(rig.received),
            (QStringList {Hex(ConfigurationChange(EffectsRig::kChannel, before)), Hex(kEditEffectsRequest)}));
        QVERIFY(rig.awaitEffects());
        QCOMPARE(rig.session.EffectConfigurationShown, before);
        QCOMPARE(rig.simConfiguration(), before);
    }

    // Undo and redo send through the same path as a direct edit: one message, the stored value,
    // and the fieldStored signal.
    void undoAndRedoGoThroughTheSameSender()
    {
        EffectsRig rig;
        EffectEditing editing(rig.session);
        connect(&rig.session, &Session::effectsReread, &editing, &EffectEditing::Effect_ChangeN);
        rig.session.EffectEditorOpen = 1;
        rig.session.CurrentSendTab = 0;
        // In configuration 0, field 25 is the send 1 delay mix and it has an address.
        ShowConfiguration(rig, editing, 0);
        const int old = rig.session.Effects[25];
        QCOMPARE(rig.simField(25).value(), old);
        // Field 17 holds the delay type, so this lists that type's rows; the last row is the mix.
        const EffectRow mix = editing.Delay_List(rig.session.Effects[17]).back();
        QCOMPARE(mix.field, 25);
        // Chooses 60 or 61, whichever differs from the current value, so the edit is a real
        // change.
        const int changed = old == 60 ? 61 : 60;
        editing.editRow(mix, changed);
        QCOMPARE(rig.simField(25).value(), changed);
        // The undo text names the row that was edited.
        QCOMPARE(rig.session.History->undoText(HistoryBuffer::Effects), QStringLiteral("&Undo Send 1 Delay Mix"));

        QSignalSpy stored(&editing, &EffectEditing::fieldStored);
        rig.received.clear();
        rig.session.History->undo(HistoryBuffer::Effects);
        QCOMPARE(Hex(rig.received), QStringList {Hex(EffectEdit(0, 5, 0, 1, old))});
        QCOMPARE(rig.session.Effects[25], old);
        QCOMPARE(rig.simField(25).value(), old);
        // The undo stores the field once, seen as exactly one fieldStored.
        QCOMPARE(stored.count(), 1);
        rig.received.clear();
        rig.session.History->redo(HistoryBuffer::Effects);
        QCOMPARE(Hex(rig.received), QStringList {Hex(EffectEdit(0, 5, 0, 1, changed))});

        // A time row is one step of two fields.
        const EffectRow time = editing.Delay_List(rig.session.Effects[17]).front();
        // 123 goes out as 12 to field 19 and 3 to field 20, recorded as one step.
        editing.editRow(time, 123);
        rig.received.clear();
        rig.session.History->undo(HistoryBuffer::Effects);
        // A single undo step sends two messages, tens and units.
        QCOMPARE(rig.received.size(), std::size_t {2});
        // After the undo, the module's two fields recombine to the row value the editor reports.
        QCOMPARE(rig.simField(19).value() * 10 + rig.simField(20).value(), editing.rowValue(time));
    }

    // A step recorded under one configuration is not sent once another configuration is shown;
    // instead a note is emitted.
    void aStepOfAnotherConfigurationIsPassedOver()
    {
        EffectsRig rig;
        EffectEditing editing(rig.session);
        rig.session.EffectConfigurationShown = 0;
        editing.EditEffectField(23, 11);
        // Stands in for a re-read that found configuration 3 after the edit made under 0.
        rig.session.EffectConfigurationShown = 3; // a re-read found another configuration
        QSignalSpy note(&editing, &EffectEditing::note);
        rig.received.clear();
        rig.session.History->undo(HistoryBuffer::Effects);
        QVERIFY2(rig.received.empty(), "never sent to a parameter that now means something else");
        QCOMPARE(note.count(), 1);
        // The note's text is checked for a fixed fragment naming the step.
        QVERIFY(note.at(0).at(0).toString().contains(QStringLiteral("#1 1 Reverb")));
        // The undo leaves the stored value at 11 as well.
        QCOMPARE(rig.session.Effects[23], 11);
    }

    void rereadsKeepTheHistoryPasteLoadAndInitializeStartIt()
    {
        EffectsRig rig;
        EffectEditing editing(rig.session);
        EditHistory& h = *rig.session.History;
        rig.loadEffects();
        editing.Effect_ChangeN();
        editing.EditEffectField(84, 10);
        // refresh sends a request; waiting for it and then running Effect_ChangeN reproduces a
        // re-read.
        editing.refresh();
        QVERIFY(rig.awaitEffects());
        editing.Effect_ChangeN();
        QVERIFY2(h.canUndo(HistoryBuffer::Effects), "a re-read keeps the history");

        // Pasting a dump through the dispatcher clears the effects history.
        rig.midi->dispatcher().PasteEffectsDump();
        QVERIFY2(!h.canUndo(HistoryBuffer::Effects), "a paste starts afresh");

        editing.EditEffectField(84, 10);
        // Initialize FX also clears it, even right after an edit.
        editing.initialize();
        QVERIFY2(!h.canUndo(HistoryBuffer::Effects), "Initialize FX starts afresh");
    }

    // For each work mode, initialize sends the initial dump with byte 6 set to 1 for both mix
    // modes and 0 for program mode.
    void initializeSendsTheInitialDumpForTheMode()
    {
        struct Case {
            WorkMode mode;
            std::uint8_t number;
        };
        for (const Case c :
            {Case {WorkMode::MixProgramEdit, 1}, Case {WorkMode::Mix, 1}, Case {WorkMode::Program, 0}}) {
            EffectsRig rig;
            EffectEditing editing(rig.session);
            rig.session.WorkMode = c.mode;
            // Starts in EffectCopy receive mode to show that initialize returns it to Normal.
            rig.session.ReceiveMode = receive_mode::EffectCopy;
            editing.initialize();
            std::vector<std::uint8_t> expected = Bytes(InitialEffectsDump());
            // Only byte 6 differs from InitialEffectsDump.
            expected[6] = c.number;
            QCOMPARE(rig.received.size(), std::size_t {1});
            QCOMPARE(Bytes(rig.received[0]), expected);
            QCOMPARE(rig.session.ReceiveMode, receive_mode::Normal);
            // The sent dump also becomes the session's dump.
            QCOMPARE(rig.session.EffectsDump.bytes(), expected);
            // Effects[10] holds the configuration number, and the shown configuration follows it.
            QCOMPARE(rig.session.EffectConfigurationShown, static_cast<int>(rig.session.Effects[10]));
        }
    }

    // loadFile accepts a dump file only when every check in the table holds; a rejected file
    // leaves EffectsDump unchanged, and no file is ever sent.
    void theSingleEffectFileCheck()
    {
        std::vector<std::uint8_t> good = Bytes(InitialEffectsDump());
        good[7] = 0x21;
        struct Case {
            const char* what;
            std::vector<std::uint8_t> bytes;
            bool ok;
        };
        // Copies the good bytes and applies one change, so each case differs from an accepted file
        // in exactly one way.
        auto with = [&](auto change) {
            std::vector<std::uint8_t> b = good;
            change(b);
            return b;
        };
        // The accepted length is 83; one byte less or more fails, as do a wrong opcode, a missing
        // F0 or F7, a 0x80 byte inside, or a wrong byte 3.
        const Case cases[] = {
            {"83 bytes, edit effects", good, true},
            {"user effects", with([](auto& b) { b[5] = 0x06; }), true},
            {"82 bytes", with([](auto& b) { b.erase(b.begin() + 10); }), false},
            {"84 bytes", with([](auto& b) { b.insert(b.begin() + 10, 0); }), false},
            {"wrong opcode", with([](auto& b) { b[5] = 0x02; }), false},
            {"no F0", with([](auto& b) { b[0] = 0x00; }), false},
            {"no F7", with([](auto& b) { b.back() = 0x00; }), false},
            {"a byte of 0x80 inside", with([](auto& b) { b[40] = 0x80; }), false},
            {"wrong family", with([](auto& b) { b[3] = 0x0F; }), false},
        };
        QTemporaryDir dir;
        for (const Case& c : cases) {
            EffectsRig rig;
            EffectEditing editing(rig.session);
            const SysexMessage before = rig.session.EffectsDump;
            // The case text becomes the file name, giving one file per case.
            const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".qfx"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Writes the raw bytes with no header.
            f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
            f.close();
            QString why;
            // Returns whether the load succeeded; on failure, why receives a non-empty reason.
            QCOMPARE(editing.loadFile(path, &why), c.ok);
            QVERIFY2(rig.received.empty(), "a loaded file is shown, not sent");
            if (c.ok) {
                QCOMPARE(rig.session.EffectsDump.bytes(), c.bytes);
                QCOMPARE(rig.session.EffectConfigurationShown, static_cast<int>(rig.session.Effects[10]));
            } else {
                QVERIFY2(!why.isEmpty(), c.what);
                QCOMPARE(rig.session.EffectsDump, before);
            }
        }
        EffectsRig rig;
        EffectEditing editing(rig.session);
        QString why;
        // A missing file fails with a reason, and so does a directory.
        QVERIFY(!editing.loadFile(dir.filePath(QStringLiteral("missing.qfx")), &why));
        QVERIFY(!why.isEmpty());
        QVERIFY2(!editing.loadFile(dir.path(), &why), "a folder is unreadable as a file");
    }
};

QTEST_GUILESS_MAIN(EffectEditingTest)
#include "effect_editing_test.moc"
