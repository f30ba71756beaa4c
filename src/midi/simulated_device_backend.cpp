/*
 * Gives a simulated module one input and one output port under a single name, index 0 only. An
 * input registers with the backend while open, so postToOpenInputs reaches only open inputs. An
 * output passes every written message to the subclass's toModule, and the subclass decides how the
 * bytes reach its module.
 */
#include "midi/simulated_device_backend.h"

namespace tonesmith {

namespace {

class SimulatedInput : public MidiInput {
public:
    SimulatedInput(const QString& name, SimulatedDeviceBackend& backend) : MidiInput(name), backend_(backend) { }
    // Deregistering on destruction means the backend never posts to a destroyed input, even one
    // never closed.
    ~SimulatedInput() override { backend_.setInputOpen(this, false); }
    bool open() override
    {
        open_ = true;
        backend_.setInputOpen(this, true);
        return true;
    }
    void close() override
    {
        open_ = false;
        backend_.setInputOpen(this, false);
    }
    bool isOpen() const override { return open_; }

private:
    SimulatedDeviceBackend& backend_;
    bool open_ = false;
};

class SimulatedOutput : public MidiOutput {
public:
    SimulatedOutput(const QString& name, SimulatedDeviceBackend& backend) : MidiOutput(name), backend_(backend) { }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

protected:
    // The bytes are passed on whole to the subclass.
    bool write(const MidiBytes& bytes) override
    {
        backend_.toModule(bytes);
        return true;
    }

private:
    SimulatedDeviceBackend& backend_;
    bool open_ = false;
};

} // namespace

SimulatedDeviceBackend::SimulatedDeviceBackend(QString name) : name_(std::move(name)) { }

SimulatedDeviceBackend::~SimulatedDeviceBackend() = default;

std::unique_ptr<MidiInput> SimulatedDeviceBackend::createInput(int index)
{
    // Only index 0 exists; any other index gives null.
    return index == 0 ? std::make_unique<SimulatedInput>(name_, *this) : nullptr;
}

std::unique_ptr<MidiOutput> SimulatedDeviceBackend::createOutput(int index)
{
    return index == 0 ? std::make_unique<SimulatedOutput>(name_, *this) : nullptr;
}

void SimulatedDeviceBackend::setInputOpen(MidiInput* input, bool open)
{
    // A set, so opening twice registers once and one close removes the entry.
    if (open)
        openInputs_.insert(input);
    else
        openInputs_.erase(input);
}

void SimulatedDeviceBackend::postToOpenInputs(const MidiBytes& message)
{
    for (MidiInput* in : openInputs_)
        in->post(message);
}

} // namespace tonesmith
