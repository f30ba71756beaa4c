// The global settings window against the simulated module: every control's exact bytes, the
// labels of every dump, the clock's device inquiry, "Done" and deactivation, the transmit channel,
// hover texts and undo/redo by shortcut.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include "codec/globals_layout.h"
#include "globals_rig.h"
#include "midi/edit_history.h"
#include "midi/receive_dispatcher.h"
#include "midi/senders.h"
#include "perform/key_player.h"
#include "protocol/seven_bit_dump.h"
#include "session/settings_files.h"
#include "session/settings_store.h"
#include "widgets/arrow_button.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using test::GlobalsRig;
using widgets::PanelLabel;

namespace {

// One row per slider control: the base of its object name, its index (-1 when the name has no
// suffix), the global entry it edits, and the minimum and maximum DragTrackTo needs to find a
// pointer position for a value.
struct SliderInfo {
    const char* base;
    int index;
    int entry;
    int minimum;
    int maximum;
};

// Builds an object name as base plus part, adding "_index" only when index is not negative:
// name("G_contv", "Value", 2) gives "G_contvValue_2", and name("G_FTune", "Down", -1) gives
// "G_FTuneDown".
QString name(const char* base, const char* part, int index)
{
    const QString n = QLatin1String(base) + QLatin1String(part);
    return index < 0 ? n : n + QStringLiteral("_%1").arg(index);
}

// Matches control against each row's plain name, so "G_contv_1" finds the row with index 1. It
// returns null for the two-state labels G_Gm and G_Mout, which the test then clicks directly. The
// array is static, so the returned pointer stays valid after the call.
const SliderInfo* sliderFor(const QString& control)
{
    static const SliderInfo sliders[] = {
        {"G_Tune", -1, 1, -12, 12},
        {"G_FTune", -1, 2, -99, 99},
        {"G_contv", 0, 7, 0, 120},
        {"G_contv", 1, 8, 0, 120},
        {"G_contv", 2, 9, 0, 120},
        {"G_contv", 3, 10, 0, 120},
        {"G_Ped", 0, 11, 0, 120},
        {"G_Ped", 1, 12, 0, 120},
        {"G_mps", -1, 13, 0, 17},
        {"G_mgc", -1, 16, 0, 17},
    };
    for (const SliderInfo& s : sliders)
        if (name(s.base, "", s.index) == control) return &s;
    return nullptr;
}

// A global dump whose data bytes B[0..20] are `b`.
SysexMessage GlobalDumpOf(const std::array<int, 21>& b)
{
    // Lets a test put any set of global values straight into the dispatcher, without asking the
    // simulated module for them.
    return SevenBitDump(0x0A, b, kGlobalDumpLength);
}

} // namespace

class GlobalsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlSendsItsBytes_data();
    void everyControlSendsItsBytes();
    void labelsFollowEveryDump();
    void clockAsksForTheVersion();
    void doneAndDeactivationSelectTheMode_data();
    void doneAndDeactivationSelectTheMode();
    void activationAsksForTheGlobals();
    void transmitChannelWrittenOnlyWhenChanged();
    void programSelectOptionIsASetting();
    void hoverTextsExplainThePanels_data();
    void hoverTextsExplainThePanels();
    void undoAndRedoByShortcut();
    void keysGoToThePlayer();
    void everyTextFits();
};

