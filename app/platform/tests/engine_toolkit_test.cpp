/*
 * Tests EngineToolkit against RecordingHost, an AppHost that owns its QML engine and keeps
 * whatever root item it is given. It also tests QtSystemInfo and FileAssetSource against files
 * written to a TempFolder.
 */
#include "app/platform/engine_toolkit.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSysInfo>
#include <filesystem>
#include <memory>

#include "app/platform/file_asset_source.h"
#include "app/platform/qt_system_info.h"
#include "temp_folder.h"

namespace veltrakin::platform {
namespace {

// Answers fixed paths; setRootItem puts the item into a unique_ptr, so a test can read its
// properties and the item is deleted with the host.
class RecordingHost : public engine::AppHost {
  public:
    const std::vector<std::string>& entryArguments() const override { return args; }
    std::string assetFolder() const override { return "/nowhere"; }
    std::string programPath() const override { return "/opt/veltrakin/Veltrakin"; }
    engine::Messenger& messenger() override { return messenger_; }
    QQmlEngine& qmlEngine() override { return engine; }
    void setRootItem(QQuickItem* item) override { root.reset(item); }

    std::vector<std::string> args;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;

  private:
    engine::Messenger messenger_;
};

TEST(EngineToolkit, EmptyRootInTheBackgroundColour) {
    RecordingHost host;
    EngineToolkit toolkit(host);
    EXPECT_EQ(toolkit.qmlEngine(), &host.engine);
    // QColor::fromRgba reads 0xFF0A0704 as #AARRGGBB: opaque, with red 0A, green 07 and blue 04;
    // the root's color property must equal exactly that.
    toolkit.showEmptyRoot(0xFF0A0704);
    ASSERT_TRUE(host.root);
    EXPECT_EQ(host.root->property("color").value<QColor>(), QColor::fromRgba(0xFF0A0704));
}

TEST(EngineToolkit, BindMakesTheLoopCurrentWhenTheEngineHasNot) {
    // No loop may be current when the test begins, or the check after the toolkit's scope would
    // prove nothing.
    ASSERT_FALSE(engine::Scheduler::hasCurrent());
    RecordingHost host;
    {
        EngineToolkit toolkit(host);
        toolkit.bind();
        EXPECT_TRUE(engine::Scheduler::hasCurrent());
    }
    // Once the toolkit is destroyed, no loop is current, so the loop that bind makes current lasts
    // only as long as the toolkit.
    EXPECT_FALSE(engine::Scheduler::hasCurrent());
}

TEST(PlatformAdapters, ProgramPathIsResolvedAndOsTextIsQtsProductName) {
    veltrakin::testing::TempFolder dir;
    std::filesystem::create_directories(dir.path() / "real");
    veltrakin::testing::writeFile(dir.path() / "real" / "Veltrakin", "");
    std::filesystem::create_symlink(dir.path() / "real" / "Veltrakin", dir.path() / "link");
    // The path runs through ".." and a symbolic link; canonical resolves both to real/Veltrakin.
    const QtSystemInfo info((dir.path() / "real" / ".." / "link").string());
    EXPECT_EQ(info.programPath(),
              std::filesystem::canonical(dir.path() / "real" / "Veltrakin").string());
    EXPECT_EQ(QtSystemInfo("/no/such/program").programPath(), "/no/such/program");
    EXPECT_EQ(info.osVersionText(), QSysInfo::prettyProductName().toStdString());
    EXPECT_FALSE(info.osVersionText().empty());
}

TEST(PlatformAdapters, AssetsAreReadFromTheAssetFolder) {
    veltrakin::testing::TempFolder dir;
    std::filesystem::create_directories(dir.path() / "assets" / "fonts");
    veltrakin::testing::writeFile(dir.path() / "assets" / "fonts" / "OFL.txt", "licence text\n");
    const FileAssetSource assets(dir.path().string());
    // The relative name is read under the folder given at construction.
    EXPECT_EQ(assets.readText("assets/fonts/OFL.txt"), "licence text\n");
    try {
        assets.readText("assets/fonts/missing.txt");
        FAIL() << "a missing asset throws";
    } catch (const std::runtime_error& e) {
        // A missing asset throws std::runtime_error whose message is "asset_missing: " followed by
        // the relative name.
        EXPECT_STREQ(e.what(), "asset_missing: assets/fonts/missing.txt");
    }
}

}  // namespace
}  // namespace veltrakin::platform
