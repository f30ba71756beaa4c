/*
 * Shows the current mix as a strip of per-channel rows: bank and program lists, parameter columns,
 * light columns for enable and the MIDI switches, and key range labels, plus mix-wide effect
 * settings below. Values come from session_.Mix.MixChannel. mixDecoded redraws every row, and
 * mixParamStored redraws only the one field stored. User clicks select the row through
 * SelectChannelRow, send the new value through senders_ and update the cell directly, or they emit
 * signals so other windows open the mix tools, the all-channels window, the zone windows or the
 * program selection. Every redraw runs under a RefreshGuard, and while session_.refreshing()
 * holds, ignoreClick() makes each handler return at once, so filling widgets never sends anything
 * back.
 */
#include "main_window/mix_strip.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "codec/mix_fields.h"
#include "codec/preset_names.h"
#include "main_window/main_commands.h"
#include "main_window/program_select_window.h"
#include "midi/compare_mode.h"
#include "midi/senders.h"
#include "session/option_names.h"
#include "session/session.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/strip_list.h"
#include "widgets/token_caption.h"
#include "widgets/twips.h"

namespace tonesmith {

using widgets::Light;
using widgets::PanelLabel;
using widgets::StripList;
using widgets::TokenCaption;

namespace {

// MixChannel fields.
constexpr int kProgramField = mix_field::Program;
constexpr int kBankField = mix_field::Bank;
constexpr int kEnableField = mix_field::Enable;
constexpr int kVolumeField = mix_field::Volume;
constexpr int kPanField = mix_field::Pan;
constexpr int kOutputField = mix_field::Output;
constexpr int kFxLevelField = mix_field::FxLevel;
constexpr int kBusField = mix_field::Bus;
constexpr int kOctaveField = mix_field::Octave;
constexpr int kSemitoneField = mix_field::Semitone;
constexpr int kKeyLowField = mix_field::KeyLow;
constexpr int kKeyHighField = mix_field::KeyHigh;
// The switch fields follow one another from MidiIn in kSwitchColumns order; toggleSwitch and
// showStoredField use kFirstSwitchField + column.
constexpr int kFirstSwitchField = mix_field::MidiIn;
// Copy covers every field from kFirstField to kLastField.
constexpr int kFirstField = mix_field::Program;
constexpr int kLastField = mix_field::Last;

// Indexed by the stored pan or output value. textAt gives an empty cell for values outside the
// list.
const QStringList kMixPanTexts = {"3<", "2<", "1<", "><", ">1", ">2", ">3", "PR"};
const QStringList kMixOutputTexts = {"L/R", "AUX", "OFF", "PRG"};
// Short bus texts for the narrow column; the popup uses the longer kMixBusChoices, and both have
// the same order.
const QStringList kMixBusTexts = {"B 1", "B 2", "B 3", "B 4", "PR"};
const QStringList kMixBusChoices = {"BUS 1", "BUS 2", "BUS 3", "BUS 4", "PROG"};
// Popup index 0 to 4 is sent as index - 2, so "-2 Oct" sends -2 and "+2 Oct" sends +2.
const QStringList kMixOctaveChoices = {"-2 Oct", "-1 Oct", " 0 Oct", "+1 Oct", "+2 Oct"};

// Each blank-separated word of a header gets one centre from build(): two here, eight for B, and
// ten for C, the seven switch columns plus the three key range parts.
const char* const kHeaderA = "Bn         Program";
const char* const kHeaderB = "En  Vol Pan   Outp FXL Bus  TnO STn";
const char* const kHeaderC = "MI MO MG  P  A   S   C     KbL <> KbH ";

struct SwitchColumn {
    const char* name;
    const char* header;
    Light::Colour colour;
    const char* tooltip;
};
const std::array<SwitchColumn, 7> kSwitchColumns = {{
    {"MixMI", "MI", Light::Colour::Green,
     "MIDI IN - ON/OFF; Determines if Channel Will Respond to Midi Messages."},
    {"MixMO", "MO", Light::Colour::Yellow,
     "MIDI OUT - ON/OFF; Determines if Channel Will Send Midi Messages (OX Keyboards Only)"},
    {"MixMG", "MG", Light::Colour::Red,
     "MIDI GROUP CHANNEL - Determines if the Selected Channel will Respond to Group Channel - Check Global "
     "Settings (Keyboard ON/OFF)"},
    {"MixPW", "P", Light::Colour::Green, "Pitch-Bend and Modulation Wheel Receive - ON/OFF."},
    {"MixAT", "A", Light::Colour::Yellow, "AfterTouch Receive - Enable/Disable"},
    {"MixSS", "S", Light::Colour::Green, "Sustain Pedal (Controller 64) Receive - Enable/Disable"},
    {"MixCN", "C", Light::Colour::Yellow,
     "Controllers ABCD Receive - Enable/Disable. Check Global Settings for Controller Assignment."},
}};

QString textAt(const QStringList& list, int index)
{
    // Returns an empty string for any index outside the list.
    return index >= 0 && index < list.size() ? list[index] : QString();
}

QString noteText(int note) { return QString::fromStdString(NoteName(note)); }

// Horizontal middle of a widget in its parent's coordinates, used to place header words over
// columns.
int centre(const QWidget* w) { return w->x() + w->width() / 2; }

// The row numbers beside the strip: each blank-separated number on its own row.
class RowNumbers : public QWidget {
public:
    RowNumbers(int rowHeight, QWidget* parent) : QWidget(parent), rowHeight_(rowHeight)
    {
        // Builds the texts "1" to "16" from two blank-separated lists.
        numbers_ = QString("1 2 3 4 5 6 7 8 9").split(' ') + QString("10 11 12 13 14 15 16").split(' ');
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < numbers_.size(); ++i)
            p.drawText(QRect(0, 1 + i * rowHeight_, width() - 2, rowHeight_), Qt::AlignRight | Qt::AlignVCenter,
                       numbers_[i]);
    }

private:
    int rowHeight_;
    QStringList numbers_;
};

}  // namespace