// Each row gives the control's object name, the gesture applied to it, the global entry, the value
// put into the module beforehand, the value expected afterwards, the text its label must show, and
// the single parameter edit the module must receive.
void GlobalsWindowTest::everyControlSendsItsBytes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("gesture"); // drag, up, down, cycle, click
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("bytes"); // from the global address table: 00, page, pot x 2 + sign, value
    // After the header and the leading 00 come page 00 and pot byte 05, which is pot 2 × 2 + 1 for
    // the minus sign, then 7D = 128 − 3. The +12 row below uses the same pot with sign 0, so 04,
    // and 0C = 12.
    QTest::newRow("master pitch -3, sign in the pot byte") << "G_Tune"
                                                           << "drag" << 1 << 0 << -3 << "-3"
                                                           << "F0 00 00 0E 0E 10 00 00 05 7D F7";
    QTest::newRow("master pitch up to +12") << "G_Tune"
                                            << "up" << 1 << 11 << 12 << "12"
                                            << "F0 00 00 0E 0E 10 00 00 04 0C F7";
    QTest::newRow("fine tune up to 99") << "G_FTune"
                                        << "up" << 2 << 98 << 99 << "99"
                                        << "F0 00 00 0E 0E 10 00 00 06 63 F7";
    // Fine tune is pot 3: 07 = 3 × 2 + 1 for the negative value and 1D = 29 = 128 − 99, while the
    // row above has 06 and 63 = 99.
    QTest::newRow("fine tune down to -99") << "G_FTune"
                                           << "down" << 2 << -98 << -99 << "-99"
                                           << "F0 00 00 0E 0E 10 00 00 07 1D F7";
    // The four controllers share page 02 at pot bytes 00, 02, 04 and 06, which are pots 0 to 3.
    // The value byte 78 is 120.
    QTest::newRow("controller A dragged to 120") << "G_contv_0"
                                                 << "drag" << 7 << 0 << 120 << "120"
                                                 << "F0 00 00 0E 0E 10 00 02 00 78 F7";
    QTest::newRow("controller B dragged to 0") << "G_contv_1"
                                               << "drag" << 8 << 64 << 0 << "0"
                                               << "F0 00 00 0E 0E 10 00 02 02 00 F7";
    // "cycle" clicks the value label, which steps from minimum to middle to maximum and round
    // again. That gives 0 → 60 here, 60 → 120 on pedal 1 and 17 → 0 on the mix group.
    QTest::newRow("controller C label: minimum to middle") << "G_contv_2"
                                                           << "cycle" << 9 << 0 << 60 << "60"
                                                           << "F0 00 00 0E 0E 10 00 02 04 3C F7";
    QTest::newRow("controller D up") << "G_contv_3"
                                     << "up" << 10 << 10 << 11 << "11"
                                     << "F0 00 00 0E 0E 10 00 02 06 0B F7";
    // The two pedals are on page 04, and pedal 2 is at pot byte 04, not 02.
    QTest::newRow("pedal 1 label: middle to maximum") << "G_Ped_0"
                                                      << "cycle" << 11 << 60 << 120 << "120"
                                                      << "F0 00 00 0E 0E 10 00 04 00 78 F7";
    QTest::newRow("pedal 2 down") << "G_Ped_1"
                                  << "down" << 12 << 1 << 0 << "0"
                                  << "F0 00 00 0E 0E 10 00 04 04 00 F7";
    // For program select, value 6 reads "Ch 5" and value 1 reads "ON". On the mix group, value 1
    // reads "Ch 1", so the two entries label the same numbers differently.
    QTest::newRow("program select dragged to channel 5") << "G_mps"
                                                         << "drag" << 13 << 0 << 6 << "Ch 5"
                                                         << "F0 00 00 0E 0E 10 00 05 00 06 F7";
    QTest::newRow("program select down to ON") << "G_mps"
                                               << "down" << 13 << 2 << 1 << "ON"
                                               << "F0 00 00 0E 0E 10 00 05 00 01 F7";
    QTest::newRow("mix group label: maximum to OFF") << "G_mgc"
                                                     << "cycle" << 16 << 17 << 0 << "OFF"
                                                     << "F0 00 00 0E 0E 10 00 06 00 00 F7";
    QTest::newRow("mix group up to channel 1") << "G_mgc"
                                               << "up" << 16 << 0 << 1 << "Ch 1"
                                               << "F0 00 00 0E 0E 10 00 06 00 01 F7";
    // General MIDI and MIDI out are labels with no slider. Each click flips the entry between 0
    // and 1.
    QTest::newRow("general MIDI on") << "G_Gm"
                                     << "click" << 17 << 0 << 1 << "ON"
                                     << "F0 00 00 0E 0E 10 00 00 02 01 F7";
    QTest::newRow("general MIDI off") << "G_Gm"
                                      << "click" << 17 << 1 << 0 << "OFF"
                                      << "F0 00 00 0E 0E 10 00 00 02 00 F7";
    QTest::newRow("MIDI out off") << "G_Mout"
                                  << "click" << 19 << 1 << 0 << "OFF"
                                  << "F0 00 00 0E 0E 10 00 01 02 00 F7";
    QTest::newRow("MIDI out thru") << "G_Mout"
                                   << "click" << 19 << 0 << 1 << "THRU"
                                   << "F0 00 00 0E 0E 10 00 01 02 01 F7";
}

