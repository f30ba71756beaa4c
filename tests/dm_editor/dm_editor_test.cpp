// The DM editor and its trigger window against the simulated DM4 and DM5: the requests, receiving,
// every kind of edit and what the drum module then holds, apply into the drum calibration table,
// files, unanswered requests, undo, pad learning and DMedit.ini.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "codec/dm_layout.h"
#include "dm_editor/dm_editor_window.h"
#include "dm_editor/dm_link.h"
#include "dm_editor/trigger_window.h"
#include "midi/midi_system.h"
#include "session/option_names.h"
#include "session/session.h"
#include "simulator/dm_simulator.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/panel_label.h"
#include "widgets/unsaved_changes.h"

using namespace tonesmith;
using widgets::PanelLabel;

namespace {

// Formats bytes as uppercase hex pairs joined by single spaces, as in "F0 00 00 0E", so a request
// the simulator received can be compared with the table's strings.
std::string Hex(const std::vector<std::uint8_t>& b)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t x : b) {
        if (!out.empty()) out += ' ';
        out += d[x >> 4];
        out += d[x & 15];
    }
    return out;
}

// Fixture that starts the simulated MIDI setup with a seed and opens a DM editor window on it.
// Every dialog is replaced with scripted answers. File dialogs take the queued paths in order, and
// messages and save questions are recorded for checking.
struct Rig : test::SimulatorRig {
    std::unique_ptr<DmEditorWindow> window;
    QStringList paths; // the file dialogs' answers, in turn
    int dialogs = 0;
    QStringList messages;
    QList<SaveChoice> saveAnswers; // none left: "Discard"
    QStringList saveQuestions;

    explicit Rig(std::uint32_t seed = 7, const QString& folder = {})
    {
        if (!folder.isEmpty()) session.ProgramFolder = folder;
        start(seed);
        window = std::make_unique<DmEditorWindow>(session, midi->registry());
        DmEditorWindow::Dialogs d;
        // With no path queued, the callback returns an empty string, as a cancelled dialog would.
        // dialogs counts every call either way.
        d.chooseFile = [this](const FileDialogRequest&) {
            ++dialogs;
            return paths.isEmpty() ? QString() : paths.takeFirst();
        };
        d.message = [this](const QString& t, QWidget*) { messages << t; };
        d.askSave = [this](const QString& text) {
            saveQuestions << text;
            return saveAnswers.isEmpty() ? SaveChoice::Discard : saveAnswers.takeFirst();
        };
        window->setDialogs(d);
        window->open();
    }
    // Destroys the window first, so it goes away while the lists its dialog callbacks use are
    // still alive.
    ~Rig() { window.reset(); }

    template<class T = QWidget> T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        // A wrong control name stops the run at once instead of handing back a null pointer.
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    DmLink& link() { return window->link(); }
    DmSimulator& dm5() { return midi->dm5(); }
    DmSimulator& dm4() { return midi->dm4(); }
    void click(const QString& name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    void getBoth()
    {
        find<QPushButton>(QStringLiteral("GetProgram"))->click();
        find<QPushButton>(QStringLiteral("GetSetup"))->click();
        // QTRY_VERIFY keeps the event loop running until both answers are held or its timeout
        // fails the test.
        QTRY_VERIFY(link().bothHeld());
    }
    QString text(const QString& name) { return find<PanelLabel>(name)->text(); }
};

QString Note(int n)
{
    return QString::fromStdString(NoteName(n));
}

} // namespace

// Qt Test runs each private slot as a test case. A slot ending in _data supplies the rows for the
// slot of the same name.
class DmEditorTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheDm5Pair();
    void requestsReachTheRightModule_data();
    void requestsReachTheRightModule();
    void receivedDataFillsThePanels();
    void wrongModelOrChannelGetsNoAnswer_data();
    void wrongModelOrChannelGetsNoAnswer();
    void silentModuleEndsEveryWait_data();
    void silentModuleEndsEveryWait();
    void programEditsLandInTheModule();
    void triggerEditsWithAndWithoutAutoSend();
    void applyAndPadNamesGoToTheDrumKit();
    void padClickAuditionsAndReleases();
    void saveOpenAndSendToAnotherModule();
    void refusedFilesReopenTheDialog();
    void saveNeedsBothMessages();
    void editsAreAskedAboutBeforeTheyAreLost();
    void undoAndRedoHeldBytes();
    void padLearning();
    void pacedAndFaultyModule();
    void keyboardInputRoute();
    void settingsFileKeepsPortNames();
    void screenshots();
};

