/*
 * Runs the link test as a chain of clock callbacks and MIDI arrivals, moving through Detect, then
 * Loop or Reference and Module, then Idle. start sends a loop probe and an identity request. The
 * probe coming back selects loop mode, an identity reply selects module mode, and silence lets the
 * detect timeout finish with no mode. Loop mode sends each size in kLoopSizes in bursts stepped
 * down kLinkGapsMs; module mode reads every user item in a slow reference round, then compares
 * faster rounds with it, kind by kind. Each phase change bumps generation_, which voids earlier
 * callbacks, and finish releases the sysex input and computes the suggestions.
 */
#include "troubleshoot/link_test.h"

#include <algorithm>

#include "midi/midi_link.h"
#include "protocol/message_catalogue.h"
#include "session/editor_settings.h"
#include "session/session.h"
#include "simulator/wire_clock.h"
#include "troubleshoot/trouble_check.h"

namespace tonesmith {

namespace {

// Indexed by kind (0 program, 1 mix, 2 effects), the order Request switches on and runs are pushed
// in.
constexpr std::array<const char*, LinkTest::kKinds> kKindNames = {"Programs", "Mixes", "Effects"};
constexpr std::array<int, LinkTest::kKinds> kAnswerOpcodes
    = {opcode::UserProgramDump, opcode::MixDump, opcode::UserEffectsDump};
constexpr std::array<std::size_t, LinkTest::kKinds> kAnswerLengths
    = {kProgramDumpLength, kMixDumpLength, kEffectsDumpLength};
// The highest 14-bit sequence; loop sequences wrap modulo it, so a burst message never repeats the
// probe's key.
constexpr int kProbeSequence = 0x3FFF;
constexpr std::size_t kProbeSize = 8;
constexpr std::size_t kAnswerKeyLength = kHeaderLength;

// At 320 us per byte, a 408-byte dump holds the wire for 130,560 us.
std::int64_t WireUs(std::size_t bytes)
{
    return static_cast<std::int64_t>(bytes) * kWireUsPerByte;
}

// MIDI's universal Identity Reply: F0 7E, any device number, then 06 02.
bool IsIdentityReply(const MidiBytes& b)
{
    return b.size() >= 5 && b[0] == 0xF0 && b[1] == 0x7E && b[3] == 0x06 && b[4] == 0x02;
}

// The opening bytes this code expects of an answer of that kind and number; in the reference round
// they are all that is known of the answer, apart from its length.
std::vector<std::uint8_t> AnswerKey(int kind, int number)
{
    return {0xF0, 0x00, 0x00, 0x0E, 0x0E, static_cast<std::uint8_t>(kAnswerOpcodes[static_cast<std::size_t>(kind)]),
        static_cast<std::uint8_t>(number)};
}

std::optional<SysexMessage> Request(int kind, int number)
{
    switch (kind) {
    case 0:
        return UserProgramRequest(number);
    case 1:
        return UserMixRequest(number);
    case 2:
        return UserEffectsRequest(number);
    default:
        return std::nullopt;
    }
}

// False when either the message or the key is shorter than length.
bool StartsWith(const MidiBytes& b, const std::vector<std::uint8_t>& key, std::size_t length)
{
    return b.size() >= length && key.size() >= length
        && std::equal(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(length), b.begin());
}

std::string LoopRunName(std::size_t size)
{
    return std::to_string(size) + " bytes";
}

} // namespace

LinkTest::LinkTest(Session& session, QObject* parent)
    : QObject(parent), s_(session), steady_(std::make_unique<SteadyWireClock>()), clock_(steady_.get())
{
    probe_ = LoopMessage(kProbeSequence, kProbeSize);
    // Items alternate kind within each number (program 0, mix 0, effect 0, program 1, and so on),
    // so one kind's answers can overtake another's and show as reordered.
    for (int n = 0; n < kItemsPerKind; ++n)
        for (int kind = 0; kind < kKinds; ++kind)
            items_.push_back({kind, n});
}

LinkTest::~LinkTest()
{
    // A running test still owns the sysex input through a callback into this object, so the input
    // is handed back before the object goes.
    if (running() && s_.Link) s_.Link->setSysexOwner({});
}

void LinkTest::setClock(WireClock* clock)
{
    // A null clock restores the steady one.
    clock_ = clock ? clock : steady_.get();
}

void LinkTest::callAfterUs(std::int64_t us, std::function<void()> fn)
{
    // The callback runs only if generation_ has not moved since it was scheduled; a negative delay
    // runs as soon as the clock allows.
    const int generation = generation_;
    clock_->callAt(clock_->nowUs() + std::max<std::int64_t>(0, us), this, [this, generation, fn = std::move(fn)] {
        if (generation == generation_) fn();
    });
}

void LinkTest::send(const std::vector<std::uint8_t>& bytes)
{
    // A closed output ends the test as stopped; callers that schedule work after sending check
    // phase_ for this.
    MidiOutput* out = s_.Link ? s_.Link->out() : nullptr;
    if (!out || !out->isOpen()) {
        emit progress(QStringLiteral(" The MIDI output closed during the test."));
        stop();
        return;
    }
    out->sendSysex(SysexMessage(bytes));
}

bool LinkTest::start()
{
    if (running()) return false;
    if (TroubleCheck::transferRunning(s_)) {
        emit progress(QStringLiteral(" A transfer is running - test again when it ends."));
        return false;
    }
    MidiLink* link = s_.Link;
    if (!link || !link->out() || !link->out()->isOpen() || !link->sysexIn() || !link->sysexIn()->isOpen()) {
        emit progress(QStringLiteral(" The MIDI ports are not open: select and start them in Midi Setup."));
        return false;
    }
    // Everything is reset before anything is sent, and the generation bump voids every callback of
    // an earlier test.
    result_ = {};
    kindDone_ = {};
    ++generation_;
    phase_ = Phase::Detect;
    sent_.clear();
    got_.clear();
    link->SetSysexDelivery(true);
    // From here, all sysex input comes to received until finish clears the owner.
    link->setSysexOwner([this](MidiBytes bytes) { received(std::move(bytes)); });
    emit progress(QStringLiteral(" Looking for a loop cable or the module..."));
    send(probe_);
    send(IdentityRequest().bytes());
    // If neither answer comes, this timeout finishes with mode None; a detection bumps
    // generation_, so the timeout is then dropped.
    callAfterUs(std::int64_t {timing_.detectMs} * 1000, [this] { finish(); });
    return true;
}

void LinkTest::stop()
{
    if (!running()) return;
    // Set before finish, so the report says the test was stopped.
    result_.stopped = true;
    finish();
}

void LinkTest::finish()
{
    ++generation_;
    phase_ = Phase::Idle;
    // Clearing awaiting_ stops received from counting late answers, and the Idle phase makes
    // received ignore everything.
    awaiting_ = -1;
    if (s_.Link) s_.Link->setSysexOwner({});
    SuggestIntervals(result_);
    emit finished();
}

void LinkTest::received(MidiBytes bytes)
{
    // The arrival time is read before any handling, so the work below does not delay it.
    const std::int64_t at = clock_->nowUs();
    switch (phase_) {
    case Phase::Idle:
        return;
    case Phase::Detect:
        // Only an exact copy of the probe means a loop; any other message in Detect is ignored.
        if (bytes == probe_) {
            result_.mode = LinkMode::Loop;
            ++generation_;
            phase_ = Phase::Loop;
            sizeIndex_ = 0;
            gapIndex_ = 0;
            result_.runs.push_back({LoopRunName(kLoopSizes[0]), {}});
            startLoopStep();
        } else if (IsIdentityReply(bytes)) {
            result_.mode = LinkMode::Module;
            ++generation_;
            phase_ = Phase::Reference;
            // A module may ignore a request that follows an answer too soon: the identity reply too.
            callAfterUs(std::int64_t {timing_.referenceGapMs} * 1000, [this] { startModuleRound(); });
        }
        return;
    case Phase::Loop:
        // The identity request went round the loop too.
        if (bytes == probe_ || bytes == IdentityRequest().bytes()) return;
        // Every other message is kept for endLoopStep, strays included, which CompareLink counts
        // as foreign.
        got_.push_back({std::move(bytes), at});
        return;
    case Phase::Reference:
    case Phase::Module: {
        // An answer is a message beginning with the awaited item's key bytes; every message is
        // kept, so strays still reach the comparison.
        const bool answers
            = awaiting_ >= 0 && StartsWith(bytes, sent_[static_cast<std::size_t>(awaiting_)].bytes, kAnswerKeyLength);
        got_.push_back({std::move(bytes), at});
        // Passing the current token lets answerDone accept the answer and void the pending give-up
        // callback.
        if (answers) answerDone(token_);
        return;
    }
    }
}

void LinkTest::startLoopStep()
{
    sent_.clear();
    got_.clear();
    const std::size_t size = kLoopSizes[sizeIndex_];
    const int gap = kLinkGapsMs[gapIndex_];
    emit progress(QStringLiteral(" Loop cable: %1 bytes at %2 mS ...").arg(size).arg(gap));
    // The wire is taken as free at the start of each step.
    wireFreeUs_ = clock_->nowUs();
    for (int k = 0; k < kLoopBurst; ++k) {
        LinkSent s;
        s.bytes = LoopMessage(sequence_, size);
        s.length = size;
        s.keyLength = kLoopKeyLength;
        sent_.push_back(std::move(s));
        sequence_ = (sequence_ + 1) % kProbeSequence;
    }
    // Message k goes k gaps after the start; at gap 0 all eight are scheduled at once and queue on
    // the wire.
    for (int k = 0; k < kLoopBurst; ++k)
        callAfterUs(std::int64_t {k} * gap * 1000, [this, k] { sendLoopMessage(k); });
}

void LinkTest::sendLoopMessage(int index)
{
    const std::int64_t now = clock_->nowUs();
    LinkSent& s = sent_[static_cast<std::size_t>(index)];
    s.sentUs = now;
    // Messages queue on the wire behind each other; late means later than the queue explains.
    wireFreeUs_ = std::max(now, wireFreeUs_) + WireUs(s.length);
    s.dueUs = wireFreeUs_ + std::int64_t {timing_.lateSlackMs} * 1000;
    const std::int64_t endUs = s.dueUs + std::int64_t {timing_.settleMs} * 1000;
    send(s.bytes);
    // Only the last message schedules the step's end, after its due time plus settleMs, and not if
    // send has just stopped the test.
    if (index == kLoopBurst - 1 && phase_ == Phase::Loop) callAfterUs(endUs - now, [this] { endLoopStep(); });
}

void LinkTest::endLoopStep()
{
    const LinkTally tally = CompareLink(sent_, got_);
    result_.runs.back().steps.push_back({kLinkGapsMs[gapIndex_], tally});
    // A clean step moves one gap faster. An unclean step, or a clean one at gap 0, moves on to the
    // next size with a new run, and after the last size the test finishes.
    if (tally.clean() && gapIndex_ + 1 < kLinkGapsMs.size()) {
        ++gapIndex_;
        startLoopStep();
        return;
    }
    if (++sizeIndex_ == kLoopSizes.size()) {
        finish();
        return;
    }
    gapIndex_ = 0;
    result_.runs.push_back({LoopRunName(kLoopSizes[sizeIndex_]), {}});
    startLoopStep();
}

void LinkTest::startModuleRound()
{
    sent_.clear();
    got_.clear();
    itemIndex_ = 0;
    awaiting_ = -1;
    if (phase_ == Phase::Reference)
        emit progress(QStringLiteral(" Module: reading the slow first round ..."));
    else
        emit progress(QStringLiteral(" Module: programs, mixes and effects at %1 mS ...").arg(kLinkGapsMs[gapIndex_]));
    requestItem();
}

void LinkTest::requestItem()
{
    // After the last item, the round waits settleMs for stragglers before judging.
    if (itemIndex_ == items_.size()) {
        callAfterUs(std::int64_t {timing_.settleMs} * 1000, [this] { endModuleRound(); });
        return;
    }
    const std::size_t i = itemIndex_++;
    const Item item = items_[i];
    const std::optional<SysexMessage> request = Request(item.kind, item.number);
    const std::int64_t now = clock_->nowUs();
    LinkSent s;
    s.length = kAnswerLengths[static_cast<std::size_t>(item.kind)];
    s.keyLength = kAnswerKeyLength;
    // The reference round knows only each answer's key and length; later rounds expect the
    // reference's full bytes, so any difference counts as corrupted.
    s.bytes = phase_ == Phase::Reference ? AnswerKey(item.kind, item.number) : reference_[i];
    s.sentUs = now;
    // An answer is due once the request and the answer have crossed the wire, plus lateSlackMs; a
    // 408-byte answer alone adds 130,560 us.
    const std::int64_t wire = WireUs((request ? request->size() : 0) + s.length);
    s.dueUs = now + wire + std::int64_t {timing_.lateSlackMs} * 1000;
    sent_.push_back(std::move(s));
    awaiting_ = static_cast<int>(sent_.size()) - 1;
    // Each request gets a new token; the give-up callback below acts only if no answer has
    // advanced the token since.
    const int token = ++token_;
    if (request) send(request->bytes());
    // send may have stopped the test, and then nothing more is scheduled.
    if (phase_ == Phase::Idle) return;
    // An answer that does not come is given up; the next request goes as after an answer.
    callAfterUs(wire + std::int64_t {timing_.answerWaitMs} * 1000, [this, token] { answerDone(token); });
}

void LinkTest::answerDone(int token)
{
    // A stale token, or nothing awaited, means the item was already settled by its answer or its
    // timeout.
    if (token != token_ || awaiting_ < 0) return;
    awaiting_ = -1;
    // Bumping the token voids whichever of answer and timeout comes second.
    ++token_;
    const int gap = phase_ == Phase::Reference ? timing_.referenceGapMs : kLinkGapsMs[gapIndex_];
    // The next request follows the answer or give-up after the gap under test, or after
    // referenceGapMs in the reference round.
    callAfterUs(std::int64_t {gap} * 1000, [this] { requestItem(); });
}

void LinkTest::endModuleRound()
{
    if (phase_ == Phase::Reference) {
        // What the module holds, read slowly; later rounds must bring the same bytes.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // sent_[i] belongs to items_[i], because each request adds exactly one entry, in item
            // order.
            reference_[i].clear();
            const LinkSent& s = sent_[i];
            for (const LinkReceived& r : got_)
                if (r.bytes.size() == s.length && r.bytes.back() == 0xF7 && StartsWith(r.bytes, s.bytes, s.keyLength)) {
                    reference_[i] = r.bytes;
                    break;
                }
            if (reference_[i].empty()) {
                // One missing answer ends the test, and SuggestIntervals then suggests nothing for
                // the module.
                result_.referenceIncomplete = true;
                finish();
                return;
            }
        }
        phase_ = Phase::Module;
        gapIndex_ = 0;
        // Runs are pushed in kind order, so runs[k] belongs to kind k.
        for (const char* name : kKindNames)
            result_.runs.push_back({name, {}});
        startModuleRound();
        return;
    }

