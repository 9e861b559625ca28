// The root view and the app shell rendered offscreen: both pickers, what a
// failing store shows, the fonts, and screenshots of every palette and language.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_state.h"
#include "app/l10n/locale_scope.h"
#include "app/locale_controller.h"
#include "app/root/orvelle_app.h"
#include "app/root/tests/fake_preferences.h"
#include "app/root/tests/root_view_window.h"
#include "app/root/view_preload.h"
#include "app/root/view_startup.h"
#include "app/theme_controller.h"
#include "app/ui/app_fonts.h"
#include "app/ui/app_shell_model.h"
#include "app/ui/brand_wordmark_style.h"
#include "app/ui/text_style_font.h"
#include "app/ui/theme_object.h"
#include "route_capture.h"
#include "temp_folder.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app {
namespace {

using testing::FailingPreferences;
using testing::findItem;
using testing::MemoryPreferences;

// main and the font test both read the asset folder from this environment variable.
std::string assetFolder() {
    return qEnvironmentVariable("VELTRAKIN_ASSET_DIR").toStdString();
}

// Each test gets its own manual scheduler, in-memory store, QML engine and window; the global
// AppColors palette is reset to kCinderVale before and after, since applying a palette changes it
// for the whole process.
class AppShellUiTest : public ::testing::Test {
  protected:
    void SetUp() override { AppColors::setCurrent(kCinderVale); }
    void TearDown() override {
        // The root view is deleted before the app that built it; the other members then go in
        // reverse declaration order, so the controllers outlive the window and the QML engine.
        delete root_;
        app_.reset();
        AppColors::setCurrent(kCinderVale);
    }

    // Runs the start-up's view steps (load both choices, then the root view).
    void start(std::vector<std::string> systemLanguages,
               std::shared_ptr<Preferences> store = nullptr) {
        // Without a store argument both controllers share prefs_, which the tests inspect and
        // seed.
        if (!store) {
            store = prefs_;
        }
        locales_ = std::make_unique<LocaleController>(store);
        themes_ = std::make_unique<ThemeController>(store);
        // Each load is run until the scheduler is idle before its result is checked, locale first
        // and theme second.
        auto loaded = loadLocaleChoice(locales_.get());
        loop_.runUntilIdle();
        ASSERT_TRUE(loaded.succeeded());
        loaded = loadThemeChoice(themes_.get());
        loop_.runUntilIdle();
        ASSERT_TRUE(loaded.succeeded());

        // The lambda copies the system language list, so the app can ask for it after start has
        // returned.
        app_ = std::make_unique<OrvelleApp>(engine_, *locales_, *themes_,
                                            [systemLanguages] { return systemLanguages; });
        root_ = app_->create();
        ASSERT_TRUE(testing::showFilling(window_, root_));
        pump();
    }

    void pump() { testing::pump(loop_, window_); }

