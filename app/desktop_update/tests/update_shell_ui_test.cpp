// The update shell rendered offscreen around the real root view: what each
// status shows, the dismissal rules, the blocking screen over the popups,
// "Retry" during a check, the French texts and the German fallback, with
// screenshots.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/desktop_update/update_controller.h"
#include "app/desktop_update/update_shell_model.h"
#include "app/locale_controller.h"
#include "app/platform/update/test/fault_file_system.h"
#include "app/root/orvelle_app.h"
#include "app/root/tests/fake_preferences.h"
#include "app/root/tests/root_view_window.h"
#include "app/root/view_startup.h"
#include "app/theme.h"
#include "app/theme_controller.h"
#include "app/ui/app_fonts.h"
#include "fake_http.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_update {
namespace {

using app::testing::findItem;
using testing::FakeReply;

const char* kAnnouncement = "https://www.dorkaleth.example/dl/veltrakin-linux.json";
const char* kArchive = "https://www.dorkaleth.example/dl/veltrakin-16.zip";

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

class UpdateShellUiTest : public ::testing::Test {
  protected:
    // Sets the colour palette before any root view exists, so every test and every screenshot
    // starts from the same colours.
    void SetUp() override { app::AppColors::setCurrent(app::kCinderVale); }
    // The root item is deleted before the app that created it. Both go before the fixture's
    // members are destroyed, and the engine member outlives them.
    void TearDown() override {
        delete root_;
        app_.reset();
    }

    // Builds a zip holding a build marker and a new executable, then an announcement for build 16
    // that carries that zip's SHA-256 and size, signed with the fixture key. minBuild decides the
    // status a check reaches: the tests that pass 0 see ready, those that pass 16 see required.
    void announce(std::int64_t minBuild, FakeReply archive) {
        const std::string zip =
            testing::makeZip({{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "new", 0755}});
        const std::string text = nlohmann::json{
            {"build", 16},
            {"minBuild", minBuild},
            {"url", kArchive},
            {"sha256", testing::sha256Hex(zip)},
            {"size", zip.size()}}.dump();
        client_->replies[kAnnouncement] = {200, {testing::envelope(text, key_)}};
        // Only a plain 200 reply with no chunks gets the real zip as its body. A 404, or a reply
        // with chunks of its own such as the stalling one, is served as given.
        if (archive.chunks.empty() && archive.status == 200) {
            archive.chunks = {zip};
        }
        client_->replies[kArchive] = archive;
    }

    // installDir lets a test run the controller from another folder, while the old executable is
    // still written to the default install folder. The given language is the only one the app's
    // system-language callback reports. Opened URLs are recorded in opened_ and nothing is
    // launched.
    void start(const std::string& language, const std::string& installDir = {}) {
        testing::writeTree(install_, {{"Veltrakin", "old"}});
        UpdatePorts ports{files_,
                          client_,
                          launcher_,
                          {"www.dorkaleth.example", std::nullopt},
                          QUrl(kAnnouncement)};
        controller_ =
            std::make_shared<UpdateController>(installDir.empty() ? install_ : installDir,
                                               key_.publicKey(), dir_ / "staging", ports, 15);
        locales_ = std::make_unique<app::LocaleController>(prefs_);
        themes_ = std::make_unique<app::ThemeController>(prefs_);
        app_ = std::make_unique<app::OrvelleApp>(*engine_, *locales_, *themes_,
                                                 [language] { return std::vector{language}; });
        app_->setUpdateController(controller_, "https://www.dorkaleth.example/veltrakin",
                                  [this](const std::string& url) { opened_.push_back(url); });
        root_ = app_->create();
        ASSERT_TRUE(app::testing::showFilling(window_, root_));
        pump();
    }

    // Drives the manual scheduler and the window's events together, so controller futures and QML
    // bindings settle before the next assertion.
    void pump() { app::testing::pump(loop_, window_); }

    QQuickItem* item(const QString& name) { return findItem(window_.contentItem(), name); }
    // A popup of the root view (a sheet, a picker), open or not.
    QObject* popup(const QString& name) { return root_->findChild<QObject*>(name); }

    // Maps the item's centre into scene coordinates; for a window's content item these are the
    // window coordinates QTest clicks at.
    static QPoint centreOf(QQuickItem* target) {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // Clicks the centre of the named item as a mouse would. Anything stacked above it, such as a
    // popup or the blocking screen, receives the click instead.
    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centreOf(target));
        pump();
    }

