// The computer-keyboard player, headless, against the simulated module: which keys send which
// short messages and status texts, from which state, and that nothing is left sounding.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <set>
#include <string>
#include <vector>

#include "midi/midi_system.h"
#include "perform/key_codes.h"
#include "perform/key_player.h"
#include "session/session.h"
#include "simulator/module_simulator.h"

namespace tonesmith {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace pk = player_key;

// Creates the single QCoreApplication that a test process may have, but only if none exists yet,
// and never deletes it. It lives to the end of the process, so the Session's signals and the event
// pumping in the repeat test have an application behind them.
void ensureApp()
{
    if (QCoreApplication::instance()) return;
    // Qt needs argc and argv to stay valid for as long as the application object lives, so they
    // are statics rather than locals of this function.
    static int argc = 1;
    static char name[] = "key_player_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// One key action: 'd' down, 'u' up, 'r' auto-repeated press, 'R' auto-repeated release,
// 'L' the window loses the focus, 'S' the releases waiting for a repeat end. `stamp` is the window
// system's time of a press or release (0: none given).
struct Key {
    // One of 'd', 'u', 'r', 'R', 'L', 'S'; press() ignores any other character, so a typo here
    // silently does nothing.
    char action;
    // The player's key code: letters as their capital character, the digit row as '1'..'9', other
    // keys as player_key constants; 'L' and 'S' ignore it.
    int code;
    // Only presses ('d' and 'r') pass it on. Releases never do, so a shifted press must be stopped
    // by the unshifted release of the same code.
    bool shift = false;
    unsigned long stamp = 0;
};

// Session values one case starts from, written by apply(). With the defaults, key X plays note 60
// at velocity 100 on channel 2, which appears as status 0x92 (note-on 0x90 + 2), as 0x82 for its
// note-off, and as "Chn. 3" in the one-based text.
struct State {
    int base = 60;
    int velocity = 100;
    int layer = 0;
    // Channel of each layer, indexed by the layer number. With {0, 9, 0}, layer 1 plays on channel
    // 9, status 0x99, "Chn. 10".
    std::array<int, 3> layerChannels{0, 0, 0};
    // Written to Globals[16] by apply(). The cases treat 0 as OFF, 1..16 as a channel, and 17 as
    // having no MIDI channel.
    int mixGroup = 0;
    int currentChannel = 2;
};

struct Case {
    // Streamed with each failed expectation so the failing row can be found.
    const char* proves;
    State state;
    std::vector<Key> keys;
    // The exact channel messages the simulator must log, in order; an empty list demands that
    // nothing was sent.
    std::vector<Bytes> messages;
    std::string lastText;  // empty: no text at all
};

// Each test gets a fresh Session, a MidiSystem with only the simulated module, and a KeyPlayer on
// that session. The table test reuses one player across all its rows.
class KeyPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        // Output is enabled on port 0 before the MidiSystem is created and its ports are opened,
        // so the player's messages go to the simulated module.
        s.Settings.OutEnabled = true;
        s.Settings.OutPort = 0;
        midi = std::make_unique<MidiSystem>(s, MidiSystemOptions::simulatorOnly(1));
        midi->link().OpenPorts();
        player = std::make_unique<KeyPlayer>(s);
        // Records every status text the session announces; the cases compare only the last one.
        QObject::connect(&s, &Session::playingText, [this](const QString& t) { texts.push_back(t.toStdString()); });
        // Pad i gets the name "Pad<i+1>", note 36+i, and channel 9 for the first eight pads but i
        // for the rest. Pad 9 (i=8) therefore plays on channel 8 (0x98, "Chn. 9"), pad 10 (i=9)
        // plays note 45 on channel 9, and the last of the 16 pads plays note 51.
        for (int i = 0; i < kDrumPadCount; ++i) {
            s.DrumKit.names[i] = "Pad" + std::to_string(i + 1);
            s.DrumKit.notes[i] = static_cast<std::int16_t>(36 + i);
            s.DrumKit.channels[i] = static_cast<std::int16_t>(i < 8 ? 9 : i);
        }
    }

