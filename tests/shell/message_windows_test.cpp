/*
 * Drives the message windows through clickWhenShown. It is armed before a window opens and presses
 * the named button once that window shows, recording whether it showed and its text; the row names
 * treat an empty button name as closing by the frame. Each test checks where a window leaves its
 * answer: MessageAnswer for the OK/Cancel box, ReceiveMode for the question window, the model
 * setting for the model choice, and the return of the save-changes question. The splash window's
 * version caption, ticks and early hide are covered as well.
 */
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "session/session.h"
#include "shell/splash_window.h"
#include "ui_driver.h"
#include "widgets/message_windows.h"
#include "widgets/unsaved_changes.h"

using namespace tonesmith;
using tonesmith::test::clickWhenShown;

class MessageWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void showMessageShowsTextAndClosesOnOk();
    // Each _data slot feeds rows to the slot of the same name without the suffix, which reads them
    // with QFETCH.
    void msokModalAnswers_data();
    void msokModalAnswers();
    void msokModelessAnswersLater();
    void msboAnswerInReceiveMode_data();
    void msboAnswerInReceiveMode();
    void msboSingleButtonOnly();
    void modelDialogOffersOnlyOrvolux();
    void modelDialogClosedByFrameKeepsAnEditableModel();
    void splashVersionTicksAndEarlyHide();
    void saveChangesQuestion_data();
    void saveChangesQuestion();
};

void MessageWindowsTest::showMessageShowsTextAndClosesOnOk()
{
    // Armed before ShowMessage because the window is shown and dismissed inside that call. Once
    // the call returns, the window must be gone.
    auto seen = clickWhenShown("Mesx", "Command1");
    ShowMessage("Midi Out - Orvolux Sysex\r\nInterface could not be set!");
    QVERIFY(seen->shown);
    // The \r\n in the message shows as a single line break.
    QCOMPARE(seen->text, QString("Midi Out - Orvolux Sysex\nInterface could not be set!"));
    QVERIFY(!tonesmith::test::visibleTopLevel("Mesx"));
}

void MessageWindowsTest::msokModalAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << "cmdOK" << 1;
    QTest::newRow("Cancel") << "cmdCancel" << 0;
    QTest::newRow("frame") << "" << 0;
}

void MessageWindowsTest::msokModalAnswers()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    Session s;
    // Since 7 is neither answer, the compared value can only come from the call.
    s.MessageAnswer = 7;  // reset on every call
    auto seen = clickWhenShown("MsOK", button);
    // In modal use the box returns null after answering: OK gives 1, while Cancel and the frame
    // give 0.
    QCOMPARE(A_MESSBOX(s, "Overwrite?", true), nullptr);
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QString("Overwrite?"));
    QCOMPARE(s.MessageAnswer, answer);
}

void MessageWindowsTest::msokModelessAnswersLater()
{
    Session s;
    s.MessageAnswer = 1;
    // In modeless use the box comes back open, and MessageAnswer is set to 0 at once, as the
    // preset 1 shows. The real answer arrives with the click and the answered signal.
    QPointer<OkCancelWindow> box = A_MESSBOX(s, "Keep going?", false);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QCOMPARE(s.MessageAnswer, 0);
    QSignalSpy answered(box.data(), &OkCancelWindow::answered);
    QTest::mouseClick(box->okButton(), Qt::LeftButton);
    QCOMPARE(s.MessageAnswer, 1);
    QCOMPARE(answered.size(), 1);
    QTRY_VERIFY(!box);  // deleted once closed
}

void MessageWindowsTest::msboAnswerInReceiveMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("receiveMode");
    QTest::newRow("OK of the pair") << "Command1_1" << 1;
    QTest::newRow("Cancel") << "Command1_0" << 0;
    QTest::newRow("closed by the frame") << "" << 222;
}

void MessageWindowsTest::msboAnswerInReceiveMode()
{
    QFETCH(QString, button);
    QFETCH(int, receiveMode);
    Session s;
    // 222 is not an answer, so closing by the frame leaves ReceiveMode and the return value
    // unchanged.
    s.ReceiveMode = 222;
    QuestionWindow q(s);
    q.setText("Program No. 5 received incomplete - Try again?");
    // Pair button 0 is Cancel and 1 is OK, matching the Command1_0 and Command1_1 rows.
    QCOMPARE(q.pairButton(0)->text(), QString("Cancel"));
    QCOMPARE(q.pairButton(1)->text(), QString("OK"));
    auto seen = clickWhenShown("msbo", button);
    QCOMPARE(q.ask(), receiveMode);
    QCOMPARE(s.ReceiveMode, receiveMode);
    QCOMPARE(seen->text, QString("Program No. 5 received incomplete - Try again?"));
}

void MessageWindowsTest::msboSingleButtonOnly()
{
    Session s;
    s.ReceiveMode = 99;
    QuestionWindow q(s);
    q.setText("Please select Parent 1 and 2!");
    // With these flags only Command2 is shown. Pressing it closes the window without touching
    // ReceiveMode, and the pair buttons stay hidden.
    q.setButtons(false, false, true);
    auto seen = clickWhenShown("msbo", "Command2");
    QCOMPARE(q.ask(), 99);  // the single button only closes
    QVERIFY(seen->shown);
    QVERIFY(!q.pairButton(0)->isVisible());
    QVERIFY(!q.pairButton(1)->isVisible());
}

