// The program's entry: the engine project with the command-line arguments,
// the main window and Qt's event loop.
#include <QApplication>
#include <memory>

#include "engine_project.h"
#include "entrypoint_arguments.h"
#include "host_window.h"
#include "veltrakin/version.h"

namespace {
constexpr int kExitFailure = 1;
}

int main(int argc, char** argv) {
    // Every argument belongs to the application; Qt is given none of them
    // (its platform and scale come from the environment).
    std::vector<std::string> arguments = CollectEntrypointArguments(argc, argv);
    char program_name[] = "Veltrakin";
    int qt_argc = 1;
    char* qt_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : program_name, nullptr};
    QApplication application(qt_argc, qt_argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dorkaleth"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltrakin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRAKIN_VERSION_TEXT));
    // The program ends when its main window is closed, not when the last
    // visible window goes (the window may be hidden in the background).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    EngineProject project("data");
    project.SetEntrypointArguments(std::move(arguments));

    auto window = std::make_unique<HostWindow>(project);
    if (!window->CreateNativeWindow(QStringLiteral("Veltrakin"), QtWindow::Point{10, 10},
                                    QtWindow::Size{1280, 800})) {
        window.reset();
        return kExitFailure;
    }
    window->SetExitOnClose(true);

    application.exec();
    window.reset();
    return 0;
}