    // Rewrites every session value a case may have changed. The player itself is not recreated
    // between rows, which is why the loop demands that nothing is held at the end of each row.
    void apply(const State& st)
    {
        s.KeyBaseNote = st.base;
        s.KeyVelocity = st.velocity;
        s.KeyLayer = st.layer;
        s.LayerChannel = st.layerChannels;
        // Globals[16] is where the P key reads the mix group.
        s.Globals[16] = static_cast<std::int16_t>(st.mixGroup);
        s.CurrentChannel = st.currentChannel;
    }

    // Maps one table action to the player. 'r' and 'R' pass the auto-repeat flag as true. 'L'
    // stands for losing the focus (ReleaseAll), and 'S' ends releases that are still waiting for a
    // repeat (SettleReleases).
    void press(const Key& k)
    {
        switch (k.action) {
        case 'd': player->KeyDown(k.code, k.shift, false, k.stamp); break;
        case 'r': player->KeyDown(k.code, k.shift, true, k.stamp); break;
        case 'u': player->KeyUp(k.code, false, k.stamp); break;
        case 'R': player->KeyUp(k.code, true, k.stamp); break;
        case 'L': player->ReleaseAll(); break;
        case 'S': player->SettleReleases(); break;
        }
    }

    ModuleSimulator& sim() { return midi->simulator(); }

    Session s;
    std::unique_ptr<MidiSystem> midi;
    std::unique_ptr<KeyPlayer> player;
    std::vector<std::string> texts;
};

