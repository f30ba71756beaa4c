#include "midi/simulator_backend.h"

#include "simulator/module_simulator.h"

namespace tonesmith {

namespace {

class SimInput : public MidiInput {
public:
    explicit SimInput(SimulatorBackend& backend) : MidiInput(QString::fromLatin1(kSimulatorPortName)), backend_(backend) {}
    ~SimInput() override { backend_.setInputOpen(this, false); }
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
    SimulatorBackend& backend_;
    bool open_ = false;
};

class SimOutput : public MidiOutput {
public:
    explicit SimOutput(SimulatorBackend& backend) : MidiOutput(QString::fromLatin1(kSimulatorPortName)), backend_(backend) {}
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
    SimulatorBackend& backend_;
    bool open_ = false;
};

}  // namespace

SimulatorBackend::~SimulatorBackend() = default;

void SimulatorBackend::deliverFromModule(const MidiBytes& bytes)
{
    for (MidiBytes& message : parser_.feed(bytes))
        for (MidiInput* in : openInputs_)
            in->post(message);
}

void SimulatorBackend::attach(ModuleSimulator& module)
{
    setModuleSink([&module](const MidiBytes& bytes) { module.receive(bytes); });
    QObject::connect(&module, &ModuleSimulator::send, &module,
                     [this](std::vector<std::uint8_t> message) { deliverFromModule(message); });
}

QStringList SimulatorBackend::inputNames() const { return {QString::fromLatin1(kSimulatorPortName)}; }

QStringList SimulatorBackend::outputNames() const { return {QString::fromLatin1(kSimulatorPortName)}; }

std::unique_ptr<MidiInput> SimulatorBackend::createInput(int index)
{
    return index == 0 ? std::make_unique<SimInput>(*this) : nullptr;
}

std::unique_ptr<MidiOutput> SimulatorBackend::createOutput(int index)
{
    return index == 0 ? std::make_unique<SimOutput>(*this) : nullptr;
}

void SimulatorBackend::setInputOpen(MidiInput* input, bool open)
{
    if (open)
        openInputs_.insert(input);
    else
        openInputs_.erase(input);
}

void SimulatorBackend::toModule(const MidiBytes& bytes)
{
    if (sink_)
        sink_(bytes);
}

}  // namespace tonesmith
