#pragma once
// The mix channel strip (form `oxmixpan`): sixteen rows, one per MIDI channel, with the channel's bank, program,
// enable, volume, pan, output, effect level and bus, transposition, MIDI switches and key range,
// plus the mix-wide effects channel and "FX Prg Channel" flag. Every change is stored and sent
// through the senders at once; filling the strip from the session never sends.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "widgets/light.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QAction;

namespace tonesmith {

class Session;
class Senders;
class PresetNames;
class ProgramSelectWindow;

namespace widgets {
class PanelLabel;
class StripList;
class TokenCaption;
}  // namespace widgets

class MixStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 16;
    static constexpr int kRowHeightTwips = 225;

    // The choice columns C_MixPar(1..4).
    enum ChoiceColumn { PanColumn = 1, OutputColumn = 2, BusColumn = 3, OctaveColumn = 4 };

    MixStrip(Session& session, Senders& senders, PresetNames& names, QWidget* parent = nullptr);
    ~MixStrip() override;

    // Selects `channel` in every list of the strip without starting anything.
    void SelectChannelRow(int channel);
    // Redraws all rows and the two mix-wide boxes from the session's mix.
    void RefreshMixStrip();
    // The user-bank rows of the program column again from the name tables (user names changed),
    // and the main window's program-name box with them.
    void refreshProgramNames();

    // As a user's click on the program list (the channel tabs use it).
    void clickProgramRow(int row);
    void setFxChannelBoxVisible(bool visible);
    void setFxPrgChannelBoxVisible(bool visible);

    // Columns written by the program selection window.
    void setBankText(int row, const QString& text);
    void setProgramText(int row, const QString& text);
    QString bankText(int row) const;
    QString programText(int row) const;

    // The program selection window, created on first use; shown beside the program list.
    ProgramSelectWindow* programSelection();
    void showProgramSelection();

    widgets::StripList* programList() const { return C_MixPrg; }
    bool channelClipboardFilled() const { return clipboardFilled_; }

    // Copy / paste channel parameters ("mselmix").
    void copyChannelParameters();
    void pasteChannelParameters();

signals:
    // In mix-mode program edit a program-list click re-selects the main window's program-name
    // row, which requests the channel's program and shows the program strip.
    void programRowChosen(int channel);
    // The program column changed for a row: the main window's program-name row follows
    // (the text from the program entry's fifth character on).
    void programNameChanged(int channel, const QString& name);
    // Mix tools: the MIX Parameters window beside the list (global left edge), or the
    // "Mix - All Channels" window with a parameter chosen.
    void mixParametersRequested(int channel, int globalLeft);
    void mixAllChannelsRequested(const QString& parameter);
    // The mix keyboard-zone window.
    void keyboardZonesRequested(int channel);
    // The program selection window's "Done" outside mix mode.
    void programSelectionDone(int channel);
    // For the main window's message panel stat(2).
    void statusMessage(const QString& text);

private:
    static constexpr int kHeaderHeight = 14;
    static constexpr int kListTop = kHeaderHeight + 2;

    // The strip left to right: lists and lights per column, the headers over them, the mix-wide
    // boxes under them, then the columns' clicks and the popups.
    void build();
    int buildParameterColumns(int x);
    int buildSwitchColumns(int x, std::vector<int>& centres);
    int buildKeyRangeColumn(int x, std::vector<int>& centres);
    void buildMixSettings(int x, int y);
    void connectColumns();
    void connectMixToolColumn(widgets::StripList* list, const QString& allChannelsParameter);
    void buildMenus();
    int rowHeight() const;
    int listHeight() const;
    QFont smallFont() const;
    widgets::TokenCaption* header(const char* text, std::vector<int> centres);
    widgets::StripList* makeList(const char* name, int x, int w, Qt::Alignment align, const QString& tip);
    // A light per row, named name_row.
    std::array<widgets::Light*, kRows> lightColumn(const char* name, widgets::Light::Colour colour, int x, int w,
                                                   const char* tip, const std::function<void(int row)>& clicked);
    bool ignoreClick() const;
    void channelListClicked(int row);
    void showChoicePopup(int column, int row);
    void chooseFromPopup(int column, int index);
    void toggleSwitch(int column, int row);
    void enableClicked(int row);
    void showCopyPasteMenu(const QPoint& globalPos);
    void setSwitchLight(int column, int row, int value);
    void refreshRow(int row);
    // One stored field of one channel, as the column shows it.
    void showStoredField(int row, int field);
    void updateProgramColumn(int row);
    QString keyRangeText(int row) const;

    Session& session_;
    Senders& senders_;
    PresetNames& names_;

    widgets::StripList* C_Mixban = nullptr;
    widgets::StripList* C_MixPrg = nullptr;
    widgets::StripList* C_MixVol = nullptr;
    std::array<widgets::StripList*, 5> C_MixPar{};  // 1..4 used
    widgets::StripList* C_MixFx = nullptr;
    widgets::StripList* C_MixSt = nullptr;
    std::array<widgets::Light*, kRows> MixEn{};
    // MixMI, MixMO, MixMG, MixPW, MixAT, MixSS, MixCN
    std::array<std::array<widgets::Light*, kRows>, 7> switches_{};
    std::array<widgets::PanelLabel*, kRows> Mixkbd{};
    QComboBox* fschan = nullptr;
    QCheckBox* C_fxpc = nullptr;

    std::array<QMenu*, 5> choiceMenus_{};
    QMenu* mselmix = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    bool clipboardFilled_ = false;

    QPointer<ProgramSelectWindow> selprgm_;
};

}  // namespace tonesmith
