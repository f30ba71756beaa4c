/*
 * Splits text into page-sized groups of lines and paints them onto a paged device. DrawPatchPages
 * sets the margins, measures the font against the device to see how many lines fit above a
 * two-line footer, asks SplitPages for the groups, then draws each page's lines followed by its
 * title and page-count footer.
 */
#include "library/patch_pages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace tonesmith {

QList<QStringList> SplitPages(const QString& text, int linesPerPage)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = plain.split(QLatin1Char('\n'));
    // A closing newline would leave an empty last piece; dropping it makes "a\nb\n" two lines, not
    // three.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    // A zero or negative page height counts as one line per page, so the loop always advances.
    const int perPage = std::max(1, linesPerPage);
    QList<QStringList> pages;
    for (int i = 0; i < lines.size(); i += perPage)
        pages.append(lines.mid(i, perPage));
    // Empty text still yields one blank page, so a footer is drawn and one page is reported.
    if (pages.isEmpty()) pages.append(QStringList());
    return pages;
}

int DrawPatchPages(QPagedPaintDevice& device, const QString& text, const PatchPageSetup& setup)
{
    device.setPageMargins(
        QMarginsF(setup.marginMm, setup.marginMm, setup.marginMm, setup.marginMm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    // Sizes in the device's own resolution: the font is given in points.
    QFont font = setup.font;
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const QRectF body = QRectF(0, 0, device.width(), device.height());
    const double line = metrics.lineSpacing();
    const double footerHeight = line * 2;
    // Rounded down after the footer: 3000 units high with 50-unit lines gives (3000 - 100) / 50 =
    // 58 lines.
    const int linesPerPage = static_cast<int>((body.height() - footerHeight) / line);
    const QList<QStringList> pages = SplitPages(text, linesPerPage);
    const QColor ink = Qt::black;
    for (int p = 0; p < pages.size(); ++p) {
        // The painter starts on the first page; each later one must be opened before drawing.
        if (p > 0) device.newPage();
        painter.setPen(ink);
        double y = metrics.ascent();
        for (const QString& l : pages[p]) {
            painter.drawText(QPointF(0, y), l);
            y += line;
        }
        const double footerY = body.bottom() - metrics.descent();
        painter.drawText(QPointF(0, footerY), setup.title.trimmed());
        const QString pageText = QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size());
        painter.drawText(QPointF(body.right() - metrics.horizontalAdvance(pageText), footerY), pageText);
    }
    painter.end();
    return static_cast<int>(pages.size());
}

} // namespace tonesmith