void DmEditorTest::startsOnTheDm5Pair()
{
    Rig rig;
    // A fresh window picks the DM5 simulator ports and the DM 5 model.
    QCOMPARE(rig.find<QComboBox>(QStringLiteral("DmIn"))->currentText(), QStringLiteral("DM5 Simulator"));
    QCOMPARE(rig.find<QComboBox>(QStringLiteral("DmOut"))->currentText(), QStringLiteral("DM5 Simulator"));
    QCOMPARE(rig.find<QComboBox>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("DM 5"));
    // Nothing held: nothing to edit, send or save.
    QVERIFY(!rig.find<QPushButton>(QStringLiteral("SendProgram"))->isEnabled());
    QVERIFY(!rig.find<QPushButton>(QStringLiteral("SendSetup"))->isEnabled());
    QVERIFY(!rig.find<QLineEdit>(QStringLiteral("DMName"))->isEnabled());
    QVERIFY(!rig.find<PanelLabel>(QStringLiteral("Gain_0"))->isEnabled());
}

void DmEditorTest::requestsReachTheRightModule_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("request");
    // Each request is F0 00 00 0E, a model byte, the 0-based channel, a command byte and F7. The
    // table uses 06 for DM4 and 13 for DM5 and DM PRO, and 41 for program, 45 for setup.
    QTest::newRow("DM4 program, channel 1") << 0 << 0 << "GetProgram"
                                            << "F0 00 00 0E 06 00 41 F7";
    QTest::newRow("DM5 setup, channel 10") << 1 << 9 << "GetSetup"
                                           << "F0 00 00 0E 13 09 45 F7";
    QTest::newRow("DM PRO program, channel 16") << 2 << 15 << "GetProgram"
                                                << "F0 00 00 0E 13 0F 41 F7";
}

void DmEditorTest::requestsReachTheRightModule()
{
    QFETCH(int, model);
    QFETCH(int, channel);
    QFETCH(QString, button);
    QFETCH(QString, request);
    Rig rig;
    // DM PRO rows run against the DM5 simulator, which accepts the same model byte.
    DmSimulator& sim = model == 0 ? rig.dm4() : rig.dm5();
    sim.setChannel(channel);
    const QString port = model == 0 ? QStringLiteral("DM4 Simulator") : QStringLiteral("DM5 Simulator");
    rig.find<QComboBox>(QStringLiteral("DmIn"))->setCurrentText(port);
    rig.find<QComboBox>(QStringLiteral("DmOut"))->setCurrentText(port);
    rig.find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(model);
    rig.find<QComboBox>(QStringLiteral("GL"))->setCurrentIndex(channel);
    rig.find<QPushButton>(button)->click();
    // One click sends exactly one request, byte for byte as in the table.
    QCOMPARE(sim.received().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(Hex(sim.received().front())), request);
    // The answer must be held and equal to the simulator's own copy before it is sent back.
    QTRY_VERIFY(button == QLatin1String("GetProgram") ? rig.link().hasProgram() : rig.link().hasSetup());
    QCOMPARE(button == QLatin1String("GetProgram") ? rig.link().program() : rig.link().setup(),
        button == QLatin1String("GetProgram") ? sim.program() : sim.setup());
    // What came back goes back: the module takes its own header, channel included.
    const bool program = button == QLatin1String("GetProgram");
    rig.find<QPushButton>(program ? QStringLiteral("SendProgram") : QStringLiteral("SendSetup"))->click();
    QCOMPARE(sim.refused(), 0);
}

void DmEditorTest::receivedDataFillsThePanels()
{
    Rig rig;
    rig.getBoth();
    const auto& program = rig.dm5().program();
    const auto& setup = rig.dm5().setup();
    QCOMPARE(
        rig.find<QLineEdit>(QStringLiteral("DMName"))->text(), QString::fromStdString(dm::Name(program)).trimmed());
    QCOMPARE(rig.text(QStringLiteral("Root")), Note(dm::Root(program)));
    for (int p = 0; p < dm::kPadCount; ++p)
        QCOMPARE(rig.text(QStringLiteral("PadNote_%1").arg(p)), Note(dm::PadStored(program, p) + 36));
    for (int t = 0; t < dm::kTriggerCount; ++t) {
        // Trigger t's gain sits at setup byte t + 7 and its decay at 4t + 22. For trigger 2 those
        // are bytes 9 and 30.
        QCOMPARE(rig.text(QStringLiteral("Gain_%1").arg(t)), QString::number(setup[static_cast<std::size_t>(t + 7)]));
        QCOMPARE(
            rig.text(QStringLiteral("Decay_%1").arg(t)), QString::number(setup[static_cast<std::size_t>(4 * t + 22)]));
    }
    QVERIFY(rig.find<QPushButton>(QStringLiteral("SendProgram"))->isEnabled());
    QVERIFY(rig.find<QPushButton>(QStringLiteral("SendSetup"))->isEnabled());
    QVERIFY(rig.find<QPushButton>(QStringLiteral("ApplyPads"))->isEnabled());

    // A pad byte 0 is note 36; one above 91 shows its number.
    dm::Bytes edited = rig.link().program();
    // receive feeds a message straight into the link, as if the module had sent it. Bytes 24 and
    // 25 hold the first two pads, and 100 + 36 = 136 lies past 127.
    edited[24] = 0;
    edited[25] = 100;
    rig.link().receive(edited);
    QCOMPARE(rig.text(QStringLiteral("PadNote_0")), Note(36));
    QCOMPARE(rig.text(QStringLiteral("PadNote_1")), QStringLiteral("#100"));
}

