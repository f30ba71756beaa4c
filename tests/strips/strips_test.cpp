// The mix channel strip, the program strip and program selection, driven with the mouse against
// the in-process simulated module.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "main_window/mix_strip.h"
#include "main_window/program_select_window.h"
#include "main_window/program_strip.h"
#include "midi/midi_system.h"
#include "perform/key_player.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/arrow_button.h"
#include "widgets/cycle_slider.h"
#include "widgets/fader.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/progress_window.h"
#include "widgets/strip_list.h"
#include "widgets/twips.h"

using namespace tonesmith;
using widgets::Fader;
using widgets::Light;
using widgets::PanelLabel;
using widgets::StripList;

namespace {

// The editor wired to the simulator, with both strips on one window as the main window holds them.
struct Rig : test::SimulatorRig {
    // Preset name table handed to the mix strip; userBankNamesKeepTheirHighCharacters writes a
    // user program name into it and reads it back through the strip and the selection window.
    PresetNames names;
    // Top-level window that parents both strips, so Qt deletes them with it; it also parents the
    // progress window and the menus that tests look up by name.
    QWidget window;
    MixStrip* mix = nullptr;
    ProgramStrip* prog = nullptr;
    // Count of batch runs handed to the presenter installed below;
    // copyPasteChannelSendsNineteenMessagesThroughTheProgressWindow expects exactly one.
    int batchesShown = 0;
    // Message count of the most recent batch run, taken from run.count() before the progress
    // window is shown.
    int lastBatchSize = 0;

    Rig() : SimulatorRig(Folder::None)
    {
        session.Settings.OutPort = 0;
        session.Settings.SysexInPort = 0;
        start(7);
        // The presenter records each batch and then shows it in a ProgressWindow over this window,
        // so a test can count batches and their sizes and the batch still runs through the real
        // window.
        midi->senders().setBatchPresenter([this](BatchRun& run) {
            ++batchesShown;
            lastBatchSize = run.count();
            ProgressWindow::Present(run, &window);
        });
        // The work mode is set before either strip is built.
        session.WorkMode = WorkMode::MixProgramEdit;
        // Both strips take the session and the senders; only the mix strip takes the preset names.
        // Parenting them to window gives Qt ownership, so the raw pointers are never deleted here.
        mix = new MixStrip(session, midi->senders(), names, &window);
        prog = new ProgramStrip(session, midi->senders(), &window);
        // The program strip sits 4 px below the mix strip.
        prog->move(0, mix->height() + 4);
        // Width is the wider of the two strips; height is both strips plus the 4 px gap and
        // another 4 px below.
        window.resize(std::max(mix->width(), prog->width()), mix->height() + prog->height() + 8);
        // The main window's program-name box: choosing a row requests that channel's program.
        QObject::connect(mix, &MixStrip::programRowChosen, &window, [this](int channel) {
            // The current channel is set before the request goes out. The tests then expect row 4
            // to match the simulator's editProgramData(5), which is one above the row.
            session.CurrentChannel = channel;
            midi->link().RequestDump(static_cast<int>(RequestKind::EditProgram), channel);
        });
        window.show();
        // Mouse clicks need a mapped widget, so construction waits until the window is exposed; a
        // failed QVERIFY only returns from the constructor.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Reads the simulator's own edit mix, not the session copy, so tests can check what actually
    // reached the module.
    MixData simMix() { return sim().model().editMixData(); }
    // Running total of edits the simulator has applied; tests compare the difference before and
    // after an action.
    int edits() { return sim().model().appliedEdits(); }

    // Receive the module's edit mix and wait for the strip to show it.
    void loadMix()
    {
        // The spy is made before the request so that a decode which happens during RequestDump
        // itself is still counted.
        QSignalSpy decoded(&session, &Session::mixDecoded);
        midi->link().RequestDump(static_cast<int>(RequestKind::EditMix));
        // wait() only sees signals that arrive while it waits and returns false after the timeout,
        // so count() > 0 accepts a decode that already happened.
        QVERIFY(decoded.wait(2000) || decoded.count() > 0);
    }

    // Looks only under window; widgets of the program selection window are found through that
    // window's own findChild.
    template <class T>
    T* find(const QString& name) { return window.findChild<T*>(name); }
    StripList* list(const char* name) { return find<StripList>(QString::fromLatin1(name)); }

    void clickRow(StripList* l, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // Clicks the centre of the row rectangle the list reports, so the result does not depend
        // on row height.
        QTest::mouseClick(l, button, {}, l->rowRect(row).center());
    }
    void trigger(const char* menuName, int index)
    {
        // Menus are found by object name among window's children.
        auto* menu = window.findChild<QMenu*>(QString::fromLatin1(menuName));
        QVERIFY(menu);
        // The popup may appear after the click returns, so this polls until it is visible.
        QTRY_VERIFY(menu->isVisible());
        // Triggering the action by index stands in for choosing it with the mouse; the popup does
        // not close by itself, so it is hidden next.
        menu->actions().at(index)->trigger();
        menu->hide();
    }
};

// Drags a fader vertically at mid-width: press at the first y, one move per later y, release at
// the last y.
void dragFader(Fader* f, const QList<int>& ys)
{
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(f->width() / 2, ys.first()));
    for (int i = 1; i < ys.size(); ++i) {
        const QPointF at(f->width() / 2, ys[i]);
        // Each move is built by hand so that it carries the held left button in its buttons()
        // state, as a real drag does.
        QMouseEvent move(QEvent::MouseMove, at, f->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &move);
    }
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(f->width() / 2, ys.last()));
}

}  // namespace

