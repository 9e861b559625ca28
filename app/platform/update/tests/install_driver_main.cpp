// A small program that starts like the application's update step: it
// builds the controller over the real file system and process launcher,
// installs a staged newer build and relaunches it. With UPDATE_CUT_AT=N it
// kills itself (SIGKILL) at the N-th change of the install folder.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/desktop_update/update_controller.h"
#include "app/platform/update/qt_process_launcher.h"
#include "app/platform/update/test/fault_file_system.h"
#include "veltrakin/engine/async/manual_scheduler.h"

int main(int argc, char** argv) {
    using namespace veltrakin::desktop_update;
    if (argc != 4) {
        std::cerr << "usage: install_driver <install folder> <staging folder> <build>\n";
        return 2;
    }
    veltrakin::engine::ManualScheduler loop;
    veltrakin::engine::ScopedScheduler scope(loop);
    auto files = std::make_shared<testing::FaultFileSystem>();
    const std::string install = argv[1];
    if (const char* cut = std::getenv("UPDATE_CUT_AT")) {
        const int at = std::atoi(cut);
        auto count = std::make_shared<int>(0);
        files->onChange([install, at, count](testing::FsOp, const std::string& path) {
            if (path.rfind(install, 0) == 0 && ++*count == at) {
                std::raise(SIGKILL);
            }
        });
    }
    UpdatePorts ports{files, nullptr, std::make_shared<QtProcessLauncher>(), {"localhost", {}}, {}};
    UpdateController controller(install, std::string(32, '\0'), argv[2], ports,
                                std::atoll(argv[3]));
    auto started = controller.applyPendingAtStartup();
    started.ignore();
    loop.runUntilIdle();
    // Reached only when nothing was installed (the relaunch ends the process).
    std::cout << "installed=" << (started.isReady() && started.succeeded() && started.value())
              << " status=" << statusName(controller.status()) << "\n";
    return 0;
}
