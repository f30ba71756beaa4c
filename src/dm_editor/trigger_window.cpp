/*
 * Shows one trigger's values from the DM link's held setup as vertical sliders, one per row of
 * dm::kTriggerValues. Releasing a slider calls setTrigger and then endStep, so each release is its
 * own undo step. fill sets the sliders under filling_, so those programmatic changes are not
 * written back. The window refills on the link's setupChanged while visible. While active it sets
 * the session's InputListener to -2, and restores the earlier value when it loses activation or
 * hides. Undo and redo shortcuts drive the link's history.
 */
#include "dm_editor/trigger_window.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "dm_editor/dm_link.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/panel_label.h"

namespace tonesmith {

TriggerWindow::TriggerWindow(Session& session, DmLink& link, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(session), link_(link)
{
    setObjectName(QStringLiteral("Trig"));
    auto* grid = new QGridLayout(this);
    // One labelled column per trigger value row: label in row 0, slider in row 1, value panel in
    // row 2.
    for (int k = 0; k < dm::kTriggerValueCount; ++k) {
        const dm::TriggerValueRow& row = dm::kTriggerValues[static_cast<std::size_t>(k)];
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, k);
        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setObjectName(QString::fromLatin1(row.control));
        // Each slider runs from 0 to its row's maximum.
        slider->setRange(0, row.maximum);
        slider->setMinimumHeight(140);
        // The byte is written when the slider is let go; dragging only moves the panel.
        slider->setTracking(false);
        grid->addWidget(slider, 1, k, Qt::AlignHCenter);
        auto* value = new widgets::PanelLabel(QString(), this);
        value->setObjectName(QStringLiteral("TRvalue_%1").arg(k));
        value->setBevel(widgets::PanelLabel::Bevel::Sunken);
        value->setToolTip(QString::fromLatin1(row.tooltip));
        value->setMinimumWidth(40);
        grid->addWidget(value, 2, k);
        sliders_[static_cast<std::size_t>(k)] = slider;
        values_[static_cast<std::size_t>(k)] = value;
        // While dragging, only the panel follows the handle.
        connect(slider, &QSlider::sliderMoved, value, [value](int v) { value->setText(QString::number(v)); });
        // With tracking off, valueChanged fires on release and also on fill's setValue; filling_
        // keeps the second case from becoming an edit.
        connect(slider, &QSlider::valueChanged, this, [this, k, value](int v) {
            if (filling_) return;
            value->setText(QString::number(v));
            link_.setTrigger(trigger_, k, v);
            // Without this, two releases of the same slider would share the key "triggerN.k" and
            // merge into one step.
            link_.endStep();
        });
    }
    autoSend_ = new QCheckBox(QStringLiteral("Auto Send"), this);
    autoSend_->setObjectName(QStringLiteral("AutoSend"));
    grid->addWidget(autoSend_, 3, 0, 1, 3);
    send_ = new QPushButton(QStringLiteral("Send"), this);
    send_->setObjectName(QStringLiteral("SendTrig"));
    send_->setToolTip(QStringLiteral("Send Setup to DM"));
    grid->addWidget(send_, 3, 3, 1, 2);
    connect(autoSend_, &QCheckBox::toggled, this, [this](bool on) {
        // The checkbox mirrors link_.autoSend during fill, so only user toggles write it back.
        if (!filling_) link_.autoSend = on;
    });
    connect(send_, &QPushButton::clicked, this, [this] {
        if (send_->isEnabled()) link_.sendSetup();
    });
    connect(&link_, &DmLink::setupChanged, this, [this] {
        // A hidden window is refilled by open instead.
        if (isVisible()) fill();
    });

    // The DM editor's history, reachable from here too.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, &link_, &DmLink::undo);
    auto* redo = new QAction(this);
    // Two redo shortcuts reach the same action.
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(redo, &QAction::triggered, &link_, &DmLink::redo);
    addActions({undo, redo});
    InstallPlayerKeys(this, s_);
}

void TriggerWindow::open(int trigger)
{
    // Out-of-range triggers are clamped to 0..kTriggerCount-1 before the title and fill use them.
    trigger_ = std::clamp(trigger, 0, dm::kTriggerCount - 1);
    setWindowTitle(QStringLiteral("Trigger %1").arg(trigger_ + 1));
    fill();
    BringToFront(this);
}

void TriggerWindow::fill()
{
    filling_ = true;
    for (int k = 0; k < dm::kTriggerValueCount; ++k) {
        const bool held = link_.hasSetup();
        // With no setup held, sliders sit at 0 and the panels are empty.
        const int v = held ? dm::TriggerValue(link_.setup(), trigger_, k) : 0;
        sliders_[static_cast<std::size_t>(k)]->setValue(v);
        values_[static_cast<std::size_t>(k)]->setText(held ? QString::number(v) : QString());
    }
    autoSend_->setChecked(link_.autoSend);
    filling_ = false;
    // Called after filling_ is cleared; without a setup, the sliders, Send and Auto Send are
    // disabled.
    updateEnabled();
}

void TriggerWindow::updateEnabled()
{
    const bool held = link_.hasSetup();
    send_->setEnabled(held);
    autoSend_->setEnabled(held);
    for (QSlider* s : sliders_)
        s->setEnabled(held);
}

void TriggerWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange) {
        // listening_ keeps a second activation from saving -2 as the previous listener.
        if (isActiveWindow() && !listening_) {
            previousListener_ = s_.InputListener;
            s_.InputListener = -2;
            listening_ = true;
        } else if (!isActiveWindow() && listening_) {
            s_.InputListener = previousListener_;
            listening_ = false;
        }
    }
    QWidget::changeEvent(e);
}

void TriggerWindow::hideEvent(QHideEvent* e)
{
    // Closed while active: the listener it replaced comes back.
    if (listening_) {
        // Without this, a window closed while active would leave InputListener at -2.
        s_.InputListener = previousListener_;
        listening_ = false;
    }
    QWidget::hideEvent(e);
}

void TriggerWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the window; other keys take the usual path.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tonesmith
