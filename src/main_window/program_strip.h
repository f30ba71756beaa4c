#pragma once
// The program strip (form `oxprogpan`): one column per sound of the program on `CurrentChannel`, with type, wave,
// enable, level, effect level, pan, output, bus, overlap, portamento and keyboard settings.
// Every handler first makes its sound `CurrentSound`; edits go out through the senders at once.

#include <QWidget>

#include <array>

class QLabel;
class QMenu;

namespace tonesmith {

class Session;
class Senders;

namespace widgets {
class ArrowButton;
class DragLabel;
class Fader;
class Light;
class PanelLabel;
class PressLatch;
}  // namespace widgets

class ProgramStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSounds = 4;
    static constexpr int kColumnWidthTwips = 2415;

    ProgramStrip(Session& session, Senders& senders, QWidget* parent = nullptr);
    ~ProgramStrip() override;

    // Redraws the four columns from the session's program.
    void RefreshProgramStrip();

    // The portamento-curve (mnuSC) and keyboard-mode (mnuKM) popups of MenuSound.
    QMenu* curveMenu() const { return mnuSC; }
    QMenu* keyModeMenu() const { return mnuKM; }
    // Sound i's controls are shown (keyboard sound) or hidden (drum sound).
    bool keyboardControlsVisible(int sound) const;

signals:
    // Edit button, double click on the column or a click on the level value. A drum sound opens
    // the drum master, a keyboard sound its sound editor.
    void editSoundRequested(int sound, bool drumSound);
    // The type panel switched the sound; the matching editor windows should close.
    void soundTypeSwitched(int sound, bool drumSound);
    // The wave panel of a keyboard sound: the wave selection window.
    void waveSelectRequested(int sound);
    // The wave panel of a drum sound: the drum master.
    void drumMasterRequested(int sound);
    // The zone label: the sound keyboard-zone window.
    void soundZonesRequested(int sound);
    // Right button: the per-sound menu, its initialise entry captioned "Initialize Sound " + (sound + 1).
    void soundMenuRequested(int sound, const QPoint& globalPos);

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Column;
    class ColumnBuilder;
    // One column: its background, then head, faders and settings, then their handlers.
    void buildColumn(int s);
    void buildColumnHead(const ColumnBuilder& b, Column& c);
    void buildColumnFaders(const ColumnBuilder& b, Column& c);
    void buildColumnSettings(const ColumnBuilder& b, Column& c);
    void connectColumn(int s);
    void editSound(int s);
    // The curve or key-mode popup under its panel, for sound s.
    void popupBelow(int s, QMenu* menu, widgets::PanelLabel* under);
    bool begin(int s);  // CurrentSound := s; false while refreshing
    void sendFader(int s, int field, int value);
    void stepPan(int s, int delta);
    void stepOverlap(int s, int delta);
    void setPan(int s, int value);
    void setOverlap(int s, int value);
    void cycleOutput(int s);
    void cycleBus(int s);
    void toggleType(int s);
    void toggleEnable(int s);
    void cycleFaderLabel(int s, widgets::Fader* fader, int field);
    void showKeyboardControls(int s, bool visible);
    void refreshColumn(int s);
    void soundMenu(int s, const QPoint& globalPos);

    Session& session_;
    Senders& senders_;
    widgets::PressLatch* latch_ = nullptr;
    QMenu* mnuSC = nullptr;
    QMenu* mnuKM = nullptr;
    int menuSound_ = 0;
    // Laid over the columns while the strip takes no edits (compare), so it looks locked too.
    QWidget* veil_ = nullptr;

    struct Column {
        QWidget* Image1 = nullptr;
        widgets::PanelLabel* sngedit = nullptr;
        widgets::PanelLabel* sndtyp = nullptr;
        widgets::Light* sndenb = nullptr;
        widgets::PanelLabel* sndgrp = nullptr;
        widgets::PanelLabel* SndGv = nullptr;
        widgets::PanelLabel* Labd[4] = {};
        widgets::Fader* sndvolVS = nullptr;
        widgets::PanelLabel* sndvol = nullptr;
        widgets::Fader* sndfxlVS = nullptr;
        widgets::PanelLabel* sndfxl = nullptr;
        widgets::Fader* sndratVS = nullptr;
        widgets::PanelLabel* sndrat = nullptr;
        widgets::ArrowButton* sndpanL = nullptr;
        widgets::ArrowButton* sndpanR = nullptr;
        widgets::DragLabel* sndpanV = nullptr;
        widgets::ArrowButton* sndovlL = nullptr;
        widgets::ArrowButton* sndovlR = nullptr;
        widgets::DragLabel* sndovlV = nullptr;
        widgets::PanelLabel* sndout = nullptr;
        widgets::PanelLabel* sndbus = nullptr;
        widgets::PanelLabel* sndcrv = nullptr;
        widgets::PanelLabel* sndkbmd = nullptr;
        widgets::PanelLabel* sndkbd = nullptr;
    };
    std::array<Column, kSounds> col_;
};

}  // namespace tonesmith