MixStrip::MixStrip(Session& session, Senders& senders, PresetNames& names, QWidget* parent)
    : QWidget(parent), session_(session), senders_(senders), names_(names)
{
    setObjectName("oxmixpan");
    build();
    // A decoded mix redraws every row.
    connect(&session_, &Session::mixDecoded, this, &MixStrip::RefreshMixStrip);
    // Stores from anywhere (the mix tools, the zone windows, undo) show here at once.
    connect(&session_, &Session::mixParamStored, this, &MixStrip::showStoredField);
}

MixStrip::~MixStrip() = default;

void MixStrip::build()
{
    auto* numbers = new RowNumbers(rowHeight(), this);
    // The numbers sit in the 18 pixels left of the first list, which starts at x = 20.
    numbers->setGeometry(0, kListTop, 18, listHeight());

    // Bank and program.
    int x = 20;
    // x moves left to right; each column starts just past the previous one, with a gap of one
    // pixel, or four between groups.
    C_Mixban = makeList("C_Mixban", x, twips::toPx(390), Qt::AlignHCenter, "Channel Program Bank, Click to Change.");
    x += C_Mixban->width() + 1;
    C_MixPrg = makeList("C_MixPrg", x, twips::toPx(1590), Qt::AlignLeft,
                        "Channel Program, Double Click to Change. Right Mouse Button to Display Copy/Paste Menu");
    x += C_MixPrg->width() + 4;

    // Channel parameters, each column as wide as its longest text.
    const int enX = x, enW = twips::toPx(255);
    MixEn = lightColumn("MixEn", Light::Colour::Red, enX, enW, "Channel Enable -  If OFF the Sound will be not heard",
                        [this](int r) { enableClicked(r); });
    x = buildParameterColumns(x + enW + 1) + 4;

    // MIDI switches and key range.
    std::vector<int> switchCentres;
    x = buildSwitchColumns(x, switchCentres) + 4;
    x = buildKeyRangeColumn(x, switchCentres);

    // Headers are created after all columns, because they need the columns' centres; each is then
    // widened to the strip's full width x.
    for (TokenCaption* h : {header(kHeaderA, {centre(C_Mixban), centre(C_MixPrg)}),
                            header(kHeaderB, {enX + enW / 2, centre(C_MixVol), centre(C_MixPar[PanColumn]),
                                              centre(C_MixPar[OutputColumn]), centre(C_MixFx),
                                              centre(C_MixPar[BusColumn]), centre(C_MixPar[OctaveColumn]),
                                              centre(C_MixSt)}),
                            header(kHeaderC, switchCentres)})
        h->resize(x, kHeaderHeight);

    // Mix-wide settings under the strip.
    const int bottomY = kListTop + listHeight() + 4;
    // The mix-wide settings line up under the enable column.
    buildMixSettings(enX, bottomY);
    setFixedSize(x + 2, bottomY + 24);

    connectColumns();
    buildMenus();
}