// Loads the module's globals first so session, simulator and window agree. It then sets the start
// value through the senders and checks that the simulator took it. Clearing the log after that
// leaves only what the gesture itself sends.
void GlobalsWindowTest::everyControlSendsItsBytes()
{
    QFETCH(QString, control);
    QFETCH(QString, gesture);
    QFETCH(int, entry);
    QFETCH(int, start);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, bytes);

    GlobalsRig rig;
    rig.loadGlobals();
    rig.midi->senders().SetGlobalParam(entry, start);
    QCOMPARE(rig.simEntry(entry), start);
    rig.received.clear();
    rig.window->show();

    // Sliders are driven by drag, arrow or value-label click, and their track is checked before
    // and after. Every other control is its own label and is simply clicked.
    const SliderInfo* info = sliderFor(control);
    PanelLabel* label = nullptr;
    if (info) {
        auto* track = rig.find<widgets::SliderTrack>(control);
        QVERIFY2(track, qPrintable(control));
        label = rig.find<PanelLabel>(name(info->base, "Value", info->index));
        QVERIFY(label);
        // The window must already show the start value set through the senders before it is
        // touched.
        QCOMPARE(track->value(), start);
        if (gesture == QLatin1String("drag")) {
            QVERIFY(test::DragTrackTo(track, info->minimum, info->maximum, value));
        } else if (gesture == QLatin1String("cycle")) {
            QTest::mouseClick(label, Qt::LeftButton);
        } else {
            // The arrow's name is the base plus "Up" or "Down", with the index suffix when there
            // is one, e.g. "G_contvUp_3".
            auto* arrow
                = rig.find<widgets::ArrowButton>(name(info->base, gesture == QLatin1String("up") ? "Up" : "Down", info->index));
            QVERIFY(arrow);
            QTest::mouseClick(arrow, Qt::LeftButton);
        }
        QCOMPARE(track->value(), value);
    } else {
        label = rig.find<PanelLabel>(control);
        QVERIFY(label);
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // Exactly one parameter edit is expected: a press-move-release drag, an arrow click or a label
    // click each send one message, not one per value passed on the way.
    QCOMPARE(rig.edits(), (std::vector<std::string> {bytes.toStdString()}));
    QCOMPARE(label->text(), shown);
    // Session, simulated module and label must all hold the new value.
    QCOMPARE(int(rig.session.Globals[static_cast<std::size_t>(entry)]), value);
    QCOMPARE(rig.simEntry(entry), value);
}

// Feeds two hand-built dumps into the dispatcher while the window is hidden, then reads a real
// dump from the simulator.
void GlobalsWindowTest::labelsFollowEveryDump()
{
    GlobalsRig rig;
    rig.received.clear();
    std::array<int, 21> b {};
    // Entries 1 and 2 carry signed values as bytes: 244 − 256 = −12 and 157 − 256 = −99.
    b[1] = 244; // -12
    b[2] = 157; // -99
    b[7] = 1;
    b[10] = 120;
    b[11] = 64;
    b[13] = 6; // "Ch 5"
    // Zero on the mix group and on general MIDI reads "OFF", and B[19] = 1 reads "THRU".
    b[16] = 0;
    b[17] = 0;
    b[19] = 1;
    // Hidden: the window still follows, so it opens on the latest values.
    rig.session.Dispatcher->AcceptGlobalDump(GlobalDumpOf(b));
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(rig.find<widgets::SliderTrack>("G_Tune")->value(), -12);
    QCOMPARE(rig.find<PanelLabel>("G_TuneValue")->text(), QStringLiteral("-12"));
    QCOMPARE(rig.find<PanelLabel>("G_FTuneValue")->text(), QStringLiteral("-99"));
    QCOMPARE(rig.find<PanelLabel>("G_contvValue_0")->text(), QStringLiteral("1"));
    QCOMPARE(rig.find<PanelLabel>("G_contvValue_3")->text(), QStringLiteral("120"));
    QCOMPARE(rig.find<PanelLabel>("G_PedValue_0")->text(), QStringLiteral("64"));
    QCOMPARE(rig.find<PanelLabel>("G_mpsValue")->text(), QStringLiteral("Ch 5"));
    QCOMPARE(rig.find<PanelLabel>("G_mgcValue")->text(), QStringLiteral("OFF"));
    QCOMPARE(rig.find<PanelLabel>("G_Gm")->text(), QStringLiteral("OFF"));
    QCOMPARE(rig.find<PanelLabel>("G_Mout")->text(), QStringLiteral("THRU"));
    // The second dump changes only the signed, program-select and two-state entries, to check
    // their other texts: positive 12 and 99, 1 as "ON", general MIDI ON and MIDI out OFF.
    b[1] = 12;
    b[2] = 99;
    b[13] = 1;
    b[17] = 1;
    b[19] = 0;
    rig.session.Dispatcher->AcceptGlobalDump(GlobalDumpOf(b));
    QCOMPARE(rig.find<PanelLabel>("G_TuneValue")->text(), QStringLiteral("12"));
    QCOMPARE(rig.find<PanelLabel>("G_FTuneValue")->text(), QStringLiteral("99"));
    QCOMPARE(rig.find<PanelLabel>("G_mpsValue")->text(), QStringLiteral("ON"));
    QCOMPARE(rig.find<PanelLabel>("G_Gm")->text(), QStringLiteral("ON"));
    QCOMPARE(rig.find<PanelLabel>("G_Mout")->text(), QStringLiteral("OFF"));
    // Filling sends nothing.
    QVERIFY(rig.received.empty());

    // The module's own dump.
    rig.loadGlobals();
    // After the simulator's own dump, every slider entry in the session equals the module's.
    for (int e : {1, 2, 7, 8, 9, 10, 11, 12, 13, 16})
        QCOMPARE(int(rig.session.Globals[static_cast<std::size_t>(e)]), rig.simEntry(e));
    QCOMPARE(rig.find<widgets::SliderTrack>("G_Ped_1")->value(), rig.simEntry(12));
    // loadGlobals itself sends a global request, so the log is not empty. Only parameter edits
    // must be absent.
    QVERIFY(rig.edits().empty());
}