// Each slot builds its own Rig, so every case starts from a freshly started simulator and a fresh
// window.
class StripsTest : public QObject {
    Q_OBJECT
private slots:
    void choosingAChannelRequestsItsProgramAndShowsIt()
    {
        Rig rig;
        rig.loadMix();
        // Clearing the program makes the later comparison prove that a new program was decoded.
        rig.session.Program = ProgramData{};
        QSignalSpy decoded(&rig.session, &Session::programDecoded);
        rig.clickRow(rig.list("C_MixPrg"), 4);
        QCOMPARE(rig.session.CurrentChannel, 4);
        QVERIFY(decoded.wait(2000));

        // Row 4 pairs with program 5 in the simulator, as set up by the programRowChosen handler
        // in Rig.
        const ProgramData expected = rig.sim().model().editProgramData(5);
        QCOMPARE(rig.session.Program, expected);
        for (int s = 0; s < 4; ++s) {
            const auto& p = expected.SoundParams[s];
            // A nonzero sound parameter 0 marks a drum sound, which shows "DM" and hides the
            // keyboard controls.
            const bool drum = p[0] != 0;
            QCOMPARE(rig.find<PanelLabel>(QString("sndtyp_%1").arg(s))->text(), drum ? QString("DM") : QString("KBD"));
            QCOMPARE(rig.prog->keyboardControlsVisible(s), !drum);
            // Parameter 120 drives the enable light.
            QCOMPARE(rig.find<Light>(QString("sndenb_%1").arg(s))->isOn(), p[120] != 0);
            // Drum sounds have no faders or level labels showing, so the keyboard checks are
            // skipped for them.
            if (drum) continue;
            QCOMPARE(rig.find<Fader>(QString("sndvolVS_%1").arg(s))->value(), int(p[3]));
            QCOMPARE(rig.find<PanelLabel>(QString("sndvol_%1").arg(s))->text(), QString::number(p[3]));
            QCOMPARE(rig.find<PanelLabel>(QString("sndfxl_%1").arg(s))->text(), QString::number(p[6]));
            QCOMPARE(rig.find<PanelLabel>(QString("sndrat_%1").arg(s))->text(), QString::number(p[16]));
            QCOMPARE(rig.find<PanelLabel>(QString("sndovlV_%1").arg(s))->text(), QString::number(p[30]));
            // The keyboard range label joins low and high notes with " <> ", for example "C -2 <>
            // C 3".
            QVERIFY(rig.find<PanelLabel>(QString("sndkbd_%1").arg(s))->text().contains(" <> "));
        }
        // Every list of the strip has the row selected.
        for (const char* name : {"C_Mixban", "C_MixPrg", "C_MixVol", "C_MixSt", "C_MixFx", "C_MixPar_1",
                                 "C_MixPar_2", "C_MixPar_3", "C_MixPar_4"})
            QCOMPARE(rig.list(name)->currentRow(), 4);
    }

    void faderDragSendsOneEditPerMoveAndChangesTheModule()
    {
        Rig rig;
        rig.loadMix();
        rig.clickRow(rig.list("C_MixPrg"), 2);
        // The program dump arrives after the click returns, so this polls; row 2 pairs with
        // program 3.
        QTRY_COMPARE(rig.session.Program, rig.sim().model().editProgramData(3));
        // Make sound 1 a keyboard sound so its faders show.
        if (rig.session.Program.SoundParams[0][0] != 0)
            QTest::mouseClick(rig.find<PanelLabel>("sndtyp_0"), Qt::LeftButton);
        QVERIFY(rig.prog->keyboardControlsVisible(0));

        auto* fader = rig.find<Fader>("sndfxlVS_0");
        const int before = rig.edits();
        // Five positions give one press and four moves; the last step, from 75 to 76, is only one
        // pixel and must still send its own edit.
        const QList<int> ys = {30, 45, 60, 75, 76};
        dragFader(fader, ys);
        QCOMPARE(rig.edits() - before, ys.size());  // the press and every move
        // The expected value is worked out from the release point, 76 px converted to twips, over
        // the 0..99 range.
        const int expected = Fader::valueForPointer(76 * twips::kPerPixel, 0, 99, 0);
        QCOMPARE(fader->value(), expected);
        QCOMPARE(rig.find<PanelLabel>("sndfxl_0")->text(), QString::number(expected));
        // The thumb sits where the rule puts it.
        auto* thumb = rig.find<QWidget>("sndfxlVT_0");
        QVERIFY(thumb);
        // The thumb's pixel top is its twip position for the final value divided by twips per
        // pixel, then rounded.
        QCOMPARE(thumb->y(), qRound(Fader::thumbTopTwips(expected, 0, 99) / double(twips::kPerPixel)));
        // Sound parameter 6 is the level that the sndfxl label shows, and the session copy and the
        // module's copy must both hold it.
        QCOMPARE(rig.session.Program.SoundParams[0][6], expected);
        QCOMPARE(rig.sim().model().editProgramData(3).SoundParams[0][6], expected);
        // Dragging a control of sound 0 makes sound 0 the current sound.
        QCOMPARE(rig.session.CurrentSound, 0);
    }

