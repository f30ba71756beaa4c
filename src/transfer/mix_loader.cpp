/*
 * Runs the mix loader's three jobs on a single `MixBundle` held in `bundle_`: Get, bundle files,
 * and Write. Get clears the bundle and starts the dispatcher's loader chain. Session signals then
 * fill the mix, each program slot and finally the effects, and they are heeded only while
 * `activity_` is Getting. Load checks a file's size, then `apply` sends its mix to the module's
 * edit mix and keeps the rest here. Write turns the bundle into a list of items. A zero-interval
 * single-shot timer calls `nextItem` for each one, which sends it and, when verifying, waits in
 * `onReadBack` or `onRequestTimedOut` before `itemDone` restarts the timer. The session's
 * `ReceiveMode`, `MixDump` and `EffectsDump` are shared with the rest of the program and are set
 * back to Normal where each phase ends.
 */
#include "transfer/mix_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "codec/mix_layout.h"
#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "midi/senders.h"
#include "protocol/message_catalogue.h"
#include "session/display_name.h"
#include "session/session.h"
#include "session/whole_file.h"
#include "transfer/request_chain.h"

namespace tonesmith {

namespace {

// The mix level parameter that `sendItem` sets to the effects channel before it sends a mix.
constexpr int kFxChannelPot = 3;

} // namespace

MixLoader::MixLoader(Session& session, UserWrites* writes, PresetNames* names, QObject* parent)
    : QObject(parent), s_(session), writes_(writes), names_(names)
{
    // Every channel starts included, and row i starts at destination i.
    included.fill(true);
    setDestinationOffset(0);
    // Zero interval and single shot make `nextItem` run from the event loop after the current
    // handler returns, so each item starts outside the call that finished the previous one;
    // `itemDone` restarts it.
    stepTimer_.setSingleShot(true);
    stepTimer_.setInterval(0);
    connect(&stepTimer_, &QTimer::timeout, this, &MixLoader::nextItem);
    // The session's loader status lines are forwarded only while a Get runs, so a Write's own
    // status text is not overwritten.
    connect(&s_, &Session::loaderStatus, this, [this](const QString& text) {
        if (activity_ == Activity::Getting) emit statusText(text);
    });
    connect(&s_, &Session::loaderMixReceived, this, &MixLoader::onMixReceived);
    connect(&s_, &Session::loaderSlotReceived, this, &MixLoader::onSlotReceived);
    connect(&s_, &Session::loaderComplete, this, &MixLoader::onComplete);
    // The timeout text is dropped; `onChainTimedOut` decides by mode alone.
    connect(&s_, &Session::chainTimedOut, this, [this](int mode, const QString&) { onChainTimedOut(mode); });
    connect(&s_, &Session::writeReadBack, this, &MixLoader::onReadBack);
    connect(&s_, &Session::requestTimedOut, this,
        [this](int requestOpcode, int number, const QString&) { onRequestTimedOut(requestOpcode, number); });
}

void MixLoader::setDestinationOffset(int offset)
{
    // The clamp keeps the last row inside the bank: an offset of -5 becomes 0, and an offset past
    // `kProgramsPerBank - kBundleChannels` puts the last row on `kProgramsPerBank - 1`.
    offset_ = std::clamp(offset, 0, kProgramsPerBank - kBundleChannels);
    for (int i = 0; i < kBundleChannels; ++i)
        destination[static_cast<std::size_t>(i)] = i + offset_;
}

void MixLoader::setActivity(Activity a)
{
    activity_ = a;
    emit activityChanged();
}

// ---- Get

void MixLoader::get()
{
    // The bundle is cleared first so that parts of an earlier Get or file cannot be counted as
    // received. `marked_` makes closing the window refresh the main window.
    if (busy() || !s_.Dispatcher) return;
    bundle_ = MixBundle();
    ready_ = false;
    marked_ = true;
    setActivity(Activity::Getting);
    emit progress(0);
    // Any chain still running on the link is ended before the dispatcher starts its own.
    if (s_.Link) s_.Link->endChain();
    s_.Dispatcher->StartMixLoader();
}

// A mix that fails to unpack leaves the name and effects channel unchanged. Trailing spaces are
// trimmed from the name, and an effects channel past the last row becomes the last row.
void MixLoader::takeMixHeader(const SysexMessage& mix)
{
    MixData data;
    if (!UnpackMix(mix, data)) return;
    QString text = DisplayName(PeekMixName(mix));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    name = text;
    fxChannel = std::clamp<int>(data.MixFxChannel, 0, kBundleChannels - 1);
}

void MixLoader::onMixReceived()
{
    if (activity_ != Activity::Getting) return;
    // The dispatcher has already stored the mix in the session's loader buffer; only a copy is
    // kept here.
    bundle_.mix = s_.Loader.LoaderMix;
    takeMixHeader(bundle_.mix);
    emit bundleChanged();
    // Progress counts the mix as step 1, slot s as s + 2 (slot 0 gives 2, the last slot 17), and
    // completion as `kSteps`.
    emit progress(1);
}

void MixLoader::onSlotReceived(int slot, const QString& slotText)
{
    // Slots outside the bundle's channels are ignored rather than written out of range.
    if (activity_ != Activity::Getting || slot < 0 || slot >= kBundleChannels) return;
    bundle_.programs[static_cast<std::size_t>(slot)] = s_.Loader.Slots[static_cast<std::size_t>(slot)];
    emit slotName(slot, slotText);
    emit progress(slot + 2);
}

void MixLoader::onComplete()
{
    if (activity_ != Activity::Getting) return;
    // The effects arrive last in the chain, so they are read from the session's effects dump only
    // on completion.
    bundle_.effects = s_.EffectsDump;
    emit progress(kSteps);
    endGet(true, QStringLiteral(" Mix, Programs and Effect Received!"));
}

void MixLoader::onChainTimedOut(int mode)
{
    // Only timeouts of the two modes a Get uses end it; other chains' timeouts are left alone.
    if (activity_ != Activity::Getting || (mode != receive_mode::ReceiveChain && mode != receive_mode::MixLoader))
        return;
    endGet(false, QStringLiteral(" No answer from the module. Not received: ") + missingText());
}

// Lists each part whose length is not exactly its dump length. For example, with the mix and
// effects present and channels 3 and 4 missing, only "Programs Chn" and the ranges of 3 and 4
// appear.
QString MixLoader::missingText() const
{
    QStringList parts;
    if (bundle_.mix.size() != kMixDumpLength) parts << QStringLiteral("Mix");
    std::vector<int> programs;
    for (int i = 0; i < kBundleChannels; ++i)
        if (bundle_.programs[static_cast<std::size_t>(i)].size() != kProgramDumpLength) programs.push_back(i);
    if (!programs.empty()) parts << QStringLiteral("Programs Chn ") + SlotRanges(programs);
    if (bundle_.effects.size() != kEffectsDumpLength) parts << QStringLiteral("Effect");
    return parts.join(QStringLiteral(", "));
}

void MixLoader::endGet(bool complete, const QString& status)
{
    // Ready only when the chain finished and every part has its full length. A received bundle has
    // no file yet, so it is marked unsaved.
    ready_ = complete && bundle_.complete();
    if (ready_) {
        unsaved_ = true;
        file_.clear();
    }
    setActivity(Activity::Idle);
    emit statusText(status);
}

void MixLoader::cancel()
{
    if (activity_ == Activity::Getting) {
        // The receive mode is reset only if it is still one of the loader's modes, so a mode set
        // meanwhile elsewhere is kept.
        if (s_.ReceiveMode == receive_mode::ReceiveChain || s_.ReceiveMode == receive_mode::MixLoader)
            s_.ReceiveMode = receive_mode::Normal;
        s_.Loader.LoaderChannel = 0;
        if (s_.Link) s_.Link->endChain();
        endGet(false, QStringLiteral(" Cancelled. Not received: ") + missingText());
        return;
    }
    if (activity_ != Activity::Writing) return;
    // Setting `cancelRequested_` and stopping the timer stop `nextItem` from sending again.
    // Clearing `awaitingReadBack_` makes a late answer or timeout for the current item do nothing.
    cancelRequested_ = true;
    stepTimer_.stop();
    awaitingReadBack_ = false;
    endWrite(written_.isEmpty()
            ? QStringLiteral(" Cancelled: nothing written")
            : QStringLiteral(" Cancelled: ") + written_.join(QStringLiteral(", ")) + QStringLiteral(" written"));
}

// ---- Files

BundleFault MixLoader::apply(std::span<const std::uint8_t> bytes, const QString& path)
{
    // While busy, a bundle is refused as WrongLength, with no message.
    if (busy()) return BundleFault::WrongLength;
    const BundleRead read = ReadMixBundle(bytes);
    if (read.fault != BundleFault::Fine) {
        emit message(QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + QString::fromStdString(read.refusal));
        return read.fault;
    }
    MixBundle b = *read.bundle;
    // Retargeted to the edit mix number, so sending it changes the edit mix without storing it
    // into a user location.
    s_.MixDump = b.mix.retargeted(opcode::MixDump, kEditMixNumber);
    if (s_.Link) s_.Link->SendDump(s_.MixDump);
    s_.ReceiveMode = receive_mode::Normal;
    b.mix = s_.MixDump;
    if (s_.Dispatcher) s_.Dispatcher->AcceptMixDump();
    bundle_ = std::move(b);
    takeMixHeader(bundle_.mix);
    // Every slot's name is reported, since a file replaces all programs at once.
    for (int i = 0; i < kBundleChannels; ++i)
        emit slotName(
            i, DisplayName(PeekProgramName(bundle_.programs[static_cast<std::size_t>(i)])) + QLatin1Char(' '));
    // Kept here and in the effects dump; the module gets them only through "Write".
    s_.EffectsDump = bundle_.effects;
    // An applied file is ready for Save and Write, and it counts as saved under its own path.
    ready_ = true;
    unsaved_ = false;
    file_ = path;
    emit bundleChanged();
    return BundleFault::Fine;
}

bool MixLoader::loadFile(QString path)
{
    // A leading quote is removed, and then a trailing one is removed only if a leading one was.
    if (path.startsWith(QLatin1Char('"'))) {
        path.remove(0, 1);
        if (path.endsWith(QLatin1Char('"'))) path.chop(1);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit message(QDir::toNativeSeparators(path) + QStringLiteral("\r\ncannot be read (") + file.errorString()
            + QStringLiteral(")"));
        return false;
    }
    // A file far from a bundle's size is judged by its size alone, never read whole.
    if (const std::string refusal = BundleSizeRefusal(static_cast<std::uintmax_t>(file.size())); !refusal.empty()) {
        emit message(QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + QString::fromStdString(refusal));
        return false;
    }
    const QByteArray data = file.readAll();
    // QByteArray's chars are reinterpreted as bytes for the span; `data` outlives the call.
    const auto* first = reinterpret_cast<const std::uint8_t*>(data.constData());
    return apply(std::span<const std::uint8_t>(first, static_cast<std::size_t>(data.size())), path)
        == BundleFault::Fine;
}

std::vector<std::uint8_t> MixLoader::saveBytes() const
{
    MixBundle out = bundle_;
    // If `RewriteMix` fails, the mix is saved as it stands.
    const std::string wanted = RenameText(name);
    // Repacked only when renamed, so an unchanged mix keeps its bytes as the module sent them.
    if (PeekMixName(out.mix) != wanted || out.mix.opcode() != opcode::MixDump || out.mix.number() != kEditMixNumber) {
        MixRewrite change;
        change.name = wanted;
        if (const auto renamed = RewriteMix(out.mix, change, kEditMixNumber)) out.mix = *renamed;
    }
    return out.bytes();
}

bool MixLoader::saveCheck()
{
    // The length shown is the byte count of the bundle as it is now, complete or not.
    const std::size_t length = bundle_.bytes().size();
    if (busy() || !bundle_.complete()) {
        emit statusText(QStringLiteral(" Incomplete data ") + QString::number(length));
        return false;
    }
    emit statusText(QStringLiteral("Mix Data Complete"));
    return true;
}

bool MixLoader::saveTo(const QString& path)
{
    if (!bundle_.complete()) return false;
    const std::vector<std::uint8_t> bytes = saveBytes();
    // A non-empty text means the write failed. In that case `unsaved_` and `file_` keep their old
    // values.
    const std::string failure = WriteWholeFileBytes(QFile::encodeName(path).toStdString(), bytes);
    if (!failure.empty()) {
        emit message(QString::fromStdString(failure));
        return false;
    }
    unsaved_ = false;
    file_ = path;
    return true;
}

FileDialogRequest BundleDialogRequest(bool save, const QString& fileName)
{
    FileDialogRequest dialog;
    dialog.save = save;
    dialog.title = save ? QStringLiteral("Save Mix with Programs ") : QStringLiteral("OX Mix with Programs");
    dialog.defaultSuffix = QStringLiteral("qmp");
    dialog.filters
        = {QStringLiteral("Single OX Mix (*.qmp)"), QStringLiteral("Sysex (*.syx)"), QStringLiteral("All files (*.*)")};
    dialog.fileName = fileName;
    return dialog;
}

QString MixLoader::choose(FileDialogRequest dialog)
{
    // Without a hook the result is an empty path, which every caller treats as a cancelled dialog.
    if (!chooseFile) return {};
    // The last directory used by this loader comes first, otherwise the session's start directory.
    dialog.directory = directory_.isEmpty() ? s_.StartDirectory : directory_;
    if (s_.Link) {
        s_.Link->SetSysexDelivery(false);
        s_.Link->SetKeyboardSysexDelivery(false);
    }
    const QString path = chooseFile(dialog);
    if (s_.Link) s_.Link->SetKeyboardSysexDelivery(true);
    // The directory is remembered only when a file was chosen.
    if (!path.isEmpty()) directory_ = QFileInfo(path).absolutePath();
    return path;
}

void MixLoader::load()
{
    if (busy()) return;
    for (;;) {
        const QString path = choose(BundleDialogRequest(false, QString()));
        if (path.isEmpty()) return;
        // A refused file is reported, and the dialog comes back for another.
        if (loadFile(path)) return;
    }
}

bool MixLoader::save()
{
    if (!saveCheck()) return false;
    const QString path = choose(BundleDialogRequest(true, name));
    if (path.isEmpty()) return false;
    return saveTo(path);
}

// ---- Write

namespace {

// "17..32", "3, 5..9": locations numbered as the location lists number them.
QString LocationRanges(std::vector<int> numbers)
{
    // Sorted and deduplicated before ranges are formed, so {19, 17, 18, 18} becomes 17, 18, 19.
    std::ranges::sort(numbers);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return SlotRanges(numbers, 0);
}

} // namespace

QString MixLoader::writeQuestion() const
{
    std::vector<int> programs;
    for (int i = 0; i < kBundleChannels; ++i)
        if (included[static_cast<std::size_t>(i)]) programs.push_back(destination[static_cast<std::size_t>(i)]);
    QStringList parts;
    parts << QStringLiteral("User Mix ") + QString::number(mixDestination);
    if (!programs.empty()) {
        // "Program" is singular only when every included row points to the same location.
        const bool one = std::ranges::all_of(programs, [&](int p) { return p == programs.front(); });
        parts << (one ? QStringLiteral("User Program ") : QStringLiteral("User Programs ")) + LocationRanges(programs);
    }
    const int fx = std::clamp(fxChannel, 0, kBundleChannels - 1);
    parts << QStringLiteral("User Effect ") + QString::number(destination[static_cast<std::size_t>(fx)]);
    // The last part is split off so the question reads "A, B and C"; with no program included it
    // is "User Mix … and User Effect …".
    const QString last = parts.takeLast();
    return QStringLiteral("Overwrite ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last
        + QLatin1Char('?');
}

void MixLoader::write()
{
    if (busy()) return;
    if (!bundle_.complete()) {
        emit statusText(QStringLiteral(" Incomplete data ") + QString::number(bundle_.bytes().size()));
        return;
    }
    // Sixteen programs, a mix and an effect of the module's memory go: the user says so first.
    if (confirmWrite && !confirmWrite(writeQuestion())) return;
    // Each included program gets step i + 1, the mix gets `kSteps - 1` and the effects `kSteps`.
    // With channels 0 and 5 included, the steps are 1, 6, 17, 18.
    items_.clear();
    MixRewrite change;
    change.name = RenameText(name);
    change.fxChannel = std::clamp(fxChannel, 0, kBundleChannels - 1);
    for (int i = 0; i < kBundleChannels; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (!included[at]) continue;
        const int d = destination[at];
        items_.push_back({UserItemKind::Program, d, i + 1, i, UserLocationText(UserItemKind::Program, d).trimmed(),
            StoreMessage(UserItemKind::Program, bundle_.programs[at], d)});
        // The module's user programs are bank 1, as the caches and the program selection number it.
        change.programs[at] = std::make_pair(kUserBank, d);
    }
    // The mix is rewritten with the new name, the effects channel and every included program's
    // user-bank location. A failure stops the Write before anything is sent.
    const std::optional<SysexMessage> mix = RewriteMix(bundle_.mix, change, mixDestination);
    if (!mix) {
        emit statusText(QStringLiteral(" Incomplete data ") + QString::number(bundle_.bytes().size()));
        return;
    }
    items_.push_back({UserItemKind::Mix, mixDestination, kSteps - 1, -1,
        UserLocationText(UserItemKind::Mix, mixDestination).trimmed(), *mix});
    // The effects go to the destination of the effects channel's row, whether or not that row is
    // included.
    const int fxDestination = destination[static_cast<std::size_t>(*change.fxChannel)];
    items_.push_back({UserItemKind::Effects, fxDestination, kSteps, -1,
        UserLocationText(UserItemKind::Effects, fxDestination).trimmed(),
        StoreMessage(UserItemKind::Effects, bundle_.effects, fxDestination)});
    // Verification needs both the writes settings and a link; otherwise every sent item counts as
    // written at once.
    verify_ = writes_ && s_.Link && writes_->verifyEnabled();
    written_.clear();
    failed_.clear();
    next_ = 0;
    cancelRequested_ = false;
    awaitingReadBack_ = false;
    marked_ = true;
    setActivity(Activity::Writing);
    emit progress(0);
    stepTimer_.start();
}

void MixLoader::nextItem()
{
    if (activity_ != Activity::Writing || cancelRequested_) return;
    // With no failures and no verification, the final status is empty.
    if (next_ >= items_.size()) {
        QString status;
        if (!failed_.isEmpty())
            status = QStringLiteral(" Not verified: ") + QString::number(failed_.size()) + QStringLiteral(" of ")
                + QString::number(items_.size());
        else if (verify_)
            status = QStringLiteral(" Mix, Programs and Effect Verified");
        endWrite(status);
        return;
    }
    // The retry counters belong to the current item only.
    storeTries_ = 0;
    readTries_ = 0;
    sendItem(items_[next_]);
    if (verify_)
        askReadBack();
    else
        itemDone(true);
}

void MixLoader::sendItem(const Item& item)
{
    // Without a link, nothing is sent.
    if (!s_.Link) return;
    switch (item.kind) {
    case UserItemKind::Program:
        emit statusText(QStringLiteral(" Sending Program Channel ") + QString::number(item.channel + 1));
        s_.Link->SendDump(item.message);
        s_.ReceiveMode = receive_mode::Normal;
        break;
    case UserItemKind::Mix: {
        // The main window's effects channel first, then the mix into its user location.
        const int fx = std::clamp(fxChannel, 0, kBundleChannels - 1);
        if (s_.Send) s_.Send->SetMixLevelParam(kFxChannelPot, fx);
        s_.Mix.MixFxChannel = static_cast<std::int16_t>(fx);
        emit statusText(QStringLiteral(" Sending Mix"));
        s_.Link->SendDump(item.message);
        // The edit mix keeps its edit header: sending it again later must not store it again.
        s_.MixDump = item.message.retargeted(opcode::MixDump, kEditMixNumber);
        // The main window now treats the written user mix as the current one, and the edit mix
        // buffer holds it under the edit number.
        s_.CurrentMix = MixPosition {kUserBank, item.location};
        s_.ReceiveMode = receive_mode::Normal;
        if (s_.Dispatcher) s_.Dispatcher->AcceptMixDump();
        break;
    }
    case UserItemKind::Effects:
        emit statusText(QStringLiteral(" Sending Effect"));
        // The session's effects dump follows what was sent.
        s_.EffectsDump = item.message;
        s_.Link->SendDump(item.message);
        break;
    }
}

void MixLoader::askReadBack()
{
    const Item& item = items_[next_];
    const std::optional<SysexMessage> request = ReadBackRequest(item.kind, item.location);
    // An item with no read-back request, or no link to ask through, fails right away and the Write
    // moves on.
    if (!request || !s_.Link) {
        itemDone(false, item.label + QStringLiteral(": cannot be read back"));
        return;
    }
    awaitingReadBack_ = true;
    s_.ReceiveMode = receive_mode::WriteVerify;
    // One paced interval gives the module time to store before it is asked.
    s_.Link->SendPaced(*request);
}

void MixLoader::onReadBack(const SysexMessage& answer)
{
    if (!awaitingReadBack_ || next_ >= items_.size()) return;
    const Item& item = items_[next_];
    // A late answer to an earlier read-back, or anything else, is let go by.
    if (answer.opcode() != StoreOpcode(item.kind) || answer.number() != item.location
        || answer.size() != item.message.size())
        return;
    awaitingReadBack_ = false;
    s_.ReceiveMode = receive_mode::Normal;
    // The read-back is compared byte for byte; no difference means the item was stored as sent.
    const std::optional<std::size_t> at = FirstDifference(item.message, answer);
    if (!at) {
        itemDone(true);
        return;
    }
    // With `kVerifyReTries` of 2, an item is stored at most three times. `readTries_` restarts so
    // each new store gets its own read retries.
    if (storeTries_ < kVerifyReTries) {
        ++storeTries_;
        readTries_ = 0;
        sendItem(item);
        askReadBack();
        return;
    }
    itemDone(false,
        item.label + QStringLiteral(" differs from what was sent at byte %1 of %2").arg(*at).arg(item.message.size()));
}

void MixLoader::onRequestTimedOut(int requestOpcode, int number)
{
    if (!awaitingReadBack_ || next_ >= items_.size()) return;
    const Item& item = items_[next_];
    const std::optional<SysexMessage> request = ReadBackRequest(item.kind, item.location);
    // Timeouts of other requests, including earlier ones, are ignored.
    if (!request || request->opcode() != requestOpcode || request->number() != number) return;
    // A missing answer is asked for again without storing the item again.
    if (readTries_ < kVerifyReTries && s_.Link) {
        ++readTries_;
        s_.ReceiveMode = receive_mode::WriteVerify;
        s_.Link->SendPaced(*request);
        return;
    }
    awaitingReadBack_ = false;
    s_.ReceiveMode = receive_mode::Normal;
    itemDone(false, item.label + QStringLiteral(": no answer to the read-back"));
}

void MixLoader::itemDone(bool ok, const QString& failure)
{
    // Success adds the label and stores the item locally, while failure adds the reason. Either
    // way progress moves to the item's step and the timer schedules the next item.
    const Item& item = items_[next_];
    if (ok) {
        written_ << item.label;
        remember(item);
    } else {
        failed_ << failure;
    }
    emit progress(item.step);
    ++next_;
    stepTimer_.start();
}

void MixLoader::remember(const Item& item)
{
    // When set, the hook takes over completely and the fallback below is not used.
    if (storeUserItem) {
        storeUserItem(item.kind, item.location, item.message);
        return;
    }
    const std::size_t at = static_cast<std::size_t>(item.location);
    switch (item.kind) {
    case UserItemKind::Program:
        s_.UserProgramBank[at] = item.message;
        // `userNamesChanged` is emitted only when the name setter reports a change.
        if (names_ && names_->setUserProgramName(item.location, PeekProgramName(item.message))) emit userNamesChanged();
        break;
    case UserItemKind::Mix:
        s_.UserMixBank[at] = item.message;
        if (names_ && names_->setUserMixName(item.location, PeekMixName(item.message))) emit userNamesChanged();
        break;
    case UserItemKind::Effects:
        s_.UserEffectBank[at] = item.message;
        break;
    }
}

void MixLoader::endWrite(const QString& status)
{
    stepTimer_.stop();
    if (s_.ReceiveMode == receive_mode::WriteVerify) s_.ReceiveMode = receive_mode::Normal;
    if (s_.Link) s_.Link->TimerMM().stop();
    setActivity(Activity::Idle);
    // Reapplying the offset resets every row's destination to the offset layout after each Write.
    setDestinationOffset(offset_);
    emit statusText(status);
    // Failures are shown together, one line each, after the status.
    if (!failed_.isEmpty())
        emit message(QStringLiteral("Mix Loader Write:\r\n") + failed_.join(QStringLiteral("\r\n")));
    emit writeEnded();
}

} // namespace tonesmith
