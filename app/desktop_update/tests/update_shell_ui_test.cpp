// The update shell rendered offscreen around the real root view: what each
// status shows, the dismissal rules, "Retry" during a check, the French
// texts and the German fallback, with screenshots.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>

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
    void SetUp() override { app::AppColors::setCurrent(app::kCinderVale); }
    void TearDown() override {
        delete root_;
        app_.reset();
    }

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
        if (archive.chunks.empty() && archive.status == 200) {
            archive.chunks = {zip};
        }
        client_->replies[kArchive] = archive;
    }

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

    void pump() { app::testing::pump(loop_, window_); }

    QQuickItem* item(const QString& name) { return findItem(window_.contentItem(), name); }

    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        pump();
    }

    void save(const QString& name) {
        const QDir dir(qEnvironmentVariable("VELTRAKIN_BUILD_DIR") + "/screenshots");
        QDir().mkpath(dir.path());
        ASSERT_TRUE(window_.grabWindow().save(dir.filePath(name + ".png")));
    }

    void check() {
        controller_->check().ignore();
        pump();
    }

    engine::ManualScheduler loop_;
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
    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(item("updateBannerClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(QAccessible::Name), "Close");
    save("update_banner_ready_en");
    click("updateBannerClose");
    EXPECT_EQ(item("updateBanner"), nullptr);

    // A failed "Restart" elsewhere turns the status to failed: its banner shows.
    files_->addFault({testing::FsOp::rename, "/Veltrakin", 0, -1});
    controller_->restartNow().ignore();
    pump();
    ASSERT_EQ(controller_->status(), UpdateStatus::failed);
    EXPECT_EQ(textOf(item("updateBannerMessage")),
              "A new version is available but cannot install itself in this folder.");
    EXPECT_EQ(textOf(item("updateBannerButton")), "Download");
    click("updateBannerButton");
    EXPECT_EQ(opened_, std::vector<std::string>{"https://www.dorkaleth.example/veltrakin"});
    save("update_banner_failed_en");
}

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

TEST_F(UpdateShellUiTest, RequiredScreenThenRetry) {
    window_.resize(1280, 800);
    announce(16, FakeReply{200, {"x"}, false, true});  // the archive stalls
    start("en");
    check();
    ASSERT_EQ(controller_->status(), UpdateStatus::required);
    EXPECT_EQ(textOf(item("updateRequiredTitle")), "Update required");
    EXPECT_NE(item("updateRequiredProgress"), nullptr);
    EXPECT_EQ(item("updateRetry"), nullptr);
    save("update_required_en");
    // Nothing beneath the screen takes a click.
    click("updateRequiredTitle");

    loop_.advance(std::chrono::seconds(1201));
    pump();
    ASSERT_EQ(controller_->status(), UpdateStatus::requiredFailed);
    EXPECT_EQ(item("updateRequiredProgress"), nullptr);
    EXPECT_EQ(textOf(item("updateRetry")), "Retry");
    save("update_required_failed_en");
    click("updateDownload");
    EXPECT_EQ(opened_, std::vector<std::string>{"https://www.dorkaleth.example/veltrakin"});

    // "Retry" while a check runs (its announcement stalls) does nothing.
    client_->replies[kAnnouncement] = FakeReply{200, {}, false, true};
    check();
    const auto requests = client_->requested.size();
    click("updateRetry");
    EXPECT_EQ(client_->requested.size(), requests);
    loop_.advance(std::chrono::seconds(31));
    pump();
    // After it ended, "Retry" starts a new check and the ring returns.
    announce(16, FakeReply{200, {"x"}, false, true});
    click("updateRetry");
    EXPECT_EQ(controller_->status(), UpdateStatus::required);
    EXPECT_NE(item("updateRequiredProgress"), nullptr);
}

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
        announce(16, FakeReply{404, {}});
        start(language);
        check();
        ASSERT_EQ(controller_->status(), UpdateStatus::requiredFailed);
        EXPECT_EQ(textOf(item("updateRequiredMessage")).toStdString(), message);
        EXPECT_EQ(app_->updateShell().closeText().toStdString(), close);
        save(QString("update_required_failed_%1").arg(language));
        delete root_;
        root_ = nullptr;
        app_.reset();
        engine_ = std::make_unique<QQmlEngine>();
    }
}

}  // namespace
}  // namespace veltrakin::desktop_update

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The banner's and the dialog's symbols come from the symbol font.
    veltrakin::app::loadAppFonts(qEnvironmentVariable("VELTRAKIN_ASSET_DIR").toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
