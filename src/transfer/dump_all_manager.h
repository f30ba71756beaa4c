#pragma once
// What the dump-all manager does, without its window: three slot lists and the global record,
// loaded from files, from the user banks or from the module, saved as a dump-all or bank file
// and sent back slot by slot. Nothing is saved or sent before the whole of it has been checked,
// and a file that fails its check still loads what it holds while the report says what is wrong.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "codec/sysex_message.h"
#include "file_formats/dump_all.h"
#include "transfer/single_items.h"

namespace tonesmith {

class MidiLink;
class Session;

// The file dialog, the message window and the OK/Cancel question, replaceable by tests.
struct DumpAllSeams {
    FileDialogHook chooseFile;
    std::function<void(const QString&)> showMessage;
    std::function<bool(const QString&)> ask;  // true for "OK"
    // The kind's library window takes a written file into its list (its LoadTOLib).
    std::function<void(RecordKind kind, const QString& path)> loadIntoLibrary;
};

// The routine the library windows, the genetics window and the manager's buttons share: the save
// dialog for `letter` ('b', 'l' or 's'), the fill or cut question of a short or long bank, the
// write. The written path, or empty when nothing was written (cancelled, refused or failed).
QString SaveAsBank(RecordKind kind, const QString& initialName, char letter, std::span<const FileRecord> items,
                   const DumpAllSeams& seams);

class DumpAllManager : public QObject {
    Q_OBJECT
public:
    DumpAllManager(Session& session, QObject* parent = nullptr);

    DumpAllSeams seams;
    // Opens the globals window modally (the dump-all save's second chance at global data).
    std::function<void()> openGlobalsModal;

    // Programs, effects or mixes (the three lists).
    std::vector<SysexMessage>& list(RecordKind kind);
    const std::vector<SysexMessage>& list(RecordKind kind) const;
    const QString& tag(RecordKind kind) const;
    // The list's entries as shown: "05  name" for programs and mixes, "05" or "05FX" for effects.
    QStringList entries(RecordKind kind) const;
    // The list holds its full count (128, 128, 100).
    bool full(RecordKind kind) const;
    bool allFull() const;
    SysexMessage globalRecord;

    // True while the chained receive runs (DumpAllStep 1..4): every command does nothing then.
    bool busy() const;

    // A file named on the command line: a dump-all by its length, else the program bank loader.
    bool PRE_LOAD_ALL(const QString& path);
    bool DragDrop_All(const QString& path);
    bool DragDrop_Prg(const QString& path) { return dropBank(RecordKind::Program, path); }
    bool DragDrop_Fx(const QString& path) { return dropBank(RecordKind::Effects, path); }
    bool DragDrop_Mix(const QString& path) { return dropBank(RecordKind::Mix, path); }
    // "&Open Dump All Sysex File": the dialog until a dump-all is chosen or it is cancelled.
    bool LoadTOLib();
    // "Load Bank" of a frame.
    bool loadBankDialog(RecordKind kind);
    // "Load Global Data from File".
    bool loadGlobalDialog();
    // The lists from the in-memory user banks.
    void fillFromUserBanks();
    // "&Save Dump All Sysex File". The written path, or empty.
    QString saveDumpAll();
    // "Save As Bank" of a frame: the full list as a bank, kind "b".
    QString saveAsBank(RecordKind kind);

signals:
    void listsChanged();
    void statusText(const QString& text);

private:
    bool dropBank(RecordKind kind, const QString& path);
    // Loads a file of an accepted length into the lists; false when it loaded nothing.
    bool loadDumpAllFile(const QString& path, const QByteArray& bytes);
    bool loadSection(RecordKind kind, const QString& path, const QByteArray& bytes);
    void take(const LoadedLists& lists, const QString& path);
    void report(const QString& path, const DumpReport& report, const QStringList& unchanged);
    QString choose(FileDialogRequest request);
    void show(const QString& text);

    Session& s_;
    std::vector<SysexMessage> programs_, effects_, mixes_;
    QString programTag_, effectsTag_, mixTag_;
    bool effectsFromBanks_ = false;
};

// The transfer window's send: each record of the chosen banks goes out as a user dump numbered
// with its slot, one per paced tick (the bank interval, at least 20 ms). Everything is checked
// before the first record leaves, so a bad set sends nothing; "Cancel" stops before the next record,
// and only the slots that went change in the user banks and their caches.
class BankTransmit : public QObject {
    Q_OBJECT
public:
    BankTransmit(Session& session, MidiLink& link, DumpAllManager& lists, QObject* parent = nullptr);

    // "DumpAllPFM", "DumpAllP", "DumpAllF", "DumpAllM". False (nothing sent) for a bad set or an
    // unknown tag; the status says why.
    bool start(const QString& tag);
    void cancel();
    bool running() const { return timer_.isActive() || sending_; }
    QTimer& timer() { return timer_; }
    void tick();  // what the timer does: one record
    int sentCount() const { return sentTotal_; }

signals:
    void progressStarted(int maximum);
    void progressChanged(int value);
    void statusText(const QString& text);
    void finished(bool complete);

private:
    int pacingFor(RecordKind kind) const;
    void endKind(bool complete);
    void finish(bool complete);

    Session& s_;
    MidiLink& link_;
    DumpAllManager& lists_;
    QTimer timer_;
    std::vector<RecordKind> kinds_;
    // What was checked at the start: a list loaded while the send runs changes nothing in it.
    std::vector<std::vector<SysexMessage>> queued_;
    std::size_t kindIndex_ = 0;
    std::size_t slot_ = 0;
    int sentTotal_ = 0;
    bool sending_ = false;
};

}  // namespace tonesmith
