#include "session/session.h"

namespace tonesmith {

Session::Session(QObject* parent) : QObject(parent) {}

}  // namespace tonesmith