int MixStrip::rowHeight() const { return twips::toPx(kRowHeightTwips); }
int MixStrip::listHeight() const { return rowHeight() * kRows + 2; }

QFont MixStrip::smallFont() const
{
    QFont small = font();
    // One point smaller, but never below 6.5: 9 gives 8, and 7 gives 6.5.
    small.setPointSizeF(std::max(6.5, font().pointSizeF() - 1.0));
    return small;
}

TokenCaption* MixStrip::header(const char* text, std::vector<int> centres)
{
    auto* l = new TokenCaption(QString::fromLatin1(text), std::move(centres), this);
    l->setFont(smallFont());
    // Width 10 is a placeholder until build() knows the strip's width.
    l->setGeometry(0, 0, 10, kHeaderHeight);  // widened once the strip's width is known
    return l;
}

StripList* MixStrip::makeList(const char* name, int x, int w, Qt::Alignment align, const QString& tip)
{
    auto* l = new StripList(kRows, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setRowHeight(rowHeight());
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(x, kListTop, w, listHeight());
    l->setToolTip(tip);
    return l;
}

std::array<Light*, MixStrip::kRows> MixStrip::lightColumn(const char* name, Light::Colour colour, int x, int w,
                                                          const char* tip, const std::function<void(int)>& clicked)
{
    std::array<Light*, kRows> lights{};
    for (int r = 0; r < kRows; ++r) {
        auto* light = new Light(colour, this);
        light->setObjectName(QString("%1_%2").arg(QString::fromLatin1(name)).arg(r));
        light->setGeometry(x, kListTop + 1 + r * rowHeight(), w, rowHeight());
        light->setToolTip(tip);
        // The callback is copied into each light's connection along with its row, so the column's
        // lights share one handler.
        connect(light, &Light::clicked, this, [clicked, r] { clicked(r); });
        lights[r] = light;
    }
    return lights;
}

int MixStrip::buildParameterColumns(int x)
{
    // The lambda advances x by each column's width plus a 1-pixel gap; the final x is returned as
    // the next free position.
    auto column = [&](const char* name, int widthTwips, Qt::Alignment align, const QString& tip) {
        StripList* l = makeList(name, x, twips::toPx(widthTwips), align, tip);
        x += l->width() + 1;
        return l;
    };
    C_MixVol = column("C_MixVol", 390, Qt::AlignRight,
                      "Overall Volume Settings for Channels - Click L. Mouse for individual Chn R. Mouse for All Chn");
    C_MixPar[PanColumn] = column("C_MixPar_1", 390, Qt::AlignHCenter,
                                 "Pan Settings for Channels, If PRG, the Channel will use Program's Pan Setting ");
    C_MixPar[OutputColumn] = column("C_MixPar_2", 480, Qt::AlignHCenter, "Audio Output Assignment");
    C_MixFx = column("C_MixFx", 390, Qt::AlignRight,
                     "Effect Level - Amount of Signal to be send for Effect Processing.- Click L. Mouse for "
                     "individual Chn R. Mouse for All Chn");
    C_MixPar[BusColumn] = column("C_MixPar_3", 420, Qt::AlignHCenter, "Channel Effect Bus Routing");
    C_MixPar[OctaveColumn] = column("C_MixPar_4", 360, Qt::AlignHCenter,
                                    "Tune Octave - Channel Program Pitch Transpose. From - 2 to +2 Octave.");
    C_MixSt = column("C_MixSt", 420, Qt::AlignRight,
                     "Channel Tune in Semitone steps: From -12 to +12 Semitones - Click L. Mouse for individual Chn "
                     "R. Mouse for All Chn");
    return x;
}

int MixStrip::buildSwitchColumns(int x, std::vector<int>& centres)
{
    const int switchW = twips::toPx(255);
    for (int c = 0; c < int(kSwitchColumns.size()); ++c) {
        const auto& col = kSwitchColumns[c];
        // Each column's click handler knows its column index, so toggleSwitch finds the field as
        // kFirstSwitchField + c.
        switches_[c] =
            lightColumn(col.name, col.colour, x, switchW, col.tooltip, [this, c](int r) { toggleSwitch(c, r); });
        centres.push_back(x + switchW / 2);
        x += switchW + 4;  // room for the two-letter captions "MO" and "MG" side by side
    }
    return x;
}

int MixStrip::buildKeyRangeColumn(int kbdX, std::vector<int>& centres)
{
    const int kbdW = twips::toPx(1290);
    const QFont kbdFont = smallFont();
    for (int r = 0; r < kRows; ++r) {
        auto* l = new PanelLabel(QString(), this);
        l->setObjectName(QString("Mixkbd_%1").arg(r));
        l->setFont(kbdFont);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setGeometry(kbdX, kListTop + 1 + r * rowHeight(), kbdW, rowHeight());
        connect(l, &PanelLabel::clicked, this, [this, r] {
            // A click selects the channel row and asks for the keyboard zones of that channel.
            if (ignoreClick()) return;
            SelectChannelRow(r);
            emit keyboardZonesRequested(r);
        });
        Mixkbd[r] = l;
    }

    // The header's "KbL <> KbH" over the low note, the "<>" and the high note.
    const QFontMetrics kfm(kbdFont);
    // The three header centres are measured on sample note texts in the labels' small font, with
    // the labels' 2-pixel left margin added.
    const int kbdLowCentre = kbdX + 2 + kfm.horizontalAdvance("C# -2") / 2;
    const int kbdMidCentre = kbdX + 2 + kfm.horizontalAdvance("C# -2 ") + kfm.horizontalAdvance("<>") / 2;
    const int kbdHighCentre = kbdX + 2 + kfm.horizontalAdvance("C# -2 <> ") + kfm.horizontalAdvance("C# -2") / 2;
    centres.insert(centres.end(), {kbdLowCentre, kbdMidCentre, kbdHighCentre});
    return kbdX + kbdW;
}

void MixStrip::buildMixSettings(int x, int y)
{
    fschan = new QComboBox(this);
    fschan->setObjectName("fschan");
    for (int i = 1; i <= kRows; ++i) fschan->addItem(QString("Chn %1").arg(i));
    fschan->setToolTip("Effect from Program on selected Chn will be Used For Entire MIX.");
    fschan->setGeometry(x, y, 80, 22);
    connect(fschan, &QComboBox::activated, this, [this](int row) {
        // Ignored during a refresh, so RefreshMixStrip setting the index sends nothing. A user
        // choice is sent to the module and also stored in the session mix.
        if (session_.refreshing() || row < 0) return;
        senders_.SetMixLevelParam(3, row);
        session_.Mix.MixFxChannel = static_cast<std::int16_t>(row);
        emit statusMessage("Effect from Program on " + fschan->itemText(row) + " Will be Used For Entire MIX.");
    });
    C_fxpc = new QCheckBox("FX Prg Channel", this);
    C_fxpc->setObjectName("C_fxpc");
    C_fxpc->setToolTip("Effect Program Change if ON - The Effect Setting Will Change Along with its Program.");
    C_fxpc->setGeometry(x + 88, y, 130, 22);
    connect(C_fxpc, &QCheckBox::clicked, this, [this](bool on) {
        // Same pattern as the effect channel box: sent to the module, then mirrored in the session
        // mix.
        if (session_.refreshing()) return;
        senders_.SetMixLevelParam(1, on ? 1 : 0);
        session_.Mix.FxPrgChannel = on ? 1 : 0;
    });
}

// Volume, effect level and semitones: a click opens the mix tools beside the list, the right
// button the all-channels window on the column's parameter.
void MixStrip::connectMixToolColumn(StripList* list, const QString& allChannelsParameter)
{
    connect(list, &StripList::clicked, this, [this, list](int row) {
        if (ignoreClick()) return;
        SelectChannelRow(row);
        // The second value is the list's right edge in screen coordinates, so the mix tools can
        // open beside the column.
        emit mixParametersRequested(row, list->mapToGlobal(QPoint(list->width(), 0)).x());
    });
    connect(list, &StripList::rightClicked, this, [this, allChannelsParameter](int, const QPoint&) {
        if (ignoreClick()) return;
        emit mixAllChannelsRequested(allChannelsParameter);
    });
}

void MixStrip::connectColumns()
{
    connect(C_Mixban, &StripList::clicked, this, [this](int row) {
        if (ignoreClick()) return;
        // A bank click selects the channel and opens the program selection, the same window a
        // double click on the program opens.
        SetCurrentChannel(session_, row);
        SelectChannelRow(row);
        showProgramSelection();
    });
    connect(C_MixPrg, &StripList::clicked, this, &MixStrip::channelListClicked);
    connect(C_MixPrg, &StripList::doubleClicked, this, [this](int row) {
        if (ignoreClick()) return;
        SelectChannelRow(row);
        showProgramSelection();
    });
    connect(C_MixPrg, &StripList::rightClicked, this, [this](int row, const QPoint& pos) {
        if (ignoreClick()) return;
        // The menu acts on the row under the pointer.
        SelectChannelRow(row);
        showCopyPasteMenu(pos);
    });
    connectMixToolColumn(C_MixVol, "Chn Volume");
    connectMixToolColumn(C_MixFx, "Chn FX Level");
    connectMixToolColumn(C_MixSt, "Chn Semi Tune");
    // Pan to Octave are consecutive column constants; each opens its own choice popup for the
    // clicked row.
    for (int column = PanColumn; column <= OctaveColumn; ++column) {
        connect(C_MixPar[column], &StripList::clicked, this, [this, column](int row) {
            if (ignoreClick()) return;
            SelectChannelRow(row);
            showChoicePopup(column, row);
        });
    }
}

void MixStrip::buildMenus()
{
    // Choice popups.
    const std::array<std::pair<const char*, QStringList>, 5> menus = {{
        {nullptr, {}},
        {"Pan", kMixPanTexts},
        {"Output", kMixOutputTexts},
        {"Bus", kMixBusChoices},
        {"Oct", kMixOctaveChoices},
    }};
    for (int column = PanColumn; column <= OctaveColumn; ++column) {
        auto* menu = new QMenu(QString::fromLatin1(menus[column].first), this);
        menu->setObjectName(QString("mnu%1").arg(QString::fromLatin1(menus[column].first)));
        const QStringList& entries = menus[column].second;
        for (int i = 0; i < entries.size(); ++i) {
            QAction* a = menu->addAction(entries[i]);
            // Each action carries its column and index, so one handler, chooseFromPopup, serves
            // all four menus.
            connect(a, &QAction::triggered, this, [this, column, i] { chooseFromPopup(column, i); });
        }
        choiceMenus_[column] = menu;
    }

    mselmix = new QMenu("mselmix", this);
    mselmix->setObjectName("mselmix");
    copyAction_ = mselmix->addAction("&Copy Channel Parameters");
    pasteAction_ = mselmix->addAction("&Paste Channel Parameters");
    // Paste stays disabled until a copy fills the clipboard row.
    pasteAction_->setEnabled(false);
    connect(copyAction_, &QAction::triggered, this, &MixStrip::copyChannelParameters);
    connect(pasteAction_, &QAction::triggered, this, &MixStrip::pasteChannelParameters);
}

bool MixStrip::ignoreClick() const { return session_.refreshing(); }

void MixStrip::SelectChannelRow(int channel)
{
    if (channel < 0 || channel >= kRows) return;
    // The guard makes ignoreClick() true while rows are set, so list signals raised by
    // setCurrentRow send nothing.
    RefreshGuard guard(session_);
    SetCurrentChannel(session_, channel);
    // The same row is made current in every list, so the strip shows a single selected channel.
    for (StripList* l : {C_Mixban, C_MixPrg, C_MixVol, C_MixSt, C_MixFx}) l->setCurrentRow(channel);
    for (int column = PanColumn; column <= OctaveColumn; ++column) C_MixPar[column]->setCurrentRow(channel);
}

void MixStrip::clickProgramRow(int row)
{
    if (row < 0 || row >= kRows) return;
    // Lets other code act as if the user had clicked a program row.
    C_MixPrg->setCurrentRow(row);
    channelListClicked(row);
}

void MixStrip::channelListClicked(int row)
{
    if (ignoreClick()) return;
    SelectChannelRow(row);
    // Only in mix program edit mode does a row click pass the channel on.
    if (session_.WorkMode == WorkMode::MixProgramEdit) emit programRowChosen(row);
}

void MixStrip::showChoicePopup(int column, int row)
{
    StripList* list = C_MixPar[column];
    // No popup while the column has no current row. It opens under the clicked row's bottom-left
    // corner.
    if (list->currentRow() < 0) return;
    choiceMenus_[column]->popup(list->mapToGlobal(list->rowRect(row).bottomLeft()));
}

void MixStrip::chooseFromPopup(int column, int index)
{
    if (ignoreClick()) return;
    // The target is the channel SelectChannelRow set when the popup opened.
    const int ch = session_.CurrentChannel;
    StripList* list = C_MixPar[column];
    switch (column) {
    case PanColumn:
        list->setText(ch, textAt(kMixPanTexts, index));
        senders_.SetMixParam(ch, kPanField, index);
        break;
    case OutputColumn:
        list->setText(ch, textAt(kMixOutputTexts, index));
        senders_.SetMixParam(ch, kOutputField, index);
        break;
    case BusColumn:
        senders_.SetMixParam(ch, kBusField, index);
        list->setText(ch, textAt(kMixBusTexts, index));
        break;
    case OctaveColumn:
        senders_.SetMixParam(ch, kOctaveField, index - 2);
        // The column shows the choice's first two characters: "+1 Oct" shows "+1", and " 0 Oct"
        // shows " 0".
        list->setText(ch, textAt(kMixOctaveChoices, index).left(2));
        break;
    default: break;
    }
}

void MixStrip::enableClicked(int row)
{
    if (ignoreClick()) return;
    SetCurrentChannel(session_, row);
    // A stored 1 turns the channel off; any other value turns it on. The light changes before the
    // value is sent.
    const int value = session_.Mix.MixChannel[row][kEnableField] == 1 ? 0 : 1;
    MixEn[row]->setOn(value == 1);
    senders_.SetMixParam(row, kEnableField, value);
}

void MixStrip::toggleSwitch(int column, int row)
{
    if (ignoreClick()) return;
    SelectChannelRow(row);
    const int field = kFirstSwitchField + column;
    // Unlike enable, only a stored 0 turns the switch on; any other value turns it off.
    const int value = session_.Mix.MixChannel[row][field] == 0 ? 1 : 0;
    setSwitchLight(column, row, value);
    senders_.SetMixParam(row, field, value);
}

void MixStrip::setSwitchLight(int column, int row, int value) { switches_[column][row]->setOn(value == 1); }

void MixStrip::showCopyPasteMenu(const QPoint& globalPos) { mselmix->popup(globalPos); }

void MixStrip::copyChannelParameters()
{
    auto& rows = session_.Mix.MixChannel;
    const int ch = session_.CurrentChannel;
    // The clipboard is a spare row in the session mix itself, filled field by field from the
    // current channel.
    for (int f = kFirstField; f <= kLastField; ++f) rows[kMixClipboardRow][f] = rows[ch][f];
    clipboardFilled_ = true;
    pasteAction_->setEnabled(true);
}

void MixStrip::pasteChannelParameters()
{
    if (!clipboardFilled_) return;
    // The paste goes through senders_ and is followed by a full redraw, so every column shows the
    // pasted values.
    senders_.PasteMixChannel(session_.CurrentChannel);
    RefreshMixStrip();
}

QString MixStrip::keyRangeText(int row) const
{
    const auto& m = session_.Mix.MixChannel[row];
    return noteText(m[kKeyLowField]) + " <> " + noteText(m[kKeyHighField]);
}

void MixStrip::updateProgramColumn(int row)
{
    const auto& m = session_.Mix.MixChannel[row];
    const QString entry = DisplayName(names_.programName(m[kProgramField], m[kBankField]));
    C_MixPrg->setText(row, entry);
    // The emitted name drops the first four characters of the list entry.
    emit programNameChanged(row, entry.mid(4));
}

void MixStrip::refreshRow(int i)
{
    auto& m = session_.Mix.MixChannel[i];
    // A bank outside 0 to kBankCount - 1 is reset to 0 in the session data itself before it is
    // shown.
    if (m[kBankField] >= kBankCount || m[kBankField] < 0) m[kBankField] = 0;
    C_Mixban->setText(i, DisplayName(BankName(m[kBankField])));
    updateProgramColumn(i);
    C_MixVol->setText(i, QString::number(m[kVolumeField]));
    C_MixPar[PanColumn]->setText(i, textAt(kMixPanTexts, m[kPanField]));
    C_MixPar[OutputColumn]->setText(i, textAt(kMixOutputTexts, m[kOutputField]));
    // An effect level of 100 is shown as "PR".
    C_MixFx->setText(i, m[kFxLevelField] == 100 ? QString("PR") : QString::number(m[kFxLevelField]));
    // A bus outside 0 to 4 leaves the cell's previous text.
    if (m[kBusField] >= 0 && m[kBusField] <= 4) C_MixPar[BusColumn]->setText(i, kMixBusTexts[m[kBusField]]);
    // Octave values of 5 or more are stored back as 2 before they are shown.
    if (m[kOctaveField] >= 5) m[kOctaveField] = 2;
    C_MixPar[OctaveColumn]->setText(i, QString::number(m[kOctaveField]));
    C_MixSt->setText(i, QString::number(m[kSemitoneField]));
    for (int c = 0; c < int(kSwitchColumns.size()); ++c) setSwitchLight(c, i, m[kFirstSwitchField + c]);
    MixEn[i]->setOn(m[kEnableField] == 1);
    Mixkbd[i]->setText(keyRangeText(i));
}

void MixStrip::showStoredField(int row, int field)
{
    if (row < 0 || row >= kRows) return;
    // Redraws only the cell of the stored field; fields not listed and outside the switch range
    // leave the strip unchanged.
    RefreshGuard guard(session_);
    const auto& m = session_.Mix.MixChannel[row];
    switch (field) {
    case kProgramField:
    case kBankField:
        updateProgramColumn(row);
        break;
    case kEnableField:
        MixEn[row]->setOn(m[kEnableField] == 1);
        break;
    case kVolumeField:
    case kFxLevelField:
    case kSemitoneField:
    case kPanField: {
        StripList* list = field == kVolumeField ? C_MixVol
                        : field == kFxLevelField ? C_MixFx
                        : field == kSemitoneField ? C_MixSt
                                                  : C_MixPar[PanColumn];
        // These four columns take their text from MixStripText for the field and value.
        list->setText(row, QString::fromStdString(MixStripText(field, m[field])));
        break;
    }
    case kOutputField:
        C_MixPar[OutputColumn]->setText(row, textAt(kMixOutputTexts, m[kOutputField]));
        break;
    case kBusField:
        if (m[kBusField] >= 0 && m[kBusField] <= 4) C_MixPar[BusColumn]->setText(row, kMixBusTexts[m[kBusField]]);
        break;
    case kOctaveField:
        C_MixPar[OctaveColumn]->setText(row, QString::number(m[kOctaveField]));
        break;
    case kKeyLowField:
    case kKeyHighField:
        Mixkbd[row]->setText(keyRangeText(row));
        break;
    default:
        if (field >= kFirstSwitchField && field <= kLastField)
            setSwitchLight(field - kFirstSwitchField, row, m[field]);
        break;
    }
}

void MixStrip::RefreshMixStrip()
{
    RefreshGuard guard(session_);
    for (int i = 0; i < kRows; ++i) refreshRow(i);
    const int fx = session_.Mix.MixFxChannel;
    // An effect channel outside the rows leaves the box's current choice.
    if (fx >= 0 && fx < kRows) fschan->setCurrentIndex(fx);
    C_fxpc->setChecked(session_.Mix.FxPrgChannel != 0);
}

void MixStrip::refreshProgramNames()
{
    for (int i = 0; i < kRows; ++i) {
        const auto& m = session_.Mix.MixChannel[i];
        // Only user names change; a program loaded from a file ("LF") keeps the name it came with.
        if (m[kBankField] != kUserBank || C_Mixban->text(i) != DisplayName(BankName(kUserBank))) continue;
        const QString entry = DisplayName(names_.programName(m[kProgramField], kUserBank));
        C_MixPrg->setText(i, entry);
        // The program-name box holds names as the received programs give them: without the padding.
        emit programNameChanged(i, entry.mid(4).trimmed());
    }
    // An open program selection window gets the new names too.
    if (selprgm_) selprgm_->refreshNames();
}

void MixStrip::setFxChannelBoxVisible(bool visible) { fschan->setVisible(visible); }
void MixStrip::setFxPrgChannelBoxVisible(bool visible) { C_fxpc->setVisible(visible); }

void MixStrip::setBankText(int row, const QString& text) { C_Mixban->setText(row, text); }

void MixStrip::setProgramText(int row, const QString& text)
{
    C_MixPrg->setText(row, text);
    emit programNameChanged(row, text.mid(4));
}

QString MixStrip::bankText(int row) const { return C_Mixban->text(row); }
QString MixStrip::programText(int row) const { return C_MixPrg->text(row); }

ProgramSelectWindow* MixStrip::programSelection()
{
    // The selection window is created on first use and reused afterwards.
    if (!selprgm_) {
        selprgm_ = new ProgramSelectWindow(session_, senders_, names_, *this, this);
        connect(selprgm_, &ProgramSelectWindow::done, this, [this](int channel) {
            // Outside WorkMode::Mix, finishing a selection is passed on with its channel.
            if (session_.WorkMode != WorkMode::Mix) emit programSelectionDone(channel);
        });
    }
    return selprgm_;
}

void MixStrip::showProgramSelection()
{
    ProgramSelectWindow* w = programSelection();
    const QPoint corner = C_MixPrg->mapToGlobal(QPoint(C_MixPrg->width(), 0));
    // The window opens at the program list's right edge; once visible it keeps its height on
    // screen, and only x follows the list.
    w->move(corner.x(), w->isVisible() ? w->y() : corner.y());
    w->activateFor();
}

}  // namespace tonesmith
