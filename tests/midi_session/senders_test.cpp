/*
 * Tests Senders against the LinkFixture's output: each setter stores the value in the session,
 * then sends the edit SysEx built as edit() shows, and takeSent returns what went out since its
 * last call. Negative values travel as seven-bit two's complement, so -99 becomes 128 - 99 = 29 =
 * 0x1D. Between BeginBatch and SendBatch the batchable setters queue in BatchQueue instead, and
 * the run sends one message per tick.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "link_fixture.h"
#include "midi/midi_link.h"
#include "midi/senders.h"
#include "session/session.h"

namespace tonesmith {
namespace {

// A fixed frame around three address bytes and one value byte.
MidiBytes edit(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t v)
{
    return {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, b1, b2, b3, v, 0xF7};
}

class Send : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        s.Settings.OutEnabled = true;
        openLink();
        senders = std::make_unique<Senders>(s, *link);
    }

    std::unique_ptr<Senders> senders;
};

TEST_F(Send, SendersStoreAndSendTheEditMessage)
{
    QSignalSpy cleared(&s, &Session::soundStatusCleared);
    s.CurrentSound = 2;
    s.CurrentChannel = 3;
    senders->SetSoundParam(9, -99);
    EXPECT_EQ(s.Program.SoundParams[2][9], -99);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(0x43, 0x40, 0x1D, 0x1D)});
    // SetSoundParam also emits soundStatusCleared once.
    EXPECT_EQ(cleared.count(), 1);

    s.CurrentSound = 0;
    s.CurrentChannel = 0;
    senders->SetSoundEnable(0, 1, 0);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(0x50, 0x20, 0x06, 0)});

    senders->SetMixParam(4, 22, -12);
    EXPECT_EQ(s.Mix.MixChannel[4][22], -12);
    // -12 goes out as 128 - 12 = 116 = 0x74.
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(0x23, 0x00, 0x25, 0x74)});

    senders->SetSoundParam(1, 5);
    EXPECT_EQ(s.Program.SoundParams[0][1], 5) << "stored";
    // Field 1 is stored but sends nothing.
    EXPECT_TRUE(takeSent().empty()) << "field 1 has no address";
    senders->SetVoiceGroup(5);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(0x40, 0x00, 0x00, 5)});
    EXPECT_EQ(cleared.count(), 2);

    senders->SetGlobalParam(1, -3);
    EXPECT_EQ(s.Globals[1], -3);
    // -3 goes out as 125.
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(0x00, 0x00, 0x05, 125)});

    s.CurrentChannel = 2;
    senders->SetMixLevelParam(3, 7);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(37, 0, 2 * 8 + 6, 7)});
    senders->SetEffectConfig(4);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(98, 0, 16, 4)});
    senders->SetEffectParam(5, 2, 1, 3, -1);
    // -1 goes out as 127.
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(96 + 5, 2 * 32 + 1, 7, 127)});

    s.CurrentDrum = 4;
    s.CurrentSound = 1;
    senders->SetDrumParam(9, -5);
    EXPECT_EQ(s.Program.DrumParams[4][1][9], -5);
    // The module's drum selection is unknown: drum 5 is selected first.
    EXPECT_EQ(takeSent(), (std::vector<MidiBytes>{edit(64 + 8, 32, 2 * 8 + 6, 4), edit(64 + 3, 32, 2 * 8 + 1, 123)}));
    senders->SetDrumParam(9, -4);
    // Same channel and drum as before, so only the parameter message goes out.
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(64 + 3, 32, 2 * 8 + 1, 124)}) << "selected already";
    s.CurrentChannel = 3;
    senders->SetDrumParam(9, -4);
    // The drum selection is remembered per channel and per drum; changing either sends the select
    // message again.
    EXPECT_EQ(takeSent().size(), 2u) << "another channel's program has its own selection";
    s.CurrentChannel = 2;
    s.CurrentDrum = 2;
    senders->SetDrumParam(9, -4);
    EXPECT_EQ(takeSent().size(), 2u) << "another drum";
}

TEST_F(Send, SoundTypeSendsOnlyAChange)
{
    s.CurrentSound = 1;
    s.Program.SoundParams[1][0] = 1;
    senders->SetSoundType(1);
    // Setting the type it already has sends nothing.
    EXPECT_TRUE(takeSent().empty());
    senders->SetSoundType(0);
    EXPECT_EQ(s.Program.SoundParams[1][0], 0);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{edit(73, 32, 0, 0)});
}

TEST_F(Send, SoundEnableOfAnotherChannelLeavesTheEditBufferAlone)
{
    s.CurrentChannel = 0;
    s.Program.SoundParams[2][120] = 1;
    // Channel 5 is not the current channel, so the message goes out but SoundParams stays 1; for
    // the current channel 0 the stored value follows.
    senders->SetSoundEnable(5, 2, 0);
    EXPECT_EQ(s.Program.SoundParams[2][120], 1);
    EXPECT_EQ(takeSent().size(), 1u);
    senders->SetSoundEnable(0, 2, 0);
    EXPECT_EQ(s.Program.SoundParams[2][120], 0);
}

TEST_F(Send, NamesGoOutAsTenCharacters)
{
    s.CurrentChannel = 1;
    senders->SendProgramName("Pad");
    const std::vector<MidiBytes> sent = takeSent();
    // "Pad" becomes ten messages, one per character, each stored and sent as the character minus
    // 32, padded with 0.
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[0], edit(72, 0, 8, 'P' - 32));
    EXPECT_EQ(sent[9], edit(72, 9, 8, 0));
    EXPECT_EQ(s.Program.ProgramName[2], 'd' - 32);
    EXPECT_EQ(s.Program.ProgramName[3], 0);

    senders->SendMixName("A very long mix name");
    const std::vector<MidiBytes> mixSent = takeSent();
    ASSERT_EQ(mixSent.size(), 10u);
    // Longer names are cut to ten: character 9 of "A very long mix name" is 'n'.
    EXPECT_EQ(mixSent[9], edit(38, 9, 0, 'n' - 32));
    EXPECT_EQ(s.Mix.MixName[0], 'A' - 32);
}

TEST_F(Send, BatchQueuesBatchableSendersAndSendsOneMessagePerTick)
{
    senders->BeginBatch();
    for (int ch = 0; ch < 16; ++ch)
        senders->SetMixParam(ch, 16, 100);
    senders->SetSoundParam(18, 64);
    senders->SetGlobalParam(17, 0);
    senders->SetDrumParam(17, 3);
    senders->SetMixLevelParam(1, 1);  // not a batch sender
    // The mix level went out at once, while 19 wait in the queue: 16 mix, one sound, one global,
    // one drum.
    EXPECT_EQ(takeSent().size(), 1u);
    EXPECT_EQ(senders->BatchQueue.size(), 19u);

    std::vector<int> perTick;
    int progressCalls = 0;
    bool finished = false;
    // The presenter drives the run by hand: each tick sends exactly one message and signals
    // progress, 19 in all, and the timer is stopped at the end.
    senders->setBatchPresenter([&](BatchRun& run) {
        QObject::connect(&run, &BatchRun::progress, [&] { ++progressCalls; });
        QObject::connect(&run, &BatchRun::finished, [&] { finished = true; });
        EXPECT_EQ(run.count(), 19);
        run.start();
        while (!run.done()) {
            const std::size_t before = fake->sent.size();
            run.tick();
            perTick.push_back(static_cast<int>(fake->sent.size() - before));
        }
        EXPECT_FALSE(run.timer().isActive());
    });
    QSignalSpy batchDone(&s, &Session::batchFinished);
    senders->SendBatch();
    EXPECT_FALSE(senders->BatchSending);
    EXPECT_EQ(perTick, std::vector<int>(19, 1));
    EXPECT_EQ(progressCalls, 19);
    EXPECT_TRUE(finished);
    EXPECT_EQ(batchDone.count(), 1);
    const std::vector<MidiBytes> sent = takeSent();
    ASSERT_EQ(sent.size(), 19u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], senders->BatchQueue[i].bytes()) << "in queue order; the queue is kept";

    senders->SetMixParam(0, 16, 1);
    EXPECT_EQ(takeSent().size(), 1u) << "after the batch, senders send at once";
}

TEST_F(Send, BatchWithoutPresenterRunsOnTheTimer)
{
    senders->BeginBatch();
    for (int i = 0; i < 5; ++i)
        senders->SetGlobalParam(1, i);
    senders->SendBatch();
    // Without a presenter, SendBatch returns only after all five went out on the timer.
    EXPECT_EQ(takeSent().size(), 5u);

    senders->BeginBatch();
    senders->SendBatch();  // an empty batch finishes at once
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(Send, OutOfRangeIndexesAreIgnored)
{
    s.CurrentSound = 7;
    senders->SetSoundParam(3, 1);
    s.CurrentSound = 0;
    senders->SetSoundParam(121, 1);
    senders->SetMixParam(16, 16, 1);
    senders->SetMixParam(0, 40, 1);
    senders->SetGlobalParam(20, 1);
    s.CurrentDrum = 10;
    senders->SetDrumParam(4, 1);
    // Sound 7, field 121, channel 16, mix field 40, global 20 and drum 10 are all out of range,
    // and none sends anything.
    EXPECT_TRUE(takeSent().empty());
}

}  // namespace
}  // namespace tonesmith
