#pragma once
// Drives modal windows the way a person would: waits until a window with the given objectName
// shows, reads its label and clicks one of its buttons.

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tonesmith::test {

struct Seen {
    bool shown = false;
    QString text;  // Label1 of the window when it showed
};

inline QWidget* visibleTopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// Clicks `button` of window `window` once it shows; a null button name closes it by its frame.
inline std::shared_ptr<Seen> clickWhenShown(const QString& window, const QString& button)
{
    auto seen = std::make_shared<Seen>();
    // Owned by the application, so a window that never showed leaves no timer behind at exit.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, window, button] {
        QWidget* w = visibleTopLevel(window);
        if (!w) return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"))) seen->text = label->text();
        if (button.isEmpty()) {
            w->close();
            return;
        }
        auto* b = w->findChild<QPushButton*>(button);
        QVERIFY2(b, qPrintable(QStringLiteral("no button ") + button));
        QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(button + QStringLiteral(" cannot be clicked")));
        QTest::mouseClick(b, Qt::LeftButton);
    });
    timer->start();
    return seen;
}

}  // namespace tonesmith::test