    // EXPECT rather than ASSERT, so a missing item is reported with its name and the caller
    // receives nullptr.
    QQuickItem* item(const QString& name) {
        QQuickItem* found = findItem(window_.contentItem(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr);
        // The click lands on the item's centre in scene coordinates, and pump lets its effects
        // settle before the test checks them.
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        pump();
    }

    bool sheetOpen(const char* name) {
        auto* sheet = root_->findChild<QObject*>(name);
        return sheet && sheet->property("opened").toBool();
    }

    bool ticked(const QString& row) {
        QQuickItem* r = item(row);
        // Both the row's ticked property and a child named "tick" must be present, so a row that
        // claims the tick but draws none fails.
        return r && r->property("ticked").toBool() && findItem(r, "tick") != nullptr;
    }

    QString tooltip(const char* button) { return item(button)->property("tooltip").toString(); }

    // The shell after the theme's change animation has run.
    QImage settledShot() {
        // Advancing the manual clock by the theme's change duration finishes the colour blend
        // before the window is grabbed.
        loop_.advance(ThemeObject::kChangeDuration);
        pump();
        return window_.grabWindow();
    }

    void save(const QImage& image, const QString& name) {
        // Screenshots are written under the build folder's screenshots directory, which is created
        // when absent.
        const QDir dir(qEnvironmentVariable("VELTRAKIN_BUILD_DIR") + "/screenshots");
        QDir().mkpath(dir.path());
        ASSERT_TRUE(image.save(dir.filePath(name + ".png"))) << name.toStdString();
    }

    engine::ManualScheduler loop_;
    engine::ScopedScheduler scoped_{loop_};
    std::shared_ptr<MemoryPreferences> prefs_ = std::make_shared<MemoryPreferences>();
    std::unique_ptr<LocaleController> locales_;
    std::unique_ptr<ThemeController> themes_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<OrvelleApp> app_;
    QQuickItem* root_ = nullptr;

  public:
    // The main window's client size.
    AppShellUiTest() { window_.resize(1280, 800); }
};

TEST_F(AppShellUiTest, ShowsTheTitleAndTheShellInTheSystemLanguage) {
    // The first system language is not one of the four; the expectation below is that the shell
    // takes the next one, French.
    start({"it-IT", "fr-FR"});
    EXPECT_EQ(window_.title(), "Veltrakin");
    EXPECT_EQ(app_->language(), "fr");
    EXPECT_EQ(tooltip("paletteButton"), "Choisir le thème");
    EXPECT_EQ(tooltip("languageButton"), "Choisir la langue");
    EXPECT_EQ(item("brandWordmark")->property("text").toString(),
              "VELT<font color=\"#ff6920\">RAKIN</font>");
    // The wordmark starts 16 px from the leading edge; the bar ends with the
    // two empty action places and their gaps.
    EXPECT_EQ(item("brandWordmark")->mapToScene(QPointF(0, 0)).x(), 16);
    // No sources have been given, so both action places are empty and take no width.
    EXPECT_EQ(item("requestsActionSlot")->width(), 0);
    EXPECT_EQ(item("accountActionSlot")->width(), 0);
    const QQuickItem* language = item("languageButton");
    // The language button's trailing edge sits 14 px inside the window's right edge.
    EXPECT_EQ(language->mapToScene(QPointF(language->width(), 0)).x(), window_.width() - 14);
}

// Points the trade cache at a temporary folder so each test starts with an empty cache.
class SupportFolder : public veltrakin::trade::PathProvider {
  public:
    explicit SupportFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string applicationSupportFolder() const override { return folder_; }

