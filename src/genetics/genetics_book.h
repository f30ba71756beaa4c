#pragma once
// The breeding record of this run: every litter since the editor started (its kids, parents,
// operation and seed), the seed of the next litter, and whether the genetics window is up, which
// is the mark that lets the program librarian start drags. Kept on the session, so it outlives
// the window.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "codec/sysex_message.h"
#include "transfer/single_items.h"

class QMimeData;

namespace tonesmith {

class Session;

struct Litter {
    int generation = 0;
    QString operation; // "Mix", "Morph", "Mutate" or "Do <parameter> = <value>"
    QString mom;
    QString dad;
    std::optional<std::uint64_t> seed; // none for "Do"
    QString switches;
    std::vector<SysexMessage> kids;
};

class GeneticsBook : public QObject {
    Q_OBJECT
public:
    // The session's book, made on first use.
    static GeneticsBook& of(Session& session);
    explicit GeneticsBook(QObject* parent = nullptr);

    const std::vector<Litter>& litters() const { return litters_; }
    // Records a litter under the next generation number and draws a fresh seed; returns its row.
    std::size_t add(Litter litter);

    std::uint64_t nextSeed() const { return nextSeed_; }
    void setNextSeed(std::uint64_t seed) { nextSeed_ = seed; }

    bool marked() const { return marked_; }
    void setMarked(bool on);

signals:
    void litterAboutToBeAdded(int row);
    void litterAdded(int row);
    void markChanged(bool on);

private:
    std::vector<Litter> litters_;
    std::mt19937_64 seeds_;
    std::uint64_t nextSeed_ = 0;
    bool marked_ = false;
};

// ---- drags between the librarian and the genetics lists ------------------------------------------

// The MIME type of dragged programs: the 408-byte dumps one after another.
QString ProgramListMimeType();
// The librarian's drag of one program record.
QString ProgramRecordMimeType();
QByteArray EncodeProgramList(std::span<const SysexMessage> programs);
// The whole program dumps in dragged bytes; anything else is skipped.
std::vector<SysexMessage> DecodeProgramList(const QByteArray& bytes);
// The programs of a drag in either format; empty when it carries none.
std::vector<SysexMessage> ProgramsFromDrag(const QMimeData* mime);

// ---- saving a list ------------------------------------------------------------------------------

struct SaveHooks {
    FileDialogHook chooseFile;
    std::function<bool(const QString& text)> ask;
    std::function<void(const QString& text)> message;
};
// The save-as-bank routine over a list of programs: "b" (bank) for exactly 128, else "l"
// (library). The saved path, or nothing when cancelled, refused or failed (the failure is told).
std::optional<QString> SaveProgramList(std::span<const SysexMessage> programs, const SaveHooks& hooks);
// A name for a file dialog: characters that would point it elsewhere become "_".
QString SafeFileName(const QString& name);

} // namespace tonesmith
