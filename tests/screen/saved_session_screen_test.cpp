// The program finds a saved session it cannot read in the credential store
// (a private keyring: the test runs under with-keyring.sh): it removes the
// entry and the gate leaves the splash for the sign-in screen.
#include <gtest/gtest.h>

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "window_marks.h"

namespace veltrakin::screen_testing {
namespace {

// Where the program keeps the session of the default app of the local
// back end's project.
const QString kService = QStringLiteral("Veltrakin");
const QString kKey = QStringLiteral("firebase_auth/demo-veltrakin/[DEFAULT]");

// Runs the job to its end (or for at most 30 s); whether it finished.
bool finish(QKeychain::Job& job) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.setKey(kKey);
    job.start();
    if (!done) {
        loop.exec();
    }
    return done;
}

bool writeEntry(const QString& text) {
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(text);
    return finish(job) && job.error() == QKeychain::NoError;
}

// The entry's text; none when there is no entry; "unreadable: …" when the
// store did not answer.
std::optional<QString> readEntry() {
    QKeychain::ReadPasswordJob job(kService);
    if (!finish(job)) {
        return QStringLiteral("unreadable: no answer");
    }
    if (job.error() == QKeychain::EntryNotFound) {
        return std::nullopt;
    }
    if (job.error() != QKeychain::NoError) {
        return QStringLiteral("unreadable: ") + job.errorString();
    }
    return job.textData();
}

TEST(SavedSessionScreen, AnUnreadableSavedSessionIsRemovedAndTheSignInScreenShows) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under with-keyring.sh";
    ASSERT_TRUE(writeEntry(QStringLiteral(R"({"uid":"u","refreshToken":"r","expiresAtMs":"1"})")));

    ScreenOptions options{.localBackend = true};
    options.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus));
    ScreenSession session(options);
    const auto window = session.startAndWaitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();

    const QImage shot = session.grabUntil(*window, showsSignIn);
    EXPECT_TRUE(saveScreenshot(shot, QStringLiteral("real_screen_unreadable_session")));
    EXPECT_TRUE(showsSignIn(shot)) << session.programOutput().toStdString();
    const auto left = readEntry();
    EXPECT_FALSE(left.has_value()) << "the entry is left: " << left.value_or("").toStdString();
    EXPECT_TRUE(session.programOutput().contains(
        QStringLiteral("[auth] saved session unreadable; removed, signed out")))
        << session.programOutput().toStdString();
}

}  // namespace
}  // namespace veltrakin::screen_testing