    void programStripControlsEditTheModule()
    {
        Rig rig;
        rig.loadMix();
        // Row 0 pairs with program 1 in the simulator.
        rig.clickRow(rig.list("C_MixPrg"), 0);
        QTRY_COMPARE(rig.session.Program, rig.sim().model().editProgramData(1));
        const int s = 1;
        if (rig.session.Program.SoundParams[s][0] != 0)
            QTest::mouseClick(rig.find<PanelLabel>(QString("sndtyp_%1").arg(s)), Qt::LeftButton);
        // Reads the module each time it is called, so every check sees the simulator's state after
        // the click.
        auto simSound = [&] { return rig.sim().model().editProgramData(1).SoundParams[s]; };

        // A click on a fader's value label steps it through minimum, middle and maximum.
        auto* level = rig.find<Fader>("sndfxlVS_1");
        // Four clicks go through a three-value cycle, so one value repeats, but the set must end
        // with exactly three members.
        QSet<int> seen;
        for (int i = 0; i < 4; ++i) {
            // The next value is worked out from the value before the click, then checked against
            // the fader, the module and the label.
            const int next = CycleSlider(level->value(), level->minimum(), level->maximum());
            QTest::mouseClick(rig.find<PanelLabel>("sndfxl_1"), Qt::LeftButton);
            QCOMPARE(level->value(), next);
            QCOMPARE(simSound()[6], next);
            QCOMPARE(rig.find<PanelLabel>("sndfxl_1")->text(), QString::number(next));
            seen.insert(next);
        }
        // The middle value is minimum + (maximum - minimum) / 2; for a 0..99 range that is 49.
        QCOMPARE(seen, (QSet<int>{level->minimum(), level->minimum() + (level->maximum() - level->minimum()) / 2,
                                  level->maximum()}));

        // Pan arrows stop at "<3" and "3>".
        auto* left = rig.find<widgets::ArrowButton>("sndpanL_1");
        auto* right = rig.find<widgets::ArrowButton>("sndpanR_1");
        // Eight clicks are more than enough to reach an end from any start, so the later clicks
        // show that the value stops at the limit: 0 shows "<3" and 6 shows "3>".
        for (int i = 0; i < 8; ++i) QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(simSound()[4], 0);
        QCOMPARE(rig.find<PanelLabel>("sndpanV_1")->text(), QString("<3"));
        for (int i = 0; i < 8; ++i) QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(simSound()[4], 6);
        QCOMPARE(rig.find<PanelLabel>("sndpanV_1")->text(), QString("3>"));

        // Output cycles L/R -> OFF -> AUX -> L/R.
        auto* out = rig.find<PanelLabel>("sndout_1");
        const QString first = out->text();
        QTest::mouseClick(out, Qt::LeftButton);
        // Each entry maps the text shown now to the value expected after one click, which gives
        // L/R as 0, AUX as 1 and OFF as 2.
        const QMap<QString, int> nextOf = {{"L/R", 2}, {"OFF", 1}, {"AUX", 0}};
        QCOMPARE(simSound()[5], nextOf.value(first));

        // Bus cycles to the next bus.
        auto* bus = rig.find<PanelLabel>("sndbus_1");
        // Index of the shown bus in the list; unknown text gives -1, so (busBefore + 1) % 4
        // expects bus 0.
        const int busBefore = QString("B 1,B 2,B 3,B 4").split(',').indexOf(bus->text());
        QTest::mouseClick(bus, Qt::LeftButton);
        QCOMPARE(simSound()[7], (busBefore + 1) % 4);

        // Keyboard mode through the MenuSound popup.
        QTest::mouseClick(rig.find<PanelLabel>("sndkbmd_1"), Qt::LeftButton);
        // Clicking the mode label opens the mnuKM popup; action 2 stores 2 in parameter 17, shown
        // as "1-PITCH".
        rig.trigger("mnuKM", 2);
        QCOMPARE(simSound()[17], 2);
        QCOMPARE(rig.find<PanelLabel>("sndkbmd_1")->text(), QString("1-PITCH"));

        // Overlap drag: x across the label maps onto 0..99.
        auto* ovl = rig.find<widgets::DragLabel>("sndovlV_1");
        // Press near the left edge, move to x = 20, then release; the stored value must equal
        // valueForPointer for 20 px in twips over 0..99.
        QTest::mousePress(ovl, Qt::LeftButton, {}, QPoint(1, 5));
        const QPointF at(20, 5);
        QMouseEvent move(QEvent::MouseMove, at, ovl->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ovl, &move);
        QTest::mouseRelease(ovl, Qt::LeftButton, {}, QPoint(20, 5));
        QCOMPARE(simSound()[30], widgets::DragLabel::valueForPointer(20 * twips::kPerPixel, 0, 99));

        // Enable light toggles sound enable.
        const int enabled = rig.session.Program.SoundParams[s][120];
        QTest::mouseClick(rig.find<Light>("sndenb_1"), Qt::LeftButton);
        QCOMPARE(int(simSound()[120]), enabled ? 0 : 1);

        // Switching to drum hides the keyboard controls at once; switching back shows them.
        QTest::mouseClick(rig.find<PanelLabel>("sndtyp_1"), Qt::LeftButton);
        // Type 1 means drum; the group label turns to " Drums " and the keyboard controls hide
        // without waiting for another dump.
        QCOMPARE(simSound()[0], 1);
        QVERIFY(!rig.prog->keyboardControlsVisible(1));
        QCOMPARE(rig.find<PanelLabel>("sndgrp_1")->text(), QString(" Drums "));
        QTest::mouseClick(rig.find<PanelLabel>("sndtyp_1"), Qt::LeftButton);
        QCOMPARE(simSound()[0], 0);
        QVERIFY(rig.prog->keyboardControlsVisible(1));
    }

