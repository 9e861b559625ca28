/*
 * Runs the program under test on a private X server and gives tests the means to watch and drive
 * it. start() brings up Xvfb, then optionally openbox, trayer and the local back end, then the
 * program, each step only if the one before succeeded; later steps read display_ and backend_, so
 * the order cannot change. Once it runs, tests find its window through xwininfo, read pixels
 * through ImageMagick's import, send input through xdotool and close requests over xcb, and read
 * everything the program printed from a file in the session's home folder. The destructor stops
 * the processes in reverse order of starting them.
 */
#include "screen_session.h"

#include <signal.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace veltrakin::screen_testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char kWindowTitle[] = "Veltrakin";
// How often a wait looks again, and how long one X client may take.
constexpr int kPollMilliseconds = 100;
// Each runClient call waits at most this long; a client still running then is killed and counts as
// failed.
constexpr int kClientMilliseconds = 30000;
// Bounds each waitForStarted, the read of Xvfb's display number, and the waits for openbox and
// trayer to take the screen.
constexpr int kStartMilliseconds = 30000;
// What Qt writes when the program's connection to the display is refused.
constexpr char kNoDisplay[] = "could not connect to display";

// Asks the process to end, then kills it if it is still running after 5 s; a null or already
// finished process is left alone. The QProcess object stays owned by the caller's pointer.
void stop(std::unique_ptr<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning) {
        return;
    }
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

// Reads the next whole line of `process`'s standard output before the
// deadline; none when the process ends first.
std::optional<QByteArray> readLine(QProcess& process, int milliseconds) {
    // Loops because waitForReadyRead can return with only part of a line; each wait uses just the
    // time left, so after 12 s of a 30 s deadline the next wait is 18 s. A whole line already
    // buffered is returned even when the process has ended.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!process.canReadLine()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || process.state() == QProcess::NotRunning) {
            return std::nullopt;
        }
        process.waitForReadyRead(static_cast<int>(left.count()));
    }
    // trimmed drops the newline, so "5\n" becomes "5" and parses as a number.
    return process.readLine().trimmed();
}

