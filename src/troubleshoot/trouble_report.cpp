/*
 * Turns the global settings read from the module into report lines plus the questions that go with
 * them, and builds the checklist for a silent module. ReportGlobalSettings writes a seven-line
 * header, then one comment line per setting that is off, queuing a question with most of them. If
 * no comment line was added, it appends the all-clear text instead.
 */
#include "troubleshoot/trouble_report.h"

namespace tonesmith {

namespace {

// Entry 13's coding: 0 reads OFF, 1 reads ON, and higher values are a channel one less, so 5 gives
// "Channel: 4".
std::string ProgramSelectText(int v)
{
    if (v == 0) return "Channel: OFF";
    if (v == 1) return "Channel: ON";
    return "Channel: " + std::to_string(v - 1);
}

// Mix group 0 is OFF; any other value is the channel itself, so 3 gives "Channel: 3".
std::string MixGroupText(int v)
{
    return v == 0 ? std::string("Channel: OFF") : "Channel: " + std::to_string(v);
}

} // namespace

GlobalSettingsReport ReportGlobalSettings(const GlobalSettingsSeen& seen)
{
    GlobalSettingsReport r;
    // Seven header lines, ending at "Comments:". The transmit channel is stored zero-based, so 0
    // is shown as 1.
    r.lines = {
        "  Current OX Global Settings:",
        "  - OX Mode: Program / General Midi: " + std::string(seen.generalMidi == 1 ? "ON" : "OFF"),
        "  - Midi Program Select " + ProgramSelectText(seen.programSelect),
        "  - Mix Group " + MixGroupText(seen.mixGroup),
        "  - Global TONESMITH Transmit Channel :" + std::to_string(seen.transmitChannel + 1),
        "",
        "  Comments:",
    };
    if (seen.generalMidi == 1) {
        r.lines.push_back("  For editing General Midi should be switched OFF");
        r.questions.push_back({TroubleFix::GeneralMidiOff, "Switch General Midi OFF?"});
    }
    if (seen.programSelect != 1) {
        r.lines.push_back("  Midi Program Select should be ON - Not " + ProgramSelectText(seen.programSelect));
        // Switching it on is only the editor's business while it handles program select itself.
        if (!seen.programSelectByHand)
            r.questions.push_back({TroubleFix::ProgramSelectOn, "Set Midi Program Select to ON?"});
    }
    if (seen.transmitChannel != 0) {
        r.lines.push_back("  Global TONESMITH Transmit Channel" + std::to_string(seen.transmitChannel + 1));
        r.questions.push_back({TroubleFix::TransmitChannelOne, "Set Global TONESMITH Transmit Channel to ch.1?"});
    }
    // A size of 7 means no comment line was pushed. A by-hand program select still adds its line,
    // so it also keeps the all-clear away.
    if (r.lines.size() == 7) {
        r.lines.push_back("  Settings OK");
        r.lines.push_back(
            "  If Still OX does change Programs correctly, Change midi Channel on OX using <MIDI CH> button to "
            "match TONESMITH Transmit Channel! ");
    }
    return r;
}

std::vector<std::string> NoCommunicationChecklist(const std::string& inputPort, const std::string& outputPort)
{
    return {
        "     NO MIDI COMMUNICATION!",
        "- Check Midi cables attached to OX",
        "- Check if OX Midi OUT is connected to " + inputPort,
        "- Check if OX Midi IN is connected to " + outputPort,
        "- If the OX Serial Interface (Orvolux, Orvalto and Orvundo only) is used",
        "       Try to lower transfer Speed.",
        "- Are there any other Midi Program Applications currently running?",
        "       If YES close all Midi applications and run ToneSmith again.",
        "- Press STOP and START in Midi to Reset MIDI.",
    };
}

} // namespace tonesmith
