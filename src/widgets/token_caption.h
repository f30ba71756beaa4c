#pragma once
// A caption whose text stays exactly as given, with each blank-separated word drawn centred at
// its own x position, so that a one-line caption names the controls under it whatever the font.

#include <vector>

#include "widgets/panel_label.h"

namespace tonesmith::widgets {

class TokenCaption : public PanelLabel {
    Q_OBJECT
public:
    TokenCaption(const QString& text, std::vector<int> centres, QWidget* parent = nullptr);

    void setCentres(std::vector<int> centres);
    void setTextColour(const QColor& c) { colour_ = c; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<int> centres_;
    QColor colour_;
};

}  // namespace tonesmith::widgets
