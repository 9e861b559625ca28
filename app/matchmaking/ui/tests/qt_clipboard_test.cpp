#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "app/platform/qt_clipboard.h"
#include "ve/async/manual_scheduler.h"

namespace {

TEST(QtClipboard, FailsWithoutAGuiApplication) {
    ve::ManualScheduler loop;
    ve::ScopedScheduler scoped(loop);
    ve::QtClipboard clipboard;
    auto written = clipboard.setText("x");
    loop.runUntilIdle();
    EXPECT_TRUE(written.failed());
}

TEST(QtClipboard, HoldsExactlyTheTextWhenTheWriteCompletes) {
    ve::ManualScheduler loop;
    ve::ScopedScheduler scoped(loop);
    int argc = 1;
    char name[] = "qt_clipboard_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ve::QtClipboard clipboard;
    const std::string text = "firebase_internal-error\nsecond line · é 😀";
    auto written = clipboard.setText(text);
    loop.runUntilIdle();
    EXPECT_TRUE(written.succeeded());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
}

}  // namespace
