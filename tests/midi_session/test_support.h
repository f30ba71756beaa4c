/*
 * Gives session tests MIDI ports and a backend that need no hardware. FakeBackend hands out a
 * FakeInput or FakeOutput for each create call. Every output writes into the backend's one shared
 * `sent` vector, and every input is also kept as a raw pointer in `inputs` so a test can reach it
 * later. failInputs and failClose are read only when a port is created, so they must be set before
 * the session creates its ports. The free helpers make sure a QCoreApplication exists, pump its
 * event queue, and build SysEx messages for tests.
 */
#pragma once
// Fake ports that capture what the editor sends and let a test post what the module answers.

#include <QCoreApplication>

#include <fstream>
#include <iterator>
#include <string>

#include "midi/midi_port.h"
#include "support/test_data.h"

namespace tonesmith::test {

inline void ensureApp()
{
    // Only one QCoreApplication may exist, so a second call returns at once. The instance made
    // below is never deleted and lives until the process ends.
    if (QCoreApplication::instance())
        return;
    // argc and argv are static because Qt requires them to stay valid for the whole life of the
    // application object.
    static int argc = 1;
    static char name[] = "midi_session_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

inline void drainEvents()
{
    // Five passes rather than one, so that events posted while earlier events are handled are also
    // delivered. The count is fixed; the loop does not run until the queue is empty.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class FakeInput : public MidiInput {
public:
    explicit FakeInput(QString name, bool failOpen = false, bool failClose = false)
        : MidiInput(std::move(name)), failOpen_(failOpen), failClose_(failClose)
    {
    }
    bool open() override
    {
        // A failing open reports the error and leaves open_ false, so isOpen() keeps answering
        // false afterwards.
        if (failOpen_) {
            reportError(QStringLiteral("device busy"));
            return false;
        }
        return open_ = true;
    }
    void close() override
    {
        // The close error is reported only when an open port is closed, so closing twice, or
        // closing a port that never opened, stays silent.
        if (failClose_ && open_)
            reportError(QStringLiteral("device gone"));
        open_ = false;
    }
    bool isOpen() const override { return open_; }

private:
    bool failOpen_;
    bool failClose_;
    bool open_ = false;
};

class FakeOutput : public MidiOutput {
public:
    FakeOutput(QString name, std::vector<MidiBytes>& sink, bool failClose = false)
        : MidiOutput(std::move(name)), sink_(sink), failClose_(failClose)
    {
    }
    // Opening an output never fails, even when the backend's failInputs is set.
    bool open() override { return open_ = true; }
    void close() override
    {
        if (failClose_ && open_)
            reportError(QStringLiteral("device gone"));
        open_ = false;
    }
    bool isOpen() const override { return open_; }

protected:
    bool write(const MidiBytes& bytes) override
    {
        // sink_ refers to the backend's `sent`, so the backend must outlive every output it made.
        sink_.push_back(bytes);
        return true;
    }

private:
    // A reference, not a copy: all outputs of one backend append to the same vector, in the order
    // the writes happen.
    std::vector<MidiBytes>& sink_;
    bool failClose_;
    bool open_ = false;
};

// Two inputs ("Fake In A", "Fake In B") and one output; remembers the inputs it created.
class FakeBackend : public MidiBackend {
public:
    std::vector<MidiBytes> sent;
    std::vector<FakeInput*> inputs;
    bool failInputs = false;
    bool failClose = false;  // ports made from now on report an error when they close

    void refresh() override {}
    QStringList inputNames() const override { return {QStringLiteral("Fake In A"), QStringLiteral("Fake In B")}; }
    QStringList outputNames() const override { return {QStringLiteral("Fake Out")}; }
    std::unique_ptr<MidiInput> createInput(int index) override
    {
        // QStringList::value returns an empty string for an index out of range, so a bad index
        // gives a port with an empty name instead of a crash.
        auto in = std::make_unique<FakeInput>(inputNames().value(index), failInputs, failClose);
        // A non-owning pointer. It is valid only while the caller keeps the returned unique_ptr
        // alive.
        inputs.push_back(in.get());
        return in;
    }
    std::unique_ptr<MidiOutput> createOutput(int index) override
    {
        // failClose is read now, so changing the flag later does not affect this port.
        return std::make_unique<FakeOutput>(outputNames().value(index), sent, failClose);
    }
};

inline SysexMessage readSyx(const std::string& file) { return test_data::ReadDump(file); }

// A family message of exactly `length` bytes: header, zero data, F7.
inline SysexMessage familyMessage(int op, int number, std::size_t length)
{
    // The 8 is subtracted with a guard. Length 20 gives 12 zero data bytes. Any length below 8
    // gives no data instead of wrapping the unsigned subtraction around to a huge size.
    std::vector<std::uint8_t> data(length >= 8 ? length - 8 : 0, 0);
    return SysexMessage::withFamilyHeader(op, number, data);
}

inline MidiBytes bytesOf(const SysexMessage& m) { return m.bytes(); }

}  // namespace tonesmith::test
