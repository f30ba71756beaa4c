#pragma once
// The batch progress window (form `ProForm`): a progress bar in a small borderless window, shown modally while a
// batch of edits goes out one message per timer tick.

#include <QDialog>

class QProgressBar;

namespace tonesmith {

class BatchRun;
class Senders;

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(BatchRun& run, QWidget* parent = nullptr);
    QProgressBar* bar() const { return bar_; }

    // Shows the window modally, sends the batch and returns when every message has gone.
    static void Present(BatchRun& run, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override {}  // Escape does not stop a batch half-way

private:
    BatchRun& run_;
    QProgressBar* bar_;
    bool started_ = false;
};

// Makes the senders show ProgressWindow for every batch.
void InstallProForm(Senders& senders, QWidget* parent = nullptr);

}  // namespace tonesmith
