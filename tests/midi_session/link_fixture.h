#pragma once
// A session whose link runs over the fake backend, for the gtest suites of the MIDI session.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "midi/midi_link.h"
#include "session/session.h"
#include "test_support.h"

namespace tonesmith::test {

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        fake = static_cast<FakeBackend*>(&reg.addBackend(std::make_unique<FakeBackend>()));
    }

    // Makes the link and opens the ports the settings enable; `handler` receives the routed messages.
    void openLink(std::function<void(const SysexMessage&)> handler = {})
    {
        link = std::make_unique<MidiLink>(s, reg);
        if (handler)
            link->setReceiveHandler(std::move(handler));
        link->OpenPorts();
    }

    // What the editor sent since the last call.
    std::vector<MidiBytes> takeSent()
    {
        std::vector<MidiBytes> out;
        out.swap(fake->sent);
        return out;
    }

    Session s;
    MidiDeviceRegistry reg;
    FakeBackend* fake = nullptr;
    std::unique_ptr<MidiLink> link;
};

}  // namespace tonesmith::test
