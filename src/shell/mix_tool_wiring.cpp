// The mix strip's tools: the keyboard-zone windows and the mix tools with their gang.

#include <QPointer>

#include <memory>

#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "main_window/mix_tools_window.h"
#include "main_window/program_strip.h"
#include "main_window/zone_windows.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"

namespace tonesmith {

// Connects the mix strip's and program strip's requests to windows made on first use. Each window
// sits in a shared QPointer captured by several lambdas, so every lambda sees the same window, and
// sees null once Qt has deleted it.
void WireMixTools(const MainWiring& w)
{
    MainWindow* window = w.window;
    MixStrip* mixStrip = w.mixStrip;
    Session& session = w.session;
    MidiSystem& midi = w.midi;
    // The keyboard-zone windows and the mix tools, made on first use and unloaded when the working
    // mode changes. Unloading MixToolsWindow unloads `MixGang` too.
    auto mixZones = std::make_shared<QPointer<MixZoneWindow>>();
    // The shared_ptr keeps each holder alive inside the lambdas after this function returns.
    // Because QPointer turns null when its window is deleted, the next request builds a fresh
    // window.
    auto soundZones = std::make_shared<QPointer<ProgramZoneWindow>>();
    auto mixTool = std::make_shared<QPointer<MixToolsWindow>>();
    auto gang = std::make_shared<QPointer<MixGang>>();
    // The int argument is ignored. The zone window gets the main window as its parent, and later
    // requests only reopen it.
    QObject::connect(mixStrip, &MixStrip::keyboardZonesRequested, window, [mixZones, window, &session, &midi](int) {
        if (!*mixZones) *mixZones = new MixZoneWindow(session, midi.senders(), window);
        (*mixZones)->open();
    });
    QObject::connect(
        w.programStrip, &ProgramStrip::soundZonesRequested, window, [soundZones, window, &session, &midi](int) {
            if (!*soundZones) *soundZones = new ProgramZoneWindow(session, midi.senders(), window);
            (*soundZones)->open();
        });
    // Used both by the strip's "all channels" request and by the tool's allChannelsRequested,
    // which passes an empty name. When rowOf gives a negative row, no field is chosen and the gang
    // opens as it was.
    auto openGang = [gang, window, &session, &midi](const QString& parameter) {
        if (!*gang) *gang = new MixGang(session, midi.senders(), window);
        if (const int row = (*gang)->rowOf(parameter); row >= 0) (*gang)->chooseField(row);
        (*gang)->open();
    };
    // The tool's signals are connected only when it is made. Reopening an existing tool therefore
    // never adds duplicate connections.
    auto ensureMixTool = [mixTool, gang, openGang, window, mixStrip, &session, &midi]() -> MixToolsWindow* {
        if (!*mixTool) {
            auto* tool = new MixToolsWindow(session, midi.senders(), window);
            QObject::connect(tool, &MixToolsWindow::channelChosen, mixStrip, &MixStrip::SelectChannelRow);
            QObject::connect(tool, &MixToolsWindow::allChannelsRequested, window, [openGang] { openGang(QString()); });
            // Whatever deletes the tool, this connection deletes the gang with it.
            QObject::connect(tool, &QObject::destroyed, window, [gang] {
                if (*gang) delete gang->data();
            });
            *mixTool = tool;
        }
        return *mixTool;
    };
    // globalLeft is the screen x the tool opens beside. The row argument is ignored.
    QObject::connect(mixStrip, &MixStrip::mixParametersRequested, window,
                     [ensureMixTool](int, int globalLeft) { ensureMixTool()->openBeside(globalLeft); });
    QObject::connect(mixStrip, &MixStrip::mixAllChannelsRequested, window, openGang);
    // Windows never made, or already deleted, are held as null QPointers, and deleting null does
    // nothing.
    QObject::connect(&session, &Session::closeDrumWindows, window, [mixZones, soundZones, mixTool, gang] {
        for (QWidget* w : {static_cast<QWidget*>(mixZones->data()), static_cast<QWidget*>(soundZones->data()),
                           static_cast<QWidget*>(mixTool->data()), static_cast<QWidget*>(gang->data())})
            delete w;
    });
}

}  // namespace tonesmith