void MessageWindowsTest::modelDialogOffersOnlyOrvolux()
{
    Session s;
    ModelChoiceWindow dialog(s);
    QCOMPARE(dialog.windowTitle(), QString("Select Model:"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("Select Model:"));
    // Buttons 2 to 4 carry three model names, but only button 2 is enabled.
    QCOMPARE(dialog.modelButton(2)->text(), QString(" Orvolux"));
    QCOMPARE(dialog.modelButton(3)->text(), QString(" Orvalto"));
    QCOMPARE(dialog.modelButton(4)->text(), QString(" Orvundo"));
    QVERIFY(dialog.modelButton(2)->isEnabled());
    QVERIFY(!dialog.modelButton(3)->isEnabled());
    QVERIFY(!dialog.modelButton(4)->isEnabled());
    auto seen = clickWhenShown("QmodCh", "Command1_2");
    dialog.exec();
    QVERIFY(seen->shown);
    // Choosing button 2 stores the text "2" as the model choice.
    QCOMPARE(s.Settings.ModelChoice, std::string("2"));
}

void MessageWindowsTest::modelDialogClosedByFrameKeepsAnEditableModel()
{
    Session s;
    ModelChoiceWindow dialog(s);
    auto seen = clickWhenShown("QmodCh", "");
    dialog.exec();
    QVERIFY(seen->shown);
    // Closing by the frame also leaves "2", so the setting always names an enabled model.
    QCOMPARE(s.Settings.ModelChoice, std::string("2"));
}

void MessageWindowsTest::splashVersionTicksAndEarlyHide()
{
    // A two-part version gets ".0" appended.
    QCOMPARE(SplashWindow::VersionCaption("1.4"), QString(" Ver. 1.4.0"));
    SplashWindow splash("2.7.13");
    QCOMPARE(splash.versionText(), QString(" Ver. 2.7.13"));
    QCOMPARE(splash.timer().interval(), 150);
    QSignalSpy ticks(&splash, &SplashWindow::tick);
    splash.load();
    QVERIFY(splash.isVisible());
    // Ticks carry a count that starts at 1 and rises by one per timer interval.
    QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 2, 5000);
    QCOMPARE(ticks.at(0).at(0).toInt(), 1);
    QCOMPARE(ticks.at(1).at(0).toInt(), 2);
    // A click on the text panel hides it early; the timer goes on.
    QTest::mouseClick(splash.findChild<QLabel*>("Panel3D1"), Qt::LeftButton);
    QVERIFY(!splash.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);

    SplashWindow other("1.0.0");
    other.load();
    // A double click on the picture hides the splash too.
    QTest::mouseDClick(other.findChild<QWidget*>("Picture1"), Qt::LeftButton);
    QVERIFY(!other.isVisible());
}

void MessageWindowsTest::saveChangesQuestion_data()
{
    QTest::addColumn<QString>("button"); // empty: closed by its frame
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("saveWorks");
    // saves counts calls to the save step, goesOn is what SettleUnsaved returns, and saveWorks is
    // what the save step reports.
    QTest::newRow("Save, and the save works") << "cmdSave" << int(SaveChoice::Save) << true << 1 << true;
    QTest::newRow("Save whose save fails or is cancelled keeps the work")
        << "cmdSave" << int(SaveChoice::Save) << false << 1 << false;
    QTest::newRow("Discard goes on unsaved") << "cmdDiscard" << int(SaveChoice::Discard) << true << 0 << true;
    QTest::newRow("Cancel keeps the work") << "cmdCancel" << int(SaveChoice::Cancel) << false << 0 << true;
    QTest::newRow("the frame is Cancel") << QString() << int(SaveChoice::Cancel) << false << 0 << true;
}

void MessageWindowsTest::saveChangesQuestion()
{
    QFETCH(QString, button);
    QFETCH(int, choice);
    QFETCH(bool, goesOn);
    QFETCH(int, saves);
    QFETCH(bool, saveWorks);
    // A long name checks the question text keeps the whole path uncut.
    const QString name = "/home/me/OX libraries/very long library name that is not cut.qlp";
    auto seen = clickWhenShown("SaveChanges", button);
    QCOMPARE(int(AskSaveChanges(SaveChangesText(name))), choice);
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, "Save changes to " + name + "?");

    // The shared steps over the real window.
    int saved = 0;
    int discarded = 0;
    // Re-armed, since the first helper already served the first window.
    seen = clickWhenShown("SaveChanges", button);
    // There is no parent window. The save step counts its calls and returns saveWorks, and the
    // discard step counts its calls. Only Discard, or a Save that works, lets the caller go on.
    const bool on = SettleUnsaved(name, nullptr, [&] { ++saved; return saveWorks; }, [&] { ++discarded; });
    QVERIFY(seen->shown);
    QCOMPARE(on, goesOn);
    QCOMPARE(saved, saves);
    QCOMPARE(discarded, choice == int(SaveChoice::Discard) ? 1 : 0);
}

QTEST_MAIN(MessageWindowsTest)
#include "message_windows_test.moc"