// True when an X client can connect to `display`.
bool reachable(const QString& display) {
    // xcb_connect hands back a connection object even when connecting fails, with its error flag
    // set, so it is disconnected in both cases.
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

// A number after "<label>:" in xwininfo's report.
std::optional<int> field(const QList<QByteArray>& lines, const QByteArray& label) {
    // The first line matching the label with a number after it wins; "  Width: 1280" with label
    // "Width" gives 1280. A line whose value does not parse is passed over and the search goes on.
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith(label + ":")) {
            bool ok = false;
            const int value = trimmed.mid(label.size() + 1).trimmed().toInt(&ok);
            if (ok) {
                return value;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Starts nothing; no process runs until start().
ScreenSession::ScreenSession(ScreenOptions options) : options_(std::move(options)) {}

// Reverse of the start order: the program first, the X server last, after every client of it has
// stopped.
ScreenSession::~ScreenSession() {
    stop(program_);
    backend_.reset();
    stop(tray_);
    stop(windowManager_);
    stop(xvfb_);
}

bool ScreenSession::start() {
    if (!home_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // Short-circuits on the first failure, whose message is left in error_; processes already
    // started keep running until the destructor stops them.
    return startDisplay() && (!options_.windowManager || startWindowManager()) &&
           (!options_.tray || startTray()) && (!options_.localBackend || startBackend()) &&
           startProgram();
}

bool ScreenSession::startDisplay() {
    // Now and then the display a new Xvfb names takes no client at all (the
    // program's connection is refused every time); such a server is
    // replaced by another before the program starts. It runs on until the
    // next one has picked its display, so that one picks another number.
    constexpr int kAttempts = 3;
    // Unreachable servers are kept running here until the loop ends, so the next Xvfb cannot pick
    // the same display number again: if :3 takes no client, the next attempt gets some other
    // number.
    std::vector<std::unique_ptr<QProcess>> unreachable;
    bool started = false;
    for (int attempt = 1; attempt <= kAttempts && !started; ++attempt) {
        // A server that fails to start or to name a display ends the attempts; startXvfb's own
        // message stays in error_.
        if (!startXvfb()) {
            break;
        }
        started = reachable(display_);
        if (!started) {
            error_ =
                QStringLiteral("no X client could connect to the display Xvfb named, ") + display_;
            unreachable.push_back(std::move(xvfb_));
        }
    }
    // Only now, with a reachable display picked or all attempts spent, are the refused servers
    // stopped.
    for (auto& server : unreachable) {
        stop(server);
    }
    // After three refused displays every server has been moved out and stopped, so xvfb_ holds
    // none.
    return started;
}

bool ScreenSession::startXvfb() {
    // Xvfb picks a free display itself and writes its number once it listens.
    xvfb_ = std::make_unique<QProcess>();
    // Standard output is kept for reading the display number; the server's errors go to the test's
    // own stderr.
    xvfb_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString screen = QStringLiteral("%1x%2x24")
                               .arg(options_.screenSize.width())
                               .arg(options_.screenSize.height());
    // -displayfd 1 makes Xvfb write its chosen display number on standard output once it listens;
    // for a screenSize of 1280x800 the screen argument is "1280x800x24".
    xvfb_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_->waitForStarted(kStartMilliseconds)) {
        error_ = QStringLiteral("Xvfb did not start: ") + xvfb_->errorString();
        return false;
    }
    const auto number = readLine(*xvfb_, kStartMilliseconds);
    bool ok = false;
    const int display = number ? number->toInt(&ok) : -1;
    // No line before the deadline, a line that is not a number, or a negative number all count as
    // no display.
    if (!ok || display < 0) {
        error_ = QStringLiteral("Xvfb named no display");
        return false;
    }
    // A number such as 4 becomes ":4", the value later put into DISPLAY for every client.
    display_ = QStringLiteral(":%1").arg(display);
    return true;
}

bool ScreenSession::startWindowManager() {
    // Any earlier manager is stopped first, since startAndWaitForWindow calls this again on a new
    // display.
    stop(windowManager_);
    windowManager_ = std::make_unique<QProcess>();
    windowManager_->setProcessEnvironment(clientEnvironment());
    windowManager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager_->setStandardOutputFile(QProcess::nullDevice());
    // Debian's configuration, less the animation of minimising and restoring
    // (the window would be grabbed on its way, off its place).
    QStringList arguments{QStringLiteral("--sm-disable")};
    QFile system(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    QFile own(home_.filePath(QStringLiteral("openbox-rc.xml")));
    // When either file cannot be opened, no --config-file is passed and openbox uses its own
    // configuration; a system file without the animateIconify setting is copied unchanged.
    if (system.open(QIODevice::ReadOnly) && own.open(QIODevice::WriteOnly)) {
        own.write(system.readAll().replace("<animateIconify>yes</animateIconify>",
                                           "<animateIconify>no</animateIconify>"));
        own.close();
        arguments << QStringLiteral("--config-file") << own.fileName();
    }
    windowManager_->start(QStringLiteral("openbox"), arguments);
    if (!windowManager_->waitForStarted(kStartMilliseconds)) {
        error_ = QStringLiteral("openbox did not start: ") + windowManager_->errorString();
        return false;
    }
    // A manager names its check window on the root once it has the screen.
    const auto until = Clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    // Polls xprop on the root every 100 ms until the check window is named, giving up early if
    // openbox exits.
    while (Clock::now() < until && windowManager_->state() != QProcess::NotRunning) {
        const auto root =
            runClient(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (root && root->contains("window id #")) {
            return true;
        }
        QThread::msleep(kPollMilliseconds);
    }
    error_ = QStringLiteral("openbox did not take the screen ") + display_;
    return false;
}

bool ScreenSession::startTray() {
    // Same pattern as the window manager: any earlier tray is stopped, output is discarded, errors
    // are forwarded.
    stop(tray_);
    tray_ = std::make_unique<QProcess>();
    tray_->setProcessEnvironment(clientEnvironment());
    tray_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tray_->setStandardOutputFile(QProcess::nullDevice());
    // A 24-pixel strip at the top left, as wide as its icons ask for, marked as a dock.
    tray_->start(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
         QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("request"),
         QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--expand"),
         QStringLiteral("false"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    if (!tray_->waitForStarted(kStartMilliseconds)) {
        error_ = QStringLiteral("trayer did not start: ") + tray_->errorString();
        return false;
    }
    // A tray holds the selection _NET_SYSTEM_TRAY_S<screen> once it runs.
    xcb_connection_t* connection = xcb_connect(display_.toLatin1().constData(), nullptr);
    const char name[] = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    // When the atom cannot be interned the selection is none, the loop below never runs and the
    // tray counts as not taken.
    const xcb_atom_t selection = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    bool owned = false;
    const auto until = Clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    while (!owned && selection != XCB_ATOM_NONE && Clock::now() < until &&
           tray_->state() != QProcess::NotRunning) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        // The owner reply is freed each round; the loop ends once any window holds the selection,
        // the tray exits or time runs out.
        owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        if (!owned) {
            QThread::msleep(kPollMilliseconds);
        }
    }
    xcb_disconnect(connection);
    if (!owned) {
        error_ = QStringLiteral("trayer did not take the tray of ") + display_;
    }
    return owned;
}

bool ScreenSession::startBackend() {
    veltrakin::testing::BackendOptions options;
    // Seeded with the demo board, with its data in the session's own home folder, so sessions do
    // not share state.
    options.seedFile = veltrakin::testing::BackendProcess::demoSeed();
    options.dataDir = home_.filePath(QStringLiteral("backend")).toStdString();
    QDir().mkpath(QString::fromStdString(options.dataDir));
    try {
        // Started by its construction.
        backend_ = std::make_unique<veltrakin::testing::BackendProcess>(options);
    } catch (const std::exception& e) {
        // The back end's constructor reports a failed start by throwing; its message is kept in
        // error_.
        error_ = QStringLiteral("the local back end did not start: ") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QProcessEnvironment ScreenSession::clientEnvironment() const {
    // Every client of the session inherits the caller's environment with DISPLAY pointed at this
    // session's server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    // The caller's XAUTHORITY and WAYLAND_DISPLAY are dropped, so clients go by DISPLAY alone.
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

bool ScreenSession::startProgram() {
    QProcessEnvironment environment = clientEnvironment();
    // As a person starts it: the real platform, Qt's own choice of renderer,
    // no session bus of the caller's, and per-user folders of its own.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The placeholder bus address names a socket path that does not exist.
    if (options_.noSessionBus) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent/veltrakin-no-bus"));
    }
    const QString home = home_.path();
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // Owner-only permissions, as XDG_RUNTIME_DIR requires of its folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("LOCALAPPDATA"), home + QStringLiteral("/local"));
    // The script is installed as xdg-open in a folder put first on PATH, so the program's xdg-open
    // calls run it with the URL as $1; the rest-screen test's script fetches that URL with curl in
    // the background.
    if (!options_.browserScript.isEmpty()) {
        const QString bin = home_.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        if (!script.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("the browser script could not be written");
            return false;
        }
        script.write("#!/bin/sh\n" + options_.browserScript.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("PATH"),
                           bin + QStringLiteral(":") + environment.value(QStringLiteral("PATH")));
    }
    // Options given by the test override every value set above; a test setting
    // DBUS_SESSION_BUS_ADDRESS here replaces the removed one.
    for (const QString& name : options_.environment.keys()) {
        environment.insert(name, options_.environment.value(name));
    }
    // The back end's hosts are set last and override anything before them.
    if (backend_) {
        environment.insert(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"),
                           QString::fromStdString(backend_->auth()));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"),
                           QString::fromStdString(backend_->firestore()));
        environment.insert(QStringLiteral("FUNCTIONS_EMULATOR_HOST"),
                           QString::fromStdString(backend_->functions()));
        environment.insert(QStringLiteral("VELTRAKIN_PAGES_HOST"),
                           QString::fromStdString(backend_->pages()));
    }

    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(environment);
    // Merged channels put the program's errors into the same output file, where refusedByDisplay
    // looks for Qt's message.
    program_->setProcessChannelMode(QProcess::MergedChannels);
    // Into a file, not a pipe: nothing reads a pipe while the test waits for
    // pixels, and a program whose pipe is full stops before its window shows.
    program_->setStandardOutputFile(home_.filePath(QStringLiteral("program-output.txt")));
    // A test may start a wrapper such as a script in place of the built program.
    program_->start(
        options_.program.isEmpty() ? QStringLiteral(VELTRAKIN_PROGRAM) : options_.program,
        options_.arguments);
    if (!program_->waitForStarted(kStartMilliseconds)) {
        error_ = QStringLiteral("the program did not start: ") + program_->errorString();
        return false;
    }
    return true;
}

// Runs to the end with the session's client environment; a timeout, a crash or a nonzero exit code
// counts as failure and gives none. Only standard output is returned.
std::optional<QByteArray> ScreenSession::runClient(const QString& program,
                                                   const QStringList& arguments) {
    QProcess client;
    client.setProcessEnvironment(clientEnvironment());
    client.start(program, arguments);
    if (!client.waitForFinished(kClientMilliseconds) ||
        client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        client.kill();
        client.waitForFinished();
        return std::nullopt;
    }
    return client.readAllStandardOutput();
}

// Returns the first window in tree order that is viewable, has all four geometry fields, and whose
// width fits the wanted kind: with trayIcon false a 1280-wide window is taken and a 24-wide one
// passed over, with trayIcon true the reverse.
std::optional<ScreenSession::Window> ScreenSession::viewableWindow(bool trayIcon) {
    // The windows with the title (Qt also names a hidden helper window after
    // the program), then the one of them that is viewable. The whole tree:
    // a window manager puts the program's window into a frame of its own.
    const auto children =
        runClient(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!children) {
        return std::nullopt;
    }
    // The quotes and colon match the title exactly as xwininfo prints a window's name, not as part
    // of a longer one.
    const QByteArray named = QByteArray(" \"") + kWindowTitle + "\":";
    for (const QByteArray& line : children->split('\n')) {
        if (!line.contains(named)) {
            continue;
        }
        // The first token of a tree line is the window id as xwininfo prints it, such as a
        // hexadecimal "0x…" number.
        const QByteArray id = line.trimmed().split(' ').value(0);
        const auto report =
            runClient(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromLatin1(id)});
        if (!report || !report->contains("Map State: IsViewable")) {
            continue;
        }
        const QList<QByteArray> lines = report->split('\n');
        const auto x = field(lines, "Absolute upper-left X");
        const auto y = field(lines, "Absolute upper-left Y");
        const auto width = field(lines, "Width");
        const auto height = field(lines, "Height");
        // The tray icon's window has the program's name too.
        constexpr int kLargestIcon = 64;
        if (x && y && width && height && (*width <= kLargestIcon) == trayIcon) {
            return Window{id, QRect(*x, *y, *width, *height)};
        }
    }
    return std::nullopt;
}

// Each round checks in order that the program still runs, that it was not refused by the display,
// and that its window is viewable, polling every 100 ms; only the window's area is returned.
std::optional<QRect> ScreenSession::waitForWindow(std::chrono::seconds deadline) {
    const auto until = Clock::now() + deadline;
    while (Clock::now() < until) {
        if (!program_ || program_->state() == QProcess::NotRunning) {
            error_ = QStringLiteral("the program ended");
            return std::nullopt;
        }
        if (refusedByDisplay()) {
            error_ = QStringLiteral("the program could not connect to the display ") + display_;
            return std::nullopt;
        }
        if (const auto window = viewableWindow()) {
            return window->area;
        }
        QThread::msleep(kPollMilliseconds);
    }
    error_ = QStringLiteral("no viewable window \"Veltrakin\" in time");
    return std::nullopt;
}

// Reads the whole output file on every call.
bool ScreenSession::refusedByDisplay() {
    return programOutput().contains(QLatin1String(kNoDisplay));
}

// Retries only a program refused by the display, up to three starts in all; the back end started
// the first time is kept and its hosts are given again to the new program.
std::optional<QRect> ScreenSession::startAndWaitForWindow() {
    if (!start()) {
        return std::nullopt;
    }
    auto window = waitForWindow();
    // Now and then the program's connection to a display that took the
    // session's own client is refused, before the program has done anything
    // else: it starts once more on another display. The refused one runs on
    // until the next has picked its number.
    constexpr int kAttempts = 3;
    for (int attempt = 2; !window && attempt <= kAttempts; ++attempt) {
        if (!refusedByDisplay()) {
            break;
        }
        stop(program_);
        // The refused server runs on until startDisplay has picked another number; the window
        // manager and tray start over on the new display, each stopping its old process first.
        auto refused = std::move(xvfb_);
        const bool started = startDisplay() && (!options_.windowManager || startWindowManager()) &&
                             (!options_.tray || startTray()) && startProgram();
        stop(refused);
        if (!started) {
            return std::nullopt;
        }
        window = waitForWindow();
    }
    // On failure the program's output is appended to the message, so a test's assertion shows why.
    if (!window) {
        error_ += QStringLiteral("\n") + programOutput();
    }
    return window;
}

// Grabs the root window cropped to the area, so whatever is on screen there is captured; an area
// 1280x800 at 0,0 gives the crop "1280x800+0+0". The PNG is converted to RGB32 for pixel
// comparison; a failed grab gives a null image.
QImage ScreenSession::grab(const QRect& area) {
    const QString crop = QStringLiteral("%1x%2+%3+%4")
                             .arg(area.width())
                             .arg(area.height())
                             .arg(area.x())
                             .arg(area.y());
    const auto png = runClient(QStringLiteral("import"),
                               {QStringLiteral("-window"), QStringLiteral("root"),
                                QStringLiteral("-crop"), crop, QStringLiteral("png:-")});
    if (!png) {
        return {};
    }
    return QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage ScreenSession::grabUntil(const QRect& area, const std::function<bool(const QImage&)>& shows,
                                std::chrono::seconds deadline) {
    const auto until = Clock::now() + deadline;
    QImage picture = grab(area);
    // A null picture is never handed to shows; the last grab is returned even when shows never
    // held, so callers check it again.
    while (!(!picture.isNull() && shows(picture)) && Clock::now() < until) {
        QThread::msleep(kPollMilliseconds);
        picture = grab(area);
    }
    return picture;
}

bool ScreenSession::click(const QPoint& at) {
    // Screen coordinates, then button 1; true when xdotool exits with 0.
    return runClient(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// Stops and continues openbox with signals; false when there is no running manager or the signal
// could not be sent.
bool ScreenSession::pauseWindowManager() {
    return windowManager_ && windowManager_->state() == QProcess::Running &&
           ::kill(static_cast<pid_t>(windowManager_->processId()), SIGSTOP) == 0;
}

bool ScreenSession::resumeWindowManager() {
    return windowManager_ && windowManager_->state() == QProcess::Running &&
           ::kill(static_cast<pid_t>(windowManager_->processId()), SIGCONT) == 0;
}

bool ScreenSession::key(const QString& name) {
    return runClient(QStringLiteral("xdotool"), {QStringLiteral("key"), name}).has_value();
}

// A 30 ms delay between keys; "--" keeps text starting with "-" from being read as an option.
bool ScreenSession::type(const QString& text) {
    return runClient(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                 QStringLiteral("30"), QStringLiteral("--"), text})
        .has_value();
}

// Reads the whole file on each call; an empty string before the file exists.
QString ScreenSession::programOutput() {
    QFile output(home_.filePath(QStringLiteral("program-output.txt")));
    return output.open(QIODevice::ReadOnly) ? QString::fromUtf8(output.readAll()) : QString();
}

// Sends the program's window the close message a window manager sends when its close button is
// pressed. Base 0 lets toUInt read the hexadecimal id xwininfo prints.
bool ScreenSession::requestClose() {
    const auto window = viewableWindow();
    bool ok = false;
    const xcb_window_t id = window ? window->id.toUInt(&ok, 0) : 0;
    if (!ok) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    const auto intern = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    };
    // A WM_PROTOCOLS client message holds 32-bit data: the protocol atom first, then a timestamp.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = intern("WM_PROTOCOLS");
    message.data.data32[0] = intern("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the server has carried it out before we hang up: a request
    // still unread when the connection closes is dropped.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&message)));
    // True only when the server reported no error and both atoms were interned.
    const bool sent = error == nullptr && message.type != XCB_ATOM_NONE &&
                      message.data.data32[0] != XCB_ATOM_NONE;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

bool ScreenSession::minimize() {
    const auto window = viewableWindow();
    if (!window) {
        return false;
    }
    // The id is kept because a minimised window is no longer viewable, so viewableWindow could not
    // find it again for activateMinimized.
    minimized_ = window->id;
    return runClient(QStringLiteral("xdotool"),
                     {QStringLiteral("windowminimize"), QString::fromLatin1(window->id)})
        .has_value();
}

bool ScreenSession::activateMinimized() {
    // False when nothing was minimised through this session.
    return !minimized_.isEmpty() &&
           runClient(QStringLiteral("xdotool"),
                     {QStringLiteral("windowactivate"), QString::fromLatin1(minimized_)})
               .has_value();
}

bool ScreenSession::clickTrayIcon() {
    // Clicks the centre of the small viewable window bearing the program's name; false when none
    // is found.
    const auto icon = viewableWindow(true);
    return icon && click(icon->area.center());
}

// None when the program never started, is still running after the deadline, or crashed; a program
// that already ended gives its exit code at once.
std::optional<int> ScreenSession::waitForExit(std::chrono::seconds deadline) {
    if (!program_) {
        return std::nullopt;
    }
    if (program_->state() != QProcess::NotRunning &&
        !program_->waitForFinished(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline).count()))) {
        return std::nullopt;
    }
    if (program_->exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return program_->exitCode();
}

// A pixel counts when each of red, green and blue is within tolerance of the colour, alpha
// ignored: with tolerance 8, colour 0xEF4444 and pixel F0,40,48 the differences are 1, 4 and 4, so
// it counts. The area is clipped to the image, so parts outside it count nothing.
int countNear(const QImage& image, const QRect& area, QRgb colour, int tolerance) {
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

bool saveScreenshot(const QImage& image, const QString& name) {
    // Saved under $VELTRAKIN_BUILD_DIR/screenshots, or ./screenshots when that is unset; a shot of
    // the same name is written over. Returns whether the save succeeded.
    const QString build = qEnvironmentVariable("VELTRAKIN_BUILD_DIR", QStringLiteral("."));
    const QDir dir(build + QStringLiteral("/screenshots"));
    QDir().mkpath(dir.path());
    return image.save(dir.filePath(name + QStringLiteral(".png")));
}

}  // namespace veltrakin::screen_testing
