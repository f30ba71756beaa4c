#pragma once
// The troubleshooting window's texts: the checklist shown when the module does not answer, and
// the report on the global settings that keep the editor from changing programs, with the fixes
// it offers one question at a time.

#include <string>
#include <vector>

namespace tonesmith {

// What the yes button of the question window applies (the values the window keeps while asking).
enum class TroubleFix {
    EnableInput = 1,
    EnableOutput = 2,
    GeneralMidiOff = 11,
    ProgramSelectOn = 12,
    TransmitChannelOne = 13
};

struct TroubleQuestion {
    TroubleFix fix;
    std::string text; // "Switch General Midi OFF?"
};

// The global entries the report reads, and the editor's own settings beside them.
struct GlobalSettingsSeen {
    int programSelect = 0; // entry 13: 0 off, 1 on, n > 1 channel n - 1
    int mixGroup = 0; // entry 16: 0 off, else the channel
    int generalMidi = 0; // entry 17: 1 on
    int transmitChannel = 0; // the editor's, 0 = channel 1
    bool programSelectByHand = false;
};

struct GlobalSettingsReport {
    std::vector<std::string> lines; // the report panel, line by line
    std::vector<TroubleQuestion> questions; // asked in this order
};

GlobalSettingsReport ReportGlobalSettings(const GlobalSettingsSeen& seen);

// The lines shown when the module stayed silent, naming the selected ports.
std::vector<std::string> NoCommunicationChecklist(const std::string& inputPort, const std::string& outputPort);

} // namespace tonesmith