void DmEditorTest::wrongModelOrChannelGetsNoAnswer_data()
{
    QTest::addColumn<int>("simChannel");
    QTest::addColumn<int>("model");
    // In "other channel", the module listens on channel index 4 while the editor asks on 0. The
    // second row sends the DM4 model byte to the DM5.
    QTest::newRow("other channel") << 4 << 1;
    QTest::newRow("DM4 model byte to a DM5") << 0 << 0;
}

void DmEditorTest::wrongModelOrChannelGetsNoAnswer()
{
    QFETCH(int, simChannel);
    QFETCH(int, model);
    Rig rig;
    rig.dm5().setChannel(simChannel);
    rig.find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(model);
    rig.find<QPushButton>(QStringLiteral("GetSetup"))->click();
    QVERIFY(rig.link().awaitingSetup());
    // The time-out is fired, not waited for: two more tries, then the status says so.
    for (int i = 0; i < kDmRetries; ++i) {
        rig.link().setupTimedOut();
        QVERIFY(rig.link().awaitingSetup());
    }
    // This third time-out ends the wait. The module got one request plus kDmRetries repeats and
    // refused each.
    rig.link().setupTimedOut();
    QVERIFY(!rig.link().awaitingSetup());
    QCOMPARE(rig.dm5().received().size(), std::size_t(1 + kDmRetries));
    QCOMPARE(rig.dm5().refused(), 1 + kDmRetries);
    QCOMPARE(rig.find<QLabel>(QStringLiteral("DMStatus"))->text(),
        QStringLiteral(" No answer from the DM: Setup not received! Check the DM's MIDI channel."));
    // A failed wait leaves nothing held, so sending stays disabled.
    QVERIFY(!rig.link().hasSetup());
    QVERIFY(!rig.find<QPushButton>(QStringLiteral("SendSetup"))->isEnabled());
}

void DmEditorTest::silentModuleEndsEveryWait_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("endings");
    const QString program = QStringLiteral(" No answer from the DM: Program Buffer not received! Check the DM's MIDI channel.");
    const QString setup = QStringLiteral(" No answer from the DM: Setup not received! Check the DM's MIDI channel.");
    QTest::newRow("program") << QStringList {"GetProgram"} << QStringList {program};
    QTest::newRow("setup") << QStringList {"GetSetup"} << QStringList {setup};
    // With both requests out, each wait runs its own retries, and the program's failure is
    // reported before the setup's.
    QTest::newRow("both at once") << QStringList {"GetProgram", "GetSetup"} << QStringList {program, setup};
}

void DmEditorTest::silentModuleEndsEveryWait()
{
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, endings);
    // The drum module on channel 10, the editor asking on channel 1: the module keeps quiet about
    // the requests but its pads still play on its own channel.
    Rig rig;
    rig.dm5().setChannel(9);
    QCOMPARE(rig.find<QComboBox>(QStringLiteral("GL"))->currentIndex(), 0);
    QSignalSpy said(&rig.link(), &DmLink::statusText);
    for (const QString& b : buttons)
        rig.click(b);
    // The wait timers are fired by hand, through their own time-out, as often as they run.
    int fired = 0;
    // The bound of 20 rounds keeps the test from hanging if a wait never ends. Each round strikes
    // a pad first, so note messages from the module arrive during the wait and must not count as
    // an answer.
    for (; fired < 20 && (rig.link().awaitingProgram() || rig.link().awaitingSetup()); ++fired) {
        rig.dm5().hitPad(0, 100);
        QCoreApplication::processEvents();
        // invokeMethod with "timeout" emits the timer's signal at once, running the same handler a
        // real time-out would. Only timers still active are fired.
        for (QTimer* wait : {&rig.link().programWait(), &rig.link().setupWait()})
            if (wait->isActive()) QMetaObject::invokeMethod(wait, "timeout");
    }
    // Both waits fail in the same rounds, so the loop runs 1 + kDmRetries times whether one or two
    // requests are out.
    QCOMPARE(fired, 1 + kDmRetries);
    QCOMPARE(rig.dm5().received().size(), std::size_t(buttons.size() * (1 + kDmRetries)));
    QCOMPARE(rig.dm5().refused(), static_cast<int>(buttons.size()) * (1 + kDmRetries));
    QStringList last;
    // The spy holds every status text in order. Only the "No answer" ones are compared, one per
    // failed request.
    for (const QList<QVariant>& s : said)
        if (s.at(0).toString().startsWith(QStringLiteral(" No answer"))) last << s.at(0).toString();
    QCOMPARE(last, endings);
    QCOMPARE(rig.find<QLabel>(QStringLiteral("DMStatus"))->text(), endings.back());
    // A silent module is reported in the status line only, with no message box.
    QVERIFY(rig.messages.isEmpty());
}

