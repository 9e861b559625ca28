// Runs the built program folder on a virtual X screen of its own, with Qt's
// real xcb platform, and reads the screen back from the X server as a person
// would see it. Each real-screen test starts one session: Xvfb, optionally a
// window manager and the local back end with its demo data, then the program
// with a fresh per-user folder. Everything it started ends with it.
#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend_process.h"

namespace veltrakin::screen_testing {

struct ScreenOptions {
    // Start the local back end with its demo data and point the program at it.
    bool localBackend = false;
    // Arguments for the program.
    QStringList arguments;
    QSize screenSize{1920, 1200};
    // When set, the program's "xdg-open" (how it opens addresses in a
    // browser) is a shell script with this body; "$1" is the address.
    QString browserScript;
    // No session bus at all (not even one started on demand through the X
    // server): no credential store answers and a session stays in memory.
    bool noSessionBus = false;
    // The program to run, when not the build's own (a copy elsewhere).
    QString program;
    // Variables added to the program's environment.
    QProcessEnvironment environment;
    // Run a window manager (openbox) on the screen before the program, so
    // the window is framed, raised and focused as on a desktop: a click
    // then goes through the manager, which moves the focus itself.
    bool windowManager = false;
    // Run an XEmbed system tray (trayer, docked at the screen's top left)
    // before the program, so the program's tray icon has a place.
    bool tray = false;
};

class ScreenSession {
  public:
    explicit ScreenSession(ScreenOptions options = {});
    ~ScreenSession();
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    // Starts Xvfb, the window manager and the back end when asked for, then
    // the program. False with
    // error() set when a piece does not start.
    bool start();

    // Waits until the program's top-level window "Veltrakin" is viewable and
    // gives its client area in screen coordinates; none when the program ends
    // or the deadline passes first.
    std::optional<QRect> waitForWindow(std::chrono::seconds deadline = std::chrono::seconds(60));
    // start(), then waitForWindow(): the window's client area, or none with
    // error() saying which piece did not come up, and for a window that did
    // not show, what the program wrote.
    std::optional<QRect> startAndWaitForWindow();

    // The screen's pixels in `area`, grabbed from the X server (the root
    // window with everything mapped on it); a null image when that fails.
    QImage grab(const QRect& area);

    // Grabs `area` until `shows` holds for the picture or the deadline passes;
    // gives the last picture either way.
    QImage grabUntil(const QRect& area, const std::function<bool(const QImage&)>& shows,
                     std::chrono::seconds deadline = std::chrono::seconds(60));

    // Input as a person gives it, through the X server (xdotool): a left
    // click at a point of the screen, a key by its X name ("Escape"), and a
    // text typed key by key into the window that has the focus.
    bool click(const QPoint& at);
    // Stops and resumes the window manager (SIGSTOP, SIGCONT): a manager slow
    // to handle a click, as under load. A click meanwhile waits at the X
    // server for it while keys go on at once.
    bool pauseWindowManager();
    bool resumeWindowManager();
    bool key(const QString& name);
    bool type(const QString& text);

    // The local back end, when the session started one: its addresses and
    // test hooks (its clock, the e-mail codes it sent).
    veltrakin::testing::BackendProcess* backend() { return backend_.get(); }
    QString error() const { return error_; }
    // The X display the program was started on (":N").
    QString display() const { return display_; }
    // What the program wrote to its standard output and error so far.
    QString programOutput();

    // Sends the program's viewable main window the close request a window
    // manager sends for its close button (WM_DELETE_WINDOW). False when
    // there is no such window.
    bool requestClose();
    // Minimises the viewable main window as its title bar's button does
    // (through the window manager); activates the window last minimised,
    // which brings it back. False when there is no such window.
    bool minimize();
    bool activateMinimized();
    // A left click on the program's icon in the tray; false when none shows.
    bool clickTrayIcon();
    // The program's process id; 0 when it does not run.
    qint64 programPid() const { return program_ ? program_->processId() : 0; }
    bool running() const { return program_ && program_->state() != QProcess::NotRunning; }
    // Waits until the program ends; its exit code when it exited normally
    // before the deadline, none otherwise.
    std::optional<int> waitForExit(std::chrono::seconds deadline = std::chrono::seconds(60));
    // The program's per-user folders (HOME; LOCALAPPDATA is its "local").
    QString homePath() const { return home_.path(); }

  private:
    bool startDisplay();
    bool startXvfb();
    // Starts openbox and waits until it manages the screen.
    bool startWindowManager();
    // Starts trayer and waits until it holds the screen's tray selection.
    bool startTray();
    // Whether the program wrote that its connection to the display was refused.
    bool refusedByDisplay();
    bool startBackend();
    bool startProgram();
    QProcessEnvironment clientEnvironment() const;
    struct Window {
        QByteArray id;
        QRect area;
    };
    // The viewable main window, or with `trayIcon` the viewable tray icon
    // (a small window of the same name).
    std::optional<Window> viewableWindow(bool trayIcon = false);
    // Runs an X client against the display; its standard output, or none.
    std::optional<QByteArray> runClient(const QString& program, const QStringList& arguments);

    ScreenOptions options_;
    QTemporaryDir home_;
    QString display_;
    QString error_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> windowManager_;
    std::unique_ptr<QProcess> tray_;
    QByteArray minimized_;
    std::unique_ptr<veltrakin::testing::BackendProcess> backend_;
    std::unique_ptr<QProcess> program_;
};

// Pixels of `image` inside `area` whose red, green and blue each lie within
// `tolerance` of `colour`'s.
int countNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 16);

// Saves a grab under the build folder's screenshots/ for a person to look at.
bool saveScreenshot(const QImage& image, const QString& name);

}  // namespace veltrakin::screen_testing
