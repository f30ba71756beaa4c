// The copy-effect window against the simulated module: choosing user effect 5 makes it the
// mix-mode edit effects, shown by the open effect editor; "Write" to 9 stores it there; the list
// and its texts.
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "codec/preset_names.h"
#include "effects/copy_effect_window.h"
#include "effects/effect_editor_window.h"
#include "effects_rig.h"
#include "support/shots.h"
#include "transfer/user_writes.h"

using namespace tonesmith;
using test::EffectsRig;

// Drives the copy-effect window from start to end against the rig's simulated module: first the
// list, then the write hook, then the close button.
class CopyFxTest : public QObject {
    Q_OBJECT
private slots:
    void userEffectFiveBecomesTheEditEffectsAndIsWrittenToNine()
    {
        EffectsRig rig;
        QTemporaryDir dir;
        // Points the program folder at a throwaway directory, so anything written there is removed
        // along with the test.
        rig.session.ProgramFolder = dir.path();
        const SysexMessage five = rig.sim().userEffects(5);
        // This is a precondition: user effect 5 must differ from the current edit effects, or the
        // later equality check would pass even if nothing were copied.
        QVERIFY(FirstDifference(five, rig.simEffects()).has_value());
        EffectEditorWindow editor(rig.session);
        // The editor has to be open and answered before the copy, so that the later check can see
        // it take up the copied configuration.
        QVERIFY(rig.answered([&] { editor.open(); }));
        PresetNames names;
        names.setUserProgramName(5, "Big Hall");
        CopyEffectWindow copy(rig.session, names, &editor);
        UserWrites writes(rig.session);
        // Replaces the window's write action with a direct write of the edit effects to user
        // effect 9.
        copy.openWrite = [&] { writes.writeEffects(9); };
        copy.show();
        QVERIFY(QTest::qWaitForWindowExposed(&copy));

        auto* list = copy.findChild<QListWidget*>(QStringLiteral("Combo1"));
        // There is one row for each user effect, 0 to 127, and each text is the user-bank program
        // name followed by "- FX".
        QCOMPARE(list->count(), 128);
        QCOMPARE(list->item(5)->text(), QString::fromStdString(names.programName(5, kUserBank)) + "- FX");
        QVERIFY(list->item(5)->text().contains(QStringLiteral("Big Hall")));
        QVERIFY(list->item(6)->text().endsWith(QStringLiteral("- FX")));
        // No row is selected when the window is shown, so nothing is fetched until a row is
        // clicked.
        QCOMPARE(list->currentRow(), -1);

        rig.received.clear();
        QVERIFY(rig.answered([&] {
            // Scrolls first so that the row's visual rectangle lies inside the viewport and the
            // click hits it.
            list->scrollToItem(list->item(5));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
        }));
        QCOMPARE(rig.received.front(), SysexMessage({0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x07, 0x05, 0xF7}));
        // Once the answer arrives, the module's edit effects equal user effect 5 byte for byte.
        QVERIFY(!FirstDifference(five, rig.simEffects()).has_value());
        QCOMPARE(rig.session.ReceiveMode, 0);
        // The open editor re-read them: it shows the copied configuration.
        QCOMPARE(editor.findChild<QComboBox*>(QStringLiteral("Conf"))->currentIndex(), rig.simConfiguration());

        test::SaveShot(&copy, QStringLiteral("copyfx.png"));

        QSignalSpy verified(&writes, &UserWrites::verified);
        QTest::mouseClick(copy.findChild<QPushButton*>(QStringLiteral("SSCommand1")), Qt::LeftButton);
        // The signal may already have fired inside the click, so the count is read before waiting
        // up to 5 seconds.
        QVERIFY(verified.count() > 0 || verified.wait(5000));
        QVERIFY(!FirstDifference(five, rig.sim().userEffects(9)).has_value());

        // Re-activation clears the choice; the same entry fetches again.
        copy.hide();
        copy.show();
        QCOMPARE(list->currentRow(), -1);
        rig.received.clear();
        // Row 127 is the last row, which checks the top of the range through choose() rather than
        // a click.
        copy.choose(127);
        QVERIFY(rig.awaitEffects());
        QCOMPARE(rig.received.front(), SysexMessage({0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x07, 0x7F, 0xF7}));
        QTest::mouseClick(copy.findChild<QPushButton*>(QStringLiteral("SSCommand2")), Qt::LeftButton);
        QVERIFY(!copy.isVisible());
        // Clears the editor-open flag, because the hidden editor still has it set to 1.
        rig.session.EffectEditorOpen = 0;
    }
};

QTEST_MAIN(CopyFxTest)
#include "copy_effect_window_test.moc"
