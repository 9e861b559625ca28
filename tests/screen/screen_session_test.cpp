// The screen session's own X server: a display that takes no client is
// replaced before the program starts, instead of the program failing on it;
// a program whose connection to the display is refused starts again on
// another.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "screen_session.h"

namespace veltrakin::screen_testing {
namespace {

// An "Xvfb" first on PATH that names display 987, where nothing listens, for
// its first `unreachable` starts, and runs the real Xvfb after them.
class UnreachableDisplays {
  public:
    explicit UnreachableDisplays(int unreachable)
        : realXvfb_(QStandardPaths::findExecutable(QStringLiteral("Xvfb"))),
          path_(qgetenv("PATH")) {
        const QString script = dir_.filePath(QStringLiteral("Xvfb"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "count=$(cat '%1' 2>/dev/null || echo 0)\n"
                                  "echo $((count + 1)) > '%1'\n"
                                  "if [ \"$count\" -lt %2 ]; then echo 987; exec sleep 60; fi\n"
                                  "exec '%3' \"$@\"\n")
                       .arg(dir_.filePath(QStringLiteral("starts")))
                       .arg(unreachable)
                       .arg(realXvfb_)
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toUtf8() + ":" + path_);
    }
    ~UnreachableDisplays() { qputenv("PATH", path_); }

    int starts() const {
        QFile file(dir_.filePath(QStringLiteral("starts")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    }

  private:
    QTemporaryDir dir_;
    QString realXvfb_;
    QByteArray path_;
};

TEST(ScreenSession, AnXServerThatTakesNoClientIsReplacedBeforeTheProgramStarts) {
    UnreachableDisplays displays(1);
    ScreenSession session(ScreenOptions{});
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    // Another server took its place; more than one more may start where other
    // X servers share the machine.
    EXPECT_NE(session.display(), QStringLiteral(":987"));
    EXPECT_GE(displays.starts(), 2);
}

TEST(ScreenSession, NoReachableXServerIsReportedWithoutStartingTheProgram) {
    UnreachableDisplays displays(100);
    ScreenSession session(ScreenOptions{});
    EXPECT_FALSE(session.start());
    EXPECT_TRUE(session.error().contains(QStringLiteral("no X client could connect")))
        << session.error().toStdString();
    EXPECT_EQ(displays.starts(), 3);
}

// A program that reports, on its first start, that its connection to the
// display was refused and then hangs, as the real one once did; started
// again, it is the real program.
TEST(ScreenSession, AProgramRefusedByTheDisplayStartsAgainOnAnother) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Veltrakin"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\n"
                              "if [ ! -e '%1' ]; then\n"
                              "  : > '%1'\n"
                              "  echo \"qt.qpa.xcb: could not connect to display $DISPLAY\"\n"
                              "  exec sleep 120\n"
                              "fi\n"
                              "exec '%2' \"$@\"\n")
                   .arg(dir.filePath(QStringLiteral("refused")), QStringLiteral(VELTRAKIN_PROGRAM))
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    ScreenOptions options;
    options.program = script;
    ScreenSession session(options);
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("refused"))));
}

}  // namespace
}  // namespace veltrakin::screen_testing