    // Each row names a list and a popup with the index of the action to trigger, or a light name
    // prefix with an empty popup, plus the mix channel field that must change, its expected value
    // and the list text expected afterwards.
    void eachMixColumnEditsTheModule_data()
    {
        QTest::addColumn<QString>("control");  // list, or light prefix
        QTest::addColumn<QString>("menu");     // popup to choose from, or empty for a light
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("expected");     // -100: the light's value toggled
        QTest::addColumn<QString>("shown");
        // Menu rows show that the action index and the stored value can differ: octave action 3
        // stores 1 and shows "+1", action 0 stores -2, so octave actions sit two below their
        // index.
        QTest::newRow("pan") << "C_MixPar_1" << "mnuPan" << 7 << 17 << 7 << "PR";
        QTest::newRow("output") << "C_MixPar_2" << "mnuOutput" << 3 << 18 << 3 << "PRG";
        QTest::newRow("bus") << "C_MixPar_3" << "mnuBus" << 4 << 20 << 4 << "PR";
        QTest::newRow("bus 2") << "C_MixPar_3" << "mnuBus" << 1 << 20 << 1 << "B 2";
        QTest::newRow("octave +1") << "C_MixPar_4" << "mnuOct" << 3 << 21 << 1 << "+1";
        QTest::newRow("octave -2") << "C_MixPar_4" << "mnuOct" << 0 << 21 << -2 << "-2";
        // Light rows use -100 as a marker only; the test replaces it with the toggled value.
        QTest::newRow("enable") << "MixEn" << "" << 0 << 15 << -100 << "";
        QTest::newRow("midi in") << "MixMI" << "" << 0 << 25 << -100 << "";
        QTest::newRow("midi out") << "MixMO" << "" << 0 << 26 << -100 << "";
        QTest::newRow("midi group") << "MixMG" << "" << 0 << 27 << -100 << "";
        QTest::newRow("wheels") << "MixPW" << "" << 0 << 28 << -100 << "";
        QTest::newRow("aftertouch") << "MixAT" << "" << 0 << 29 << -100 << "";
        QTest::newRow("sustain") << "MixSS" << "" << 0 << 30 << -100 << "";
        QTest::newRow("controllers") << "MixCN" << "" << 0 << 31 << -100 << "";
    }
    void eachMixColumnEditsTheModule()
    {
        QFETCH(QString, control);
        QFETCH(QString, menu);
        QFETCH(int, choice);
        QFETCH(int, field);
        QFETCH(int, expected);
        QFETCH(QString, shown);
        Rig rig;
        rig.loadMix();
        // Row 6 is the channel edited in every case.
        const int row = 6;
        // Read from the simulator so the toggle is worked out from the module's real state.
        const int before = rig.simMix().MixChannel[row][field];
        const int editsBefore = rig.edits();
        if (menu.isEmpty()) {
            auto* light = rig.find<Light>(control + "_" + QString::number(row));
            QVERIFY(light);
            QTest::mouseClick(light, Qt::LeftButton);
            // Only a current value of 1 toggles to 0; any other value, including 0, expects 1.
            expected = before == 1 ? 0 : 1;
            QCOMPARE(light->isOn(), expected == 1);
        } else {
            auto* list = rig.find<StripList>(control);
            rig.clickRow(list, row);
            // The popup name is passed to trigger() as Latin-1 bytes, matching how Rig::list takes
            // names.
            rig.trigger(menu.toLatin1().constData(), choice);
            QCOMPARE(list->text(row), shown);
        }
        // Each edit must reach the module as exactly one message, and the session copy and current
        // channel must follow it.
        QCOMPARE(rig.edits() - editsBefore, 1);
        QCOMPARE(int(rig.simMix().MixChannel[row][field]), expected);
        QCOMPARE(int(rig.session.Mix.MixChannel[row][field]), expected);
        QCOMPARE(rig.session.CurrentChannel, row);
    }

