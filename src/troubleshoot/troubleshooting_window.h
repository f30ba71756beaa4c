#pragma once
// The troubleshooting window (form `Troubl`): a communication check with its verdict, the checklist when the
// module stays silent, the report on the global settings with a question per fix (TroubleQuestionWindow, form
// `TrbMes`), and
// the four bank intervals. The check itself lives in TroubleCheck; this window shows what it says.

#include <QDialog>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace tonesmith {

class LinkTest;
class Session;
class SoundTrack;
class TroubleCheck;

// The question window: the text, a first button that only closes it and a second that applies the
// fix the troubleshooting state names.
class TroubleQuestionWindow : public QDialog {
    Q_OBJECT
public:
    explicit TroubleQuestionWindow(QWidget* parent = nullptr);
    void setLines(const QStringList& lines);
    QLabel* text() const { return text_; }

private:
    QLabel* text_ = nullptr;
};

class TroubleshootingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntervalCount = 4;
    // The question, modal or not; answers whether "yes" was pressed (always false when not modal).
    using Ask = std::function<bool(const QStringList& lines, bool modal)>;

    TroubleshootingWindow(Session& session, TroubleCheck& check, QWidget* parent = nullptr);

    void open();
    // Tests answer the questions; by default a TroubleQuestionWindow is shown.
    void setAsk(Ask ask);
    // "MIDI Monitor" opens what this sets; without it the button is disabled.
    void setMonitorOpener(std::function<void()> open);

    TroubleCheck& check() const { return check_; }
    LinkTest& linkTest() const { return *link_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showPanel(QWidget* panel, const QStringList& lines);
    void exitPressed();
    void setInterval(int index, int sliderValue, bool store);
    void showIntervals();
    bool askWithWindow(const QStringList& lines, bool modal);
    // The link test's modal panel: its progress or report, Stop, "Use Measured Values".
    void buildLinkPanel();
    void startLinkTest();
    void updateLinkControls();
    void useMeasuredValues();

    Session& s_;
    TroubleCheck& check_;
    QLabel* verdict_ = nullptr;
    QLabel* checklist_ = nullptr;
    QLabel* report_ = nullptr;
    QWidget* intervals_ = nullptr;
    std::array<SoundTrack*, kIntervalCount> sliders_ {};
    std::array<QLabel*, kIntervalCount> values_ {};
    TroubleQuestionWindow* question_ = nullptr;
    LinkTest* link_ = nullptr;
    QDialog* linkPanel_ = nullptr;
    QLabel* linkReport_ = nullptr;
    QPushButton* linkStop_ = nullptr;
    QPushButton* useMeasured_ = nullptr;
    QPushButton* monitor_ = nullptr;
    std::function<void()> openMonitor_;
};

} // namespace tonesmith
