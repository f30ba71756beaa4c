#include "midi/dm_simulator_backend.h"

#include "simulator/dm_simulator.h"

namespace tonesmith {

namespace {

class DmInput : public MidiInput {
public:
    DmInput(const QString& name, DmSimulatorBackend& backend) : MidiInput(name), backend_(backend) { }
    ~DmInput() override { backend_.setInputOpen(this, false); }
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
    DmSimulatorBackend& backend_;
    bool open_ = false;
};

class DmOutput : public MidiOutput {
public:
    DmOutput(const QString& name, DmSimulatorBackend& backend) : MidiOutput(name), backend_(backend) { }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

protected:
    bool write(const MidiBytes& bytes) override
    {
        backend_.toModule(bytes);
        return true;
    }

private:
    DmSimulatorBackend& backend_;
    bool open_ = false;
};

} // namespace

DmSimulatorBackend::DmSimulatorBackend(QString name, DmSimulator& module) : name_(std::move(name)), module_(module)
{
    // Each answer is one whole message (a note or a SysEx), posted as it is.
    answers_ = QObject::connect(&module_, &DmSimulator::send, &module_, [this](std::vector<std::uint8_t> message) {
        for (MidiInput* in : openInputs_)
            in->post(message);
    });
}

DmSimulatorBackend::~DmSimulatorBackend()
{
    QObject::disconnect(answers_);
}

std::unique_ptr<MidiInput> DmSimulatorBackend::createInput(int index)
{
    return index == 0 ? std::make_unique<DmInput>(name_, *this) : nullptr;
}

std::unique_ptr<MidiOutput> DmSimulatorBackend::createOutput(int index)
{
    return index == 0 ? std::make_unique<DmOutput>(name_, *this) : nullptr;
}

void DmSimulatorBackend::setInputOpen(MidiInput* input, bool open)
{
    if (open)
        openInputs_.insert(input);
    else
        openInputs_.erase(input);
}

void DmSimulatorBackend::toModule(const MidiBytes& bytes)
{
    module_.receive(bytes);
}

} // namespace tonesmith
