// The modulation matrix driven with the mouse against the simulated module: each routing's source,
// destination, level and gate, drum blocks, controller captions and refills.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "program_editor/modulation_routes.h"
#include "program_editor/modulation_window.h"
#include "protocol/edit_messages.h"
#include "sub_editor_rig.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using namespace tonesmith::modulation;
using test::SubEditorRig;
using widgets::PanelLabel;

namespace {

// Finds the widget named "<base>_<row>" within a block, such as "modgat_0".
template <class T>
T* in(ModulationBlock* block, const char* base, int row)
{
    return block->findChild<T*>(QStringLiteral("%1_%2").arg(QString::fromLatin1(base)).arg(row));
}

// Waits for the popup, triggers the action at index `item`, then hides the menu; `item` must be a
// valid action index.
void choose(QMenu* menu, int item)
{
    QTRY_VERIFY(menu->isVisible());
    menu->actions().at(item)->trigger();
    menu->hide();
}

}  // namespace

// Each test starts a new SubEditorRig with chosen sound types. It then drives the matrix and
// checks the messages the rig received, the simulated module's program and the widget texts.
class MatrixTest : public QObject {
    Q_OBJECT
private slots:
    void eachRoutingLandsInItsBlocksSound()
    {
        SubEditorRig rig;
        // Sound 2 is a drum set, so the loop below skips block 2.
        rig.setTypes({0, 0, 1, 0});
        rig.loadGlobals();
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // The session's active sub-editor number is expected to be 13 once the matrix opens.
        QCOMPARE(rig.session.ActiveSubEditor, 13);
        // Cleared so that back() is always the message from the latest choice.
        rig.received.clear();

        for (int k : {0, 1, 3}) {
            ModulationBlock* block = m->block(k);
            for (int r = 0; r < ModulationBlock::kRows; ++r) {
                // Source and destination vary with block and row. For example, k=1 and r=2 give
                // destination (7+6+2)%32 = 15, and source 14 when kSourceCount exceeds 14.
                const int source = (3 * k + 5 * r + 1) % kSourceCount;
                const int destination = (7 * k + 3 * r + 2) % 32;
                // For example, k=3 makes sound 0 current, so the check below proves that the click
                // made sound 3 current.
                rig.session.CurrentSound = (k + 1) % 4;  // another sound was current before the click

                QTest::mouseClick(in<PanelLabel>(block, "modsrc", r), Qt::LeftButton);
                QCOMPARE(rig.session.CurrentSound, k);
                // The clicked row becomes the matrix's current routing.
                QCOMPARE(m->Mod_cur(), r);
                choose(m->sourceMenu(), source);
                // The last message must match a sound-parameter message for sound k, the row's
                // source field and the chosen value.
                QCOMPARE(hex(rig.received.back()), hex(SoundParamMessage(SubEditorRig::kChannel, k, SourceField(r), source)));
                // The caption is built from the controllers held in the session's globals.
                QCOMPARE(in<PanelLabel>(block, "modsrc", r)->text(),
                         QString::fromStdString(SourceCaption(source, ControllersFrom(rig.session.Globals))));
                QCOMPARE(m->status(), QString::fromLatin1(SourceHelp(source).data()));

                QTest::mouseClick(in<PanelLabel>(block, "moddes", r), Qt::LeftButton);
                choose(m->destinationMenu(), destination);
                QCOMPARE(in<PanelLabel>(block, "moddes", r)->text(), QString::fromStdString(DestinationCaption(destination)));

                // Level: the value label cycles -99 -> 0 -> 99, a page step adds 5.
                auto* level = in<QScrollBar>(block, "modlev", r);
                auto* value = in<PanelLabel>(block, "modlp", r);
                // From the minimum, a click on the value label must give 0.
                level->triggerAction(QAbstractSlider::SliderToMinimum);
                QTest::mouseClick(value, Qt::LeftButton);
                QCOMPARE(level->value(), 0);
                // Each page step adds 5, so r=3 gives 15.
                for (int i = 0; i < r; ++i) level->triggerAction(QAbstractSlider::SliderPageStepAdd);
                QCOMPARE(value->text(), QString::number(5 * r));

                // Gate or quantize: every toggle sends.
                auto* gate = in<QCheckBox>(block, "modgat", r);
                const bool was = gate->isChecked();
                const std::size_t sent = rig.received.size();
                QTest::mouseClick(gate, Qt::LeftButton);
                QTest::mouseClick(gate, Qt::LeftButton);
                // Even rows get three clicks and end up flipped, odd rows two and end up as they
                // were. Each click sends exactly one message.
                if (r % 2 == 0) QTest::mouseClick(gate, Qt::LeftButton);
                QCOMPARE(rig.received.size(), sent + (r % 2 == 0 ? 3u : 2u));
                const int gateValue = (r % 2 == 0) ? !was : was;

                // This reads the program back from the simulated module, so every field checked
                // below reached it.
                const ProgramData p = rig.simProgram();
                QCOMPARE(int(p.SoundParams[k][SourceField(r)]), source);
                QCOMPARE(int(p.SoundParams[k][DestinationField(r)]), destination);
                QCOMPARE(int(p.SoundParams[k][LevelField(r)]), 5 * r);
                QCOMPARE(int(p.SoundParams[k][GateField(r)]), gateValue);
            }
        }
        QVERIFY(rig.sameSounds());
        // The checkbox text differs by row: row 2 and row 3 read as compared here.
        QCOMPARE(QString(in<QCheckBox>(m->block(0), "modgat", 2)->text()), QStringLiteral("Gate Mode"));
        QCOMPARE(QString(in<QCheckBox>(m->block(0), "modgat", 3)->text()), QStringLiteral("Qantize Mode"));
    }

