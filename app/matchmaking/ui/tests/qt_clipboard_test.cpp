/*
 * Checks the Qt clipboard adapter, driven by a manual scheduler: a write fails when no
 * QGuiApplication exists, and with one it succeeds and the system clipboard then holds exactly the
 * given text.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "app/platform/qt_clipboard.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace {

TEST(QtClipboard, FailsWithoutAGuiApplication) {
    veltrakin::engine::ManualScheduler loop;
    veltrakin::engine::ScopedScheduler scoped(loop);
    veltrakin::platform::QtClipboard clipboard;
    auto written = clipboard.setText("x");
    loop.runUntilIdle();
    EXPECT_TRUE(written.failed());
}

TEST(QtClipboard, HoldsExactlyTheTextWhenTheWriteCompletes) {
    veltrakin::engine::ManualScheduler loop;
    veltrakin::engine::ScopedScheduler scoped(loop);
    int argc = 1;
    char name[] = "qt_clipboard_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    veltrakin::platform::QtClipboard clipboard;
    // A line break, non-ASCII letters and an emoji outside the Basic Multilingual Plane check that
    // the text round-trips unchanged.
    const std::string text = "firebase_internal-error\nsecond line · é 😀";
    auto written = clipboard.setText(text);
    loop.runUntilIdle();
    EXPECT_TRUE(written.succeeded());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
}

}  // namespace
