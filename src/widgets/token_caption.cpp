/*
 * Draws each blank-separated word of the label text centred on the matching x in centres_. It uses
 * the set colour, or the palette's window-text colour when none is set. Words without a centre are
 * not drawn, and extra centres go unused.
 */
#include "widgets/token_caption.h"

#include <QPainter>

namespace tonesmith::widgets {

TokenCaption::TokenCaption(const QString& text, std::vector<int> centres, QWidget* parent)
    : PanelLabel(text, parent), centres_(std::move(centres))
{
}

void TokenCaption::setCentres(std::vector<int> centres)
{
    centres_ = std::move(centres);
    update();
}

void TokenCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(colour_.isValid() ? colour_ : palette().color(QPalette::WindowText));
    const QStringList words = text().split(' ', Qt::SkipEmptyParts);
    const QFontMetrics fm(font());
    for (int i = 0; i < words.size() && i < int(centres_.size()); ++i) {
        const int w = fm.horizontalAdvance(words[i]);
        p.drawText(QRect(centres_[i] - w / 2 - 1, 0, w + 2, height()), Qt::AlignCenter, words[i]);
    }
}

}  // namespace tonesmith::widgets