    // One judgement over the whole round, so an answer overtaken by one of another kind shows;
    // then each kind's share of it. Strays on the line spoil the step for every kind.
    std::vector<LinkFate> fates;
    const LinkTally whole = CompareLink(sent_, got_, &fates);
    result_.straysShared = true;
    result_.strays.foreign += whole.foreign;
    result_.strays.activeSensing += whole.activeSensing;
    for (int k = 0; k < kKinds; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        // A kind that is already unclean gets no more steps, though its items are still requested
        // in later rounds.
        if (kindDone_[ku]) continue;
        std::vector<std::size_t> pick;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind == k) pick.push_back(i);
        LinkTally tally = TallyOf(sent_, fates, pick);
        // The round's strays go into every kind's step, so one stray on the line marks each kind
        // unclean.
        tally.foreign = whole.foreign;
        tally.activeSensing = whole.activeSensing;
        result_.runs[ku].steps.push_back({kLinkGapsMs[gapIndex_], tally});
        if (!tally.clean()) kindDone_[ku] = true;
    }
    const bool allDone = std::all_of(kindDone_.begin(), kindDone_.end(), [](bool d) { return d; });
    // The test ends when every kind has had an unclean step, or when gap 0 has been tried.
    if (allDone || gapIndex_ + 1 == kLinkGapsMs.size()) {
        finish();
        return;
    }
    ++gapIndex_;
    startModuleRound();
}

QStringList LinkTest::report() const
{
    QStringList lines;
    for (const std::string& line : LinkReport(result_))
        lines << QString::fromStdString(line);
    return lines;
}

bool LinkTest::hasMeasuredValues() const
{
    // There are no values while the test runs, so a half-done test cannot be applied.
    return !running()
        && std::any_of(result_.suggested.begin(), result_.suggested.end(), [](const auto& v) { return v.has_value(); });
}

bool LinkTest::useMeasuredValues()
{
    if (!hasMeasuredValues()) return false;
    // Listed in suggested's order: program, mix, effect.
    const std::array<int, kKinds> intervals = {kProgramBankInterval, kMixBankInterval, kEffectBankInterval};
    // Kinds with no measured value keep their current interval.
    for (std::size_t k = 0; k < intervals.size(); ++k)
        if (const auto& ms = result_.suggested[k])
            s_.Settings.BankInterval[static_cast<std::size_t>(intervals[k])] = static_cast<std::int16_t>(*ms);
    return true;
}

} // namespace tonesmith
