// The envelope editors driven with the mouse against the simulated module: handle drags, scroll
// bars, value labels, Restore, refills and closing.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "main_window/main_commands.h"
#include "program_editor/envelope_editor.h"
#include "protocol/edit_messages.h"
#include "sub_editor_rig.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

using namespace tonesmith;
using envelope::Kind;
using test::SubEditorRig;

namespace {

// Drives the three envelope editors with mouse, key and context-menu events inside a SubEditorRig
// and checks what reaches the simulated module, the session's program copy and the widgets.
// Handles are the children lab_0 to lab_4 of the graph widget "envp". dragHandle turns targets
// given in graph twips into points in the dragged handle's own frame. Each message a drag, scroll
// bar or label click sends is compared byte for byte with SoundParamMessage for the field that
// envelope::Info maps the row to, and rig.sameSounds checks that the module and the session still
// agree. Each test sets the sound types and CurrentSound before opening an editor.
QWidget* handle(EnvelopeEditor* e, int i)
{
    return e->findChild<QWidget*>(QStringLiteral("envp"))->findChild<QWidget*>(QStringLiteral("lab_%1").arg(i));
}

// Presses handle i, moves it so its corner lands on each point (twips in the graph) and releases;
// `after` runs after every move. The handle holds the pointer while dragged, so positions are its
// own; the pointer keeps the grip it took inside the handle.
void dragHandle(EnvelopeEditor* e, int i, const QList<QPointF>& twipsPoints,
                const std::function<void(int)>& after = {})
{
    // The handle moves during the drag, so its starting widget is fetched once and every event
    // goes to it.
    QWidget* h = handle(e, i);
    // The grip is the pressed point (3, 3) inside the handle, expressed in the graph's
    // coordinates, and stays fixed for the whole drag.
    const QPointF grip = QPointF(h->pos()) + QPointF(3, 3);
    // The handle's corner in twips, taken from the values before the drag; each target is measured
    // from it, so the pointer keeps its offset from the corner.
    const envelope::Point corner = envelope::HandlePositions(e->values())[static_cast<std::size_t>(i)];
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(3, 3));
    for (int k = 0; k < twipsPoints.size(); ++k) {
        // Adds the twips offset, converted to pixels, to the grip, then subtracts the handle's
        // current position, which has changed with each earlier step. Example: with the delay at 0
        // the corner is at x 0, so a target of 45 puts the pointer 45 / kPerPixel pixels right of
        // the grip.
        const QPointF local
            = grip + (twipsPoints[k] - QPointF(corner.x, corner.y)) / double(twips::kPerPixel) - QPointF(h->pos());
        // No button changes but LeftButton is held, so the handle sees a drag move rather than a
        // press.
        QMouseEvent move(QEvent::MouseMove, local, h->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(h, &move);
        // sendEvent is handled before it returns, so `after` sees the result of exactly this step.
        if (after) after(k);
    }
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(3, 3));
}

// The module field that row `row` of this kind's editor writes; for example, amp row 0 is field
// 102.
int field(Kind kind, int row) { return envelope::Info(kind).fields[static_cast<std::size_t>(row)]; }

// An absent message gives an empty string, so comparing it with a real message fails.
QString hex(const std::optional<SysexMessage>& m) { return m ? QString::fromStdString(m->toHex()) : QString(); }
QString hex(const SysexMessage& m) { return QString::fromStdString(m.toHex()); }

}  // namespace

