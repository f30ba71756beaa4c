#pragma once
// The four sound windows and the menu holder, created on first use. Opening a sound closes the
// sub-editors first; a drum sound goes to the drum master instead. Open windows follow every
// stored change of the program.

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

#include "program_editor/sound_menus.h"
#include "program_editor/sound_window.h"

namespace tonesmith {

class Session;
class Senders;

class SoundWindows : public QObject {
    Q_OBJECT
public:
    SoundWindows(Session& session, Senders& senders, QWidget* windowParent = nullptr, QObject* parent = nullptr);
    ~SoundWindows() override;

    // The edit button of sound `sound` or "Edit Sound &n".
    void open(int sound);
    // The window of a sound, when it exists.
    SoundWindow* window(int sound) const { return windows_[static_cast<std::size_t>(sound)]; }
    // The window that was activated last and is still active (Snd_Refresh after a paste).
    SoundWindow* activeWindow() const { return active_; }
    SoundMenus* menus() const { return menus_; }

    // The program name the titles show for a channel.
    void setProgramNameSource(std::function<QString(int)> source) { programName_ = std::move(source); }

    // The type of `sound` was switched in the program strip.
    void soundTypeSwitched(int sound, bool drumSound);
    // Unloads all four (work-mode change, shutdown).
    void closeAll();

private:
    SoundWindow* ensure(int sound);

    Session& session_;
    Senders& senders_;
    QPointer<QWidget> windowParent_;
    QPointer<SoundMenus> menus_;
    std::array<QPointer<SoundWindow>, 4> windows_;
    QPointer<SoundWindow> active_;
    std::function<QString(int)> programName_;
};

} // namespace tonesmith