  private:
    std::string folder_;
};

// The program compiles the root view while the start-up still awaits its
// steps, before the root's states and singletons exist; the view built later
// from the same address is the whole shell.
TEST_F(AppShellUiTest, TheRootViewCompiledAheadBuildsTheShell) {
    // The engine is prepared before the view is compiled, as the program does while its start-up
    // steps are still pending.
    OrvelleApp::prepareEngine(engine_);
    ViewPreload preload(engine_, {QUrl(QString::fromLatin1(OrvelleApp::kViewUrl))});
    // Waits up to 60 seconds for the compile to finish; an error string other than "" fails the
    // next check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preload.loading(); }, 60000));
    EXPECT_EQ(preload.errorString().toStdString(), "");
    // Compiling ahead builds no item: the window has no shell until start creates the root.
    EXPECT_EQ(findItem(window_.contentItem(), "appShell"), nullptr);

    start({"de-DE"});
    EXPECT_EQ(window_.title(), "Veltrakin");
    EXPECT_EQ(app_->language(), "de");
    EXPECT_NE(item("appBar"), nullptr);
    EXPECT_NE(item("paletteButton"), nullptr);
    EXPECT_NE(item("languageButton"), nullptr);
    EXPECT_EQ(tooltip("languageButton"), "Sprache wählen");
}

TEST_F(AppShellUiTest, TheShellRebuildsOnceWhenTheTradeDataIsLoaded) {
    start({"en"});
    veltrakin::testing::TempFolder support;
    auto state = std::make_shared<veltrakin::trade::AppState>(
        veltrakin::trade::TradeRepository(
            veltrakin::trade::CacheStore(std::make_shared<SupportFolder>(support.path().string()))),
        [](const std::string& path) -> std::string {
            // The asset reader throws for any path it is given.
            throw std::runtime_error("asset_missing: " + path);
        });
    // The state is handed to the app before init, so the shell's listener is already in place when
    // init notifies.
    app_->setAppState(state);
    int rebuilds = 0;
    QObject::connect(&app_->shell(), &AppShellModel::tradeDataChanged, [&] { ++rebuilds; });
    auto loaded = state->init();
    pump();
    ASSERT_TRUE(loaded.succeeded());
    // One load gives exactly one tradeDataChanged, however many steps init takes.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(app_->appState(), state.get());
    EXPECT_NE(item("appShell"), nullptr);
}

TEST_F(AppShellUiTest, LanguagePickerPicksARow) {
    // A Canadian French system language makes the system row's label French.
    start({"fr-CA"});
    click("languageButton");
    ASSERT_TRUE(sheetOpen("languagePicker"));
    EXPECT_TRUE(ticked("languageRow_system"));
    EXPECT_EQ(item("languageRow_system")->property("label").toString(), "Système (téléphone)");
    EXPECT_FALSE(ticked("languageRow_fr"));
    save(window_.grabWindow(), "language_picker_fr");

    // With writes held the store does not answer until release, which shows the pick is applied
    // before the store finishes.
    prefs_->holdWrites = true;
    click("languageRow_de");
    // Applied before the store has answered.
    EXPECT_FALSE(sheetOpen("languagePicker"));
    EXPECT_EQ(locales_->locale(), std::optional<std::string>("de"));
    EXPECT_EQ(tooltip("paletteButton"), "Thema wählen");
    EXPECT_EQ(prefs_->values.count("ui_locale"), 0u);
    prefs_->holdWrites = false;
    prefs_->release();
    pump();
    EXPECT_EQ(prefs_->values.at("ui_locale"), "de");

    click("languageButton");
    EXPECT_TRUE(ticked("languageRow_de"));
    EXPECT_FALSE(ticked("languageRow_system"));
    EXPECT_EQ(item("languageRow_system")->property("label").toString(), "System (Gerät)");

    // Following the system again removes the choice.
    click("languageRow_system");
    EXPECT_EQ(locales_->locale(), std::nullopt);
    EXPECT_EQ(prefs_->values.count("ui_locale"), 0u);
    EXPECT_EQ(tooltip("paletteButton"), "Choisir le thème");
}

TEST_F(AppShellUiTest, PalettePickerPicksARow) {
    start({"en-GB"});
    click("paletteButton");
    ASSERT_TRUE(sheetOpen("palettePicker"));
    // With nothing stored the controller holds the default palette, whose key is "cv".
    EXPECT_TRUE(ticked("paletteRow_cv"));
    EXPECT_FALSE(ticked("paletteRow_bh"));
    EXPECT_EQ(item("paletteRow_dm")->property("label").toString(), "Driftmark");
    EXPECT_EQ(findItem(item("paletteRow_dm"), "swatch")->property("color").value<QColor>(),
              toQColor(kDriftmark.accent));
    save(window_.grabWindow(), "palette_picker_en");

    click("paletteRow_dm");
    EXPECT_FALSE(sheetOpen("palettePicker"));
    EXPECT_EQ(themes_->palette().key, "dm");
    // The palette's colours change at once; the theme blends over 200 ms.
    EXPECT_EQ(app_->theme().accent(), toQColor(kDriftmark.accent));
    EXPECT_TRUE(app_->theme().animating());
    // 96 ms is part way through the 200 ms blend, so the bar colour is neither palette's surface;
    // another 104 ms reaches 200 ms and ends the blend.
    loop_.advance(std::chrono::milliseconds(96));
    pump();
    const QColor midway = app_->theme().appBarBackground();
    EXPECT_NE(midway, toQColor(kCinderVale.surface));
    EXPECT_NE(midway, toQColor(kDriftmark.surface));
    loop_.advance(std::chrono::milliseconds(104));
    pump();
    EXPECT_FALSE(app_->theme().animating());
    EXPECT_EQ(app_->theme().appBarBackground(), toQColor(kDriftmark.surface));
    // By now the scheduler has run the store's write, so the chosen key is stored.
    EXPECT_EQ(prefs_->values.at("ui_theme"), "dm");

    click("paletteButton");
    EXPECT_TRUE(ticked("paletteRow_dm"));
    EXPECT_FALSE(ticked("paletteRow_cv"));
}

TEST_F(AppShellUiTest, DismissingAPickerChangesNothing) {
    start({"es-MX"});
    click("languageButton");
    ASSERT_TRUE(sheetOpen("languagePicker"));
    QTest::keyClick(&window_, Qt::Key_Escape);
    pump();
    EXPECT_FALSE(sheetOpen("languagePicker"));

    click("paletteButton");
    ASSERT_TRUE(sheetOpen("palettePicker"));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(20, 80));  // above the sheet
    pump();
    EXPECT_FALSE(sheetOpen("palettePicker"));