void DmEditorTest::programEditsLandInTheModule()
{
    Rig rig;
    rig.getBoth();
    const std::vector<std::uint8_t> before = rig.dm5().program();
    auto* name = rig.find<QLineEdit>(QStringLiteral("DMName"));
    name->setFocus();
    name->selectAll();
    // The typed é is not taken, so the name stays "Mine", padded with spaces to the fourteen name
    // bytes 7..20.
    QTest::keyClicks(name, QStringLiteral("Mine"));
    QTest::sendKeyEvent(QTest::Press, name, Qt::Key_E, QStringLiteral("\u00E9"), Qt::NoModifier);
    // Pad 3 to stored 20 (note 56), root to 40, by the floating slider.
    QTest::mousePress(rig.find(QStringLiteral("PadNote_2")), Qt::LeftButton);
    QTest::mouseRelease(rig.find(QStringLiteral("PadNote_2")), Qt::LeftButton);
    auto* slider = rig.find<QSlider>(QStringLiteral("NoteSlider"));
    QVERIFY(slider->isVisible());
    // The slider tops out at 60 for a pad and 67 for the root. Value 20 on pad 3 shows note 56 and
    // is stored at byte 26.
    QCOMPARE(slider->maximum(), 60);
    slider->setValue(20);
    QCOMPARE(rig.text(QStringLiteral("PadNote_2")), Note(56));
    QCOMPARE(rig.find<QLabel>(QStringLiteral("NoteNumber"))->text(), QStringLiteral(" Note # 56"));
    rig.click(QStringLiteral("Root"));
    QCOMPARE(slider->maximum(), 67);
    slider->setValue(40);
    // Nothing goes out before the send.
    QCOMPARE(rig.dm5().program(), before);
    rig.find<QPushButton>(QStringLiteral("SendProgram"))->click();
    const std::vector<std::uint8_t>& now = rig.dm5().program();
    QCOMPARE(QString::fromStdString(dm::Name(now)), QStringLiteral("Mine          "));
    QCOMPARE(now[26], std::uint8_t(20));
    QCOMPARE(now[21], std::uint8_t(40));
    QVERIFY(dm::ChecksumRight(now));
    // Every other byte kept.
    int differing = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i] && !(i >= 7 && i <= 20) && i != 26 && i != 21 && i != 341) ++differing;
    QCOMPARE(differing, 0);
}

void DmEditorTest::triggerEditsWithAndWithoutAutoSend()
{
    Rig rig;
    rig.getBoth();
    const std::vector<std::uint8_t> before = rig.dm5().setup();
    // CrossT_2 opens the trigger window on the third trigger.
    rig.click(QStringLiteral("CrossT_2"));
    TriggerWindow* trig = rig.window->triggerWindow();
    QVERIFY(trig->isVisible());
    QCOMPARE(trig->windowTitle(), QStringLiteral("Trigger 3"));
    auto* ct = trig->findChild<QSlider*>(QStringLiteral("TRct"));
    QCOMPARE(ct->value(), int(before[28])); // 4*2 + 21, 1-based
    auto* autoSend = trig->findChild<QCheckBox*>(QStringLiteral("AutoSend"));
    QVERIFY(!autoSend->isChecked());

    struct Step {
        const char* slider;
        int position; // 1-based
        int value;
        bool autoSend;
    } steps[] = {{"TRct", 29, 77, false}, {"TRgain", 10, 5, true}, {"TRdc", 31, 127, true}, {"TRnf", 30, 0, false}};
    std::vector<std::uint8_t> expected = before;
    for (const Step& s : steps) {
        autoSend->setChecked(s.autoSend);
        trig->findChild<QSlider*>(QLatin1String(s.slider))->setValue(s.value);
        expected[static_cast<std::size_t>(s.position - 1)] = static_cast<std::uint8_t>(s.value);
        dm::Reseal(expected);
        if (s.autoSend) QCOMPARE(rig.dm5().setup(), expected);
    }
    QVERIFY(rig.dm5().setup() != expected); // the last change waits for a send
    // The panel label follows the held copy even before the send.
    QCOMPARE(rig.text(QStringLiteral("Noise_2")), QStringLiteral("0"));
    trig->findChild<QPushButton*>(QStringLiteral("SendTrig"))->click();
    QCOMPARE(rig.dm5().setup(), expected);
    QVERIFY(dm::ChecksumRight(rig.dm5().setup()));
    // The Auto Send choice outlives the window.
    autoSend->setChecked(true);
    trig->close();
    rig.click(QStringLiteral("Gain_5"));
    // Clicking Gain_5 reopens the same trigger window, and its Auto Send box keeps the state set
    // before closing.
    QVERIFY(autoSend->isChecked());
    // The module refused none of the sends along the way.
    QCOMPARE(rig.dm5().refused(), 0);
}

