// The program librarian at scale: a 10,000-program library opened from the file list (read, row
// texts, model, grid laid out and painted) and sorted by name, on generated programs.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include "file_formats/library_files.h"
#include "library/program_library_window.h"
#include "session/session.h"
#include "simulator/module_model.h"

namespace tonesmith {
namespace {

// The library size the benchmarks open and sort, also checked after OpenAndList.
constexpr std::size_t kPrograms = 10000;

struct Rig {
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<ProgramLibraryWindow> window;
    QString path;

    Rig()
    {
        // The program folder is the temporary directory, which holds only the file written below,
        // so entry 0 of the file list is that library.
        session.ProgramFolder = dir.path();
        // The simulator's user programs, each renamed so names differ and sorting has work.
        const ModuleModel module(3);
        std::vector<FileRecord> records(kPrograms);
        // A linear congruential generator with a fixed seed, so every run sorts the same names.
        std::uint32_t seed = 12345;
        for (std::size_t k = 0; k < kPrograms; ++k) {
            seed = seed * 1664525u + 1013904223u;
            std::string name;
            // Each of the ten letters comes from a different three-bit shift of the seed, taken
            // modulo 26.
            for (int c = 0; c < 10; ++c)
                name += static_cast<char>('A' + ((seed >> (c * 3)) % 26));
            // k modulo kUserProgramCount cycles through the simulator's user programs, and each
            // copy gets its generated name.
            records[k].message = RenamedProgram(module.userProgram(static_cast<int>(k % kUserProgramCount)), name);
        }
        path = dir.filePath("big.qlp");
        WriteLibraryFile(RecordKind::Program, QFile::encodeName(path).toStdString(), records);
        window = std::make_unique<ProgramLibraryWindow>(session);
        ProgramLibraryWindow::Hooks hooks;
        hooks.ask = [](const QString&) { return false; }; // unsaved sorts are dropped between runs
        hooks.message = [](const QString&) {};
        window->setHooks(hooks);
        window->open();
        // The library is loaded once while setting up, so that the later runs start from an open
        // window.
        window->LoadTOLib(path);
        QApplication::processEvents();
    }
};

Rig& TheRig()
{
    // A function-local static is built on first call and then shared by both benchmarks; main
    // calls this first so that setup is never timed.
    static Rig rig;
    return rig;
}

void OpenAndList(benchmark::State& state)
{
    Rig& rig = TheRig();
    for (auto _ : state) {
        // Clearing the library is untimed; the timed part is opening the file, laying out the rows
        // and a forced synchronous repaint of the grid.
        state.PauseTiming();
        rig.window->newLibrary();
        QApplication::processEvents();
        state.ResumeTiming();
        rig.window->openEntry(0);
        rig.window->findChild<QTableView*>(QStringLiteral("GridX"))->repaint();
        QApplication::processEvents();
    }
    // Checks only the library left by the last iteration, which must hold all 10,000 programs.
    if (rig.window->library().size() != kPrograms) state.SkipWithError("the library did not open whole");
}
BENCHMARK(OpenAndList)->Unit(benchmark::kMillisecond)->Iterations(10);

void SortByName(benchmark::State& state)
{
    Rig& rig = TheRig();
    for (auto _ : state) {
        // Reloading the unsorted library is untimed, so each iteration sorts the same order.
        state.PauseTiming();
        rig.window->newLibrary();
        rig.window->openEntry(0);
        QApplication::processEvents();
        state.ResumeTiming();
        // Only the sort by name and the repaint of the grid it changes are timed.
        rig.window->sortBy(SortColumn::Name);
        rig.window->findChild<QTableView*>(QStringLiteral("GridX"))->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(SortByName)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds the rig before any benchmark runs, so writing the file and first opening it are
    // outside every measurement.
    tonesmith::TheRig();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