    void mixWideBoxesEditTheModule()
    {
        Rig rig;
        rig.loadMix();
        QSignalSpy status(rig.mix, &MixStrip::statusMessage);
        auto* fschan = rig.find<QComboBox>("fschan");
        // Picks a channel five away from the current one, wrapping at 16: 14 gives 3.
        const int target = (rig.session.Mix.MixFxChannel + 5) % 16;
        fschan->setCurrentIndex(target);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so
        // it is emitted here to stand for one.
        emit fschan->activated(target);  // a choice by the user
        QCOMPARE(int(rig.simMix().MixFxChannel), target);
        // One status message, with the channel shown one-based: target 3 appears as "Chn 4".
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(),
                 QString("Effect from Program on Chn %1 Will be Used For Entire MIX.").arg(target + 1));

        auto* fxpc = rig.find<QCheckBox>("C_fxpc");
        const bool was = fxpc->isChecked();
        QTest::mouseClick(fxpc, Qt::LeftButton);
        // The checkbox writes 1 when it becomes checked and 0 when it becomes unchecked.
        QCOMPARE(int(rig.simMix().FxPrgChannel), was ? 0 : 1);
    }

    void refreshShowsEveryValueAndNeverSends()
    {
        Rig rig;
        rig.loadMix();
        // The session mix is edited directly, which sends nothing, so only RefreshMixStrip can
        // bring these values onto the strip.
        auto& m = rig.session.Mix.MixChannel;
        // Field 19 at 100 shows "PR" in the effect column; field 17 at 7 shows "PR" and field 18
        // at 3 shows "PRG".
        m[1][19] = 100;  // effect level from the program
        m[1][17] = 7;
        m[1][18] = 3;
        // Field 21 at 1 shows "1" on refresh, without the "+" that the octave popup gives.
        m[1][21] = 1;
        m[1][22] = -12;
        // Bank 3 shows "P2", program 0 shows "00  ClasclGrnd"; fields 23 and 24 at 0 and 60 give
        // the range "C -2 <> C 3".
        m[1][14] = 3;
        m[1][13] = 0;
        // A bank of 9 shows "GM" and is written back as 0 in the session, still without sending.
        m[2][14] = 9;  // out of range bank
        m[1][23] = 0;
        m[1][24] = 60;
        const int editsBefore = rig.edits();
        rig.mix->RefreshMixStrip();
        // Refreshing must apply no edit to the module.
        QCOMPARE(rig.edits(), editsBefore);
        QCOMPARE(rig.list("C_MixFx")->text(1), QString("PR"));
        QCOMPARE(rig.list("C_MixPar_1")->text(1), QString("PR"));
        QCOMPARE(rig.list("C_MixPar_2")->text(1), QString("PRG"));
        QCOMPARE(rig.list("C_MixPar_4")->text(1), QString("1"));
        QCOMPARE(rig.list("C_MixSt")->text(1), QString("-12"));
        QCOMPARE(rig.list("C_Mixban")->text(1), QString("P2"));
        QCOMPARE(rig.list("C_MixPrg")->text(1), QString("00  ClasclGrnd"));
        QCOMPARE(rig.list("C_Mixban")->text(2), QString("GM"));
        QCOMPARE(int(m[2][14]), 0);
        QCOMPARE(rig.find<PanelLabel>("Mixkbd_1")->text(), QString("C -2 <> C 3"));
        // The refresh leaves receive mode at Normal when it returns.
        QCOMPARE(rig.session.ReceiveMode, receive_mode::Normal);
    }

    // User-bank names come from the module as Latin-1: codes 96..127 show as characters 128..159.
    void userBankNamesKeepTheirHighCharacters()
    {
        Rig rig;
        rig.loadMix();
        // The name holds bytes 132 and 159, both in the range the comment above says comes from
        // module codes 96..127.
        QVERIFY(rig.names.setUserProgramName(5, std::string("Lead\x84\x9F")));
        auto& m = rig.session.Mix.MixChannel;
        // Channel 3 is pointed at program 5 of the user bank so its row shows the name just
        // stored.
        m[3][14] = kUserBank;
        m[3][13] = 5;
        rig.mix->RefreshMixStrip();
        // Codes 132 and 159 have no glyph: each shows as the windows' one mark, not as a box.
        const QString name = QStringLiteral("Lead") + QChar(0x00B7) + QChar(0x00B7);
        // The row is "05  " then the name, padded with spaces to ten characters: six for "Lead··"
        // plus four.
        QCOMPARE(rig.list("C_MixPrg")->text(3), QStringLiteral("05  ") + name + QStringLiteral("    "));
        rig.session.CurrentChannel = 3;
        // Opening the selection window for current channel 3 must list the same text for program 5
        // as the strip row.
        ProgramSelectWindow* w = rig.mix->programSelection();
        w->activateFor();
        auto* list = w->findChild<QListWidget*>("prglist");
        QVERIFY(list);
        QCOMPARE(list->item(5)->text(), rig.list("C_MixPrg")->text(3));
        w->hide();
    }

    void clicksDuringARefreshChangeNothing()
    {
        Rig rig;
        rig.loadMix();
        const MixData before = rig.session.Mix;
        const int editsBefore = rig.edits();
        // Receive mode is set by hand to Refreshing; clicks on lights and on a list row must then
        // send nothing, change nothing and open no popup.
        rig.session.ReceiveMode = receive_mode::Refreshing;
        QTest::mouseClick(rig.find<Light>("MixEn_3"), Qt::LeftButton);
        QTest::mouseClick(rig.find<Light>("MixSS_3"), Qt::LeftButton);
        rig.clickRow(rig.list("C_MixPar_1"), 3);
        // Normal mode is restored before the checks so the comparisons read settled state.
        rig.session.ReceiveMode = receive_mode::Normal;
        QCOMPARE(rig.edits(), editsBefore);
        QCOMPARE(rig.session.Mix, before);
        QVERIFY(!rig.window.findChild<QMenu*>("mnuPan")->isVisible());
    }

    void programSelectionSendsBankThenProgram()
    {
        Rig rig;
        rig.loadMix();
        const int row = 5;
        // A click in the bank column opens the selection window for that row, titled with the
        // one-based channel: row 5 is "Chn 6".
        rig.clickRow(rig.list("C_Mixban"), row);
        ProgramSelectWindow* w = rig.mix->programSelection();
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Select Program (Mix Chn 6)"));

        // A bank button sends the bank at once: bank 2 is stored in field 14 and shows as "P1".
        QTest::mouseClick(w->findChild<QPushButton*>("bank_2"), Qt::LeftButton);
        QCOMPARE(w->pressedBank(), 2);
        QCOMPARE(int(rig.simMix().MixChannel[row][14]), 2);
        QCOMPARE(rig.list("C_Mixban")->text(row), QString("P1"));

        auto* list = w->findChild<QListWidget*>("prglist");
        // Every bank lists 128 programs, numbered from "00".
        QCOMPARE(list->count(), 128);
        QCOMPARE(list->item(0)->text(), QString("00  Solo Piano"));
        const int editsBefore = rig.edits();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(9)).center());
        // A program click sends two edits, the bank and then the program.
        QCOMPARE(rig.edits() - editsBefore, 2);
        // Bank first, then the program: the program is the last message handed to the output.
        QCOMPARE(rig.midi->link().lastSent(), *MixParamMessage(row, 13, 9));
        QCOMPARE(int(rig.simMix().MixChannel[row][13]), 9);
        QCOMPARE(int(rig.simMix().MixChannel[row][14]), 2);
        QCOMPARE(rig.list("C_MixPrg")->text(row), QString("09  Gloknspark"));

        // Pressing the bank already pressed sends the bank again.
        const int again = rig.edits();
        QTest::mouseClick(w->findChild<QPushButton*>("bank_2"), Qt::LeftButton);
        QCOMPARE(rig.edits() - again, 1);
        QCOMPARE(w->pressedBank(), 2);
    }

    void switchingChannelsInTheSelectionWindowSendsNothing()
    {
        Rig rig;
        rig.loadMix();
        rig.session.CurrentChannel = 6;
        ProgramSelectWindow* w = rig.mix->programSelection();
        const int atOpen = rig.edits();
        // Opening the window shows channel 6 as "Chn 7" and selects row 6 on the strip, with no
        // edit sent.
        w->activateFor();
        QCOMPARE(rig.edits(), atOpen);  // opening the window shows the channel, it does not send
        QCOMPARE(w->windowTitle(), QString("Select Program (Mix Chn 7)"));
        QCOMPARE(rig.list("C_MixPrg")->currentRow(), 6);

        // A bank value above 4 leaves the buttons and the list alone but still selects the program.
        const int shownBank = w->pressedBank();
        // Channel 8 gets bank 7, above the buttons' range, and program 11, written only in the
        // session.
        rig.session.Mix.MixChannel[8][14] = 7;
        rig.session.Mix.MixChannel[8][13] = 11;
        const int editsBefore = rig.edits();
        auto* fschan = w->findChild<QComboBox*>("fschan");
        // Switching the channel box to 8 is made to look like a user choice by emitting activated
        // after setting the index.
        fschan->setCurrentIndex(8);
        emit fschan->activated(8);
        QCOMPARE(rig.session.CurrentChannel, 8);
        QCOMPARE(w->windowTitle(), QString("Select Program (Mix Chn 9)"));
        // The pressed bank button stays as it was, yet program 11 is still selected in the list.
        QCOMPARE(w->pressedBank(), shownBank);
        QCOMPARE(w->findChild<QListWidget*>("prglist")->currentRow(), 11);
        QCOMPARE(rig.edits(), editsBefore);
        QCOMPARE(rig.session.ReceiveMode, receive_mode::Normal);

        // Typed characters go to the keyboard player, not into the list or the channel box
        // (whose entries all begin with "C"); Esc is "Done".
        auto* list = w->findChild<QListWidget*>("prglist");
        // A key player on the session is created here before any key is sent.
        KeyPlayer player(rig.session);
        // Channel messages are cleared so the count below starts from zero.
        rig.sim().clearChannelMessages();
        QSignalSpy done(w, &ProgramSelectWindow::done);
        std::size_t played = 0;
        // Both the program list and the channel box get S and C; C is the key that would jump the
        // box to an entry starting with "C".
        for (QWidget* target : {static_cast<QWidget*>(list), static_cast<QWidget*>(fschan)}) {
            for (Qt::Key key : {Qt::Key_S, Qt::Key_C}) {
                QTest::keyClick(target, key);
                // Each C adds a note on and a note off, so after both targets the count reaches 4;
                // S adds none.
                if (key == Qt::Key_C) played += 2;  // C is a note key: on and off
                QCOMPARE(rig.sim().channelMessages().size(), played);
                QCOMPARE(list->currentRow(), 11);
                QCOMPARE(fschan->currentIndex(), 8);
                QCOMPARE(rig.session.CurrentChannel, 8);
                QCOMPARE(rig.edits(), editsBefore);
            }
        }
        // Every note that started has been stopped.
        QCOMPARE(rig.sim().soundingCount(), 0);
        // Escape closes the window like Done and emits done exactly once.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(done.count(), 1);
    }

    void comingBackToTheSelectionWindowShowsTheCurrentChannel()
    {
        Rig rig;
        rig.loadMix();
        // Opens the selection window for row 5 and snapshots the mix while it is active.
        rig.clickRow(rig.list("C_Mixban"), 5);
        ProgramSelectWindow* w = rig.mix->programSelection();
        QTRY_VERIFY(w->isActiveWindow());
        const MixData before = rig.session.Mix;

        // Meanwhile the main window makes channel 3 current.
        rig.window.activateWindow();
        QTRY_VERIFY(rig.window.isActiveWindow());
        rig.clickRow(rig.list("C_MixPrg"), 2);
        QCOMPARE(rig.session.CurrentChannel, 2);

        // Back in the window, a program chosen goes to the channel the window now shows.
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(w->windowTitle(), QString("Select Program (Mix Chn 3)"));
        QCOMPARE(w->findChild<QComboBox*>("fschan")->currentIndex(), 2);
        QCOMPARE(w->pressedBank(), int(before.MixChannel[2][14]));
        auto* list = w->findChild<QListWidget*>("prglist");
        QCOMPARE(list->currentRow(), int(before.MixChannel[2][13]));
        // Picks a program other than the current one: 30, or 31 when it is already 30.
        const int program = before.MixChannel[2][13] == 30 ? 31 : 30;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(program)).center());
        QCOMPARE(int(rig.simMix().MixChannel[2][13]), program);
        // Channel 5, the one the window first opened for, is left untouched.
        QCOMPARE(rig.simMix().MixChannel[5], before.MixChannel[5]);

        // Restore goes back to what channel 3 had when the window came back.
        QTest::mouseClick(w->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
        QCOMPARE(int(rig.simMix().MixChannel[2][13]), int(before.MixChannel[2][13]));
    }

    void selectionWindowLayoutFollowsItsSize()
    {
        Rig rig;
        ProgramSelectWindow* w = rig.mix->programSelection();
        w->activateFor();
        // Shrinking below the minimum is refused; the window stays 7410 by 4590 twips.
        w->resize(100, 100);  // held to the minimum
        QCOMPARE(w->size(), twips::size(7410, 4590));
        w->resize(800, 500);
        auto* list = w->findChild<QListWidget*>("prglist");
        // At 800 by 500 the list keeps a 90-twip margin in width and loses 1080 twips in height.
        QCOMPARE(list->width(), 800 - twips::toPx(90));
        QCOMPARE(list->height(), 500 - twips::toPx(1080));
        auto* restore = w->findChild<QPushButton*>("SSCommand1");
        auto* done = w->findChild<QPushButton*>("SSCommand2");
        // Both buttons sit 720 twips above the bottom edge; Restore is placed 3420 twips and Done
        // 1830 twips left of the right edge.
        QCOMPARE(restore->y(), 500 - twips::toPx(720));
        QCOMPARE(done->y(), 500 - twips::toPx(720));
        QCOMPARE(restore->x(), 800 - twips::toPx(3420));
        QCOMPARE(done->x(), 800 - twips::toPx(1830));
        QCOMPARE(restore->text(), QString("Restore"));
        QCOMPARE(done->text(), QString("Done"));
    }

    void restoreGoesBackToTheProgramAtActivation()
    {
        Rig rig;
        rig.loadMix();
        const int row = 3;
        const int bank0 = rig.session.Mix.MixChannel[row][14];
        const int program0 = rig.session.Mix.MixChannel[row][13];
        const QString shown0 = rig.list("C_MixPrg")->text(row);
        // A double-click on a program row opens the selection window for that row, with its
        // current bank pressed.
        QTest::mouseDClick(rig.list("C_MixPrg"), Qt::LeftButton, {}, rig.list("C_MixPrg")->rowRect(row).center());
        ProgramSelectWindow* w = rig.mix->programSelection();
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->pressedBank(), bank0);

        // Chooses a different bank, 4 unless it is already 4, and then a different program, 20
        // unless it is already 20.
        const int otherBank = bank0 == 4 ? 3 : 4;
        QTest::mouseClick(w->findChild<QPushButton*>(QString("bank_%1").arg(otherBank)), Qt::LeftButton);
        auto* list = w->findChild<QListWidget*>("prglist");
        const int otherProgram = program0 == 20 ? 21 : 20;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(otherProgram)).center());
        QCOMPARE(int(rig.simMix().MixChannel[row][13]), otherProgram);

        // Restore sends the original bank and program and resets the strip row, the pressed button
        // and the list selection to them.
        QTest::mouseClick(w->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
        QCOMPARE(int(rig.simMix().MixChannel[row][14]), bank0);
        QCOMPARE(int(rig.simMix().MixChannel[row][13]), program0);
        QCOMPARE(rig.list("C_MixPrg")->text(row), shown0);
        QCOMPARE(w->pressedBank(), bank0);
        QCOMPARE(list->currentRow(), program0);

        // Done hides the window and hands the channel back to the main window.
        QSignalSpy done(rig.mix, &MixStrip::programSelectionDone);
        QTest::mouseClick(w->findChild<QPushButton*>("SSCommand2"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), row);
    }

    void copyPasteChannelSendsNineteenMessagesThroughTheProgressWindow()
    {
        Rig rig;
        rig.loadMix();
        auto* prg = rig.list("C_MixPrg");
        // A right-click opens the mselmix popup; Paste, action 1, stays disabled until Copy,
        // action 0, has run.
        rig.clickRow(prg, 2, Qt::RightButton);
        auto* menu = rig.window.findChild<QMenu*>("mselmix");
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!menu->actions().at(1)->isEnabled());
        menu->actions().at(0)->trigger();
        menu->hide();
        QVERIFY(menu->actions().at(1)->isEnabled());

        // Paste onto row 9 of what was copied from row 2.
        rig.clickRow(prg, 9, Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        const int editsBefore = rig.edits();
        menu->actions().at(1)->trigger();
        menu->hide();
        // The paste runs as one batch of 19 messages through the presenter Rig installed.
        QCOMPARE(rig.batchesShown, 1);
        QCOMPARE(rig.lastBatchSize, 19);
        QCOMPARE(rig.edits() - editsBefore, 19);
        // Bank first, then program, then fields 15..31.
        const auto& queue = rig.midi->senders().BatchQueue;
        QCOMPARE(int(queue.size()), 19);
        // The copied values are kept in the session mix at row kMixClipboardRow.
        const auto& clip = rig.session.Mix.MixChannel[kMixClipboardRow];
        QCOMPARE(queue[0], *MixParamMessage(9, 14, clip[14]));
        QCOMPARE(queue[1], *MixParamMessage(9, 13, clip[13]));
        for (int f = 15; f <= 31; ++f) QCOMPARE(queue[f - 13], *MixParamMessage(9, f, clip[f]));
        const MixData sim = rig.simMix();
        // In the module, fields 13..31 of row 9 now equal row 2: two for bank and program plus
        // seventeen others make the 19 messages.
        for (int f = 13; f <= 31; ++f) QCOMPARE(sim.MixChannel[9][f], sim.MixChannel[2][f]);
        QCOMPARE(prg->text(9), prg->text(2));
        QCOMPARE(rig.list("C_MixVol")->text(9), rig.list("C_MixVol")->text(2));
    }

    void screenshots()
    {
        Rig rig;
        rig.loadMix();
        rig.clickRow(rig.list("C_MixPrg"), 1);
        QTRY_COMPARE(rig.session.Program, rig.sim().model().editProgramData(2));
        // Both strips fit the main window, which is never wider than 9705 twips.
        QVERIFY(rig.mix->width() <= twips::toPx(9705));
        QVERIFY(rig.prog->width() <= twips::toPx(9705));
        // Images of the window, one strip column and the program strip go to /tmp for viewing;
        // nothing here checks their content.
        rig.window.grab().save("/tmp/strips-window.png");
        rig.find<QWidget>("Image1_2")->grab().save("/tmp/strips-column.png");
        // The program strip with each real program dump.
        for (const char* file : {"purestereo", "raveknave", "antiquepno", "4drawrock"}) {
            // Program dumps are read from the test data folder; a missing file or a failed unpack
            // fails the test.
            QFile f(QString(TONESMITH_TEST_DATA) + "/edit-program-" + file + ".syx");
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ProgramData program;
            QVERIFY(UnpackProgram(SysexMessage(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), program));
            rig.session.Program = program;
            // Refresh draws the unpacked program on the strip without any request to the module.
            rig.prog->RefreshProgramStrip();
            rig.prog->grab().save(QString("/tmp/strips-program-%1.png").arg(file));
        }
        // Row 1's bank column opens the selection window, which is then grabbed at its opened size
        // and again enlarged.
        rig.clickRow(rig.list("C_Mixban"), 1);
        ProgramSelectWindow* w = rig.mix->programSelection();
        QTRY_VERIFY(w->isVisible());
        w->grab().save("/tmp/strips-selprgm.png");
        w->resize(w->width() + 200, w->height() + 100);
        w->grab().save("/tmp/strips-selprgm-large.png");
        // The last columns of a preset bank, where the three-digit numbers are.
        w->resize(w->minimumSize());
        QTest::mouseClick(w->findChild<QPushButton*>("bank_3"), Qt::LeftButton);
        auto* list = w->findChild<QListWidget*>("prglist");
        list->scrollToItem(list->item(127));
        w->grab().save("/tmp/strips-selprgm-end.png");
    }
};

// QTEST_MAIN makes the application object and runs each private slot of StripsTest in turn.
QTEST_MAIN(StripsTest)
#include "strips_test.moc"