    void destination29ReadsPitch()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // This is block 1, row 4, the routing that the existing comment calls routing 5.
        QTest::mouseClick(in<PanelLabel>(m->block(1), "moddes", 4), Qt::LeftButton);
        choose(m->destinationMenu(), 29);
        QCOMPARE(in<PanelLabel>(m->block(1), "moddes", 4)->text(), QStringLiteral("Pitch"));
        QCOMPARE(int(rig.simProgram().SoundParams[1][DestinationField(4)]), 29);
        // Field 48 (destination of routing 5) of sound 2, channel 5, value 29.
        QCOMPARE(hex(rig.received.back()), QStringLiteral("F0 00 00 0E 0E 10 47 24 22 1D F7"));
    }

    void drumBlockIsGreyAndDisabled()
    {
        SubEditorRig rig;
        rig.setTypes({0, 1, 0, 0});
        rig.loadGlobals();
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // Only the drum sound's block is disabled.
        for (int k = 0; k < 4; ++k) QCOMPARE(m->block(k)->isEnabled(), k != 1);
        // A click on a drum block's label reaches nothing.
        const int edits = rig.edits();
        // The label is disabled, so no menu opens and no edit is sent.
        QTest::mouseClick(in<PanelLabel>(m->block(1), "modsrc", 0), Qt::LeftButton);
        QVERIFY(!m->sourceMenu()->isVisible());
        QCOMPARE(rig.edits(), edits);

        // Switching a sound's type greys or frees its block at once.
        rig.session.CurrentSound = 3;
        // Setting sound 3's type to 1 through the rig's sender disables block 3 without reopening
        // the window.
        rig.send().SetSoundType(1);
        QVERIFY(!m->block(3)->isEnabled());
        // Screenshots are saved only when TONESMITH_SHOTS names a folder, at device pixel ratios 1
        // and 2.
        if (qEnvironmentVariableIsSet("TONESMITH_SHOTS")) {
            for (qreal scale : {1.0, 2.0}) {
                QPixmap shot(m->size() * scale);
                shot.setDevicePixelRatio(scale);
                m->render(&shot);
                shot.save(qEnvironmentVariable("TONESMITH_SHOTS") + QStringLiteral("/smodul-x%1.png").arg(int(scale)));
            }
        }
    }

    void controllerCaptionsFollowTheGlobals()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        // Sound 1's first routing comes from Control C.
        rig.session.CurrentSound = 0;
        // This sets source 21 on routing 0 of sound 0.
        rig.send().SetSoundParam(SourceField(0), 21);
        // Empty globals force the window to request them.
        rig.session.Globals = GlobalData{};  // no global data yet
        rig.received.clear();

        QSignalSpy globals(&rig.session, &Session::globalsChanged);
        ModulationWindow* m = rig.subs->matrix();  // its load asks for the globals
        rig.subs->openModulation();
        // Opening the window sent exactly one message, the global request.
        QCOMPARE(rig.received.size(), std::size_t(1));
        QCOMPARE(hex(rig.received.front()), hex(GlobalRequest()));
        // The check also passes if the signal fired before wait() began.
        QVERIFY(globals.wait(3000) || globals.count() > 0);

        // The caption's number comes from entry 9 of the simulated module's globals and must not
        // be 0.
        const int c = rig.sim().model().globalEntry(9);
        QVERIFY(c != 0);
        const QString caption = QStringLiteral("Control C (%1)").arg(c);
        QCOMPARE(in<PanelLabel>(m->block(0), "modsrc", 0)->text(), caption);  // no "Control C (0)"
        // Menu item 21 shows the same caption as the label. Item 19 takes its number from entry 7.
        QCOMPARE(m->sourceMenu()->actions().at(21)->text(), caption);
        QCOMPARE(m->sourceMenu()->actions().at(19)->text(),
                 QStringLiteral("Control A (%1)").arg(rig.sim().model().globalEntry(7)));
        // Both menus hold one action per source and per destination.
        QCOMPARE(m->sourceMenu()->actions().size(), kSourceCount);
        QCOMPARE(m->destinationMenu()->actions().size(), kDestinationCount);
    }

    void openingAndRefillsSendNothing()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 1});
        rig.loadGlobals();
        rig.received.clear();
        const int edits = rig.edits();
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // Activating the window, the "Sound" menu's refresh and a program reload together send
        // only the program request and no edits.
        m->activate();
        rig.session.CurrentSound = 2;
        rig.session.ActiveSubEditor = 13;
        rig.subs->refreshActiveSubEditor();  // the "Sound" menu's switch
        rig.loadProgram();
        QCOMPARE(rig.received.size(), std::size_t(1));  // the program request only
        QCOMPARE(rig.edits(), edits);
        QCOMPARE(rig.session.CurrentSound, 2);  // refilling made no sound current
        // The program load leaves receive mode back at Normal.
        QCOMPARE(rig.session.ReceiveMode, receive_mode::Normal);
    }

    void sourcesWithoutAnEntryShowTheirNumber()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.loadGlobals();
        rig.received.clear();
        // A dump can hold sources 25..31: shown as the number, kept as they are.
        rig.session.Program.SoundParams[2][SourceField(5)] = 27;
        rig.session.Program.SoundParams[2][DestinationField(5)] = 31;
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        QCOMPARE(in<PanelLabel>(m->block(2), "modsrc", 5)->text(), QStringLiteral("27"));
        // The test expects destination 31 to read "Amp Env Amplitude".
        QCOMPARE(in<PanelLabel>(m->block(2), "moddes", 5)->text(), QStringLiteral("Amp Env Amplitude"));
        QCOMPARE(int(rig.session.Program.SoundParams[2][SourceField(5)]), 27);
        // Filling the window in from these values sent nothing.
        QVERIFY(rig.received.empty());
    }

    void statusTextsWhileMovingOver()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        rig.loadGlobals();
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        // Hover enter at (2,2), with old position (-1,-1), is enough to set the matrix status
        // text.
        auto hover = [](QWidget* w) {
            QHoverEvent enter(QEvent::HoverEnter, QPointF(2, 2), QPointF(2, 2), QPointF(-1, -1));
            QApplication::sendEvent(w, &enter);
        };
        // The source is read first, so the expected help text matches the value the label shows.
        const int source = rig.session.Program.SoundParams[3][SourceField(1)];
        hover(in<PanelLabel>(m->block(3), "modsrc", 1));
        QCOMPARE(m->status(), QString::fromLatin1(SourceHelp(source).data()));
        hover(in<PanelLabel>(m->block(3), "modlp", 1));
        QCOMPARE(m->status(), QString::fromLatin1(kLevelHelp.data()));
        hover(in<QCheckBox>(m->block(3), "modgat", 4));  // the quantize rows say the same
        QCOMPARE(m->status(), QString::fromLatin1(kGateHelp.data()));
    }

    // Escape hides the matrix, and so does the session's closeSoundSubEditors signal after it is
    // reopened.
    void escapeAndClosing()
    {
        SubEditorRig rig;
        rig.setTypes({0, 0, 0, 0});
        ModulationWindow* m = rig.subs->matrix();
        rig.subs->openModulation();
        QTest::keyClick(m, Qt::Key_Escape);
        QVERIFY(!m->isVisible());
        rig.subs->openModulation();
        emit rig.session.closeSoundSubEditors();
        QVERIFY(!m->isVisible());
    }

private:
    // An empty optional becomes an empty string, so a missing message fails the comparison instead
    // of being dereferenced.
    static QString hex(const std::optional<SysexMessage>& m) { return m ? QString::fromStdString(m->toHex()) : QString(); }
    static QString hex(const SysexMessage& m) { return QString::fromStdString(m.toHex()); }
};

QTEST_MAIN(MatrixTest)
#include "modulation_window_test.moc"
