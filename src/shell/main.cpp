// The tonesmith executable.

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

#include "session/session.h"
#include "shell/main_window_factory.h"
#include "shell/startup.h"

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ToneSmith"));
    QApplication::setOrganizationName(QStringLiteral("ToneSmith"));
    QApplication::setApplicationVersion(QStringLiteral(TONESMITH_APP_VERSION));

    tonesmith::StartUpHooks hooks;
    // The main window registers itself here: hooks.loadMainWindow creates it and runs its load,
    // hooks.unloadWindows unloads the windows it owns at shutdown.
    hooks.loadMainWindow = tonesmith::LoadMainWindow;

    tonesmith::Editor editor(QApplication::arguments(), hooks);

    // TONESMITH_STARTUP_PROBE=1 prints the start-up times and ends the program once the main window
    // shows the module's globals, edit mix and current program (scripts/bench measures up to there).
    const bool probe = qEnvironmentVariableIsSet("TONESMITH_STARTUP_PROBE");
    if (probe) {
        QObject::connect(&editor, &tonesmith::Editor::setupLoaded, [&] {
            std::fprintf(stderr, "set-up window loaded: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
        });
        auto endWhenFilled = [&] {
            const tonesmith::Session& s = editor.session();
            if (!editor.mainWindow() || !editor.mainWindow()->isVisible() || s.GlobalDump.empty() ||
                s.MixDump.empty() || s.ChannelProgramDump[static_cast<std::size_t>(s.CurrentChannel)].empty())
                return;
            std::fprintf(stderr, "main window filled: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            QApplication::quit();
        };
        QObject::connect(&editor, &tonesmith::Editor::started, [&, endWhenFilled] {
            std::fprintf(stderr, "start-up complete: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            endWhenFilled();
        });
        QObject::connect(&editor.session(), &tonesmith::Session::programDecoded, endWhenFilled);
        QObject::connect(&editor.session(), &tonesmith::Session::mixDecoded, endWhenFilled);
        QObject::connect(&editor.session(), &tonesmith::Session::globalsChanged, endWhenFilled);
    }

    if (!editor.StartUp()) return 0;
    QObject::connect(&app, &QApplication::aboutToQuit, &editor, &tonesmith::Editor::Shutdown);
    return QApplication::exec();
}