    void save(const QString& name) {
        const QDir dir(qEnvironmentVariable("VELTRAKIN_BUILD_DIR") + "/screenshots");
        QDir().mkpath(dir.path());
        ASSERT_TRUE(window_.grabWindow().save(dir.filePath(name + ".png")));
    }

    // The returned future is dropped; the outcome is read through controller_->status() after
    // pumping.
    void check() {
        controller_->check().ignore();
        pump();
    }

    engine::ManualScheduler loop_;
    // Makes loop_ the current scheduler for the fixture's lifetime. Declared before the engine and
    // the app, it is destroyed after them.
    engine::ScopedScheduler scoped_{loop_};
    // QML keeps a singleton per engine: each root view gets an engine of its own.
    std::unique_ptr<QQmlEngine> engine_ = std::make_unique<QQmlEngine>();
    QQuickWindow window_;
    std::shared_ptr<app::testing::MemoryPreferences> prefs_ =
        std::make_shared<app::testing::MemoryPreferences>();
    std::unique_ptr<app::LocaleController> locales_;
    std::unique_ptr<app::ThemeController> themes_;
    std::unique_ptr<app::OrvelleApp> app_;
    QQuickItem* root_ = nullptr;
    testing::TempDir dir_{"shell"};
    std::string install_ = dir_ / "install";
    testing::SigningKey key_;
    std::shared_ptr<testing::FaultFileSystem> files_ = std::make_shared<testing::FaultFileSystem>();
    std::shared_ptr<testing::FakeHttpClient> client_ = std::make_shared<testing::FakeHttpClient>();
    std::shared_ptr<ProcessLauncher> launcher_;
    std::shared_ptr<UpdateController> controller_;
    std::vector<std::string> opened_;
};

// No check is started, so the status stays where construction leaves it and only the app shell is
// present.
TEST_F(UpdateShellUiTest, IdleShowsNothing) {
    window_.resize(1280, 800);
    start("en");
    EXPECT_EQ(item("updateBanner"), nullptr);
    EXPECT_EQ(item("updateRequiredScreen"), nullptr);
    EXPECT_NE(item("appShell"), nullptr);
}

