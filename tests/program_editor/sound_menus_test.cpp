// The sound menus against the simulated module: copy and paste of whole sounds (every recorded
// program), drum records into keyboard sounds and back, initialising, section pastes, and undo of
// each putting the module's sound back.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "codec/initial_data.h"
#include "codec/program_layout.h"
#include "codec/wave_names.h"
#include "file_formats/sound_record.h"
#include "midi/edit_history.h"
#include "program_editor/sound_menus.h"
#include "protocol/edit_messages.h"
#include "sub_editor_rig.h"
#include "support/test_data.h"

using namespace tonesmith;
using test::SubEditorRig;

namespace {

using Sound = std::array<std::int16_t, kSoundFieldCount>;

QString hex(const std::optional<SysexMessage>& m)
{
    return m ? QString::fromStdString(m->toHex()) : QString();
}

struct MenuRig {
    SubEditorRig rig;
    SoundMenus menus {rig.session};

    // `file` becomes the module's program on channel 5 and is received into the edit buffer.
    void loadFixture(const char* file)
    {
        const SysexMessage dump = test_data::ReadDump(file);
        QCOMPARE(dump.size(), std::size_t {408});
        rig.midi->link().SendSysex(dump.retargeted(opcode::EditProgramDump, SubEditorRig::kChannel + 1));
        rig.loadProgram();
        ProgramData expected;
        QVERIFY(UnpackProgram(dump, expected));
        QCOMPARE(rig.session.Program, expected);
        rig.received.clear();
    }

    QAction* item(const char* name) { return menus.findChild<QAction*>(QString::fromLatin1(name)); }

    // Opens the strip's menu for `sound` and chooses `name`.
    void chooseMain(int sound, const char* name)
    {
        menus.popupMain(sound, QPoint(10, 10));
        QTRY_VERIFY(menus.Main()->isVisible());
        QAction* a = item(name);
        QVERIFY2(a && a->isEnabled(), name);
        a->trigger();
        menus.Main()->hide();
    }

    // The section menu of `section` in sound `into`, then "Sound n" of sound `from`.
    void pasteSection(int section, int into, int from)
    {
        rig.session.CurrentSound = into;
        menus.popupSection(section, QPoint(10, 10));
        QTRY_VERIFY(menus.sndx()->isVisible());
        QAction* a = menus.pasteFromMenu()->actions().at(from);
        QVERIFY(a->isEnabled());
        a->trigger();
        menus.sndx()->hide();
    }

    Sound simSound(int s) { return rig.simProgram().SoundParams[static_cast<std::size_t>(s)]; }
    auto simDrums(int s)
    {
        std::array<std::array<std::int16_t, kDrumEntryCount>, kDrumCount> drums {};
        const ProgramData p = rig.simProgram();
        for (std::size_t d = 0; d < kDrumCount; ++d)
            drums[d] = p.DrumParams[d][static_cast<std::size_t>(s)];
        return drums;
    }
    // The fields that travel for a sound: a keyboard sound's 0..120, a drum set's type, enable
    // and the ten drums' entries 2..16.
    void compareSounds(int a, int b)
    {
        const Sound sa = simSound(a), sb = simSound(b);
        QCOMPARE(sa[0], sb[0]);
        QCOMPARE(sa[120], sb[120]);
        if (sa[0] == 0) {
            for (int f = 0; f < kSoundFieldCount; ++f)
                QVERIFY2(
                    sa[static_cast<std::size_t>(f)] == sb[static_cast<std::size_t>(f)], qPrintable(QString::number(f)));
            return;
        }
        const auto da = simDrums(a), db = simDrums(b);
        for (std::size_t d = 0; d < kDrumCount; ++d)
            for (std::size_t e = 2; e <= 16; ++e)
                QVERIFY2(da[d][e] == db[d][e], qPrintable(QStringLiteral("drum %1 entry %2").arg(d).arg(e)));
    }
};

} // namespace