void DmEditorTest::applyAndPadNamesGoToTheDrumKit()
{
    Rig rig;
    QSignalSpy changed(&rig.session, &Session::drumKitChanged);
    rig.getBoth();
    rig.session.DrumKit.notes[12] = 99; // pads 13 and 14 stay
    rig.find<QPushButton>(QStringLiteral("ApplyPads"))->click();
    // Apply copies each of the first twelve pads into the drum kit's notes as its stored byte plus
    // 36.
    for (int p = 0; p < 12; ++p)
        QCOMPARE(
            int(rig.session.DrumKit.notes[static_cast<std::size_t>(p)]), dm::PadStored(rig.dm5().program(), p) + 36);
    QCOMPARE(int(rig.session.DrumKit.notes[12]), 99);
    // A pad byte that is no note is not applied.
    dm::Bytes odd = rig.link().program();
    // Stored 120 would be note 156, above the MIDI note range.
    odd[24] = 120;
    rig.link().receive(odd);
    rig.session.DrumKit.notes[0] = 5;
    rig.find<QPushButton>(QStringLiteral("ApplyPads"))->click();
    QCOMPARE(int(rig.session.DrumKit.notes[0]), 5);

    rig.click(QStringLiteral("PadName_4"));
    auto* edit = rig.find<QLineEdit>(QStringLiteral("PadNameEdit"));
    QVERIFY(edit->isVisible());
    edit->setText(QStringLiteral("Floor Tom"));
    // Return commits the edit to the session's drum kit and relabels the pad.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(rig.session.DrumKit.names[4], std::string("Floor Tom"));
    QCOMPARE(rig.text(QStringLiteral("PadName_4")), QStringLiteral("Floor Tom"));
    QVERIFY(changed.count() >= 3);
}

void DmEditorTest::padClickAuditionsAndReleases()
{
    Rig rig;
    rig.getBoth();
    // Drum kit channel index 9 and key velocity 90 should give a note-on 0x99 with velocity 90 on
    // press and a note-off 0x89 on release, leaving nothing sounding.
    rig.session.DrumKit.channels[1] = 9;
    rig.session.KeyVelocity = 90;
    QSignalSpy playing(&rig.session, &Session::playingText);
    rig.midi->simulator().clearChannelMessages();
    const int note = dm::PadStored(rig.dm5().program(), 1) + 36;
    QTest::mousePress(rig.find(QStringLiteral("PadNote_1")), Qt::LeftButton);
    QTest::mouseRelease(rig.find(QStringLiteral("PadNote_1")), Qt::LeftButton);
    const auto& played = rig.midi->simulator().channelMessages();
    QCOMPARE(played.size(), std::size_t(2));
    QCOMPARE(played[0], (std::vector<std::uint8_t> {0x99, std::uint8_t(note), 90}));
    QCOMPARE(int(played[1][0]), 0x89);
    QCOMPARE(rig.midi->simulator().soundingCount(), 0);
    // The status text numbers the channel from 1.
    QCOMPARE(playing.last().at(0).toString(), QStringLiteral("Chn. 10 Key: %1 Vel: 90").arg(Note(note)));
}

void DmEditorTest::saveOpenAndSendToAnotherModule()
{
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("kit.dms"));
    std::vector<std::uint8_t> program;
    std::vector<std::uint8_t> setup;
    {
        Rig rig(7);
        rig.getBoth();
        rig.link().setTrigger(0, 0, 42); // a stale checksum in the held setup
        rig.link().setName(QStringLiteral("Saved"));
        rig.paths << path;
        // The file is checked below for right checksums in both messages, so saving must reseal
        // what is held.
        rig.window->saveFile();
        QVERIFY(rig.messages.isEmpty());
        program = rig.link().program();
        setup = rig.link().setup();
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A saved file is 412 bytes, and ReadFile splits it into the program and setup messages.
    QCOMPARE(bytes.size(), 412);
    const dm::FileContents c
        = dm::ReadFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    QVERIFY(dm::ChecksumRight(c.setup) && dm::ChecksumRight(c.program));

    // A rig on another seed starts with a different program, so matching bytes after the sends
    // show the file's contents reached the module.
    Rig other(99);
    QVERIFY(other.dm5().program() != program);
    other.paths << path;
    other.window->openFile();
    QCOMPARE(other.link().program(), program);
    QCOMPARE(other.find<QLineEdit>(QStringLiteral("DMName"))->text(), QStringLiteral("Saved"));
    other.find<QPushButton>(QStringLiteral("SendProgram"))->click();
    other.find<QPushButton>(QStringLiteral("SendSetup"))->click();
    QCOMPARE(other.dm5().program(), program);
    QCOMPARE(other.dm5().setup(), setup);
}