class EnvelopeEditorTest : public QObject {
    Q_OBJECT
private slots:
    // One data row per envelope kind, stored as int because the column is declared as int.
    void handleDragsSendEveryStep_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("pitch envelp") << int(Kind::Pitch);
        QTest::newRow("filter envelf") << int(Kind::Filter);
        QTest::newRow("amp envela") << int(Kind::Amp);
    }
    void handleDragsSendEveryStep()
    {
        QFETCH(int, kind);
        const Kind k = static_cast<Kind>(kind);
        SubEditorRig rig;
        // Type 1 makes a sound a drum set, which has no envelopes; the shown sound, index 2, is
        // type 0.
        rig.setTypes({0, 1, 0, 0});
        rig.session.CurrentSound = 2;
        EnvelopeEditor* e = rig.subs->envelopeEditor(k);
        rig.subs->openEnvelope(k);
        QVERIFY(e->isVisible());
        // The object name and the session's active sub-editor number both come from
        // envelope::Info, for example 10, 11 and 12.
        QCOMPARE(e->objectName(), QString::fromLatin1(envelope::Info(k).formName.data()));
        QCOMPARE(rig.session.ActiveSubEditor, envelope::Info(k).subEditor);
        QVERIFY(rig.received.empty());  // opening sends nothing

        // The delay handle: the pointer's x in twips, the value it stands for, the bytes sent.
        // The pitch envelope's delay field holds 0..99, so its editor stops there.
        const int delayMax = k == Kind::Pitch ? 99 : 100;
        struct Step { double x; int value; };
        // Traced: 45 twips is 4.5, which rounds to the even 4. 1001 lies past the right end and
        // stops at the row maximum. -20 lies left of the axis and gives 0.
        const QList<Step> delaySteps = {{45, 4}, {300, 30}, {1001, delayMax}, {-20, 0}, {160, 16}};
        QList<QPointF> points;
        for (const Step& s : delaySteps) points << QPointF(s.x, 500);
        dragHandle(e, 0, points, [&](int i) {
            const int v = delaySteps[i].value;
            QCOMPARE(rig.received.size(), std::size_t(i + 1));  // one message per drag event
            QCOMPARE(hex(rig.received.back()), hex(SoundParamMessage(SubEditorRig::kChannel, 2, field(k, 0), v)));
            QCOMPARE(int(rig.simProgram().SoundParams[2][field(k, 0)]), v);
            QCOMPARE(int(rig.session.Program.SoundParams[2][field(k, 0)]), v);
            QCOMPARE(e->findChild<widgets::PanelLabel*>("enp_0")->text(), QString::number(v));
            // The delay handle sits on the baseline at y 1000, 10 twips per unit of delay, so 16
            // puts it at x 160.
            QCOMPARE(handle(e, 0)->pos(), twips::point(10 * v, 1000));
        });

        // The decay handle sets decay and sustain from one event: two messages.
        rig.received.clear();
        // 10 twips per unit of delay plus attack, with the delay left at 16 by the drag above.
        const int left1 = 10 * (e->values()[0] + e->values()[1]);  // the end of the attack
        struct Step2 { double x, y; int decay, sustain; };
        // Traced: 124 twips past left1 is 12.4, which gives decay 12, and y 1000 on the baseline
        // gives sustain 0. y 5 lies above the peak line at 10 and stops at 99. y 500 gives sustain
        // 50.
        const QList<Step2> steps = {
            {left1 + 124.0, 1000, 12, 0}, {left1 + 990.0, 5, 99, 99}, {left1 + 0.0, 500, 0, 50}};
        points.clear();
        for (const Step2& s : steps) points << QPointF(s.x, s.y);
        dragHandle(e, 2, points, [&](int i) {
            // Each move sends two messages: decay first, then sustain.
            QCOMPARE(rig.received.size(), std::size_t(2 * (i + 1)));
            QCOMPARE(hex(rig.received[rig.received.size() - 2]),
                     hex(SoundParamMessage(SubEditorRig::kChannel, 2, field(k, 2), steps[i].decay)));
            QCOMPARE(hex(rig.received.back()),
                     hex(SoundParamMessage(SubEditorRig::kChannel, 2, field(k, 3), steps[i].sustain)));
            const ProgramData p = rig.simProgram();
            QCOMPARE(int(p.SoundParams[2][field(k, 2)]), steps[i].decay);
            QCOMPARE(int(p.SoundParams[2][field(k, 3)]), steps[i].sustain);
        });
        QVERIFY(rig.sameSounds());
        // The title ends with the one-based sound number, so index 2 shows as "3)".
        QCOMPARE(e->windowTitle(), QString::fromLatin1(envelope::Info(k).titlePrefix.data()) + "3)");
        // When the variable names a directory, writes the editor at scale 1 and 2 for inspection;
        // nothing is asserted.
        if (qEnvironmentVariableIsSet("TONESMITH_SHOTS")) {
            for (qreal scale : {1.0, 2.0}) {
                QPixmap shot(e->size() * scale);
                shot.setDevicePixelRatio(scale);
                e->render(&shot);
                shot.save(qEnvironmentVariable("TONESMITH_SHOTS") +
                          QStringLiteral("/%1-x%2.png").arg(e->objectName()).arg(int(scale)));
            }
        }
    }

    // A handle moves along the axes it has and no other: gripped in its middle, a sideways drag
    // changes only its time (the decay handle keeps its level), a vertical drag of a time handle
    // changes nothing, and only the decay handle's vertical move sets the sustain level.
    void handlesMoveOnlyAlongTheirAxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("pitch envelp") << int(Kind::Pitch);
        QTest::newRow("filter envelf") << int(Kind::Filter);
        QTest::newRow("amp envela") << int(Kind::Amp);
    }
    void handlesMoveOnlyAlongTheirAxes()
    {
        QFETCH(int, kind);
        const Kind k = static_cast<Kind>(kind);
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.session.CurrentSound = 1;
        EnvelopeEditor* e = rig.subs->envelopeEditor(k);
        rig.subs->openEnvelope(k);
        // Known starting values, kept away from both ends of every row, are written through the
        // row scroll bars vt_0 to vt_5 (which also send), so that a move in either direction can
        // show a change.
        const int start[envelope::kRows] = {20, 30, 30, 98, 30, 30};
        for (int r = 0; r < envelope::kRows; ++r)
            e->findChild<QScrollBar*>(QStringLiteral("vt_%1").arg(r))->setValue(start[r]);

        struct Case {
            const char* what;
            int handle;
            QPoint move;  // pixels
            int changes;  // the row that moves, -1 none
        };
        using namespace envelope;
        // `changes` holds a row index from the envelope enum, or -1 when no row may move.
        const Case cases[] = {
            {"delay sideways", 0, {6, 0}, Delay},
            {"delay up: no level to change", 0, {0, -8}, -1},
            {"attack sideways", 1, {-5, 0}, Attack},
            {"attack down: the peak stays the peak", 1, {0, 7}, -1},
            {"decay sideways keeps the sustain level", 2, {7, 0}, Decay},
            {"decay down changes the level alone", 2, {0, 4}, Sustain},
            {"sustain-decay sideways", 3, {6, 0}, SustainDecay},
            {"sustain-decay up leaves the level", 3, {0, -6}, -1},
            {"release sideways", 4, {-6, 0}, Release},
            {"release down", 4, {0, 9}, -1},
        };
        for (const Case& c : cases) {
            const std::array<int, envelope::kRows> before = e->values();
            QWidget* h = handle(e, c.handle);
            // The handle is gripped at its middle, so a purely horizontal or vertical move stays
            // on one axis.
            const QPoint middle = h->rect().center();
            const QPointF grip = QPointF(h->pos() + middle);
            QTest::mousePress(h, Qt::LeftButton, {}, middle);
            for (int step = 1; step <= 3; ++step) {
                // Each case's move is split into three equal steps, each an offset from the fixed
                // grip, re-expressed in the handle's current frame.
                const QPointF local = grip + QPointF(c.move) * step / 3.0 - QPointF(h->pos());
                QMouseEvent move(QEvent::MouseMove, local, h->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(h, &move);
            }
            QTest::mouseRelease(h, Qt::LeftButton, {}, middle);
            const std::array<int, envelope::kRows> after = e->values();
            for (int r = 0; r < envelope::kRows; ++r) {
                // Only the expected row must differ; every other row must keep its value, and the
                // failure message names the row.
                if (r == c.changes)
                    QVERIFY2(after[r] != before[r], c.what);
                else
                    QVERIFY2(after[r] == before[r], qPrintable(QStringLiteral("%1: row %2 went from %3 to %4")
                                                                   .arg(QLatin1String(c.what)).arg(r)
                                                                   .arg(before[r]).arg(after[r])));
            }
            // Checked after every case, so a message that left the module and the session out of
            // step shows at once.
            QVERIFY2(rig.sameSounds(), c.what);
        }
    }

    void exactBytesOfADelayDrag()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.session.CurrentSound = 2;
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Amp);
        rig.subs->openEnvelope(Kind::Amp);
        // The delay handle ignores y; 45 twips rounds to 4.
        dragHandle(e, 0, {QPointF(45, 800)});
        QCOMPARE(rig.received.size(), std::size_t(1));
        // Field 102 (amp envelope delay) of sound 3, channel 5, value 4.
        QCOMPARE(hex(rig.received.back()), QStringLiteral("F0 00 00 0E 0E 10 4E 41 20 04 F7"));
        // The whole message is 11 bytes.
        QCOMPARE(rig.received.back().size(), std::size_t(11));
    }

    void valueLabelsCycleAndScrollBarsSend()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.session.CurrentSound = 0;
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Filter);
        rig.subs->openEnvelope(Kind::Filter);
        auto* bar = e->findChild<QScrollBar*>("vt_0");
        auto* label = e->findChild<widgets::PanelLabel*>("enp_0");
        // setValue emits valueChanged like a user's drag would, so field 91 (filter delay) reaches
        // the module at once.
        bar->setValue(37);  // as a scroll-bar drag would
        QCOMPARE(int(rig.simProgram().SoundParams[0][91]), 37);
        // Clicks on the value label step through 0, 50 and 100, then wrap to 0. Starting from 37,
        // the first click goes to the minimum.
        for (int expected : {0, 50, 100, 0}) {  // 37 is no landmark: minimum first
            QTest::mouseClick(label, Qt::LeftButton);
            QCOMPARE(bar->value(), expected);
            QCOMPARE(label->text(), QString::number(expected));
            QCOMPARE(int(rig.simProgram().SoundParams[0][91]), expected);
        }
        auto* attack = e->findChild<widgets::PanelLabel*>("enp_1");
        QTest::mouseClick(attack, Qt::LeftButton);
        QTest::mouseClick(attack, Qt::LeftButton);
        // The attack row, whose maximum is 99, reaches 49 after two clicks rather than 50.
        QCOMPARE(int(rig.simProgram().SoundParams[0][87]), 49);
        QVERIFY(rig.sameSounds());
    }

    void restoreAfterASoundSwitchKeepsEachSoundsOwnValues()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        // The program before any edit, which Restore is compared against.
        const ProgramData before = rig.session.Program;
        rig.session.CurrentSound = 0;
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Amp);
        rig.subs->openEnvelope(Kind::Amp);
        // 700 twips becomes 70 on sound index 0, field 102.
        dragHandle(e, 0, {QPointF(700, 900)});
        QCOMPARE(int(rig.simProgram().SoundParams[0][102]), 70);

        // The "Sound" menu's switch: CurrentSound, then the refresh of the active sub-editor.
        rig.session.CurrentSound = 1;
        // Refreshing refills the open editor for the new sound; no new activation takes place.
        rig.subs->refreshActiveSubEditor();
        QCOMPARE(e->shownSound(), 1);
        // Sound index 1 shows one-based as "Sound 2".
        QCOMPARE(e->windowTitle(), QStringLiteral("AMP ENVELOPE (Sound 2)"));
        dragHandle(e, 0, {QPointF(200, 900)});
        QCOMPARE(int(rig.simProgram().SoundParams[1][102]), 20);

        // Restore puts sound 2's own envelope back, not the one of sound 1 shown at activation.
        QTest::mouseClick(e->findChild<QPushButton*>("SSCommand2"), Qt::LeftButton);
        for (int r = 0; r < envelope::kRows; ++r) {
            const int f = field(Kind::Amp, r);
            // Each of the six amp rows of sound index 1 is back to its value from before.
            QCOMPARE(rig.simProgram().SoundParams[1][f], before.SoundParams[1][f]);
        }
        QCOMPARE(int(rig.simProgram().SoundParams[0][102]), 70);  // sound 1 untouched

        rig.session.CurrentSound = 0;
        rig.subs->refreshActiveSubEditor();
        // After switching back, Restore on index 0 also reverts its drag, so every sound matches
        // `before` in both the module and the session.
        QTest::mouseClick(e->findChild<QPushButton*>("SSCommand2"), Qt::LeftButton);
        QCOMPARE(rig.simSounds(), before.SoundParams);
        QCOMPARE(rig.session.Program.SoundParams, before.SoundParams);
    }

    void refillsSendNothing()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.session.CurrentSound = 3;
        // The rig's edit count before opening, so fills can be shown to add none.
        const int edits = rig.edits();
        for (Kind k : {Kind::Pitch, Kind::Filter, Kind::Amp}) rig.subs->openEnvelope(k);
        rig.session.CurrentSound = 1;
        for (Kind k : {Kind::Pitch, Kind::Filter, Kind::Amp}) {
            // After a sound switch, refresh and then activate refill the editors for index 1;
            // neither sends anything.
            rig.subs->envelopeEditor(k)->refresh();
            rig.subs->envelopeEditor(k)->activate();
        }
        // loadProgram sends a request; the refills of the three open editors must add no edits and
        // leave ReceiveMode as it was.
        rig.loadProgram();  // a received program refills the open windows
        QVERIFY(rig.received.size() == 1);  // the request only
        QCOMPARE(rig.edits(), edits);
        QCOMPARE(rig.session.ReceiveMode, receive_mode::Normal);
    }

    void fillKeepsTheModeItFound()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        // MixLoader is set before opening, and the fill must not reset it.
        rig.session.ReceiveMode = receive_mode::MixLoader;
        rig.subs->openEnvelope(Kind::Pitch);
        QCOMPARE(rig.session.ReceiveMode, receive_mode::MixLoader);
    }

    void anEditElsewhereMovesTheCurve()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.session.CurrentSound = 1;
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Pitch);
        rig.subs->openEnvelope(Kind::Pitch);
        const int edits = rig.edits();
        rig.session.CurrentSound = 1;
        // Field 80 is the pitch envelope's delay row, changed here from outside the editor.
        rig.send().SetSoundParam(80, 12);  // the sound window's delay slider
        // The editor's refill adds no message of its own.
        QCOMPARE(rig.edits(), edits + 1);  // its own message only
        QCOMPARE(e->findChild<QScrollBar*>("vt_0")->value(), 12);
        // 12 units become 120 twips on the baseline.
        QCOMPARE(handle(e, 0)->pos(), twips::point(120, 1000));
    }

    void rightClicksAskForTheSoundMenu()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Filter);
        rig.subs->openEnvelope(Kind::Filter);
        // Counts emissions of soundMenuRequested.
        QSignalSpy asked(rig.subs.get(), &SoundSubEditors::soundMenuRequested);
        auto rightClick = [](QWidget* w) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(w, &event);
        };
        // The graph, a handle, the first row's scroll bar and the window itself ask for the menu;
        // other rows' bars and the value labels do not.
        rightClick(e->findChild<QWidget*>("envp"));
        QCOMPARE(asked.count(), 1);
        rightClick(handle(e, 3));
        QCOMPARE(asked.count(), 2);
        rightClick(e->findChild<QScrollBar*>("vt_0"));  // the first row
        QCOMPARE(asked.count(), 3);
        rightClick(e->findChild<QScrollBar*>("vt_4"));  // not the others
        rightClick(e->findChild<widgets::PanelLabel*>("enp_2"));
        QCOMPARE(asked.count(), 3);
        rightClick(e);
        QCOMPARE(asked.count(), 4);
    }

    void drumSoundsAndClosing()
    {
        SubEditorRig rig;
        // Type 1 at index 0 makes the shown sound a drum set, so opening its envelope leaves the
        // editor hidden.
        rig.setTypes({1, 0, 0, 0});
        rig.session.CurrentSound = 0;
        rig.subs->openEnvelope(Kind::Amp);
        QVERIFY(!rig.subs->envelopeEditor(Kind::Amp)->isVisible());  // a drum set has no envelopes

        rig.session.CurrentSound = 1;
        for (Kind k : {Kind::Pitch, Kind::Filter, Kind::Amp}) rig.subs->openEnvelope(k);
        // The sound windows open another sound's editor, mix mode starts, or a type switches.
        emit rig.session.closeSoundSubEditors();
        for (Kind k : {Kind::Pitch, Kind::Filter, Kind::Amp}) QVERIFY(!rig.subs->envelopeEditor(k)->isVisible());

        rig.subs->openEnvelope(Kind::Filter);
        MainCommands commands(rig.session);
        // Entering mix mode through MainCommands hides the open editor.
        commands.enterMixMode();
        QVERIFY(!rig.subs->envelopeEditor(Kind::Filter)->isVisible());

        // The shown sound becomes a drum set: its editor goes.
        rig.session.WorkMode = WorkMode::MixProgramEdit;
        rig.subs->openEnvelope(Kind::Filter);
        rig.session.CurrentSound = 1;
        // Making the shown sound a drum set hides its open editor.
        rig.send().SetSoundType(1);
        QVERIFY(!rig.subs->envelopeEditor(Kind::Filter)->isVisible());

        // Esc and Done hide.
        rig.session.CurrentSound = 2;
        rig.subs->openEnvelope(Kind::Pitch);
        QTest::keyClick(rig.subs->envelopeEditor(Kind::Pitch), Qt::Key_Escape);
        QVERIFY(!rig.subs->envelopeEditor(Kind::Pitch)->isVisible());
        rig.subs->openEnvelope(Kind::Pitch);
        QTest::mouseClick(rig.subs->envelopeEditor(Kind::Pitch)->findChild<QPushButton*>("SSCommand1"), Qt::LeftButton);
        QVERIFY(!rig.subs->envelopeEditor(Kind::Pitch)->isVisible());
    }
};

// QTEST_MAIN builds the application and runs every private slot, feeding each test its _data rows.
QTEST_MAIN(EnvelopeEditorTest)
#include "envelope_editor_test.moc"
