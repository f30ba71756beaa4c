#pragma once
// Compare: lets the module play the channel's program as it was received while the edit stays in
// the edit buffer untouched. On sends the stored dump, off sends the edit back. end() is the one
// place that turns it off: it runs before anything requests, sends or replaces the program,
// changes channel or shuts down, so the module never keeps the old program by accident.

#include <QObject>
#include <QString>

namespace tonesmith {

class Session;
class SysexMessage;

inline constexpr const char* kCompareLockedText = "Compare is on - edits are locked";
inline constexpr const char* kCompareStatusText = "COMPARE";

class CompareMode : public QObject {
    Q_OBJECT
public:
    explicit CompareMode(Session& session, QObject* parent = nullptr);

    // The channel's stored dump is a whole program (408 bytes) and the link is there.
    bool available() const;
    bool isOn() const { return on_; }
    // The channel compare was turned on for.
    int channel() const { return channel_; }
    void setOn(bool on);
    void toggle() { setOn(!on_); }
    // The choke point: sends the edit back, then compare is off. Does nothing while off.
    void end();
    // A program dump arrived anyway: off without sending (the arrival replaces the edit).
    void drop();
    // The link calls this before every SysEx it sends: a message that touches the program ends
    // compare first.
    void beforeSend(const SysexMessage& message);

signals:
    void changed(bool on);

private:
    void sendHeaded(const SysexMessage& dump);

    Session& s_;
    bool on_ = false;
    bool sending_ = false;
    int channel_ = 0;
};

// End compare, if a session runs one (for windows that change what the program is).
void EndCompare(Session& session);
// Makes `channel` the current one; a change of channel ends compare first.
void SetCurrentChannel(Session& session, int channel);

} // namespace tonesmith