void GlobalsWindowTest::clockAsksForTheVersion()
{
    GlobalsRig rig;
    rig.window->show();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Orvolux Global Settings"));
    // The set-up window's test leaves its mark; the clock clears it, so the answer names the ROM here.
    rig.midi->link().TestConnection();
    QTRY_VERIFY(rig.midi->link().testFromSetup());
    rig.received.clear();
    // The clock click's first message to the module is the identity request.
    QTest::mouseClick(rig.find<PanelLabel>("G_clk"), Qt::LeftButton);
    QCOMPARE(rig.received.front(), IdentityRequest());
    // The answer arrives asynchronously and replaces the window title with the version text.
    QTRY_COMPARE(rig.window->windowTitle(), QStringLiteral(" OX Rom Software Version 10.40"));
}

// Program edit inside mix mode selects mix mode: the last two rows expect the same final byte 01,
// while program mode sends 00.
void GlobalsWindowTest::doneAndDeactivationSelectTheMode_data()
{
    QTest::addColumn<int>("workMode");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("program mode") << 0 << "F0 00 00 0E 0E 0D 00 F7";
    QTest::newRow("mix mode") << 1 << "F0 00 00 0E 0E 0D 01 F7";
    QTest::newRow("mix-mode program edit") << 2 << "F0 00 00 0E 0E 0D 01 F7";
}

void GlobalsWindowTest::doneAndDeactivationSelectTheMode()
{
    QFETCH(int, workMode);
    QFETCH(QString, bytes);
    GlobalsRig rig;
    // Set before any opening, so every close below must select this mode.
    rig.session.WorkMode = static_cast<WorkMode>(workMode);
    // The main window, which takes the focus back whenever the settings window goes.
    QWidget mainWindow;
    mainWindow.show();
    auto backToMain = [&] {
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    };
    // Clearing after activation drops the global request that opening sends, so each check counts
    // only what closing sends.
    auto openSettings = [&] {
        rig.window->open();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTRY_VERIFY(rig.window->isActiveWindow());
        rig.received.clear();
    };

    // "Done": the mode select, then hidden; the focus going back sends nothing more.
    openSettings();
    QTest::mouseClick(rig.find<PanelLabel>("SSCommand2"), Qt::LeftButton);
    QVERIFY(!rig.window->isVisible());
    backToMain();
    // Done hides the window and the focus then moves away too, yet the two together send one mode
    // select, not two.
    QCOMPARE(rig.received.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(rig.received.front().toHex()), bytes);

    // Another window taking the focus: the same, once.
    openSettings();
    // Deactivation alone, with no Done click, sends the same single message.
    backToMain();
    QCOMPARE(rig.received.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(rig.received.front().toHex()), bytes);

    // Esc hides the window, which gives the focus away: the mode select again.
    openSettings();
    QTest::keyClick(rig.window.get(), Qt::Key_Escape);
    QVERIFY(!rig.window->isVisible());
    backToMain();
    QCOMPARE(rig.received.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(rig.received.front().toHex()), bytes);
}

