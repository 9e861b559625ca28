/*
 * Builds the engine's process-wide pieces: a QApplication only when none exists yet, then a Qt
 * scheduler installed as the current one. On destruction the previous scheduler is restored, but
 * only if this engine's is still current. release counts down the shares that retain adds and
 * deletes the engine at zero. The next-frame callback is held until frameRendered runs it once.
 */
#include "engine.h"

#include "veltrakin/engine/async/error_route.h"

VeEngine_::VeEngine_(veltrakin::engine::Project project) : project(std::move(project)) {
    if (QCoreApplication::instance() == nullptr) {
        // Qt interprets none of the entry arguments: they belong to the
        // application. The platform and scale come from the environment.
        qtProgram = this->project.programPath.empty() ? "Veltrakin" : this->project.programPath;
        qtArgv = {qtProgram.data(), nullptr};
        ownedApplication = std::make_unique<QApplication>(qtArgc, qtArgv.data());
    }
    scheduler = std::make_unique<veltrakin::engine::QtScheduler>();
    previousScheduler = veltrakin::engine::Scheduler::hasCurrent()
                            ? &veltrakin::engine::Scheduler::current()
                            : nullptr;
    veltrakin::engine::Scheduler::setCurrent(scheduler.get());
}

VeEngine_::~VeEngine_() {
    if (veltrakin::engine::Scheduler::hasCurrent() &&
        &veltrakin::engine::Scheduler::current() == scheduler.get()) {
        veltrakin::engine::Scheduler::setCurrent(previousScheduler);
    }
}

void VeEngine_::release() {
    if (--shares == 0) {
        delete this;
    }
}

void VeEngine_::setNextFrameCallback(VeVoidCallback callback, void* userData) {
    nextFrameCallback = callback;
    nextFrameUserData = userData;
}

void VeEngine_::frameRendered() {
    // The slot is cleared before the call, so a callback that sets a new one from inside is kept
    // for the following frame.
    VeVoidCallback callback = nextFrameCallback;
    void* userData = nextFrameUserData;
    nextFrameCallback = nullptr;
    nextFrameUserData = nullptr;
    if (callback != nullptr) {
        callback(userData);
    }
}
