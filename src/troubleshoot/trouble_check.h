#pragma once
// The troubleshooting check: looks at the ports, asks the module for its global data and waits two
// seconds for it. The answer gives "COMMUNICATION OK" (and, when asked for, the report on the
// global settings); silence gives the checklist. Questions and their fixes go through the window,
// the ports through the set-up window's seam; nothing here knows a widget.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

namespace tonesmith {

class Session;

class TroubleCheck : public QObject {
    Q_OBJECT
public:
    // TroubleState values: which question is open or which fix "yes" applies.
    static constexpr int kIdle = 0;
    static constexpr int kChecking = -1;
    static constexpr int kInputNotSelected = 3;
    static constexpr int kOutputNotSelected = 4;
    static constexpr int kWaitMs = 2000;

    // What the set-up window shows of the ports, and its "Start" with an enable box ticked.
    class Ports {
    public:
        virtual ~Ports() = default;
        virtual bool inputSelected() const = 0;
        virtual bool outputSelected() const = 0;
        virtual bool inputEnabled() const = 0;
        virtual bool outputEnabled() const = 0;
        virtual QString inputName() const = 0;
        virtual QString outputName() const = 0;
        virtual void enableAndStart(bool input) = 0;
    };
    // The question window: the text, modal or not; true for "yes" (a modeless question answers later
    // through answer()).
    using Ask = std::function<bool(const QStringList& lines, bool modal)>;

    explicit TroubleCheck(Session& session, QObject* parent = nullptr);

    // Kept by the check; without them no port counts as selected or enabled.
    void setPorts(std::unique_ptr<Ports> ports) { ports_ = std::move(ports); }
    void setAsk(Ask ask) { ask_ = std::move(ask); }

    // "Communication Check". During a transfer it does not start: the request would take its answer.
    void start();
    // "Editor does not change programs automatically on OX": the report straight away.
    void reportGlobalSettings();
    // The yes button of a question (`solvprb`) for TroubleState.
    void solve();
    // The window closes: a wait ends without a verdict.
    void stop();

    // A chain, a verified write or a bank receive is under way: a request now would take its answer.
    static bool transferRunning(const Session& session);

    bool waiting() const { return waiting_; }
    QTimer* timer() const { return timer_; }

signals:
    void verdict(const QString& text);
    void checklist(const QStringList& lines); // the module stayed silent
    void report(const QStringList& lines); // the global-settings report
    void hideChecklist();
    void closeWindow();
    void busy(bool on); // the hourglass
    void status(const QString& text);

private:
    void waitForGlobals();
    void globalsArrived();
    void timedOut();
    void runReport();
    bool transferRunning() const { return transferRunning(s_); }

    Session& s_;
    std::unique_ptr<Ports> ports_;
    Ask ask_;
    QTimer* timer_ = nullptr;
    bool waiting_ = false;
    bool reportAsked_ = false;
};

} // namespace tonesmith
