/*
 * Defines the session's constructor and the transfer check over its receive mode.
 */
#include "session/session.h"

namespace tonesmith {

Session::Session(QObject* parent) : QObject(parent) {}

bool TransferRunning(const Session& session)
{
    const int mode = session.ReceiveMode;
    // Every mode of 111 or more counts.
    return mode >= receive_mode::ProgramBank || mode == receive_mode::ReceiveChain || mode == receive_mode::WriteVerify
        || mode == receive_mode::MixLoader;
}

}  // namespace tonesmith
