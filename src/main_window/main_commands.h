#pragma once
// The main window's commands that talk to the module: clipboards, copy, paste, receive,
// transmit, initialise and save-on-receive of the mix, the current channel's program and the
// effects, and the start-up conversation. No widget code here.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/global_data.h"
#include "codec/preset_names.h"
#include "codec/sysex_message.h"
#include "session/display_name.h"
#include "session/settings_types.h"

namespace tonesmith {

class Session;

// The main window's global-status panel: " GM-ON " or " GM-OFF ", then "MPS-OFF", "MPS-ON" or
// "MPS-Ch" and the program-select channel.
QString GlobalStatusText(const GlobalData& globals);

class MainCommands : public QObject {
    Q_OBJECT
public:
    // What the commands need from the MIDI side; tests and start-up give the real ones.
    struct Link {
        std::function<void(const SysexMessage&)> send;            // one SysEx to the module
        std::function<void(int kind, int number)> requestDump;    // the catalogue's requests
        std::function<void(int mode)> selectMode;
        std::function<void(int entry, int value)> setGlobalParam;
        std::function<std::vector<std::uint8_t>()> lastSent;      // last message handed to the output
        std::function<void()> acceptMixDump;      // decode the mix dump and refresh the windows
        std::function<void()> acceptProgramDump;  // decode the current channel's dump and refresh
        std::function<void()> pasteEffectsDump;   // send the effects dump and fill the effect clipboard
        std::function<void(int channel)> updateUserProgramCache;
        // Why the module cannot be talked to now (ports closed or failed); empty or unset: it can.
        std::function<QString()> notReadyReason;
    };

    explicit MainCommands(Session& session, QObject* parent = nullptr);

    // The link through the session's MIDI services (looked up at each call, so they may come later).
    static Link linkFromSession(Session& session);

    void setLink(Link link) { link_ = std::move(link); }
    const Link& link() const { return link_; }
    Session& session() { return session_; }

    // Clipboards hold at most one complete dump.
    const std::optional<SysexMessage>& mixClipboard() const { return mixClipboard_; }
    const std::optional<SysexMessage>& programClipboard() const { return programClipboard_; }

    // Mixes
    bool mixDumpComplete() const;
    QString mixName() const;
    bool copyMix();
    bool pasteMix();
    void receiveMix();
    void transmitMix();
    void initializeMix();
    void saveMix();

    // Programs of the current channel
    bool programDumpComplete() const;
    bool copyProgram();
    bool pasteProgram();
    void requestChannelProgram(int channel);
    void transmitProgram();
    void initializeProgram();
    void saveProgram(int channel);

    // Effects
    bool hasEffectClipboard() const;
    void copyEffect();
    bool pasteEffect();
    void saveEffect();

    // Name tables of the banks (filled by the model choice) and the names shown per channel.
    PresetNames& names() { return names_; }
    void loadNameTables();
    // The program entry of a channel's bank and program, without its number.
    QString channelProgramName(int channel) const;

    // Settings files of the program folder.
    void readDrumKit();
    PlacementToApply readPlacement(int screenHeightTwips, int screenWidthTwips) const;
    // Shutdown: the settings and the main window's placement.
    void writeBack(const MainWindowPlacement& placement);

    // Start-up conversation with the module
    // `closeModeWindows` false: the module is only told the mode again (ports restarted), the
    // windows of the mode the user is in stay.
    void enterMixMode(bool closeModeWindows = true);
    void enterMixProgramEdit();
    void setProgramSelect(int value);
    void requestGlobals();
    void requestEditMix();

    std::vector<std::uint8_t> lastSent() const;
    QString notReadyReason() const { return link_.notReadyReason ? link_.notReadyReason() : QString(); }

signals:
    // A channel's program name changed by a command (paste, transmit, initialise).
    void programNameChanged(int channel, const QString& name);
    void programStripShown();

private:
    Session& session_;
    Link link_;
    std::optional<SysexMessage> mixClipboard_;
    std::optional<SysexMessage> programClipboard_;
    PresetNames names_;
    bool nameTablesLoaded_ = false;
};

}  // namespace tonesmith
