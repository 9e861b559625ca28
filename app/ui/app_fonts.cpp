/*
 * Registers each font file in the asset folder's fonts directory with Qt's font database and
 * gathers the family names they add. A family is listed once even when several files carry it, for
 * example two weights of one family in two files. The alias is set after the loop, whatever the
 * loop loaded.
 */
#include "app/ui/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QtDebug>

namespace veltrakin::app {

QStringList loadAppFonts(const std::string& assetFolder) {
    const QDir fonts(QString::fromStdString(assetFolder) + QStringLiteral("/assets/fonts"));
    QStringList families;
    const auto files = fonts.entryList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files);
    for (const QString& name : files) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(name));
        // addApplicationFont gives a negative id for a file it cannot load; such a file adds no
        // family and does not stop the others.
        if (id < 0) {
            qWarning() << "font not loaded:" << fonts.filePath(name);
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family)) {
                families.append(family);
            }
        }
    }
    aliasAppFonts();
    return families;
}

void aliasAppFonts() {
    QFont::insertSubstitution(QStringLiteral("JetBrainsMono"), QStringLiteral("JetBrains Mono"));
}

}  // namespace veltrakin::app
