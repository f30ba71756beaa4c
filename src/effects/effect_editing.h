#pragma once
// What the effect editor does, without its window: which configuration and send are shown, the
// rows they show, every edit with its history step, re-reads, Initialize FX and the single-effect
// file. The window only forwards clicks and fills itself from here when `shown` fires; filling
// under the refresh guard never sends.

#include <QObject>
#include <QString>

#include <vector>

#include "codec/effect_rows.h"
#include "midi/edit_history.h"

namespace tonesmith {

class Session;

class EffectEditing : public QObject {
    Q_OBJECT
public:
    explicit EffectEditing(Session& session, QObject* parent = nullptr);
    ~EffectEditing() override;

    // Stores `value` in field `field`, records it, and sends it when the configuration shown has an
    // address for the field. No configuration shown, or no address: stored only.
    void EditEffectField(int field, int value);
    // A row's value: a time row's tens x 10 + units, any other row its field.
    int rowValue(const EffectRow& row) const;
    // Edits a row: a time row sends tens, then units, as one history step.
    void editRow(const EffectRow& row, int value);

    // Re-read the effects dump: decode it and show its configuration without sending.
    void Effect_ChangeN();
    // The user picks a configuration: shown at once, the configuration message sent (unless this
    // runs under the refresh guard), then the edit effects are asked for again.
    void chooseConfiguration(int configuration);
    // Shows send tab n of the configuration shown; a type beyond its list reads as 0.
    void showTab(int tab);
    // The type the panel shows (0 for a fixed list), and the user's choice of another one.
    int panelType(EffectBlock block) const;
    void chooseType(EffectBlock block, int index);
    // The panel of the shown configuration and tab, and its rows for a type.
    std::optional<EffectPanel> panel(EffectBlock block) const;
    std::vector<EffectRow> Pitch_List(int type) const;
    std::vector<EffectRow> Delay_List(int type) const;
    std::vector<EffectRow> Reverb_List(int type) const;

    // "Refresh": ReceiveMode 0 and a request for the edit effects.
    void refresh();
    // "Initialize FX": the initial effects dump as 08 01 in mix modes (08 00 in program mode),
    // sent, shown, and a new history.
    void initialize();
    // "Load Single FX": a well-formed 83-byte effects message becomes the effects dump and is
    // shown, not sent. Anything else changes nothing; `why` says what was wrong.
    bool loadFile(const QString& path, QString* why = nullptr);
    // The check itself: F0 00 00 0E 0E, an effects dump opcode, 7-bit data, F7, 83 bytes.
    static bool IsEffectsFile(const std::vector<std::uint8_t>& bytes, QString* why = nullptr);

    bool lezlieTabShown() const { return lezlieTab_; }

signals:
    // Configuration, tab or type changed, or the effects were re-read: the window refills.
    void shown();
    // A field changed by undo or redo: the window refills the rows.
    void fieldStored(int field);
    // A text for the status line.
    void note(const QString& text);

private:
    void replay(const EditChange& change, bool forward);
    int typeOf(const std::optional<EffectPanel>& p) const;

    Session& s_;
    bool lezlieTab_ = false;
};

} // namespace tonesmith