class SoundMenusTest : public QObject {
    Q_OBJECT
private slots:
    void copySound2PasteIntoSound4_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : test_data::kRealDumps)
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void copySound2PasteIntoSound4()
    {
        QFETCH(QString, file);
        MenuRig m;
        m.loadFixture(file.toLatin1().constData());
        const Sound before = m.simSound(3);
        const auto drumsBefore = m.simDrums(3);

        // Nothing to paste before a copy; the library waits for its own window.
        m.menus.popupMain(3, QPoint(10, 10));
        QTRY_VERIFY(m.menus.Main()->isVisible());
        QVERIFY(!m.item("mnuPasteSound")->isEnabled());
        QVERIFY(!m.item("mnuOpenSoundLibrary")->isEnabled());
        QCOMPARE(m.item("mnuInitilize")->text(), QStringLiteral("Initialize Sound 4"));
        m.menus.Main()->hide();

        m.chooseMain(1, "mnuCopySound");
        QVERIFY(m.rig.received.empty()); // a copy sends nothing
        QCOMPARE(m.rig.session.SoundClipboard.front().size(), std::size_t {240});
        const std::string label = SoundLabel(m.rig.session.Program, 1);
        m.chooseMain(3, "mnuPasteSound");
        QCOMPARE(
            m.item("mnuPasteSound")->text(), QString::fromStdString("&Paste Sound " + label.substr(0, 15) + "..."));
        QVERIFY(!m.rig.received.empty());

        // One step: undo puts the module's sound 4 back; redo pastes again.
        QCOMPARE(m.rig.session.History->undoCount(HistoryBuffer::Program), 1);
        m.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(m.simSound(3)[0], before[0]);
        QCOMPARE(m.simSound(3)[120], before[120]);
        if (before[0] == 0)
            QCOMPARE(m.simSound(3), before);
        else
            QCOMPARE(m.simDrums(3), drumsBefore);
        m.rig.session.History->redo(HistoryBuffer::Program);

        // Asked back, the module's sound 4 is sound 2 in fields 0..120 (a drum set in its drums).
        // One recorded program holds voice 22 of "Organ", past the 20 the wave tables give it:
        // the module keeps sound 2 as dumped but holds an edited voice within its group.
        const Sound source = m.simSound(1);
        m.rig.loadProgram();
        if (source[0] == 0 && source[2] > KeyboardHighestVoice(source[1])) {
            QCOMPARE(int(m.simSound(3)[2]), KeyboardHighestVoice(source[1]));
            Sound expected = source;
            expected[2] = m.simSound(3)[2];
            QCOMPARE(m.simSound(3), expected);
        } else {
            m.compareSounds(3, 1);
        }
        QCOMPARE(m.rig.session.Program.SoundParams[3][0], m.rig.session.Program.SoundParams[1][0]);
    }

    void drumRecordIntoKeyboardSoundAndBack()
    {
        MenuRig m;
        m.rig.setTypes({0, 1, 0, 0});
        const Sound keyboard = m.simSound(2);
        m.chooseMain(1, "mnuCopySound");
        QVERIFY(IsDrumSoundRecord(
            std::span(reinterpret_cast<const std::uint8_t*>(m.rig.session.SoundClipboard.front().data()) + 80, 160)));
        m.chooseMain(2, "mnuPasteSound");

        // The mode change first, then each drum selected before its entries, the enable last.
        const auto& sent = m.rig.received;
        QCOMPARE(sent.size(), std::size_t {1 + 10 * 16 + 1});
        QCOMPARE(QString::fromStdString(sent.front().toHex()), hex(SoundTypeMessage(4, 2, 1)));
        const ProgramData& p = m.rig.session.Program;
        for (int d = 0; d < 10; ++d) {
            const std::size_t at = 1 + std::size_t(d) * 16;
            QCOMPARE(QString::fromStdString(sent[at].toHex()), hex(DrumParamMessage(4, 2, 17, d)));
            for (int e = 2; e <= 16; ++e)
                QCOMPARE(QString::fromStdString(sent[at + std::size_t(e) - 1].toHex()),
                    hex(DrumParamMessage(4, 2, e, p.DrumParams[std::size_t(d)][1][std::size_t(e)])));
        }
        QCOMPARE(
            QString::fromStdString(sent.back().toHex()), hex(SoundEnableMessage(4, 2, true, p.SoundParams[1][120])));
        m.compareSounds(2, 1);

        // And back: sound 1's keyboard record makes sound 3 a keyboard sound again, the voice
        // group before the voice.
        m.rig.received.clear();
        m.chooseMain(0, "mnuCopySound");
        m.chooseMain(2, "mnuPasteSound");
        QCOMPARE(QString::fromStdString(sent.at(0).toHex()), hex(SoundTypeMessage(4, 2, 0)));
        QCOMPARE(QString::fromStdString(sent.at(1).toHex()), hex(VoiceGroupMessage(4, 2, p.SoundParams[0][1])));
        QCOMPARE(QString::fromStdString(sent.at(2).toHex()), hex(SoundParamMessage(4, 2, 2, p.SoundParams[0][2])));
        m.compareSounds(2, 0);
        QVERIFY(m.rig.sameSounds());

        // Two undos: a drum set again, then the keyboard sound it was.
        m.rig.session.History->undo(HistoryBuffer::Program);
        m.compareSounds(2, 1);
        m.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(m.simSound(2), keyboard);
        QVERIFY(m.rig.sameSounds());
    }

    void initialiseLoadsSound1OfTheInitialProgram()
    {
        MenuRig m;
        m.loadFixture("edit-program-raveknave.syx");
        const Sound before = m.simSound(3);
        m.chooseMain(3, "mnuInitilize");
        const Sound initial = InitialProgramData().SoundParams[0];
        const Sound now = m.simSound(3);
        for (int f = 0; f < kSoundFieldCount; ++f)
            QVERIFY2(now[std::size_t(f)] == initial[std::size_t(f)], qPrintable(QString::number(f)));
        QCOMPARE(m.rig.session.Program.SoundParams[3], initial);
        m.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(m.simSound(3), before);
    }

    void sectionPasteChangesExactlyItsFields_data()
    {
        QTest::addColumn<int>("section");
        for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 22})
            QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void sectionPasteChangesExactlyItsFields()
    {
        QFETCH(int, section);
        MenuRig m;
        m.rig.setTypes({0, 1, 0, 0});
        const Sound from = m.simSound(0);
        const Sound before = m.simSound(3);
        // Sound 2 is a drum set: its item is disabled.
        m.rig.session.CurrentSound = 3;
        m.menus.popupSection(section, QPoint(10, 10));
        QTRY_VERIFY(m.menus.sndx()->isVisible());
        QVERIFY(m.menus.pasteFrom()->isEnabled());
        QVERIFY(!m.menus.pasteFromMenu()->actions().at(1)->isEnabled());
        m.menus.sndx()->hide();

        m.pasteSection(section, 3, 0);
        const std::vector<int> fields = SectionFields(section);
        QCOMPARE(m.rig.received.size(), fields.size());
        const Sound after = m.simSound(3);
        for (int f = 0; f < kSoundFieldCount; ++f) {
            const bool inSection = std::ranges::find(fields, f) != fields.end();
            QVERIFY2(
                after[std::size_t(f)] == (inSection ? from : before)[std::size_t(f)], qPrintable(QString::number(f)));
        }
        QVERIFY(m.rig.sameSounds());
        m.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(m.simSound(3), before);
        QVERIFY(m.rig.sameSounds());
    }

    void compareLocksPastesAndInitialising()
    {
        MenuRig m;
        m.rig.setTypes({0, 0, 0, 0});
        m.chooseMain(0, "mnuCopySound");
        m.rig.midi->compare().setOn(true);
        QVERIFY(m.rig.midi->compare().isOn());
        m.menus.popupMain(2, QPoint(10, 10));
        QTRY_VERIFY(m.menus.Main()->isVisible());
        QVERIFY(!m.item("mnuPasteSound")->isEnabled());
        QVERIFY(!m.item("mnuInitilize")->isEnabled());
        QVERIFY(m.item("mnuCopySound")->isEnabled());
        m.menus.Main()->hide();
        m.menus.popupSection(0, QPoint(10, 10));
        QTRY_VERIFY(m.menus.sndx()->isVisible());
        for (QAction* a : m.menus.pasteFromMenu()->actions())
            QVERIFY(!a->isEnabled());
        m.menus.sndx()->hide();
        m.rig.midi->compare().setOn(false);
        m.chooseMain(2, "mnuPasteSound");
        m.compareSounds(2, 0);
    }

    void soundMenuSwitchesTheSubEditor()
    {
        MenuRig m;
        m.rig.setTypes({0, 0, 1, 0});
        m.rig.session.ActiveSubEditor = 9;
        QSignalSpy switched(&m.rig.session, &Session::subEditorSoundSwitched);
        m.menus.popupSound(QPoint(10, 10));
        QTRY_VERIFY(m.menus.Sound()->isVisible());
        const QList<QAction*> items = m.menus.Sound()->actions();
        QVERIFY(items.at(0)->isEnabled());
        QVERIFY(!items.at(2)->isEnabled()); // a drum set
        items.at(1)->trigger();
        m.menus.Sound()->hide();
        QCOMPARE(m.rig.session.CurrentSound, 1);
        QCOMPARE(switched.count(), 1);
        QCOMPARE(switched.at(0).at(0).toInt(), 9);
        QVERIFY(m.rig.received.empty());
    }
};

QTEST_MAIN(SoundMenusTest)
#include "sound_menus_test.moc"
