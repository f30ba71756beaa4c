// Undo, redo and compare across the envelope editors and the modulation matrix, against the
// simulated module: a drag is one step, a menu choice one, a toggle one; compare locks the controls.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "program_editor/envelope_editor.h"
#include "program_editor/modulation_routes.h"
#include "program_editor/modulation_window.h"
#include "sub_editor_rig.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

using namespace tonesmith;
using envelope::Kind;
using test::SubEditorRig;
using widgets::PanelLabel;

namespace {

// Presses handle "lab_<i>" inside the "envp" panel, moves the pointer once for each twips point,
// then releases, so each call is one press-move-release gesture. Every move places the handle's
// corner on the target point. For example, a target 300 twips right of the corner puts the pointer
// 300/kPerPixel pixels right of where it was pressed.
void drag(EnvelopeEditor* e, int i, const QList<QPointF>& twipsPoints)
{
    // Both lookups go by object name, so `i` must name an existing handle.
    QWidget* h = e->findChild<QWidget*>(QStringLiteral("envp"))->findChild<QWidget*>(QStringLiteral("lab_%1").arg(i));
    // The handle's corner goes to each point; the pointer keeps its grip inside the handle.
    const QPointF grip = QPointF(h->pos()) + QPointF(3, 3);
    // The corner is read from the values as they stand before the press, and every move is
    // measured from this one starting corner.
    const envelope::Point corner = envelope::HandlePositions(e->values())[static_cast<std::size_t>(i)];
    // Pressing at (3,3) inside the handle matches the grip offset, so the grip and the pressed
    // point coincide.
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(3, 3));
    for (const QPointF& p : twipsPoints) {
        // This converts the twips offset from the corner into pixels, adds it to the grip in
        // parent coordinates, then subtracts the handle's position to get handle-local
        // coordinates.
        const QPointF local = grip + (p - QPointF(corner.x, corner.y)) / double(twips::kPerPixel) - QPointF(h->pos());
        // No button changes on a move, but the left button counts as held, so the handle treats
        // the event as a drag.
        QMouseEvent move(QEvent::MouseMove, local, h->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // sendEvent delivers the move at once, so each move is handled before the next one is
        // built.
        QApplication::sendEvent(h, &move);
    }
    // The release ends the gesture, and the tests expect the whole gesture to count as one history
    // step.
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(3, 3));
}

// Menus pop up from a click, so this waits until the menu shows, triggers the action at index
// `item` and hides the menu again.
void choose(QMenu* menu, int item)
{
    QTRY_VERIFY(menu->isVisible());
    // `item` is an index into the menu's action list and must be in range.
    menu->actions().at(item)->trigger();
    menu->hide();
}

// Finds the widget named "<base>_<row>" inside one matrix block; for example, ("modsrc", 3) looks
// for "modsrc_3".
template <class T>
T* in(ModulationBlock* block, const char* base, int row)
{
    return block->findChild<T*>(QStringLiteral("%1_%2").arg(QString::fromLatin1(base)).arg(row));
}

}  // namespace

class SubEditorHistoryTest : public QObject {
    Q_OBJECT
private slots:
    // Five edits of three kinds across two windows give five steps. Undoing them all returns the
    // simulated module to its starting sounds, and redoing them all brings back the edited sounds,
    // with the open windows following each time.
    void undoAndRedoAcrossEnvelopeAndMatrix()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.loadGlobals();
        EditHistory& history = *rig.session.History;
        // Clearing after setup means only the edits below are counted.
        history.clear(HistoryBuffer::Program);
        // This snapshot of the simulated module's sounds is the target for the full undo.
        const auto before = rig.simSounds();

        // One drag, many messages: one step.
        rig.session.CurrentSound = 1;
        EnvelopeEditor* amp = rig.subs->envelopeEditor(Kind::Amp);
        rig.subs->openEnvelope(Kind::Amp);
        // Three moves within one press still make one step.
        drag(amp, 0, {QPointF(100, 900), QPointF(400, 900), QPointF(620, 900)});
        // The x target is built from value 1 as the first drag left it, so this line must run
        // after that drag.
        drag(amp, 2, {QPointF(10 * (62 + amp->values()[1]) + 300, 400)});
        // Two drags give two steps.
        QCOMPARE(history.undoCount(HistoryBuffer::Program), 2);

        // The matrix: a source choice, a level drag and a gate toggle, one step each.
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // Clicking the source label of block 2, row 3 opens the source menu. After the redo, the
        // test expects item 17 to read "Random".
        QTest::mouseClick(in<PanelLabel>(m->block(2), "modsrc", 3), Qt::LeftButton);
        choose(m->sourceMenu(), 17);
        auto* level = in<QScrollBar>(m->block(2), "modlev", 3);
        // Three value changes framed by the slider's press and release signals count as one step,
        // which the count of 5 confirms (two drags, then the source, level and gate steps).
        emit level->sliderPressed();
        for (int v : {10, 20, 30}) level->setValue(v);
        emit level->sliderReleased();
        QTest::mouseClick(in<QCheckBox>(m->block(0), "modgat", 0), Qt::LeftButton);
        QCOMPARE(history.undoCount(HistoryBuffer::Program), 5);
        const auto after = rig.simSounds();
        // The edits reached the simulated module.
        QVERIFY(after != before);

