/*
 * Builds the start-up splash: a painted picture over a sunken label showing the version, stacked
 * vertically, plus a timer whose timeouts are counted and emitted as tick(n). load() sizes the
 * window, centres it on the primary screen's available area, shows it and starts the timer. A
 * double-click on the picture or a click release on the label only hides the window, so ticks keep
 * coming. What each tick does is up to whoever connects to tick.
 */
#include "shell/splash_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QVersionNumber>

#include <cmath>

#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {
namespace {

// The picture: the editor's name over a sound wave.
class SplashPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Painting happens in layers: gradient background, then the wave, then the two text lines last
    // so they sit over it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QLinearGradient sky(r.topLeft(), r.bottomLeft());
        sky.setColorAt(0.0, QColor(18, 24, 48));
        sky.setColorAt(1.0, QColor(40, 70, 120));
        p.fillRect(r, sky);

        QPainterPath wave;
        const double mid = r.height() * 0.68;
        // Points are 2 px apart, with t running from 0 to 1 across the width. y = mid −
        // sin(18t)·0.16h·e^(−2.2t), so the wave starts at mid and makes about 2.9 cycles. Its
        // swing shrinks to about 0.11 of 0.16h at the right edge.
        for (int x = 0; x <= int(r.width()); x += 2) {
            const double t = x / r.width();
            const double y = mid - std::sin(t * 18.0) * (r.height() * 0.16) * std::exp(-2.2 * t);
            if (x == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        p.setPen(QPen(QColor(120, 200, 255), 2.0));
        p.drawPath(wave);

        QFont f = font();
        f.setPointSizeF(28);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(235, 240, 255));
        // For a height of 200, the title is centred in y 8..110 and the subtitle starts at y 76.
        // Both rects are fractions of the height, so the text scales with the picture.
        p.drawText(r.adjusted(0, 8, 0, -r.height() * 0.45), Qt::AlignCenter, QStringLiteral("ToneSmith"));
        f.setPointSizeF(10);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(190, 205, 235));
        p.drawText(r.adjusted(0, r.height() * 0.38, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Editor and librarian for the Orvolux"));
    }
};

}  // namespace

SplashWindow::SplashWindow(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("intr"));
    Picture1 = new SplashPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The size is fixed as 6000 × 3000 twips, converted by twips::size, so adjustSize in load()
    // fits the window around it.
    Picture1->setFixedSize(twips::size(6000, 3000));
    // Both children are filtered by this window so their clicks reach eventFilter.
    Picture1->installEventFilter(this);
    Panel3D1 = new QLabel(VersionCaption(version), this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setAlignment(Qt::AlignCenter);
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3D1->installEventFilter(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    v->addWidget(Picture1);
    v->addWidget(Panel3D1);

    timer_.setInterval(kTickMs);
    // ticks_ is incremented before the emit, so the first tick carries 1.
    connect(&timer_, &QTimer::timeout, this, [this] { emit tick(++ticks_); });
}

QString SplashWindow::VersionCaption(const QString& version)
{
    const QVersionNumber v = QVersionNumber::fromString(version);
    // QVersionNumber reads missing or unparsable segments as 0: "1.2" gives " Ver. 1.2.0".
    return QStringLiteral(" Ver. %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

// Returns the label text, which is the caption VersionCaption built in the constructor.
QString SplashWindow::versionText() const { return Panel3D1->text(); }

void SplashWindow::load()
{
    adjustSize();
    // With no primary screen the window is not centred but is still shown and timed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) CentreOn(*this, screen->availableGeometry());
    show();
    timer_.start();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Hidden early only; the timer still finishes the start-up.
    if ((watched == Picture1 && e->type() == QEvent::MouseButtonDblClick) ||
        (watched == Panel3D1 && e->type() == QEvent::MouseButtonRelease)) {
        hide();
        // Returning true swallows the click so the child never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace tonesmith
