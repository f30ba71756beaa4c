#pragma once
// The mix loader's work without its window: the bundle it owns (mix, sixteen programs, effects),
// "Get" through the dispatcher's loader chain, bundle files, and "Write" into user memory with a
// read-back of every item when verification is on. It keeps its own buffers: only applying a
// bundle and writing one set the edit mix and the effects dump, as the module's state changes then.

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "file_formats/mix_bundle.h"
#include "transfer/single_items.h"
#include "transfer/user_writes.h"

namespace tonesmith {

class PresetNames;
class Session;

// The open or save dialog of a bundle file, proposing `fileName`.
FileDialogRequest BundleDialogRequest(bool save, const QString& fileName);

class MixLoader : public QObject {
    Q_OBJECT
public:
    // Mix, sixteen programs, effects.
    static constexpr int kSteps = 18;
    // Tries after the first for a read-back that is missing or differs.
    static constexpr int kVerifyReTries = 2;

    enum class Activity { Idle, Getting, Writing };

    // `writes` tells whether writes are verified; `names` takes the names of written items. Both may
    // be null (nothing verified, no names).
    MixLoader(Session& session, UserWrites* writes, PresetNames* names, QObject* parent = nullptr);

    // Where "Write" puts things.
    std::array<int, kBundleChannels> destination {};
    std::array<bool, kBundleChannels> included {};
    int mixDestination = 0;
    int fxChannel = 0;
    QString name;

    // d(i) := i + offset for every row.
    void setDestinationOffset(int offset);

    const MixBundle& bundle() const { return bundle_; }
    // Save and Write have something to work on (a finished Get or an applied file).
    bool ready() const { return ready_; }
    Activity activity() const { return activity_; }
    bool busy() const { return activity_ != Activity::Idle; }
    // A bundle received by "Get" that no file holds yet.
    bool unsaved() const { return unsaved_; }
    void forgetUnsaved() { unsaved_ = false; }
    // The file the bundle was last loaded from or saved to; empty for a received one.
    const QString& bundleFile() const { return file_; }
    // Closing the window refreshes the main window after a Get or a Write.
    bool marked() const { return marked_; }
    void clearMark() { marked_ = false; }

    void get();
    // Get: stops asking; Write: stops before the next item. The status says what is missing or
    // what was written.
    void cancel();

    // Bundle apply: the mix goes to the module's edit mix, the rest stays here until "Write".
    // Wrong length: nothing happens. A damaged record: a message names the path.
    BundleFault apply(std::span<const std::uint8_t> bytes, const QString& path);
    // PRE_LOAD_ALL: one pair of enclosing quotes is dropped; false when nothing was loaded.
    bool loadFile(QString path);

    // "Save", first half: " Incomplete data " and the length, or "Mix Data Complete".
    bool saveCheck();
    // Second half: the complete bundle under MixCap's name, written whole. A failure is shown
    // (path, then reason) and leaves the old file.
    bool saveTo(const QString& path);
    // The bytes "Save" writes.
    std::vector<std::uint8_t> saveBytes() const;

    void write();

    // The file dialogs of "Load" and "Save" (SysEx and keyboard input paused while open).
    FileDialogHook chooseFile;
    // A written item goes into the user bank, its name and the cache through this (the user banks'
    // single-slot update, which tells every list showing it); unset, only the bank and the name change.
    std::function<void(UserItemKind kind, int location, const SysexMessage& item)> storeUserItem;
    // Asked once before a Write, naming what it overwrites; false leaves everything as it was.
    // Unset, the Write goes ahead.
    std::function<bool(const QString& question)> confirmWrite;
    // "Overwrite User Mix 12, User Programs 17..32 and User Effect 17?" for the Write as set up now.
    QString writeQuestion() const;
    // "Load": asks again until a 6777-byte file is chosen or the dialog is cancelled.
    void load();
    // "Save": the check, the dialog proposing MixCap's name, the file; true when it was written.
    bool save();

    // Written and verified items so far in the running or last Write.
    const QStringList& writtenItems() const { return written_; }

signals:
    void statusText(const QString& text);
    // 0..kSteps while a Get or a Write runs.
    void progress(int step);
    void activityChanged();
    // Name, effects channel or program names changed.
    void bundleChanged();
    void slotName(int slot, const QString& name);
    void message(const QString& text);
    // A Write ended (all, cancelled or failed): the destinations are refreshed.
    void writeEnded();
    // User names of bank 1 changed through a Write.
    void userNamesChanged();

private:
    struct Item {
        UserItemKind kind;
        int location;
        int step; // progress after this item
        int channel;
        QString label;
        SysexMessage message;
    };

    void onMixReceived();
    void onSlotReceived(int slot, const QString& name);
    void onComplete();
    void onChainTimedOut(int mode);
    void endGet(bool complete, const QString& status);
    QString missingText() const;
    void takeMixHeader(const SysexMessage& mix);

    void nextItem();
    void sendItem(const Item& item);
    void askReadBack();
    void onReadBack(const SysexMessage& message);
    void onRequestTimedOut(int requestOpcode, int number);
    void itemDone(bool ok, const QString& failure = {});
    void endWrite(const QString& status);
    void remember(const Item& item);
    void setActivity(Activity a);
    QString choose(FileDialogRequest dialog);

    Session& s_;
    UserWrites* writes_;
    PresetNames* names_;
    MixBundle bundle_;
    bool ready_ = false;
    bool marked_ = false;
    bool unsaved_ = false;
    QString file_;
    Activity activity_ = Activity::Idle;
    int offset_ = 0;

    std::vector<Item> items_;
    std::size_t next_ = 0;
    bool verify_ = false;
    bool awaitingReadBack_ = false;
    int storeTries_ = 0;
    int readTries_ = 0;
    bool cancelRequested_ = false;
    QStringList written_;
    QStringList failed_;
    QTimer stepTimer_;
    QString directory_;
};

} // namespace tonesmith