TEST_F(KeyPlayerTest, KeysSendTheirMessagesAndTexts)
{
    // P toggles to layer 1. With mix group OFF it uses layer 1's stored channel 9; with mix group
    // 5 it uses channel 5 (0x94, since the cases show "Chn. 5" as 0x94). Mix group 17 leaves the
    // channel at 9.
    State mixGroup0{60, 100, 0, {0, 9, 0}, 0, 2};
    State mixGroup5 = mixGroup0;
    mixGroup5.mixGroup = 5;
    State mixGroup17 = mixGroup0;
    mixGroup17.mixGroup = 17;
    // Note names follow note/12 - 2 for the octave: 60 is "C 3", 0 is "C -2", and 108 is "C 7",
    // which is O's base 96 plus the twelve semitones of Period. In the stamped rows, a release and
    // a press carrying the same stamp (760, 800, 840) count as one auto-repeat and send nothing. A
    // press with a different stamp (230 after 200) plays the note again. 'S' and 'L' then end the
    // releases still waiting.
    const Case cases[] = {
        {"X plays the base note on the selected channel and its release stops it", {},
         {{'d', 'X'}, {'u', 'X'}}, {{0x92, 60, 100}, {0x82, 60, 0}}, "Play Chn. 3 Key: C 3 Vel: 100"},
        {"the thirteen note keys are semitones from the base", {},
         {{'d', 'D'}, {'d', 'M'}, {'d', pk::Comma}, {'d', pk::Period}, {'u', 'D'}, {'u', 'M'}, {'u', pk::Comma}, {'u', pk::Period}},
         {{0x92, 61, 100}, {0x92, 69, 100}, {0x92, 71, 100}, {0x92, 72, 100},
          {0x82, 61, 0}, {0x82, 69, 0}, {0x82, 71, 0}, {0x82, 72, 0}}, "Play Chn. 3 Key: C 4 Vel: 100"},
        {"Q takes the base to 0", {}, {{'d', 'Q'}, {'d', 'X'}, {'u', 'X'}}, {{0x92, 0, 100}, {0x82, 0, 0}},
         "Play Chn. 3 Key: C -2 Vel: 100"},
        {"O takes it to 96; the highest key plays 108", {}, {{'d', 'O'}, {'d', pk::Period}, {'u', pk::Period}},
         {{0x92, 108, 100}, {0x82, 108, 0}}, "Play Chn. 3 Key: C 7 Vel: 100"},
        {"an octave key shows its octave", {}, {{'d', 'E'}}, {}, "Octave 0"},
        {"+ at 122 does nothing", {60, 122}, {{'d', pk::Add}, {'d', 'X'}, {'u', 'X'}},
         {{0x92, 60, 122}, {0x82, 60, 0}}, "Play Chn. 3 Key: C 3 Vel: 122"},
        {"+ from 120 reaches 125 and stops there", {60, 120}, {{'d', pk::Add}, {'d', pk::Add}}, {}, "Note Velocity: 125"},
        {"- from 5 reaches 0 and stops there", {60, 5}, {{'d', pk::Subtract}, {'d', pk::Subtract}}, {}, "Note Velocity: 0"},
        {"P with mix group OFF plays the mix group layer's old channel", mixGroup0,
         {{'d', 'P'}, {'d', 'X'}, {'u', 'X'}}, {{0x99, 60, 100}, {0x89, 60, 0}}, "Play Chn. 10 Key: C 3 Vel: 100"},
        {"P with mix group 5 plays channel 5", mixGroup5,
         {{'d', 'P'}, {'d', 'X'}, {'u', 'X'}}, {{0x94, 60, 100}, {0x84, 60, 0}}, "Play Chn. 5 Key: C 3 Vel: 100"},
        {"P with mix group 17 (no MIDI channel) leaves the channel alone: no poly pressure", mixGroup17,
         {{'d', 'P'}, {'d', 'X'}, {'u', 'X'}}, {{0x99, 60, 100}, {0x89, 60, 0}}, "Play Chn. 10 Key: C 3 Vel: 100"},
        {"P twice is back on the selected channel", mixGroup5, {{'d', 'P'}, {'d', 'P'}}, {}, "Play Selected Channel!"},
        {"P once names the mix layer", mixGroup5, {{'d', 'P'}}, {}, "Play Mix General Channel!"},
        {"* at 15 stays at 15", {60, 100, 0, {0, 0, 15}}, {{'d', pk::Multiply}, {'d', 'X'}, {'u', 'X'}},
         {{0x9F, 60, 100}, {0x8F, 60, 0}}, "Play Chn. 16 Key: C 3 Vel: 100"},
        {"* shows the chosen channel", {60, 100, 0, {0, 0, 15}}, {{'d', pk::Multiply}}, {}, "Play Channel: 16"},
        {"/ at 0 stays at 0", {60, 100, 0, {0, 0, 0}}, {{'d', pk::Divide}}, {}, "Play Channel: 1"},
        {"/ steps down and plays there", {60, 100, 0, {0, 0, 4}}, {{'d', pk::Divide}, {'d', 'X'}, {'u', 'X'}},
         {{0x93, 60, 100}, {0x83, 60, 0}}, "Play Chn. 4 Key: C 3 Vel: 100"},
        {"digit 1 plays pad 1 on its own channel and releases the same", {},
         {{'d', '1'}, {'u', '1'}}, {{0x99, 36, 100}, {0x89, 36, 0}}, "Play Drum Chn. 10 Key: C 1 Vel: 100 / Pad1"},
        {"the row's tenth key plays pad 10", {}, {{'d', pk::LastDigit}, {'u', pk::LastDigit}},
         {{0x99, 45, 100}, {0x89, 45, 0}}, "Play Drum Chn. 10 Key: A 1 Vel: 100 / Pad10"},
        {"Shift+9 plays the last pad's note on pad 9's channel; its release stops exactly that", {},
         {{'d', '9', true}, {'u', '9'}}, {{0x98, 51, 100}, {0x88, 51, 0}}, "Play Drum Chn. 9 Key: D# 2 Vel: 100 / Pad9"},
        {"Shift+1 plays pad 10's note on pad 1's channel", {},
         {{'d', '1', true}, {'u', '1', true}}, {{0x99, 45, 100}, {0x89, 45, 0}}, "Play Drum Chn. 10 Key: A 1 Vel: 100 / Pad1"},
        {"auto-repeat X: one note-on, one note-off", {},
         {{'d', 'X'}, {'r', 'X'}, {'R', 'X'}, {'r', 'X'}, {'R', 'X'}, {'r', 'X'}, {'u', 'X'}},
         {{0x92, 60, 100}, {0x82, 60, 0}}, "Play Chn. 3 Key: C 3 Vel: 100"},
        {"a held digit repeats nothing", {}, {{'d', '2'}, {'d', '2'}, {'u', '2'}, {'u', '2'}},
         {{0x99, 37, 100}, {0x89, 37, 0}}, "Play Drum Chn. 10 Key: C# 1 Vel: 100 / Pad2"},
        {"a held note key pressed again, unmarked, is a repeat: one note-on", {},
         {{'d', 'X'}, {'d', 'X'}, {'d', 'X'}, {'u', 'X'}}, {{0x92, 60, 100}, {0x82, 60, 0}},
         "Play Chn. 3 Key: C 3 Vel: 100"},
        {"X11 repeats, a release and a press of one stamp, unmarked, keep the key held", {},
         {{'d', 'X', false, 100}, {'u', 'X', false, 760}, {'d', 'X', false, 760}, {'u', 'X', false, 800},
          {'d', 'X', false, 800}, {'d', '4', false, 820}, {'u', '4', false, 840}, {'d', '4', false, 840},
          {'u', 'X', false, 900}, {'u', '4', false, 910}, {'S', 0}},
         {{0x92, 60, 100}, {0x99, 39, 100}, {0x89, 39, 0}, {0x82, 60, 0}},
         "Play Drum Chn. 10 Key: D# 1 Vel: 100 / Pad4"},
        {"a release waiting for its repeat, then a press of another stamp: the note plays anew", {},
         {{'d', 'X', false, 100}, {'u', 'X', false, 200}, {'d', 'X', false, 230}, {'u', 'X', false, 300}, {'S', 0}},
         {{0x92, 60, 100}, {0x82, 60, 0}, {0x92, 60, 100}, {0x82, 60, 0}}, "Play Chn. 3 Key: C 3 Vel: 100"},
        {"a release waiting for its repeat ends when the window loses the focus", {},
         {{'d', 'X', false, 100}, {'u', 'X', false, 200}, {'L', 0}}, {{0x92, 60, 100}, {0x82, 60, 0}},
         "Play Chn. 3 Key: C 3 Vel: 100"},
        {"an octave change while X is held releases the note that sounds", {},
         {{'d', 'X'}, {'d', 'T'}, {'u', 'X'}, {'d', 'X'}, {'u', 'X'}},
         {{0x92, 60, 100}, {0x82, 60, 0}, {0x92, 48, 100}, {0x82, 48, 0}}, "Play Chn. 3 Key: C 2 Vel: 100"},
        {"a layer change while X is held releases it on its own channel", mixGroup5,
         {{'d', 'X'}, {'d', 'P'}, {'u', 'X'}}, {{0x92, 60, 100}, {0x82, 60, 0}}, "Play Mix General Channel!"},
        {"a channel change while X is held as well", {60, 100, 2, {0, 0, 6}},
         {{'d', 'X'}, {'d', pk::Multiply}, {'u', 'X'}}, {{0x96, 60, 100}, {0x86, 60, 0}}, "Play Channel: 8"},
        {"losing the focus lets every held key go", {},
         {{'d', 'X'}, {'d', '3'}, {'L', 0}, {'u', 'X'}, {'u', '3'}},
         {{0x92, 60, 100}, {0x99, 38, 100}, {0x89, 38, 0}, {0x82, 60, 0}}, "Play Drum Chn. 10 Key: D 1 Vel: 100 / Pad3"},
        {"a release without its press sends nothing", {}, {{'u', 'X'}, {'u', '5'}}, {}, ""},
        {"keys the player has no use for do nothing", {}, {{'d', 'A'}, {'d', 'Z'}, {'u', 'A'}}, {}, ""},
    };
    // Every row starts from its State with an empty text list and an empty simulator log. It must
    // end with no note sounding in the module and no key held by the player, so each row closes
    // with its releases, 'L' or 'S'.
    for (const Case& c : cases) {
        apply(c.state);
        texts.clear();
        sim().clearChannelMessages();
        for (const Key& k : c.keys) press(k);
        EXPECT_EQ(sim().channelMessages(), c.messages) << c.proves;
        // No text at all is compared as the empty string, which is what rows with "" expect.
        EXPECT_EQ(texts.empty() ? std::string() : texts.back(), c.lastText) << c.proves;
        EXPECT_EQ(sim().soundingCount(), 0) << c.proves;
        EXPECT_EQ(player->heldCount(), 0) << c.proves;
    }
}

