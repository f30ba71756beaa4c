#pragma once
// The bank receive's progress window (form `RecPss`): a bar, a status panel, "Start" and "Cancel". Its tag, set by
// whoever opens it, says what "Start" receives; the receive itself runs in UserBanks, and this
// window only shows what it reports.

#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;

namespace tonesmith {

class Session;
class UserBanks;
namespace widgets {
class PanelLabel;
}

class BankReceiveWindow : public QDialog {
    Q_OBJECT
public:
    // The tags "Start" knows.
    static inline const QString kProgramLibrary = QStringLiteral("PRlib");
    static inline const QString kMixLibrary = QStringLiteral("MXlib");
    static inline const QString kEffectLibrary = QStringLiteral("FXlib");
    static inline const QString kDumpAll = QStringLiteral("DumpAll");

    BankReceiveWindow(Session& session, UserBanks& banks, QWidget* parent = nullptr);

    void setTag(const QString& tag) { tag_ = tag; }
    const QString& tag() const { return tag_; }
    // Sets the tag and shows the window: modal (returns when it closes) for a dump-all, else not.
    void open(const QString& tag);

    QProgressBar* pbar() const { return pbar_; }
    widgets::PanelLabel* StaText() const { return StaText_; }
    QPushButton* SStart() const { return SStart_; }
    QPushButton* SSCommand1() const { return SSCommand1_; }

protected:
    void reject() override;  // Escape and the frame act as "Cancel"

private:
    void start();
    void cancel();
    void updateControls();

    Session& session_;
    UserBanks& banks_;
    QString tag_;
    QProgressBar* pbar_;
    widgets::PanelLabel* StaText_;
    QPushButton* SStart_;
    QPushButton* SSCommand1_;
};

}  // namespace tonesmith
