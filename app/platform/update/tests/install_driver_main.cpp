// A small program that starts like the application's update step: it
// builds the controller over the real file system and process launcher,
// installs a staged newer build and relaunches it. With UPDATE_CUT_AT=N it
// kills itself (SIGKILL) at the N-th change of the install folder, before
// the change; with UPDATE_CHANGE_LOG=<file> it appends each change of the
// install folder to that file as "rename <relative path>" or "change
// <relative path>".
#include <csignal>
#include <cstdlib>
#include <fstream>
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
    const char* cut = std::getenv("UPDATE_CUT_AT");
    const int at = cut != nullptr ? std::atoi(cut) : 0;
    const char* logFile = std::getenv("UPDATE_CHANGE_LOG");
    auto log = logFile != nullptr ? std::make_shared<std::ofstream>(logFile, std::ios::app)
                                  : std::shared_ptr<std::ofstream>();
    auto count = std::make_shared<int>(0);
    files->onChange([install, at, count, log](testing::FsOp op, const std::string& path) {
        if (path.rfind(install + "/", 0) != 0) {
            return;
        }
        if (log) {
            *log << (op == testing::FsOp::rename ? "rename " : "change ")
                 << path.substr(install.size() + 1) << std::endl;
        }
        if (++*count == at) {
            std::raise(SIGKILL);
        }
    });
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
