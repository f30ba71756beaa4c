#include "midi/compare_mode.h"

#include "codec/program_layout.h"
#include "codec/sysex_message.h"
#include "midi/midi_link.h"
#include "protocol/edit_messages.h"
#include "session/session.h"

#include <cstdlib>

namespace tonesmith {

namespace {

constexpr int kChannels = 16;

// Whether sending `m` changes, asks for or stores a program, or switches what the edit buffer is.
// Edits reach the compared program only on its own channel; requests of any channel count, since
// the answer becomes the edit buffer.
bool touchesProgram(const SysexMessage& m, int channel)
{
    switch (m.opcode()) {
    case opcode::UserProgramDump:
    case opcode::EditProgramDump:
    case opcode::EditProgramRequest:
    case opcode::ModeSelect:
    case opcode::MixDump:
        return true;
    case opcode::ParameterEdit:
        break;
    default:
        return false;
    }
    const std::optional<ParameterEdit> edit = ParseParameterEdit(m);
    if (!edit) return false;
    if (edit->channel != channel) return false;
    if (edit->mode == EditMode::Program) return true;
    // A mix channel's program or bank picks another program for that channel.
    return edit->mode == EditMode::Mix && edit->function == 0 && edit->page == 0 && (edit->pot == 0 || edit->pot == 1);
}

} // namespace

CompareMode::CompareMode(Session& session, QObject* parent) : QObject(parent), s_(session) { }

bool CompareMode::available() const
{
    const int ch = s_.CurrentChannel;
    return s_.Link && ch >= 0 && ch < kChannels
        && s_.ChannelProgramDump[static_cast<std::size_t>(ch)].size() == kProgramDumpLength;
}

void CompareMode::sendHeaded(const SysexMessage& dump)
{
    sending_ = true;
    s_.Link->SendDump(dump.retargeted(opcode::EditProgramDump, channel_ + 1));
    sending_ = false;
}

void CompareMode::setOn(bool on)
{
    if (on == on_) return;
    if (!on) {
        end();
        return;
    }
    if (!available()) return;
    channel_ = s_.CurrentChannel;
    on_ = true;
    sendHeaded(s_.ChannelProgramDump[static_cast<std::size_t>(channel_)]);
    emit changed(true);
}

void CompareMode::end()
{
    if (!on_) return;
    on_ = false;
    if (s_.Link)
        sendHeaded(
            PackProgram(s_.Program, opcode::EditProgramDump, channel_ + 1, std::atoi(s_.Settings.ModelChoice.c_str())));
    emit changed(false);
}

void CompareMode::drop()
{
    if (!on_) return;
    on_ = false;
    emit changed(false);
}

void CompareMode::beforeSend(const SysexMessage& message)
{
    if (on_ && !sending_ && touchesProgram(message, channel_)) end();
}

void EndCompare(Session& session)
{
    if (session.Compare) session.Compare->end();
}

void SetCurrentChannel(Session& session, int channel)
{
    if (channel != session.CurrentChannel) EndCompare(session);
    session.CurrentChannel = channel;
}

} // namespace tonesmith
