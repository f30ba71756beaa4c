// The file search on a generated tree of 20,000 files in 2,000 folders (a tenth of them ".qlp"):
//   BareWalk   a plain std::filesystem recursive walk matching the same pattern: the floor;
//   SeekWalk   the search's own walk (order, any-case match, links, stop checks);
//   SeekUiGap  the worker thread searching while a 5 ms timer ticks on the thread that owns it:
//              the counter "longest_gap_ms" is the longest time between two ticks, what a user
//              would feel as a stall; "walk_ms" the whole search with its batches posted.
// The tree is made once in a temporary folder; the first walk warms the file system cache.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/file_searcher.h"
#include "library/folder_walk.h"

namespace tonesmith {
namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 10;

const fs::path& Tree()
{
    static QTemporaryDir dir;
    static const fs::path root = [] {
        const fs::path r = dir.path().toStdString();
        // Twenty top folders of a hundred folders each: two levels, as a disk of libraries looks.
        for (int f = 0; f < kFolders; ++f) {
            const fs::path folder = r / ("group" + std::to_string(f / 100)) / ("set" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const char* ext = i == 0 ? ".qlp" : (i == 1 ? ".QBP" : ".txt");
                std::ofstream(folder / ("file" + std::to_string(i) + ext)) << 'x';
            }
        }
        return r;
    }();
    return root;
}

void BareWalk(benchmark::State& state)
{
    const fs::path& root = Tree();
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && MatchesPattern(e.path().filename().string(), "*.qlp")) ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BareWalk)->Unit(benchmark::kMillisecond);

void SeekWalk(benchmark::State& state)
{
    const fs::path& root = Tree();
    const std::atomic<bool> stop {false};
    std::size_t found = 0;
    for (auto _ : state) {
        const WalkResult r
            = WalkFolders(root, "*.qlp", {{}, [](const fs::path& p) { benchmark::DoNotOptimize(p); }}, stop);
        found = r.found;
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(SeekWalk)->Unit(benchmark::kMillisecond);

void SeekUiGap(benchmark::State& state)
{
    const QString root = QString::fromStdString(Tree().string());
    double longest = 0;
    for (auto _ : state) {
        FileSearcher searcher;
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(5);
        tick.setTimerType(Qt::PreciseTimer);
        QElapsedTimer sinceTick;
        qint64 gap = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        qint64 found = 0;
        QObject::connect(&searcher, &FileSearcher::finished, &loop, [&](qint64 n, qint64, bool, bool) {
            found = n;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        tick.start();
        searcher.start(root, QStringLiteral("*.qlp"));
        loop.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        longest = std::max(longest, static_cast<double>(gap) / 1e6);
        state.counters["found"] = static_cast<double>(found);
    }
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(SeekUiGap)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