// Without the press of a repeat, a release with a time stamp ends on its own, a moment later.
TEST_F(KeyPlayerTest, AReleaseWaitingForItsRepeatEndsByItself)
{
    // Stamps are given, so the release at 200 is held back while a repeat's press, with the same
    // stamp, may still come.
    apply(State{});
    player->KeyDown('X', false, false, 100);
    // Cleared after the note-on, so only what the release sends is examined.
    sim().clearChannelMessages();
    player->KeyUp('X', false, 200);
    EXPECT_TRUE(sim().channelMessages().empty()) << "a repeat's press may still come";
    // The waiting release is finished from the event loop. The test pumps events in 20 ms slices
    // until the player holds nothing, giving up after five seconds.
    QDeadlineTimer patience(5000);
    while (player->heldCount() > 0 && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exactly one note-off for X, and no second one when the release finally completes.
    EXPECT_EQ(sim().channelMessages(), (std::vector<Bytes>{{0x82, 60, 0}}));
    EXPECT_EQ(sim().soundingCount(), 0);
}

TEST_F(KeyPlayerTest, SpaceSilencesEveryChannel)
{
    // No State is applied, so the notes use the Session's own defaults; all the test needs is two
    // notes sounding.
    player->KeyDown('X', false);
    player->KeyDown('1', false);
    ASSERT_EQ(sim().soundingCount(), 2);
    sim().clearChannelMessages();
    // A return value of 0 means the player took the key. An unused key is handed back as its own
    // code (see the last line of the function-key test).
    EXPECT_EQ(player->KeyDown(pk::Space, false), 0);
    std::vector<Bytes> expected;
    // Space sends All Notes Off (controller 0x7B, value 0) on all 16 channels in order, 0xB0
    // through 0xBF, rather than note-offs for the two held notes.
    for (int ch = 0; ch < 16; ++ch) expected.push_back({static_cast<std::uint8_t>(0xB0 + ch), 0x7B, 0x00});
    EXPECT_EQ(sim().channelMessages(), expected);
    EXPECT_EQ(sim().soundingCount(), 0);
    // Releases the two keys so the player's held state is cleared; the notes were already silenced
    // by Space.
    player->KeyUp('X');
    player->KeyUp('1');
}

TEST_F(KeyPlayerTest, VelocityAndLayerStateFollowTheKeys)
{
    // Velocity 120 and CurrentChannel 0, with every layer channel at 0.
    apply({60, 120, 0, {0, 0, 0}, 0, 0});
    // keypad + steps 120 to 125, and a second press stays at the ceiling of 125.
    player->KeyDown(pk::Add, false);
    EXPECT_EQ(s.KeyVelocity, 125);
    player->KeyDown(pk::Add, false);
    EXPECT_EQ(s.KeyVelocity, 125);
    // Multiply selects layer 2 and steps its channel from 0 to 1.
    player->KeyDown(pk::Multiply, false);
    EXPECT_EQ(s.KeyLayer, 2);
    EXPECT_EQ(s.LayerChannel[2], 1);
    player->KeyDown('P', false);
    EXPECT_EQ(s.KeyLayer, 0) << "layer 2 counts as 1 for the toggle";
    s.CurrentChannel = 11;
    player->KeyDown('Y', false);
    EXPECT_EQ(s.LayerChannel[0], 11) << "every key press refreshes layer 0";
    EXPECT_EQ(s.KeyBaseNote, 60);
}

TEST_F(KeyPlayerTest, FunctionKeysOpenTheMenusWindows)
{
    // F2 finds the Piano opener, F3 has none, and F4 finds none until the Controllers opener is
    // set. Only two calls are recorded, in the order 2 then 4. Every F key returns 0 whether an
    // opener exists or not.
    std::vector<int> opened;
    player->setWindowOpener(PlayerWindow::Piano, [&] { opened.push_back(2); });
    EXPECT_EQ(player->KeyDown(pk::F2, false), 0);
    EXPECT_EQ(player->KeyDown(pk::F3, false), 0) << "no joystick window yet: nothing happens";
    EXPECT_EQ(player->KeyDown(pk::F4, false), 0);
    player->setWindowOpener(PlayerWindow::Controllers, [&] { opened.push_back(4); });
    player->KeyDown(pk::F4, false);
    EXPECT_EQ(opened, (std::vector<int>{2, 4}));
    // Opening windows sends no MIDI at all.
    EXPECT_TRUE(sim().channelMessages().empty());
    EXPECT_EQ(player->KeyDown('A', false), 'A') << "a key the player does not use is handed back";
}

// The help's keys section is made from PlayerKeyLines: every key the player takes must be on a
// line, and every key on a line must be one the player takes.
TEST_F(KeyPlayerTest, KeyLinesCoverEveryKeyThePlayerTakes)
{
    // Collects every code named on a line. Each line must have key text and a description, and its
    // key text must contain the label of each of its codes.
    std::set<int> listed;
    for (const PlayerKeyLine& line : PlayerKeyLines()) {
        EXPECT_FALSE(line.keys.isEmpty());
        EXPECT_FALSE(line.does.isEmpty()) << line.keys.toStdString();
        for (int code : line.codes) {
            listed.insert(code);
            EXPECT_TRUE(line.keys.contains(PlayerKeyLabel(code))) << line.keys.toStdString() << " lacks " << code;
        }
    }
    // Every code from 1 to 255, with and without Shift, must be taken exactly when it is listed.
    // Shift is not part of the listing, so a listed code counts as taken in both states.
    // ReleaseAll after each press keeps notes from piling up in the module.
    for (int code = 1; code < 256; ++code) {
        for (const bool shift : {false, true}) {
            const bool taken = player->KeyDown(code, shift) == 0;
            player->ReleaseAll();
            EXPECT_EQ(taken, listed.count(code) == 1) << "code " << code << (shift ? " with Shift" : "");
        }
    }
    // The lines name the player's own texts and numbers, not copies of them.
    const auto has = [](const QString& text) {
        for (const PlayerKeyLine& line : PlayerKeyLines())
            if (line.does.contains(text)) return true;
        return false;
    };
    EXPECT_TRUE(has(QStringLiteral("Q: Octave -2")));
    EXPECT_TRUE(has(QStringLiteral("O: Octave 6")));
    EXPECT_TRUE(has(QStringLiteral("Shift+1: pad 10")));
    EXPECT_TRUE(has(QStringLiteral("Shift+9: pad 16")));
    EXPECT_TRUE(has(QStringLiteral("drum pads 1 to 10")));
}

// KeyAtPosition finds the digit row, comma and period by physical position. Xkb and Windows read
// the scan code and Mac reads the virtual key; anything else, and every code under None, gives 0.
// For example, Xkb scan 10 gives '1' and 19 gives LastDigit, while Windows scan 0x02 gives '1'.
TEST(PlayerKeyCodes, DigitsCommaAndPeriodByPosition)
{
    struct Case {
        NativeKeys kind;
        quint32 scan, virtualKey;
        int expected;
    };
    const Case cases[] = {
        {NativeKeys::Xkb, 10, 0, '1'},         {NativeKeys::Xkb, 18, 0, '9'},
        {NativeKeys::Xkb, 19, 0, pk::LastDigit}, {NativeKeys::Xkb, 59, 0, pk::Comma},
        {NativeKeys::Xkb, 60, 0, pk::Period},  {NativeKeys::Xkb, 87, 0, 0},  // keypad 1
        {NativeKeys::Xkb, 9, 0, 0},            {NativeKeys::Windows, 0x02, 0, '1'},
        {NativeKeys::Windows, 0x0A, 0, '9'},   {NativeKeys::Windows, 0x0B, 0, pk::LastDigit},
        {NativeKeys::Windows, 0x33, 0, pk::Comma}, {NativeKeys::Windows, 0x4F, 0, 0},
        {NativeKeys::Mac, 0, 0x12, '1'},       {NativeKeys::Mac, 0, 0x17, '5'},
        {NativeKeys::Mac, 0, 0x16, '6'},       {NativeKeys::Mac, 0, 0x1D, pk::LastDigit},
        {NativeKeys::Mac, 0, 0x2F, pk::Period}, {NativeKeys::None, 10, 0x12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyAtPosition(c.kind, c.scan, c.virtualKey), c.expected) << int(c.kind) << " " << c.scan << " " << c.virtualKey;
    // The platform names Qt reports are mapped to the native key kinds: both X11 and Wayland use
    // Xkb, and offscreen has no native keys.
    EXPECT_EQ(NativeKeysOfPlatform("xcb"), NativeKeys::Xkb);
    EXPECT_EQ(NativeKeysOfPlatform("wayland-egl"), NativeKeys::Xkb);
    EXPECT_EQ(NativeKeysOfPlatform("windows"), NativeKeys::Windows);
    EXPECT_EQ(NativeKeysOfPlatform("cocoa"), NativeKeys::Mac);
    EXPECT_EQ(NativeKeysOfPlatform("offscreen"), NativeKeys::None);
}

// PlayerKeyCode turns a Qt key and modifiers into a player code. A nonzero position overrides the
// symbol, so Shift+7 that types "/" stays '7'. The keypad modifier separates the arithmetic keys
// from the main block, and shifted digit symbols such as "!" or "(" go back to their digit.
TEST(PlayerKeyCodes, QtKeysWithoutPosition)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int position;
        int expected;
        const char* proves;
    };
    const Case cases[] = {
        {Qt::Key_X, Qt::NoModifier, 0, 'X', "letters are their capitals"},
        {Qt::Key_X, Qt::ShiftModifier, 0, 'X', ""},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, '1', "Shift+1 of a US layout is still the key 1"},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 0, '9', ""},
        {Qt::Key_0, Qt::NoModifier, 0, pk::LastDigit, ""},
        {Qt::Key_Slash, Qt::ShiftModifier, '7', '7', "the position wins over the symbol (Shift+7 elsewhere)"},
        {Qt::Key_1, Qt::KeypadModifier, 0, 0, "keypad digits are no pads"},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0, pk::Multiply, ""},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 0, '8', "Shift+8 of the main block is the key 8"},
        {Qt::Key_Plus, Qt::KeypadModifier, 0, pk::Add, ""},
        {Qt::Key_Plus, Qt::NoModifier, 0, 0, "only the keypad's + and - change the velocity"},
        {Qt::Key_Minus, Qt::KeypadModifier, 0, pk::Subtract, ""},
        {Qt::Key_Slash, Qt::KeypadModifier, 0, pk::Divide, ""},
        {Qt::Key_Less, Qt::ShiftModifier, 0, pk::Comma, ""},
        {Qt::Key_Period, Qt::NoModifier, 0, pk::Period, ""},
        {Qt::Key_Space, Qt::NoModifier, 0, pk::Space, ""},
        {Qt::Key_F2, Qt::NoModifier, 0, pk::F2, ""},
        {Qt::Key_F4, Qt::NoModifier, 0, pk::F4, ""},
        {Qt::Key_Escape, Qt::NoModifier, 0, 0, ""},
        {Qt::Key_Up, Qt::NoModifier, 0, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerKeyCode(c.key, c.mods, c.position), c.expected) << c.proves << " " << c.key;
}

}  // namespace
}  // namespace tonesmith