TEST_F(UpdateShellUiTest, ReadyBannerAndDismissal) {
    window_.resize(1280, 800);
    announce(0, {});
    start("en");
    check();
    ASSERT_EQ(controller_->status(), UpdateStatus::ready);
    EXPECT_EQ(textOf(item("updateBannerMessage")),
              "A new version of Veltrakin is ready. It installs when you close the app.");
    EXPECT_EQ(textOf(item("updateBannerButton")), "Restart");
    // The close button's label is checked through its accessible name, the text a screen reader
    // announces.
    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(item("updateBannerClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(QAccessible::Name), "Close");
    save("update_banner_ready_en");
    click("updateBannerClose");
    EXPECT_EQ(item("updateBanner"), nullptr);

    // A failed "Restart" elsewhere turns the status to failed: its banner shows.
    files_->addFault({testing::FsOp::rename, "/Veltrakin.veltrakin-new", 0, -1});
    controller_->restartNow().ignore();
    pump();
    ASSERT_EQ(controller_->status(), UpdateStatus::failed);
    EXPECT_EQ(textOf(item("updateBannerMessage")),
              "A new version is available but cannot install itself in this folder.");
    EXPECT_EQ(textOf(item("updateBannerButton")), "Download");
    // "Download" calls the open-URL callback from start() with the manual download address, and
    // the fixture records it.
    click("updateBannerButton");
    EXPECT_EQ(opened_, std::vector<std::string>{"https://www.dorkaleth.example/veltrakin"});
    save("update_banner_failed_en");
}

// Running the controller from a folder named like an extracted zip and applying pending updates at
// startup yields a banner whose button reads "Install".
TEST_F(UpdateShellUiTest, TemporaryFolderBanner) {
    window_.resize(1280, 800);
    const std::string temp = dir_ / "Temp1_veltrakin.zip";
    std::filesystem::create_directories(temp);
    start("en", temp);
    controller_->applyPendingAtStartup().ignore();
    pump();
    EXPECT_EQ(textOf(item("updateBannerButton")), "Install");
    save("update_banner_temp_folder_en");
}

// The pickers stand in the shell above the banner, as the crew's sheets do:
// the banner stays in view beneath them.
TEST_F(UpdateShellUiTest, ThePickersRiseAboveTheBanner) {
    window_.resize(1280, 800);
    announce(0, {});
    start("en");
    check();
    ASSERT_EQ(controller_->status(), UpdateStatus::ready);
    QQuickItem* banner = item("updateBanner");
    ASSERT_NE(banner, nullptr);
    // The banner's rectangle is taken once in scene coordinates. Each picker's sheet must lie
    // between the window's top and the banner's top, with half a pixel of slack for rounding.
    const QRectF bannerRect = banner->mapRectToScene(banner->boundingRect());
    struct Case {
        const char* button;
        const char* picker;
    };
    for (const Case& c :
         {Case{"languageButton", "languagePicker"}, Case{"paletteButton", "palettePicker"}}) {
        click(c.button);
        QObject* picker = popup(c.picker);
        ASSERT_NE(picker, nullptr) << c.picker;
        ASSERT_TRUE(picker->property("opened").toBool()) << c.picker;
        auto* sheet = picker->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(sheet, nullptr) << c.picker;
        const QRectF sheetRect = sheet->mapRectToScene(sheet->boundingRect());
        EXPECT_GE(sheetRect.top(), 0.0) << c.picker;
        EXPECT_LE(sheetRect.bottom(), bannerRect.top() + 0.5) << c.picker;
        save(QString("update_banner_under_%1_en").arg(c.picker));
        // Closes the picker through its QML method, so the next case starts with no popup open.
        QMetaObject::invokeMethod(picker, "close");
        pump();
    }
}

TEST_F(UpdateShellUiTest, RequiredScreenThenRetry) {
    window_.resize(1280, 800);
    // A minBuild of 16 makes the update required. The archive reply never finishes, so the screen
    // stays in its downloading state.
    announce(16, FakeReply{200, {"x"}, false, true});  // the archive stalls
    start("en");
    // The language picker is open when the required update arrives.
    click("languageButton");
    QQuickItem* deutsch = item("languageRow_de");
    ASSERT_NE(deutsch, nullptr) << "the picker is open";
    // The row's position is remembered while the picker is open, so the same spot can be clicked
    // later, once the screen covers it.
    const QPoint deutschAt = centreOf(deutsch);
    check();
    ASSERT_EQ(controller_->status(), UpdateStatus::required);
    EXPECT_EQ(textOf(item("updateRequiredTitle")), "Update required");
    EXPECT_NE(item("updateRequiredProgress"), nullptr);
    // While the download runs, only the progress ring shows and there is no Retry button.
    EXPECT_EQ(item("updateRetry"), nullptr);
    save("update_required_en");

    // Nothing beneath the screen is shown or takes a click: the picker that
    // was open is closed, a picker that opens afterwards closes again, and
    // neither the palette button nor a click where "Deutsch" was does a thing.
    QObject* languagePicker = popup("languagePicker");
    QObject* palettePicker = popup("palettePicker");
    ASSERT_NE(languagePicker, nullptr);
    ASSERT_NE(palettePicker, nullptr);
    EXPECT_FALSE(languagePicker->property("visible").toBool());
    EXPECT_EQ(item("languageRow_de"), nullptr);
    // Opens the picker directly, bypassing its button, to show that the barrier also closes popups
    // opened in code.
    ASSERT_TRUE(QMetaObject::invokeMethod(palettePicker, "show"));
    pump();
    EXPECT_FALSE(palettePicker->property("visible").toBool());
    EXPECT_EQ(item("paletteRow_cv"), nullptr);
    click("paletteButton");
    EXPECT_FALSE(palettePicker->property("visible").toBool());
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, deutschAt);
    pump();
    // The click on Deutsch's old spot selected no locale and stored no "ui_locale" preference.
    EXPECT_EQ(locales_->locale(), std::nullopt);
    EXPECT_EQ(prefs_->values.count("ui_locale"), 0U);
    EXPECT_FALSE(languagePicker->property("visible").toBool());
    EXPECT_EQ(textOf(item("updateRequiredTitle")), "Update required");
    save("update_required_over_picker_en");

    // Advancing the manual clock 1201 seconds lets the stalled download give up. The status turns
    // requiredFailed, and Retry replaces the ring.
    loop_.advance(std::chrono::seconds(1201));
    pump();
    ASSERT_EQ(controller_->status(), UpdateStatus::requiredFailed);
    EXPECT_EQ(item("updateRequiredProgress"), nullptr);
    EXPECT_EQ(textOf(item("updateRetry")), "Retry");
    save("update_required_failed_en");
    // The keyboard stays on the screen too: Tab goes round its two buttons.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&window_, Qt::Key_Tab);
        pump();
        const QQuickItem* focused = window_.activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->objectName() == "updateRetry" ||
                    focused->objectName() == "updateDownload")
            << focused->objectName().toStdString();
    }
    click("updateDownload");
    EXPECT_EQ(opened_, std::vector<std::string>{"https://www.dorkaleth.example/veltrakin"});

    // "Retry" while a check runs (its announcement stalls) does nothing.
    client_->replies[kAnnouncement] = FakeReply{200, {}, false, true};
    check();
    // An unchanged request count shows that "Retry" started no request while the check was still
    // running.
    const auto requests = client_->requested.size();
    click("updateRetry");
    EXPECT_EQ(client_->requested.size(), requests);
    // Advancing 31 seconds ends the stalled check before "Retry" is tried again.
    loop_.advance(std::chrono::seconds(31));
    pump();
    // After it ended, "Retry" starts a new check and the ring returns.
    announce(16, FakeReply{200, {"x"}, false, true});
    click("updateRetry");
    EXPECT_EQ(controller_->status(), UpdateStatus::required);
    EXPECT_NE(item("updateRequiredProgress"), nullptr);
}