    EXPECT_EQ(locales_->locale(), std::nullopt);
    EXPECT_EQ(themes_->palette().key, "cv");
    // Dismissing either picker writes nothing to the store.
    EXPECT_TRUE(prefs_->values.empty());
}

TEST_F(AppShellUiTest, StoredLanguageOutsideTheFourShowsEnglishWithNoTick) {
    // A stored code outside the four overrides the French system language; the shell falls back to
    // English and ticks no row.
    prefs_->values["ui_locale"] = "it";
    start({"fr-FR"});
    EXPECT_EQ(app_->language(), "en");
    EXPECT_EQ(tooltip("languageButton"), "Choose language");
    click("languageButton");
    for (const char* row : {"languageRow_system", "languageRow_fr", "languageRow_en",
                            "languageRow_de", "languageRow_es"}) {
        EXPECT_FALSE(ticked(row)) << row;
    }
}

TEST_F(AppShellUiTest, FailingStoreShowsTheSystemLanguageAndTheDefaultPalette) {
    // RouteCapture records the errors routed while it lives; the failing store produces one entry
    // per load, locale first.
    veltrakin::testing::RouteCapture route;
    // AppColors starts on another palette, so the colour checks below cannot pass on the fixture's
    // reset alone.
    AppColors::setCurrent(kBlack);
    start({"de-AT"}, std::make_shared<FailingPreferences>());
    ASSERT_EQ(route.entries.size(), 2u);
    EXPECT_EQ(route.entries[0].tag, "localeLoad");
    EXPECT_EQ(route.entries[1].tag, "themeLoad");
    EXPECT_EQ(tooltip("paletteButton"), "Thema wählen");
    EXPECT_EQ(app_->theme().paletteKey(), "cv");
    EXPECT_EQ(app_->theme().appBarBackground(), toQColor(kCinderVale.surface));
}

// The fonts were registered before any test ran (see main).
TEST(AppFonts, BothFamiliesResolveFromTheAssetFolder) {
    // These families come from the registration main does before the tests run.
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("Orbitron")) << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains("JetBrains Mono")) << families.join(", ").toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(assetFolder()) + "/assets/fonts/OFL.txt"));

    const QFontInfo title(toQFont(AppType::hudTitle(16)));
    EXPECT_EQ(title.family(), "Orbitron");
    EXPECT_EQ(title.weight(), 700);
    const QFontInfo wordmark(toQFont(brandWordmarkStyle()));
    EXPECT_EQ(wordmark.family(), "Orbitron");
    EXPECT_EQ(wordmark.weight(), 900);
    const QFontInfo data(toQFont(AppType::data(0xFFFFFFFF)));
    EXPECT_EQ(data.family(), "JetBrains Mono");
    EXPECT_EQ(data.pixelSize(), 11);
}

// White text on black, so lit pixels measure how much ink a font lays down.
QImage drawn(const QString& text, const QFont& font) {
    QImage image(320, 48, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// Counts pixels brighter than mid-grey.
int litPixels(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit += qGray(image.pixel(x, y)) > 127 ? 1 : 0;
        }
    }
    return lit;
}

// Orbitron has a face of its own for each weight: the wordmark's 900 is not
// the title's 700 made bold again.
TEST(AppFonts, OrbitronDrawsWeight900HeavierThan700) {
    QFont bold = toQFont(AppType::hudTitle(15));
    QFont black = toQFont(brandWordmarkStyle());
    // The title's letter spacing is copied so the two drawings differ only in weight.
    black.setLetterSpacing(QFont::AbsoluteSpacing, bold.letterSpacing());
    ASSERT_EQ(bold.weight(), QFont::Bold);
    ASSERT_EQ(black.weight(), QFont::Black);

    const QImage at700 = drawn("VELTRAKIN", bold);
    const QImage at900 = drawn("VELTRAKIN", black);
    EXPECT_NE(at700, at900);
    // A heavier face lights more pixels for the same text and spacing.
    EXPECT_GT(litPixels(at900), litPixels(at700));
}

TEST_F(AppShellUiTest, ScreenshotsOfEveryPaletteAndLanguage) {
    start({"en-US"});
    // Four languages per palette; each setThemeKey future is dropped, and settledShot runs the
    // blend and the store's write.
    for (const auto* palette : palettes) {
        for (const char* language : {"de", "en", "es", "fr"}) {
            themes_->setThemeKey(palette->key);
            locales_->setLocale(language);
            const QImage shot = settledShot();
            ASSERT_FALSE(shot.isNull());
            // The app bar is drawn in the palette's surface colour.
            EXPECT_EQ(shot.pixel(shot.width() / 2, 2), palette->surface)
                << palette->key << " " << language;
            save(shot, QString("shell_%1_%2").arg(QString::fromStdString(palette->key), language));
        }
    }
}

}  // namespace
}  // namespace veltrakin::app

// Fonts are registered once, before any test runs, so every view and screenshot uses them.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // As the engine does before the application starts: every view of every
    // test, and every screenshot, is drawn in the application's fonts.
    const QStringList families = veltrakin::app::loadAppFonts(veltrakin::app::assetFolder());
    // A missing family only warns here; the AppFonts tests are the ones that fail on it.
    if (!families.contains("Orbitron")) {
        qWarning() << "the asset folder's fonts did not load:" << families;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
