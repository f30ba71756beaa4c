/*
 * Shows a BatchRun's progress in a small frameless modal dialog. Present skips empty runs, sets a
 * wait cursor and runs the dialog; the dialog's first show starts the run. The run's progress
 * signal then moves the bar, and its finished signal fills the bar and closes the dialog.
 * InstallProForm makes the senders call Present for each batch.
 */
#include "widgets/progress_window.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include "midi/senders.h"

namespace tonesmith {

ProgressWindow::ProgressWindow(BatchRun& run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), run_(run), bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("ProForm"));
    setModal(true);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    // A negative count is clamped to zero so the bar's range never inverts.
    bar_->setRange(0, std::max(0, run_.count()));
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(bar_);
    resize(240, 30);
    connect(&run_, &BatchRun::progress, bar_, &QProgressBar::setValue);
    connect(&run_, &BatchRun::finished, this, [this] {
        bar_->setValue(bar_->maximum());
        accept();
    });
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without this flag a second show of the dialog would start the run again.
    if (started_)
        return;
    started_ = true;
    run_.start();
}

void ProgressWindow::Present(BatchRun& run, QWidget* parent)
{
    if (run.count() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressWindow form(run, parent);
    if (!run.done())
        form.exec();
    QApplication::restoreOverrideCursor();
}

void InstallProForm(Senders& senders, QWidget* parent)
{
    senders.setBatchPresenter([parent](BatchRun& run) { ProgressWindow::Present(run, parent); });
}

}  // namespace tonesmith