TEST_F(UpdateShellUiTest, TheFailedScreensButtonsShowTheKeyboardFocusAndEnterPressesThem) {
    window_.resize(1280, 800);
    announce(16, FakeReply{200, {"x"}, false, true});  // the archive stalls
    start("en");
    check();
    loop_.advance(std::chrono::seconds(1201));
    pump();
    ASSERT_EQ(controller_->status(), UpdateStatus::requiredFailed);

    // Tab to a button: its ring shows, the other's does not; Return or
    // Enter presses it as Space does.
    const auto tabTo = [this](const QString& name) {
        for (int i = 0; i < 4 && window_.activeFocusItem() != item(name); ++i) {
            QTest::keyClick(&window_, Qt::Key_Tab);
            pump();
        }
        return window_.activeFocusItem() == item(name);
    };
    // True only when the button exists and its child named "focusRing" is visible.
    const auto ringOf = [this](const QString& name) {
        QQuickItem* button = item(name);
        auto* ring = button ? button->findChild<QQuickItem*>("focusRing") : nullptr;
        return ring != nullptr && ring->isVisible();
    };
    // Each pass tabs to "Download" and presses the key; opened_ must grow by exactly one, so both
    // Return and Enter activate the focused button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const auto opened = opened_.size();
        ASSERT_TRUE(tabTo("updateDownload"));
        EXPECT_TRUE(ringOf("updateDownload"));
        EXPECT_FALSE(ringOf("updateRetry"));
        QTest::keyClick(&window_, key);
        pump();
        EXPECT_EQ(opened_.size(), opened + 1) << "key " << key;
    }
    ASSERT_TRUE(tabTo("updateRetry"));
    EXPECT_TRUE(ringOf("updateRetry"));
    EXPECT_FALSE(ringOf("updateDownload"));
    // The new announcement is served before Enter presses Retry, so the new check stays required
    // with the ring shown.
    announce(16, FakeReply{200, {"x"}, false, true});
    QTest::keyClick(&window_, Qt::Key_Enter);
    pump();
    EXPECT_EQ(controller_->status(), UpdateStatus::required);
    EXPECT_NE(item("updateRequiredProgress"), nullptr);
}

