// The painted controls: pointer-to-value rules and what a person's mouse does with them.
#include <QSignalSpy>
#include <QApplication>
#include <QTest>

#include "widgets/arrow_button.h"
#include "widgets/fader.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/press_latch.h"
#include "widgets/strip_list.h"
#include "widgets/twips.h"

using namespace tonesmith::widgets;

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Rows check the fader's pointer rule, where d is the pointer's y less 142 twips and each of
    // the 1350 twips of travel spans 99 steps of about 13.636 twips. The value is 99 minus d over
    // that step, rounded. For example, 300 twips gives d = 158, which is 11.59 steps, rounding to
    // 12, so the value is 87. At exactly d = 0 or d = 1350 the current value is kept.
    void faderRule_data()
    {
        QTest::addColumn<double>("yTwips");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("above the grab offset") << 141.0 << 40 << 99;
        QTest::newRow("at the top edge") << 0.0 << 40 << 99;
        QTest::newRow("exactly at d = 0 keeps the value") << 142.0 << 40 << 40;
        QTest::newRow("exactly at d = 1350 keeps the value") << 1492.0 << 40 << 40;
        QTest::newRow("below the travel") << 1493.0 << 40 << 0;
        QTest::newRow("one step down") << 142.0 + 13.636363636363637 << 40 << 98;
        // Half a step is about 6.818 twips, so 6.9 rounds up to one step (98) and 6.7 rounds down
        // to none (99).
        QTest::newRow("rounds to nearest") << 142.0 + 6.9 << 40 << 98;
        QTest::newRow("rounds down below half") << 142.0 + 6.7 << 40 << 99;
        // 675 twips is 49.5 steps, which rounds to 50, so the value is 99 - 50 = 49.
        QTest::newRow("middle") << 142.0 + 675.0 << 40 << 49;
        QTest::newRow("300 twips (20 px)") << 300.0 << 0 << 87;
    }
    void faderRule()
    {
        QFETCH(double, yTwips);
        QFETCH(int, current);
        QFETCH(int, expected);
        QCOMPARE(Fader::valueForPointer(yTwips, 0, 99, current), expected);
    }

    // The thumb's top is 15 twips plus (maximum - value) steps of 1350/99 twips, so the highest
    // value sits at the top.
    void faderThumbPosition()
    {
        QCOMPARE(Fader::thumbTopTwips(99, 0, 99), 15);
        QCOMPARE(Fader::thumbTopTwips(0, 0, 99), 15 + 1350);
        QCOMPARE(Fader::thumbTopTwips(50, 0, 99), 15 + 668);  // 49 x 13.6363 = 668.18
    }

    void faderDragEmitsOncePerPointerEvent()
    {
        Fader f;
        f.setRange(0, 99);
        f.setValue(10);
        f.show();
        QSignalSpy scrolled(&f, &Fader::scrolled);
        QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(10, 20));
        // The repeated 40 is a move that leaves the value unchanged, yet it must still emit.
        for (int y : {30, 40, 40, 50}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(10, y), f.mapToGlobal(QPointF(10, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&f, &move);
        }
        QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(10, 50));
        QCOMPARE(scrolled.count(), 5);  // the press and every move, changed or not
        // The final value is the rule applied to the last pointer row, converted from pixels to
        // twips.
        QCOMPARE(f.value(), Fader::valueForPointer(50 * tonesmith::twips::kPerPixel, 0, 99, 0));
        // Moves without a held button do nothing.
        QMouseEvent hover(QEvent::MouseMove, QPointF(10, 90), f.mapToGlobal(QPointF(10, 90)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &hover);
        QCOMPARE(scrolled.count(), 5);
    }

    void faderProgrammaticValueNeverScrolls()
    {
        Fader f;
        QSignalSpy scrolled(&f, &Fader::scrolled);
        QSignalSpy changed(&f, &Fader::valueChanged);
        // A value above the range is clamped to the maximum and reported through valueChanged
        // only. The scrolled signal is kept for pointer actions.
        f.setValue(120);  // clamped
        QCOMPARE(f.value(), 99);
        QCOMPARE(scrolled.count(), 0);
        QCOMPARE(changed.count(), 1);
    }

    // The drag label maps 800 twips of span onto 0 to maximum, rounded, and clamps outside it. For
    // example, 200 twips is 200/800 × 99 = 24.75, which rounds to 25, and 101 twips gives 12.5,
    // which rounds down to 12.
    void dragRule_data()
    {
        QTest::addColumn<double>("xTwips");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        QTest::newRow("left of the label") << -50.0 << 6 << 0;
        QTest::newRow("pan start") << 0.0 << 6 << 0;
        QTest::newRow("pan middle") << 400.0 << 6 << 3;
        QTest::newRow("pan end") << 800.0 << 6 << 6;
        QTest::newRow("beyond the span") << 2000.0 << 6 << 6;
        QTest::newRow("overlap quarter") << 200.0 << 99 << 25;
        QTest::newRow("overlap rounding") << 101.0 << 99 << 12;
    }
    void dragRule()
    {
        QFETCH(double, xTwips);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        QCOMPARE(DragLabel::valueForPointer(xTwips, 0, maximum), expected);
    }

    // Both buttons share one latch, so the pressed look stays on the last clicked button until the
    // other one is clicked.
    void arrowsKeepPressedLookUntilAnotherIsPressed()
    {
        PressLatch latch;
        ArrowButton a(ArrowButton::Direction::Left), b(ArrowButton::Direction::Right);
        a.setPressLatch(&latch);
        b.setPressLatch(&latch);
        QSignalSpy clicked(&a, &ArrowButton::clicked);
        QTest::mouseClick(&a, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(latch.isLatched(&a));
        QTest::mouseClick(&b, Qt::LeftButton);
        QVERIFY(!latch.isLatched(&a));
        QVERIFY(latch.isLatched(&b));
    }

    void lightClicksOnRelease()
    {
        Light l;
        l.resize(l.sizeHint());
        QSignalSpy clicked(&l, &Light::clicked);
        QTest::mousePress(&l, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseRelease(&l, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void stripListReportsOnlyPointerChoices()
    {
        // The height leaves 2 pixels beyond the 16 rows of 15 pixels, so every row is inside the
        // widget.
        StripList list(16);
        list.setRowHeight(15);
        list.resize(60, 16 * 15 + 2);
        QSignalSpy clicked(&list, &StripList::clicked);
        // Setting the row from code must not look like a pointer choice.
        list.setCurrentRow(3);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.rowRect(7).center());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 7);
        QCOMPARE(list.currentRow(), 7);
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
