#pragma once
// Lays the patch view's text out on pages: the printer font, margins, as many lines as fit, and a
// footer with the title and "Page n of m". Printing, the preview and the PDF export all draw
// through here, so they show the same pages.

#include <QFont>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace tonesmith {

struct PatchPageSetup {
    QFont font;
    QString title;
    double marginMm = 15.0;
};

// The lines of each page for a page body `linesPerPage` lines high.
QList<QStringList> SplitPages(const QString& text, int linesPerPage);

// Draws every page on `device` (the caller has set its page size); the number of pages, or 0 when
// the device could not be painted on.
int DrawPatchPages(QPagedPaintDevice& device, const QString& text, const PatchPageSetup& setup);

} // namespace tonesmith