void GlobalsWindowTest::activationAsksForTheGlobals()
{
    GlobalsRig rig;
    // Stored channel 4 must appear as "Channel 5", because the combo's rows are zero-based.
    rig.session.Settings.GlobalTransmitChannel = 4;
    rig.session.Settings.ProgramSelectByHand = 1;
    // Opening must put a receive mode of Off back to Normal, or the module's answer would not be
    // decoded.
    rig.session.ReceiveMode = receive_mode::Off;
    QSignalSpy decoded(&rig.session, &Session::globalsChanged);
    rig.window->open();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    // The first message on activation is the global request, checked before its answer is awaited.
    QCOMPARE(rig.received.front(), GlobalRequest());
    QCOMPARE(rig.session.ReceiveMode, receive_mode::Normal);
    QCOMPARE(rig.find<QComboBox>("chan")->currentText(), QStringLiteral("Channel 5"));
    // ProgramSelectByHand = 1 shows the box unchecked. It is checked when the value is 0, as
    // programSelectOptionIsASetting shows.
    QVERIFY(!rig.find<QCheckBox>("Check1")->isChecked());
    QTRY_VERIFY(decoded.count() > 0);
    // Once the answer is decoded, the fine-tune slider shows the simulator's value.
    QCOMPARE(rig.find<widgets::SliderTrack>("G_FTune")->value(), rig.simEntry(2));
    QVERIFY(rig.find<QComboBox>("chan")->font().bold());
}

void GlobalsWindowTest::transmitChannelWrittenOnlyWhenChanged()
{
    GlobalsRig rig;
    rig.session.Settings.GlobalTransmitChannel = 2;
    rig.window->open();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    auto* chan = rig.find<QComboBox>("chan");
    // Sixteen rows, "Channel 1" to "Channel 16".
    QCOMPARE(chan->count(), 16);
    QCOMPARE(chan->itemText(15), QStringLiteral("Channel 16"));
    const QString ini = SettingsPath(rig.session);

    // Opens the popup with a real click and checks the status text shown while it is open. It then
    // clicks the centre of the row in the list and waits for the popup to close.
    auto choose = [&](int row) {
        QTest::mouseClick(chan, Qt::LeftButton);
        QTRY_VERIFY(chan->view()->isVisible());
        QCOMPARE(rig.window->status(), QStringLiteral("Current Transmiting Channel Change"));
        // The list ignores a release that comes as quickly as the opening click's own.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView* view = chan->view();
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(!view->isVisible());
    };
    // The current entry again: nothing written.
    choose(2);
    QVERIFY(!QFile::exists(ini));
    // Another: stored and written.
    choose(9);
    // The value stored is the zero-based row, 9.
    QCOMPARE(int(rig.session.Settings.GlobalTransmitChannel), 9);
    QVERIFY(QFile::exists(ini));
    QCOMPARE(int(ReadSettingsFile(ini).settings.GlobalTransmitChannel), 9);
    // Not an edit of the module.
    QVERIFY(rig.edits().empty());
    // The channel is a program setting, so it adds no undo step either.
    QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Globals), 0);
}

void GlobalsWindowTest::programSelectOptionIsASetting()
{
    GlobalsRig rig;
    rig.session.Settings.ProgramSelectByHand = 0;
    rig.window->open();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    auto* box = rig.find<QCheckBox>("Check1");
    QCOMPARE(box->text(), QStringLiteral("Let OXEDIT Handle Midi Program Select"));
    // A stored value of 0 shows the box checked.
    QVERIFY(box->isChecked());
    rig.received.clear();
    // Each click flips the setting between 1 and 0. Neither click sends anything to the module or
    // adds an undo step.
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(int(rig.session.Settings.ProgramSelectByHand), 1);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(int(rig.session.Settings.ProgramSelectByHand), 0);
    QVERIFY(rig.received.empty());
    QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Globals), 0);
}

