// The real shell offscreen over the local back end as the program reaches
// it (AppBackend): the window turns the back end's loop, and waitFor() turns
// the loop and Qt's events until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <functional>
#include <memory>

#include "app/matchmaking/ui/tests/shell_window.h"
#include "app_backend.h"

namespace veltrakin::matchmaking {

class BackendShellTest : public ::testing::Test {
  protected:
    BackendShellTest() : crew(veltrakin::testing::AppBackend::get()) {}

    // Views of closed entries leave on the way (through deleteLater).
    bool waitFor(const std::function<bool()>& done) {
        return crew.pumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return done();
        });
    }
    QQuickItem* item(const QString& name) { return shell->item(name); }

    veltrakin::testing::AppBackend& crew;
    std::unique_ptr<testing::ShellWindow> shell =
        std::make_unique<testing::ShellWindow>(crew.loop(), [this] { crew.loop().runUntilIdle(); });
};

}  // namespace veltrakin::matchmaking