// Each language gets a fresh app, root view and QML engine. Texts chosen by one pass must not leak
// into the next.
TEST_F(UpdateShellUiTest, FrenchAndTheGermanFallback) {
    for (const auto& [language, message, close] :
         {std::tuple{"fr",
                     "Le téléchargement n'a pas abouti. Vérifie ta connexion, ou télécharge "
                     "la nouvelle version sur le site.",
                     "Fermer"},
          std::tuple{"de",
                     "Der Download hat nicht geklappt. Prüfe deine Verbindung oder lade die "
                     "neue Version von der Website herunter.",
                     "Schließen"}}) {
        SCOPED_TRACE(language);
        window_.resize(1280, 800);
        // A 404 for the archive makes the required download fail at once, so requiredFailed is
        // reached without advancing time.
        announce(16, FakeReply{404, {}});
        start(language);
        check();
        ASSERT_EQ(controller_->status(), UpdateStatus::requiredFailed);
        EXPECT_EQ(textOf(item("updateRequiredMessage")).toStdString(), message);
        // The close text is read from the shell model, not from an item, because no banner is
        // shown on the required screen.
        EXPECT_EQ(app_->updateShell().closeText().toStdString(), close);
        save(QString("update_required_failed_%1").arg(language));
        // Tears down in the same order as TearDown. root_ is set to null so the final TearDown
        // deletes nothing twice, and each later pass gets a fresh engine.
        delete root_;
        root_ = nullptr;
        app_.reset();
        engine_ = std::make_unique<QQmlEngine>();
    }
}

// The barrier alone, over the kinds of popup a window holds: a modal sheet
// and a dropdown list open when it turns active, a snack bar shown by a
// binding, a dialog opened afterwards; the screen it keeps stays open, and
// once it is no longer active popups open again.
TEST(PopupBarrierTest, ClosesEveryOtherPopupWhileActive) {
    // Registers the Veltrakin.DesktopUpdate QML module, so the inline component can use
    // PopupBarrier without the app.
    UpdateShellModel::registerModule();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Templates as T
        import Veltrakin.DesktopUpdate
        Item {
            id: page
            property bool snackShown: true
            T.Popup { objectName: "sheet"; modal: true; focus: true; width: 200; height: 100 }
            T.Popup { objectName: "dialog"; modal: true; focus: true; width: 100; height: 50 }
            T.Popup {
                objectName: "snack"
                visible: page.snackShown
                closePolicy: T.Popup.NoAutoClose
                width: 100
                height: 20
            }
            T.ComboBox {
                objectName: "dropdown"
                model: ["a", "b"]
                popup: T.Popup { objectName: "dropdownList"; width: 50; height: 50 }
            }
            T.Popup {
                id: screen
                objectName: "screen"
                modal: true
                closePolicy: T.Popup.NoAutoClose
                z: 1000000
                width: 400
                height: 300
            }
            PopupBarrier { objectName: "barrier"; keep: screen }
        }
    )",
                      QUrl());
    // If the QML does not compile, the component's error string is printed with the failed
    // assertion.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(400, 300);
    ASSERT_TRUE(app::testing::showFilling(window, qobject_cast<QQuickItem*>(root.get())));
    // The dropdown's list belongs to no object; the dropdown holds it.
    const auto popup = [&](const std::string& name) {
        return name == "dropdownList"
                   ? root->findChild<QObject*>("dropdown")->property("popup").value<QObject*>()
                   : root->findChild<QObject*>(QString::fromStdString(name));
    };
    const auto shown = [&](const std::string& name) {
        return popup(name)->property("visible").toBool();
    };
    // Invokes the popup's QML open(), then processes events so its visible property is updated
    // before it is read.
    const auto open = [&](const std::string& name) {
        ASSERT_TRUE(QMetaObject::invokeMethod(popup(name), "open")) << name;
        QCoreApplication::processEvents();
    };
    open("sheet");
    open("dropdownList");
    // The screen is open before the barrier turns active, as the blocking screen is in the shell.
    open("screen");
    ASSERT_TRUE(shown("sheet") && shown("dropdownList") && shown("snack"));

    popup("barrier")->setProperty("active", true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown("screen"));
    for (const char* name : {"sheet", "dropdownList", "snack"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    open("dialog");
    // Turning the binding off and on again asks the snack to show once more; it must stay hidden
    // while the barrier is active.
    root->setProperty("snackShown", false);
    root->setProperty("snackShown", true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("dialog"));
    EXPECT_FALSE(shown("snack"));
    EXPECT_TRUE(shown("screen"));

    // Once the barrier is inactive, a popup opens normally again.
    popup("barrier")->setProperty("active", false);
    open("dialog");
    EXPECT_TRUE(shown("dialog"));
}

}  // namespace
}  // namespace veltrakin::desktop_update

// QGuiApplication must exist before any Qt Quick object is made, and it removes the Qt options it
// knows from argc and argv before gtest parses them.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The banner's and the dialog's symbols come from the symbol font.
    veltrakin::app::loadAppFonts(qEnvironmentVariable("VELTRAKIN_ASSET_DIR").toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
