// The tracking generator window against the simulated module: drawn strokes, scroll bars, the
// input list, the preset curves, Restore after a sound switch, refills and undo.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>

#include "midi/edit_history.h"
#include "program_editor/generator_shape.h"
#include "program_editor/tracking_generator_window.h"
#include "protocol/edit_messages.h"
#include "sub_editor_rig.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using namespace tonesmith::generator;
using test::SubEditorRig;

namespace {

// Runs the tracking generator window inside a SubEditorRig and checks the messages the simulated
// module receives, the points it stores, the widgets and the edit history. Opened sets the sound
// types, selects a sound and opens the window. stroke sends a press, moves and a release to the
// graph widget, and `at` turns a bar and a value into graph pixels. Point messages are compared as
// hex strings from SoundParamMessage for field kFirstPointField plus the point. Single undos
// through the session's History show that a stroke, a macro, a scroll-bar drag and a Restore each
// make one step. kSound is index 2, shown as "Snd 3".
constexpr int kSound = 2; // sound 3

QStringList hexes(const std::vector<SysexMessage>& messages)
{
    QStringList out;
    for (const SysexMessage& m : messages)
        out << QString::fromStdString(m.toHex());
    return out;
}

QString pointMessage(int sound, int point, int value)
{
    return QString::fromStdString(SoundParamMessage(4, sound, kFirstPointField + point, value)->toHex());
}

// Left button down at the first point, moved through the rest, released at the last (pixels in
// the graph; the release may lie outside it).
void stroke(QWidget* graph, const QList<QPoint>& px, const std::function<void()>& afterMoves = {})
{
    // Moves carry LeftButton as the held button, as a real drag would.
    QTest::mousePress(graph, Qt::LeftButton, {}, px.front());
    for (const QPoint& p : px.mid(1)) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), graph->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(graph, &move);
    }
    // Runs after the last move but before the release, so it sees the state while drawing.
    if (afterMoves) afterMoves();
    // The release is built by hand at the last point, which may lie outside the graph.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(px.back()), graph->mapToGlobal(QPointF(px.back())),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &up);
}

// The pixel over bar i at value v.
QPoint at(int i, int v)
{
    // Uses 266 twips between bars and 15 twips per pixel. Example: at(4, 90) = (lround(70.93),
    // lround(6.67)) = (71, 7).
    return QPoint(int(std::lround(266.0 * i / 15)), int(std::lround((1000 - 10.0 * v) / 15)));
}

struct Opened {
    SubEditorRig rig;
    TrackingGeneratorWindow* w = nullptr;
    explicit Opened(int sound = kSound)
    {
        // Type 1 makes index 1 a drum set; the default sound, index 2, is an ordinary one.
        rig.setTypes({0, 1, 0, 0});
        rig.session.CurrentSound = sound;
        w = rig.subs->generator();
        rig.subs->openGenerator();
        // Waits until the window is shown, so menus and mouse events reach it.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    std::array<int, kPoints> simPoints(int sound)
    {
        std::array<int, kPoints> p {};
        const auto fields = rig.simProgram().SoundParams[static_cast<std::size_t>(sound)];
        for (int i = 0; i < kPoints; ++i)
            p[static_cast<std::size_t>(i)] = fields[static_cast<std::size_t>(kFirstPointField + i)];
        return p;
    }
    QScrollBar* bar(int i) { return w->findChild<QScrollBar*>(QStringLiteral("vsc_%1").arg(i)); }
    QWidget* graph() { return w->findChild<QWidget*>(QStringLiteral("points")); }
};

} // namespace

class GeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void opensFilledWithoutSending()
    {
        Opened o;
        QCOMPARE(o.w->windowTitle(), QStringLiteral("TRACK GENERATOR (Snd 3)"));
        // 9 is the generator's sub-editor number.
        QCOMPARE(o.rig.session.ActiveSubEditor, 9);
        QVERIFY(o.rig.received.empty());
        const auto& p = o.rig.session.Program.SoundParams[kSound];
        for (int i = 0; i < kPoints; ++i) {
            QCOMPARE(o.bar(i)->value(), int(p[static_cast<std::size_t>(kFirstPointField + i)]));
            QCOMPARE(o.w->findChild<widgets::PanelLabel*>(QStringLiteral("ptp_%1").arg(i))->text(),
                QString::number(p[static_cast<std::size_t>(kFirstPointField + i)]));
            QObject* line = o.graph()->findChild<QObject*>(QStringLiteral("plin_%1").arg(i));
            // Each bar line plin_i carries y1 = BarTop(value) and its x from kBarX.
            QCOMPARE(line->property("y1").toInt(), BarTop(p[static_cast<std::size_t>(kFirstPointField + i)]));
            QCOMPARE(line->property("x").toInt(), kBarX[static_cast<std::size_t>(i)]);
        }
        QCOMPARE(o.w->findChild<widgets::PanelLabel*>(QStringLiteral("trkinp"))->text(),
            QString::fromLatin1(InputName(p[kInputField]).data()));
        // A drum sound keeps it hidden.
        o.w->hide();
        // Index 1 is a drum set, so opening leaves the window hidden.
        o.rig.session.CurrentSound = 1;
        o.rig.subs->openGenerator();
        QVERIFY(!o.w->isVisible());
    }

    void strokeSendsOnlyChangedPointsOnRelease()
    {
        Opened o;
        // Make points 1..4 known first, with a macro.
        o.w->findChild<QPushButton*>(QStringLiteral("macros"))->click();
        // Waits for the popup to appear before triggering an entry.
        QTRY_VERIFY(o.w->macroList()->isVisible());
        // Setting every point to 0 first makes the stroke's changes known.
        o.w->macroList()->actions().at(0)->trigger(); // "Initialize"
        o.w->macroList()->hide();
        o.rig.received.clear();

        // Drawn from bar 1 to bar 4 at 30, 60, 0 (point 3 stays 0), 90; released far outside.
        bool silentWhileDrawing = false;
        // Draws over bars 1 to 4; the release at (400, -300) lies outside the graph and sets no
        // point.
        stroke(o.graph(), {at(1, 30), at(2, 60), at(3, 0), at(4, 90), QPoint(400, -300)},
            [&] { silentWhileDrawing = o.rig.received.empty(); });
        QVERIFY(silentWhileDrawing);
        QCOMPARE(hexes(o.rig.received),
            (QStringList {pointMessage(kSound, 1, 30), pointMessage(kSound, 2, 60), pointMessage(kSound, 4, 90)}));
        QCOMPARE(o.simPoints(kSound), (std::array<int, kPoints> {0, 30, 60, 0, 90, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(o.bar(4)->value(), 90);

        // The stroke is one step.
        o.rig.received.clear();
        // A single undo reverts all three points and sends three messages to the module.
        o.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(o.simPoints(kSound), (std::array<int, kPoints> {}));
        QCOMPARE(o.bar(1)->value(), 0);
        QCOMPARE(o.rig.received.size(), std::size_t {3});
    }

    void macrosSendEachChangedPoint()
    {
        Opened o;
        QMenu* macros = o.w->macroList();
        QCOMPARE(macros->actions().at(1)->text(), QStringLiteral("Linear Up"));
        const auto before = o.simPoints(kSound);
        o.w->findChild<QPushButton*>(QStringLiteral("macros"))->click();
        QTRY_VERIFY(macros->isVisible());
        macros->actions().at(1)->trigger();
        macros->hide();
        QStringList expected;
        for (int i = 0; i < kPoints; ++i)
            if (before[static_cast<std::size_t>(i)] != 10 * i) expected << pointMessage(kSound, i, 10 * i);
        QCOMPARE(hexes(o.rig.received), expected);
        QCOMPARE(o.simPoints(kSound), MacroPoints(Macro::LinearUp));
        o.rig.received.clear();
        macros->actions().at(2)->trigger(); // "Linear Down"
        QCOMPARE(o.simPoints(kSound), MacroPoints(Macro::LinearDown));
        // Of the eleven points, ten change.
        QCOMPARE(o.rig.received.size(), std::size_t {10}); // point 5 was 50 already
        o.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(o.simPoints(kSound), MacroPoints(Macro::LinearUp));
    }

    void inputList()
    {
        Opened o;
        auto* panel = o.w->findChild<widgets::PanelLabel*>(QStringLiteral("trkinp"));
        const int before = o.rig.session.Program.SoundParams[kSound][kInputField];
        // The choice always differs from the current input, so a message is due.
        const int choice = before == 5 ? 6 : 5;
        QTest::mouseClick(panel, Qt::LeftButton);
        QTRY_VERIFY(o.w->inputList()->isVisible());
        QVERIFY(o.rig.received.empty()); // opening the list sends nothing
        // The list's action index is the input value, and the current one is checked.
        QVERIFY(o.w->inputList()->actions().at(before)->isChecked());
        o.w->inputList()->actions().at(choice)->trigger();
        o.w->inputList()->hide();
        QCOMPARE(hexes(o.rig.received),
            QStringList {QString::fromStdString(SoundParamMessage(4, kSound, kInputField, choice)->toHex())});
        QCOMPARE(panel->text(), QString::fromLatin1(InputName(choice).data()));
        o.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(int(o.rig.simProgram().SoundParams[kSound][kInputField]), before);
        QCOMPARE(panel->text(), QString::fromLatin1(InputName(before).data()));
    }

    void scrollBarDragIsOneStep()
    {
        Opened o;
        QScrollBar* bar = o.bar(6);
        const int before = bar->value();
        // setSliderDown brackets the moves as one drag; each position sends, yet history records
        // one step.
        bar->setSliderDown(true);
        for (int v : {10, 20, 35})
            bar->setSliderPosition(v);
        bar->setSliderDown(false);
        QCOMPARE(o.rig.received.size(), std::size_t {3}); // each move sends
        QCOMPARE(int(o.rig.simProgram().SoundParams[kSound][kFirstPointField + 6]), 35);
        QCOMPARE(o.w->findChild<widgets::PanelLabel*>(QStringLiteral("ptp_6"))->text(), QStringLiteral("35"));
        o.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(int(o.rig.simProgram().SoundParams[kSound][kFirstPointField + 6]), before);
        QCOMPARE(bar->value(), before);
    }

    void restoreAfterASwitchKeepsEachSoundsOwnPoints()
    {
        Opened o(0);
        // Sound 1 and sound 3 hold different curves and inputs.
        o.rig.session.CurrentSound = kSound;
        o.rig.send().SetSoundParam(kInputField, 3);
        for (int i = 0; i < kPoints; ++i)
            o.rig.send().SetSoundParam(kFirstPointField + i, 7 * i);
        o.rig.session.CurrentSound = 0;
        o.rig.send().SetSoundParam(kInputField, 11);
        for (int i = 0; i < kPoints; ++i)
            o.rig.send().SetSoundParam(kFirstPointField + i, 100 - 3 * i);
        // activate takes the snapshot that Restore later returns to.
        o.w->activate(); // the snapshot of every sound
        QCOMPARE(o.w->shownSound(), 0);

        // The "Sound" menu's switch: refilled for sound 3 without sending.
        o.rig.received.clear();
        auto* label = o.w->findChild<QLabel*>(QStringLiteral("label"));
        const QString caption = label->text();
        o.rig.session.CurrentSound = kSound;
        o.rig.subs->refreshActiveSubEditor();
        QVERIFY(label->text() != caption);
        QCOMPARE(o.w->windowTitle(), QStringLiteral("TRACK GENERATOR (Snd 3)"));
        // The bottom label's right click asks for the "Sound" menu.
        int menus = 0;
        // Replaces the menu callback so the test can count requests.
        o.rig.session.SubEditors.soundMenu = [&menus](const QPoint&) { ++menus; };
        QWidget* stats = o.w->findChild<QWidget*>(QStringLiteral("Stats"));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), stats->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(stats, &menuEvent);
        QCOMPARE(menus, 1);
        QVERIFY(o.rig.received.empty());

        // Sound 3 is changed, then restored: to its own curve and input, not sound 1's.
        o.w->macroList()->actions().at(0)->trigger();
        o.rig.session.CurrentSound = kSound;
        o.rig.send().SetSoundParam(kInputField, 20);
        // SSCommand2 is Restore: it returns sound index 2 to the values it had at activate.
        QTest::mouseClick(o.w->findChild<QPushButton*>(QStringLiteral("SSCommand2")), Qt::LeftButton);
        std::array<int, kPoints> own {};
        for (int i = 0; i < kPoints; ++i)
            own[static_cast<std::size_t>(i)] = 7 * i;
        QCOMPARE(o.simPoints(kSound), own);
        QCOMPARE(int(o.rig.simProgram().SoundParams[kSound][kInputField]), 3);
        QCOMPARE(int(o.rig.simProgram().SoundParams[0][kInputField]), 11);
        // Restore is one step.
        o.rig.session.History->undo(HistoryBuffer::Program);
        QCOMPARE(o.simPoints(kSound), (std::array<int, kPoints> {}));
        QCOMPARE(int(o.rig.simProgram().SoundParams[kSound][kInputField]), 20);
    }

    void closesWithTheWorkingModeAndTypeSwitch()
    {
        Opened o;
        emit o.rig.session.closeSoundSubEditors();
        QVERIFY(!o.w->isVisible());
        o.rig.subs->openGenerator();
        QVERIFY(o.w->isVisible());
        // Making the shown sound a drum set hides the window.
        o.rig.send().SetSoundType(1);
        QVERIFY(!o.w->isVisible());
        QTest::keyClick(o.w, Qt::Key_Escape);
    }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
        if (dir.isEmpty()) QSKIP("set TONESMITH_SHOTS to write the screenshots");
        Opened o;
        QList<QPoint> curve;
        // 50 + 45·sin keeps every value within 5 to 95.
        for (int i = 0; i <= 10; ++i)
            curve << at(i, int(50 + 45 * std::sin(i * 0.6)));
        stroke(o.graph(), curve);
        // Grabs the window into a pixmap and saves it.
        QVERIFY(o.w->grab().save(QDir(dir).filePath(QStringLiteral("tracking-generator.png"))));
    }
};

// QTEST_MAIN builds the application and runs every private slot.
QTEST_MAIN(GeneratorTest)
#include "generator_test.moc"
