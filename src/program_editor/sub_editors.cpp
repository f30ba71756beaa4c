/*
 * Holds the envelope editors, the modulation matrix, the wave select window and the tracking
 * generator behind guarded pointers, and builds each one on its first request with the session,
 * senders and window parent given here. Each open method builds its window if needed and then
 * calls that window's open. refreshActiveSubEditor reads the session's ActiveSubEditor and
 * refreshes only the matching window, and only if it is already built. Closing goes out as the
 * session's closeSoundSubEditors signal instead of per window.
 */
#include "program_editor/sub_editors.h"

#include "program_editor/envelope_editor.h"
#include "program_editor/modulation_routes.h"
#include "program_editor/modulation_window.h"
#include "program_editor/tracking_generator_window.h"
#include "program_editor/wave_select_window.h"
#include "session/session.h"

namespace tonesmith {

SoundSubEditors::SoundSubEditors(Session& session, Senders& senders, QWidget* windowParent, QObject* parent)
    : QObject(parent), session_(session), senders_(senders), windowParent_(windowParent)
{
}

SoundSubEditors::~SoundSubEditors()
{
    // Without a parent window the windows are ours to end.
    if (windowParent_) return;
    // data() is null for a window that is already gone, and deleting null does nothing.
    for (auto& e : envelopes_) delete e.data();
    delete matrix_.data();
    delete waveSelect_.data();
    delete generator_.data();
}

EnvelopeEditor* SoundSubEditors::envelopeEditor(envelope::Kind kind)
{
    auto& slot = envelopes_[static_cast<std::size_t>(kind)];
    if (!slot) {
        slot = new EnvelopeEditor(kind, session_, senders_, windowParent_);
        // Right clicks inside the editor come out again as this object's soundMenuRequested.
        connect(slot, &EnvelopeEditor::soundMenuRequested, this, &SoundSubEditors::soundMenuRequested);
    }
    return slot;
}

ModulationWindow* SoundSubEditors::matrix()
{
    if (!matrix_) matrix_ = new ModulationWindow(session_, senders_, windowParent_);
    return matrix_;
}

WaveSelectWindow* SoundSubEditors::waveSelect()
{
    if (!waveSelect_) {
        waveSelect_ = new WaveSelectWindow(session_, senders_, windowParent_);
    }
    return waveSelect_;
}

TrackingGeneratorWindow* SoundSubEditors::generator()
{
    if (!generator_) {
        generator_ = new TrackingGeneratorWindow(session_, senders_, windowParent_);
    }
    return generator_;
}

void SoundSubEditors::openWaveSelect() { waveSelect()->open(); }

void SoundSubEditors::openGenerator() { generator()->open(); }

void SoundSubEditors::openEnvelope(envelope::Kind kind) { envelopeEditor(kind)->open(); }

void SoundSubEditors::openModulation() { matrix()->open(); }

void SoundSubEditors::refreshActiveSubEditor()
{
    // The ids are checked in this order and the first match returns. An unbuilt window is never
    // created here.
    const int active = session_.ActiveSubEditor;
    if (active == modulation::kSubEditor) {
        if (matrix_) matrix_->Modul_Change();
        return;
    }
    if (active == sub_editor::WaveSelect) {
        if (waveSelect_) waveSelect_->refresh();
        return;
    }
    if (active == sub_editor::Generator) {
        if (generator_) generator_->refresh();
        return;
    }
    for (int k = 0; k < envelope::kKindCount; ++k) {
        const auto kind = static_cast<envelope::Kind>(k);
        // Every envelope kind whose sub-editor id equals the active one is refreshed, provided its
        // editor is built.
        if (envelope::Info(kind).subEditor == active && envelopes_[k]) envelopes_[k]->refresh();
    }
}

// The signal reaches every window connected to it; the tracking generator, for example, answers it
// by hiding.
void SoundSubEditors::closeAll() { emit session_.closeSoundSubEditors(); }

}  // namespace tonesmith
