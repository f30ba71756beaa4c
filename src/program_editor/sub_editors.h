#pragma once
// The sound sub-editors the sound windows, the "Sound" menu and the main window open: the three
// envelope editors, the modulation matrix, the wave select window and the tracking generator. Each window is built on first use and then hidden,
// never destroyed, until its parent goes.

#include <QObject>
#include <QPointer>

#include <array>

#include "program_editor/envelope_shape.h"

class QWidget;

namespace tonesmith {

class EnvelopeEditor;
class Senders;
class Session;
class ModulationWindow;
class WaveSelectWindow;
class TrackingGeneratorWindow;

class SoundSubEditors : public QObject {
    Q_OBJECT
public:
    // `windowParent` owns the windows (the main window; null in tests).
    SoundSubEditors(Session& session, Senders& senders, QWidget* windowParent, QObject* parent = nullptr);
    ~SoundSubEditors() override;

    // The openers the sound windows call (a click on an envelope graph, the "Modulation" button).
    void openEnvelope(envelope::Kind kind);
    void openModulation();
    // The program strip's wave panel of a keyboard sound; the sound window's generator preview.
    void openWaveSelect();
    void openGenerator();
    // What the "Sound" menu's switch does after it set `CurrentSound`.
    void refreshActiveSubEditor();
    void closeAll();

    EnvelopeEditor* envelopeEditor(envelope::Kind kind);  // built on first use
    ModulationWindow* matrix();                                      // built on first use
    WaveSelectWindow* waveSelect();                                  // built on first use
    TrackingGeneratorWindow* generator();                                 // built on first use
    bool envelopeBuilt(envelope::Kind kind) const { return !envelopes_[static_cast<std::size_t>(kind)].isNull(); }
    bool matrixBuilt() const { return !matrix_.isNull(); }

signals:
    // A right click in an envelope editor: the "Sound" menu, at this point.
    void soundMenuRequested(const QPoint& globalPos);

private:
    Session& session_;
    Senders& senders_;
    QWidget* windowParent_;
    std::array<QPointer<EnvelopeEditor>, envelope::kKindCount> envelopes_;
    QPointer<ModulationWindow> matrix_;
    QPointer<WaveSelectWindow> waveSelect_;
    QPointer<TrackingGeneratorWindow> generator_;
};

}  // namespace tonesmith