void GlobalsWindowTest::hoverTextsExplainThePanels_data()
{
    // Rows cover panels, a slider, a value label, an arrow button and the clock label. The clock's
    // own panel must leave the status empty.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::newRow("master pitch") << "Panel_G_Tune"
                                  << "Master Pitch - Overall Global Transpose of All Sounds in Semitones";
    QTest::newRow("its slider") << "G_Tune"
                                << "Master Pitch - Overall Global Transpose of All Sounds in Semitones";
    QTest::newRow("fine tune") << "Panel_G_FTune"
                               << "Master Tune - Overall Global Tuning of All Sounds. (-99 to +99 Steps)";
    QTest::newRow("controller B") << "Panel_G_contv_1"
                                  << " Controller B - Assignment of Continuous Controller";
    QTest::newRow("pedal 2") << "G_PedValue_1"
                             << " Pedal 2 Control - Assignment of Continuous Controller to Foot ";
    QTest::newRow("general MIDI") << "G_Gm"
                                  << "General Midi Mode  ON/OFF.";
    QTest::newRow("program select") << "Panel_G_mps"
                                    << "Midi Program Select - Channel On Which OX Will Receive Prg Change Commands.";
    QTest::newRow("MIDI out") << "Panel_G_Mout"
                              << "Midi Out Connector Assignment.";
    QTest::newRow("mix group") << "G_mgcUp"
                               << "Mix Group - Channel on Which OX will Play Assigned Programs in the Mix";
    QTest::newRow("clock") << "G_clk"
                           << "Click for Device Inquiry.";
    QTest::newRow("clock panel") << "ClockPanel"
                                 << "";
}

void GlobalsWindowTest::hoverTextsExplainThePanels()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    GlobalsRig rig;
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    // Puts the pointer on the Done button first, so the move below enters the widget under test
    // from elsewhere.
    QTest::mouseMove(rig.find<QWidget>("SSCommand2"));
    auto* w = rig.find<QWidget>(widget);
    QVERIFY(w);
    // The panel's corner, away from what lies inside it.
    QTest::mouseMove(w, QPoint(2, 2));
    QTRY_COMPARE(rig.window->status(), text);
}

void GlobalsWindowTest::undoAndRedoByShortcut()
{
    GlobalsRig rig;
    rig.loadGlobals();
    // Both entries start at 0, so each undo below must bring them back to 0.
    rig.midi->senders().SetGlobalParam(1, 0);
    rig.midi->senders().SetGlobalParam(17, 0);
    EditHistory& history = *rig.session.History;
    // Cleared after the set-up edits, so the counts below are this test's steps only.
    history.clear(HistoryBuffer::Globals);
    rig.window->open();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));

    // A drag of many moves is one step; so is a click.
    auto* tune = rig.find<widgets::SliderTrack>("G_Tune");
    QVERIFY(test::DragTrackTo(tune, -12, 12, -3));
    // DragTrackTo presses, moves once and releases, and the whole gesture makes one undo step.
    QCOMPARE(history.undoCount(HistoryBuffer::Globals), 1);
    QTest::mouseClick(rig.find<PanelLabel>("G_Gm"), Qt::LeftButton);
    QCOMPARE(history.undoCount(HistoryBuffer::Globals), 2);
    // The undo text names the most recent step.
    QCOMPARE(history.undoText(HistoryBuffer::Globals), QStringLiteral("&Undo General Midi"));

    rig.received.clear();
    // Undoing general MIDI resends it as 0, the same bytes as the "general MIDI off" row.
    QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.edits(), (std::vector<std::string> {"F0 00 00 0E 0E 10 00 00 02 00 F7"}));
    QCOMPARE(rig.find<PanelLabel>("G_Gm")->text(), QStringLiteral("OFF"));
    QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The second undo sends master pitch 0: pot byte 04 with sign 0, then value 00.
    QCOMPARE(rig.edits().back(), std::string("F0 00 00 0E 0E 10 00 00 04 00 F7"));
    QCOMPARE(tune->value(), 0);
    QCOMPARE(rig.find<PanelLabel>("G_TuneValue")->text(), QStringLiteral("0"));
    QCOMPARE(rig.simEntry(1), 0);

    rig.received.clear();
    // Ctrl+Shift+Z redoes the drag with the bytes it first sent: pot byte 05 and 7D for −3.
    QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(rig.edits(), (std::vector<std::string> {"F0 00 00 0E 0E 10 00 00 05 7D F7"}));
    QCOMPARE(tune->value(), -3);
    // Ctrl+Y is a second redo shortcut, here bringing back general MIDI ON.
    QTest::keyClick(rig.window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(rig.edits().back(), std::string("F0 00 00 0E 0E 10 00 00 02 01 F7"));
    QCOMPARE(rig.find<PanelLabel>("G_Gm")->text(), QStringLiteral("ON"));
    QCOMPARE(rig.simEntry(17), 1);

    // Re-reading the module keeps the history.
    rig.loadGlobals();
    // Reading the module's dump again leaves both steps in the Globals history.
    QCOMPARE(history.undoCount(HistoryBuffer::Globals), 2);
}