void DmEditorTest::refusedFilesReopenTheDialog()
{
    Rig rig;
    QTemporaryDir files;
    const QString shortFile = files.filePath(QStringLiteral("short.dms"));
    QFile f(shortFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A 411-byte file, one short of a saved file, is refused with a message naming the path and
    // size. The dialog then opens again, and its empty second answer ends it at two dialogs.
    f.write(QByteArray(411, '\0'));
    f.close();
    rig.paths << shortFile; // then cancelled
    rig.window->openFile();
    QCOMPARE(rig.dialogs, 2);
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY(rig.messages[0].startsWith(shortFile));
    QVERIFY(rig.messages[0].contains(QStringLiteral("411 bytes")));
    QVERIFY(!rig.link().hasProgram());
}

void DmEditorTest::saveNeedsBothMessages()
{
    Rig rig;
    rig.find<QPushButton>(QStringLiteral("GetSetup"))->click();
    QTRY_VERIFY(rig.link().hasSetup());
    // With only the setup held, saving stops before any file dialog.
    rig.window->saveFile();
    QCOMPARE(rig.dialogs, 0);
    QCOMPARE(rig.messages, QStringList {QStringLiteral("Data Incomplete - Get Program and Setup from DM!")});
    // A write that fails is shown.
    rig.find<QPushButton>(QStringLiteral("GetProgram"))->click();
    QTRY_VERIFY(rig.link().bothHeld());
    // A path in a folder that does not exist makes the write fail.
    rig.paths << rig.dir.filePath(QStringLiteral("no/such/folder/kit.dms"));
    rig.window->saveFile();
    QCOMPARE(rig.messages.size(), 2);
    QVERIFY(rig.messages[1].contains(QStringLiteral("kit.dms")));
}

void DmEditorTest::undoAndRedoHeldBytes()
{
    Rig rig;
    rig.getBoth();
    const dm::Bytes setup = rig.link().setup();
    const dm::Bytes program = rig.link().program();
    rig.click(QStringLiteral("Gain_2"));
    TriggerWindow* trig = rig.window->triggerWindow();
    // Picks a gain other than the current one, so the edit is a real change.
    trig->findChild<QSlider*>(QStringLiteral("TRgain"))->setValue(setup[9] == 1 ? 2 : 1);
    rig.link().setPad(5, 30);
    rig.link().setPad(5, 31); // one drag: one step
    rig.link().endStep();
    auto* undo = rig.window->findChild<QAction*>(QStringLiteral("mnuUndo"));
    // The undo text names the newest step, with pad index 5 shown as Pad 6. Undoing both steps
    // restores both messages and leaves nothing to undo.
    QCOMPARE(undo->text(), QStringLiteral("&Undo Pad 6 Note"));
    undo->trigger();
    QCOMPARE(undo->text(), QStringLiteral("&Undo Trigger 3 Gain"));
    undo->trigger();
    QCOMPARE(rig.link().setup(), setup);
    QCOMPARE(rig.link().program(), program);
    QVERIFY(!undo->isEnabled());
    // Redo reapplies the gain change, and the Gain_2 label follows setup byte 9.
    rig.window->findChild<QAction*>(QStringLiteral("mnuRedo"))->trigger();
    QVERIFY(rig.link().setup() != setup);
    QCOMPARE(rig.text(QStringLiteral("Gain_2")), QString::number(rig.link().setup()[9]));
    // Under Auto Send an undo goes out; a received message starts a new history.
    rig.link().autoSend = true;
    undo->trigger();
    QCOMPARE(rig.dm5().setup(), setup);
    rig.link().setTrigger(1, 1, 3);
    // Any save question raised by the pending edit gets the rig's default Discard. The request
    // therefore goes out, and its reply clears the history.
    rig.find<QPushButton>(QStringLiteral("GetSetup"))->click();
    QTRY_VERIFY(!rig.link().canUndo());
}

void DmEditorTest::padLearning()
{
    Rig rig;
    rig.getBoth();
    rig.find<QCheckBox>(QStringLiteral("LearnPads"))->setChecked(true);
    // Each struck pad sends the module's own note for it; learning writes them into the held copy.
    DmSimulator& sim = rig.dm5();
    // learnPad is the index of the pad the next hit teaches. After the last pad it becomes -1 and
    // learning switches itself off.
    rig.link().learnPad = 0;
    for (int p = 0; p < dm::kPadCount; ++p) {
        sim.hitPad(p, 100);
        QTRY_COMPARE(rig.link().learnPad, p + 1 < dm::kPadCount ? p + 1 : -1);
    }
    for (int p = 0; p < dm::kPadCount; ++p)
        QCOMPARE(dm::PadStored(rig.link().program(), p), dm::PadStored(sim.program(), p));
    QVERIFY(!rig.find<QCheckBox>(QStringLiteral("LearnPads"))->isChecked());
    // Velocity 0 is no hit.
    rig.find<QCheckBox>(QStringLiteral("LearnPads"))->setChecked(true);
    // A note-on with velocity 0 counts as a note-off in MIDI, so learnPad stays at 0.
    rig.link().in()->post({0x90, 50, 0});
    QTest::qWait(0);
    QCOMPARE(rig.link().learnPad, 0);
}

void DmEditorTest::pacedAndFaultyModule()
{
    {
        Rig rig;
        // With the simulator's pacing on, both messages still arrive and match the module.
        rig.dm5().setPacing(true);
        rig.getBoth();
        QCOMPARE(rig.link().program(), rig.dm5().program());
    }
    {
        // Every answer dropped: three tries, then the program panels still show what was held.
        Rig rig;
        SimulatorFaults drop;
        drop.dropRate = 1.0;
        rig.dm5().setFaults(drop);
        rig.find<QPushButton>(QStringLiteral("GetProgram"))->click();
        // Firing the time-out 1 + kDmRetries times ends the wait. The module answered every
        // request, but each answer was dropped.
        for (int i = 0; i <= kDmRetries; ++i)
            rig.link().programTimedOut();
        QCOMPARE(rig.dm5().requestsAnswered(), 1 + kDmRetries);
        QCOMPARE(rig.find<QLabel>(QStringLiteral("DMStatus"))->text(),
            QStringLiteral(" No answer from the DM: Program Buffer not received! Check the DM's MIDI channel."));
    }
    {
        // Truncated and duplicated answers: a message is taken whole or not at all.
        Rig rig;
        SimulatorFaults bad;
        bad.truncateRate = 1.0;
        rig.dm5().setFaults(bad);
        rig.find<QPushButton>(QStringLiteral("GetSetup"))->click();
        // Truncated answers are never taken, even after a short wait.
        QTest::qWait(10);
        QVERIFY(!rig.link().hasSetup());
        SimulatorFaults twice;
        twice.duplicateRate = 1.0;
        twice.junkRate = 1.0;
        twice.activeSensingFlood = 3;
        rig.dm5().setFaults(twice);
        // The retry then meets duplicated replies, junk and an active-sensing flood. The held
        // setup must still equal the module's exactly.
        rig.link().setupTimedOut();
        QTRY_VERIFY(rig.link().hasSetup());
        QCOMPARE(rig.link().setup(), rig.dm5().setup());
    }
}

void DmEditorTest::keyboardInputRoute()
{
    Rig rig;
    // The editor's keyboard input on the DM5 pair; the DM editor takes its SysEx from there.
    rig.session.Settings.KeyboardInPort
        = static_cast<int>(rig.midi->registry().inputNames().indexOf(QStringLiteral("DM5 Simulator")));
    QVERIFY(rig.midi->link().OpenKeyboardIn());
    bool midiSetupShown = false;
    // A fresh dialog set records whether the MIDI setup is asked for.
    DmEditorWindow::Dialogs d;
    d.showMidiSetup = [&midiSetupShown] { midiSetupShown = true; };
    d.message = [&rig](const QString& t, QWidget*) { rig.messages << t; };
    rig.window->setDialogs(d);
    // With the keyboard input already open, using it needs no MIDI setup. The window closes its
    // own input and disables the input combo.
    rig.find<QCheckBox>(QStringLiteral("UseKeyboardIn"))->setChecked(true);
    QVERIFY(!midiSetupShown);
    QVERIFY(!rig.link().in());
    QVERIFY(!rig.find<QComboBox>(QStringLiteral("DmIn"))->isEnabled());
    rig.session.InputListener = -3; // as while the window is active
    rig.find<QPushButton>(QStringLiteral("GetProgram"))->click();
    QTRY_VERIFY(rig.link().hasProgram());
    QCOMPARE(rig.link().program(), rig.dm5().program());
    // Another listener: the DM's messages are not the DM editor's.
    rig.session.InputListener = -2;
    rig.find<QPushButton>(QStringLiteral("GetSetup"))->click();
    // A short wait gives the reply time to arrive; it must not be taken while another listener
    // owns the input.
    QTest::qWait(10);
    QVERIFY(!rig.link().hasSetup());
    rig.find<QCheckBox>(QStringLiteral("UseKeyboardIn"))->setChecked(false);
    // Unchecking reopens the window's own input.
    QVERIFY(rig.link().in());
    rig.midi->link().CloseKeyboardIn();
    // With the keyboard input closed, asking to use it opens the MIDI setup instead.
    rig.find<QCheckBox>(QStringLiteral("UseKeyboardIn"))->setChecked(true);
    QVERIFY(midiSetupShown);
}

void DmEditorTest::settingsFileKeepsPortNames()
{
    QTemporaryDir folder;
    {
        Rig rig(7, folder.path());
        rig.find<QComboBox>(QStringLiteral("DmIn"))->setCurrentText(QStringLiteral("DM4 Simulator"));
        rig.find<QComboBox>(QStringLiteral("DmOut"))->setCurrentText(QStringLiteral("DM4 Simulator"));
        rig.find<QComboBox>(QStringLiteral("GL"))->setCurrentIndex(9);
        rig.find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(0);
        // Done closes the window, which closes its output and writes DMedit.ini into the program
        // folder.
        rig.find<QPushButton>(QStringLiteral("Done"))->click();
        QVERIFY(!rig.link().out());
    }
    QFile f(QDir(folder.path()).filePath(QStringLiteral("DMedit.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // DMedit.ini uses CRLF lines: a section header, then values, including channel index 9, model
    // 0 and the input and output port names in a row.
    QVERIFY(text.startsWith("[DMEdit Settings]\r\n0\r\n"));
    QVERIFY(text.contains("\r\n9\r\n0\r\nDM4 Simulator\r\nDM4 Simulator\r\n"));
    f.close();
    // The indexes point elsewhere now; the names still find the DM4.
    QByteArray moved = text;
    moved.replace("\r\n9\r\n", "\r\n9\r\n");
    // Splitting on '\n' leaves each '\r' on its line, so adding '\n' back keeps CRLF. The three
    // lines after the header become 0, and the next four are kept.
    const QList<QByteArray> lines = text.split('\n');
    QByteArray rewritten
        = lines[0] + "\n" + "0\r\n0\r\n0\r\n" + lines[4] + "\n" + lines[5] + "\n" + lines[6] + "\n" + lines[7] + "\n";
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(rewritten);
    f.close();
    // Reopening finds both ports by name and restores channel 9 and model 0.
    Rig again(7, folder.path());
    QCOMPARE(again.find<QComboBox>(QStringLiteral("DmIn"))->currentText(), QStringLiteral("DM4 Simulator"));
    QCOMPARE(again.find<QComboBox>(QStringLiteral("DmOut"))->currentText(), QStringLiteral("DM4 Simulator"));
    QCOMPARE(again.find<QComboBox>(QStringLiteral("GL"))->currentIndex(), 9);
    QCOMPARE(again.find<QComboBox>(QStringLiteral("Combo1"))->currentIndex(), 0);
}

void DmEditorTest::screenshots()
{
    // Runs only when TONESMITH_SHOTS names a folder, where the images are written.
    const QByteArray shots = qgetenv("TONESMITH_SHOTS");
    if (shots.isEmpty()) QSKIP("TONESMITH_SHOTS not set");
    Rig rig;
    rig.getBoth();
    for (int p = 0; p < 4; ++p)
        rig.session.DrumKit.names[static_cast<std::size_t>(p)] = std::array {"Kick", "Snare", "Hi-Hat", "Tom 1"}[p];
    emit rig.session.drumKitChanged();
    rig.window->resize(rig.window->sizeHint());
    rig.window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/DMedit.png"));
    rig.click(QStringLiteral("Gain_2"));
    rig.window->triggerWindow()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/Trig.png"));
}

void DmEditorTest::editsAreAskedAboutBeforeTheyAreLost()
{
    Rig rig;
    rig.getBoth();
    QVERIFY(!rig.window->hasUnsavedChanges());
    const std::vector<std::uint8_t> received = rig.dm5().program();
    auto* name = rig.find<QLineEdit>(QStringLiteral("DMName"));
    auto rename = [&](const QString& to) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, to);
        QVERIFY(rig.window->hasUnsavedChanges());
    };
    rename(QStringLiteral("Mine"));
    const QString question = QStringLiteral("Save changes to the DM program and setup?");

    // "Cancel": the window stays, nothing is asked of the module and no file is opened.
    rig.saveAnswers = {SaveChoice::Cancel, SaveChoice::Cancel, SaveChoice::Cancel, SaveChoice::Cancel};
    rig.window->close();
    QVERIFY(rig.window->isVisible());
    rig.find<QPushButton>(QStringLiteral("GetProgram"))->click();
    QVERIFY(!rig.link().awaitingProgram());
    rig.window->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    QCOMPARE(rig.dialogs, 0);
    // SettleAllUnsavedWork asks the same question and returns false when it is cancelled.
    QVERIFY(!SettleAllUnsavedWork());
    QCOMPARE(rig.saveQuestions, QStringList(4, question));
    QVERIFY(rig.window->hasUnsavedChanges());

    // "Discard" lets the module's program replace the edit.
    rig.saveAnswers = {SaveChoice::Discard};
    // Discard lets the request go out. The received program replaces the edit and clears the
    // unsaved state.
    rig.find<QPushButton>(QStringLiteral("GetProgram"))->click();
    QTRY_VERIFY(!rig.link().awaitingProgram());
    QVERIFY(!rig.window->hasUnsavedChanges());
    QVERIFY(rig.link().program() == received);

    // "Save" whose dialog is cancelled keeps the window; "Save" to a file closes it.
    rename(QStringLiteral("Kept"));
    // The Save answer opens the file dialog, which finds no path queued and cancels, so the window
    // stays.
    rig.saveAnswers = {SaveChoice::Save};
    rig.window->close();
    QVERIFY(rig.window->isVisible());
    const QString path = rig.dir.filePath(QStringLiteral("kept.dms"));
    rig.paths << path;
    // With a path queued, Save writes the 412-byte file and the close goes ahead. That makes seven
    // questions in all: four, one, then two.
    rig.saveAnswers = {SaveChoice::Save};
    rig.window->close();
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(QFileInfo(path).size(), qint64(412));
    QCOMPARE(rig.saveQuestions.size(), 7);
}

// Creates the application, runs every slot of DmEditorTest and returns the result as the exit
// code.
QTEST_MAIN(DmEditorTest)
#include "dm_editor_test.moc"
