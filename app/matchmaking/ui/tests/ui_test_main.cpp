// The main of the view tests: a GUI application with the program's fonts.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/ui/app_fonts.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    veltrakin::app::loadAppFonts(qEnvironmentVariable("VELTRAKIN_ASSET_DIR").toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