void GlobalsWindowTest::keysGoToThePlayer()
{
    GlobalsRig rig;
    rig.window->open();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    KeyPlayer player(rig.session);
    QList<int> statuses;
    // Keeps only the high nibble of each status, which in MIDI is 0x90 for note-on and 0x80 for
    // note-off.
    player.setSender([&statuses](int status, int, int) { statuses << (status & 0xF0); });
    QTest::keyClick(rig.window.get(), Qt::Key_X);
    // One key click gives one note-on and one note-off.
    QCOMPARE(statuses, (QList<int> {0x90, 0x80}));
    // Ctrl alone keeps the key; the edit shortcuts never reach the player.
    QTest::keyClick(rig.window.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(rig.window.get(), Qt::Key_Y, Qt::ControlModifier);
    // None of the three Ctrl shortcuts reached the player, and Ctrl+S did not close the window.
    QCOMPARE(statuses.size(), 2);
    QVERIFY(rig.window->isVisible());
}

void GlobalsWindowTest::everyTextFits()
{
    GlobalsRig rig;
    rig.loadGlobals();
    rig.midi->senders().SetGlobalParam(13, 17); // the widest value text, "Ch 16"
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    // Each label must hold its widest text plus a 4-pixel margin.
    for (PanelLabel* l : rig.window->findChildren<PanelLabel*>()) {
        // G_Mout is measured with "THRU" whatever it shows now, so the check does not depend on
        // the module's current MIDI out value.
        const QString longest = l->objectName() == QLatin1String("G_Mout") ? QStringLiteral("THRU") : l->text();
        QVERIFY2(l->fontMetrics().horizontalAdvance(longest) + 4 <= l->width(),
            qPrintable(l->objectName() + ": " + longest));
    }
    auto* box = rig.find<QCheckBox>("Check1");
    QVERIFY2(box->sizeHint().width() <= box->width(),
        qPrintable(QString::number(box->sizeHint().width()) + " > " + QString::number(box->width())));
    // The check box must also end inside the content area, not only be wide enough.
    QVERIFY(box->geometry().right() < rig.find<QWidget>("content")->width());
    auto* chan = rig.find<QComboBox>("chan");
    QVERIFY(chan->sizeHint().width() <= chan->width());
    // Nothing overlaps the "Done" button.
    const QRect done = rig.find<QWidget>("SSCommand2")->geometry();
    // Only direct children of the content area are compared, because a widget's geometry is in its
    // parent's coordinates, the same as Done's.
    for (QWidget* w : rig.find<QWidget>("content")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName() != QLatin1String("SSCommand2"))
            QVERIFY2(!w->geometry().intersects(done), qPrintable(w->objectName()));
    // A screenshot is saved only when TONESMITH_SHOTS names a folder.
    if (const QByteArray shots = qgetenv("TONESMITH_SHOTS"); !shots.isEmpty())
        rig.window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/globals.png"));
    // The longest hover text fits the status bar.
    QTest::mouseMove(rig.find<QWidget>("Panel_G_mps"), QPoint(2, 2));
    // Waits for the hover text to appear before measuring it.
    QTRY_VERIFY(!rig.window->status().isEmpty());
    auto* status = rig.find<PanelLabel>("StatusBar1");
    QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) < status->width());
    if (const QByteArray shots = qgetenv("TONESMITH_SHOTS"); !shots.isEmpty())
        rig.window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/globals-hover.png"));
}

QTEST_MAIN(GlobalsWindowTest)
#include "globals_window_test.moc"