        // Ctrl+Z in the matrix takes back the toggle; the checkbox follows.
        const bool gateNow = in<QCheckBox>(m->block(0), "modgat", 0)->isChecked();
        // Ctrl+Z typed into the matrix window undoes the newest step, the gate toggle.
        QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(in<QCheckBox>(m->block(0), "modgat", 0)->isChecked(), !gateNow);
        QCOMPARE(history.undoCount(HistoryBuffer::Program), 4);

        // Undo sends its changes to the module, so the edit count taken here must rise.
        const int edits = rig.edits();
        while (history.canUndo(HistoryBuffer::Program)) history.undo(HistoryBuffer::Program);
        QCOMPARE(rig.simSounds(), before);
        QVERIFY(rig.sameSounds());
        QVERIFY(rig.edits() > edits);
        // The open windows show what the undo put back.
        QCOMPARE(amp->findChild<QScrollBar*>("vt_0")->value(), int(before[1][102]));
        QCOMPARE(level->value(), int(before[2][modulation::LevelField(3)]));

        while (history.canRedo(HistoryBuffer::Program)) history.redo(HistoryBuffer::Program);
        QCOMPARE(rig.simSounds(), after);
        QVERIFY(rig.sameSounds());
        // After the redo, the first drag's result (62) shows again.
        QCOMPARE(amp->findChild<QScrollBar*>("vt_0")->value(), 62);
        QCOMPARE(in<PanelLabel>(m->block(2), "modsrc", 3)->text(), QStringLiteral("Random"));
    }

    // Two drags set up the filter envelope, and the history is then cleared, so clicking
    // "SSCommand2" adds exactly one step. Undoing that step brings back the dragged values (30 and
    // 99) in one go.
    void restoreIsOneStep()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        EditHistory& history = *rig.session.History;
        rig.session.CurrentSound = 0;
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Filter);
        rig.subs->openEnvelope(Kind::Filter);
        drag(e, 0, {QPointF(300, 900)});
        drag(e, 4, {QPointF(4000, 900)});
        history.clear(HistoryBuffer::Program);
        QTest::mouseClick(e->findChild<QPushButton*>("SSCommand2"), Qt::LeftButton);
        QCOMPARE(history.undoCount(HistoryBuffer::Program), 1);
        history.undo(HistoryBuffer::Program);
        QCOMPARE(e->findChild<QScrollBar*>("vt_0")->value(), 30);
        QCOMPARE(e->findChild<QScrollBar*>("vt_5")->value(), 99);
    }

    // While compare is on, the envelope editor and every matrix block are disabled, and a drag, a
    // label click and a gate click send no edits and change no sound. After compare is turned off,
    // the same drag goes through.
    void compareLocksTheControls()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.loadGlobals();
        rig.session.CurrentSound = 2;
        EnvelopeEditor* e = rig.subs->envelopeEditor(Kind::Pitch);
        rig.subs->openEnvelope(Kind::Pitch);
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // Compare must be available before it can be turned on.
        QVERIFY(rig.session.Compare->available());

        rig.session.Compare->setOn(true);
        QVERIFY(rig.session.Compare->isOn());
        QVERIFY(!e->findChild<QScrollBar*>("vt_0")->isEnabled());
        QVERIFY(!e->findChild<QPushButton*>("SSCommand2")->isEnabled());
        QVERIFY(!e->findChild<QWidget*>("envp")->isEnabled());
        // All four matrix blocks are locked, not just the block of the current sound.
        for (int k = 0; k < 4; ++k) QVERIFY(!m->block(k)->isEnabled());
        const int edits = rig.edits();
        const auto sounds = rig.simSounds();
        // These three attempts land on disabled widgets, so the edit count stays the same.
        drag(e, 0, {QPointF(700, 900)});
        QTest::mouseClick(e->findChild<PanelLabel*>("enp_1"), Qt::LeftButton);
        QTest::mouseClick(in<QCheckBox>(m->block(0), "modgat", 0), Qt::LeftButton);
        QCOMPARE(rig.edits(), edits);

        rig.session.Compare->setOn(false);
        QVERIFY(e->findChild<QScrollBar*>("vt_0")->isEnabled());
        for (int k = 0; k < 4; ++k) QVERIFY(m->block(k)->isEnabled());
        // Turning compare on and off left the module's sounds as they were.
        QCOMPARE(rig.simSounds(), sounds);
        drag(e, 0, {QPointF(700, 900)});
        // The drag now reaches the module: field 80 of sound 2 becomes 70.
        QCOMPARE(int(rig.simProgram().SoundParams[2][80]), 70);
    }
};

QTEST_MAIN(SubEditorHistoryTest)
#include "history_test.moc"
