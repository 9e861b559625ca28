// The QML modules' layering, read from the resources the program carries: a
// QML type that one module's views use from another module is a shared
// control, and the shared controls are built from each other alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kModulesRoot = QStringLiteral(":/qt/qml/Veltrakin");
const QString kControls = QStringLiteral("Veltrakin.Controls");

struct QmlFile {
    QString module;
    QString name;
    QString text;
};

struct Modules {
    // Each type a module's QML file declares, with the module's URI.
    std::map<QString, QString> typeModule;
    std::vector<QmlFile> files;
};

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// A qmldir line naming a file type: "[singleton|internal] Name [version] File.qml".
void readTypeLine(const QStringList& fields, QString& type, QString& file) {
    if (fields.size() < 2 || !fields.last().endsWith(QLatin1String(".qml"))) {
        return;
    }
    const bool qualified =
        fields.first() == QLatin1String("singleton") || fields.first() == QLatin1String("internal");
    type = qualified ? fields.value(1) : fields.first();
    file = fields.last();
}

Modules readModules() {
    Modules modules;
    const QDir root(kModulesRoot);
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = root.filePath(folder);
        QString uri;
        std::vector<std::pair<QString, QString>> types;
        for (const QString& line : readText(dir + QStringLiteral("/qmldir")).split(u'\n')) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            if (fields.size() == 2 && fields.first() == QLatin1String("module")) {
                uri = fields.last();
            }
            QString type;
            QString file;
            readTypeLine(fields, type, file);
            if (!type.isEmpty()) {
                types.emplace_back(type, file);
            }
        }
        for (const auto& [type, file] : types) {
            modules.typeModule[type] = uri;
            modules.files.push_back({uri, file, readText(dir + u'/' + file)});
        }
    }
    return modules;
}

QString withoutComments(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.mid(i, 2) == QLatin1String("//")) {
            while (i < text.size() && text[i] != u'\n') {
                ++i;
            }
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 1;
            continue;
        }
        if (i < text.size()) {
            out += text[i];
        }
    }
    return out;
}

// The types a QML text builds objects of: each unqualified name that stands
// right before a '{'.
std::set<QString> instantiatedTypes(const QString& qml) {
    const QString text = withoutComments(qml);
    std::set<QString> types;
    for (qsizetype brace = text.indexOf(u'{'); brace >= 0; brace = text.indexOf(u'{', brace + 1)) {
        qsizetype end = brace;
        while (end > 0 && text[end - 1].isSpace()) {
            --end;
        }
        qsizetype begin = end;
        while (begin > 0 && (text[begin - 1].isLetterOrNumber() || text[begin - 1] == u'_')) {
            --begin;
        }
        if (begin < end && text[begin].isUpper() && (begin == 0 || text[begin - 1] != u'.')) {
            types.insert(text.mid(begin, end - begin));
        }
    }
    return types;
}

// Whether a view of module `user` may build a type of module `owner`.
using Rule = bool (*)(const QString& user, const QString& owner);

// "<module>/<file> uses <type> of <module>" for each use the rule refuses.
std::vector<std::string> usesRefused(const Modules& modules, Rule allowed) {
    std::vector<std::string> refused;
    for (const QmlFile& file : modules.files) {
        for (const QString& type : instantiatedTypes(file.text)) {
            const auto owner = modules.typeModule.find(type);
            if (owner != modules.typeModule.end() && !allowed(file.module, owner->second)) {
                refused.push_back((file.module + u'/' + file.name + QStringLiteral(" uses ") +
                                   type + QStringLiteral(" of ") + owner->second)
                                      .toStdString());
            }
        }
    }
    return refused;
}

class QmlModulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        modules_ = readModules();
        ASSERT_FALSE(modules_.files.empty())
            << "no QML module under " << kModulesRoot.toStdString();
        ASSERT_TRUE(std::any_of(modules_.files.begin(), modules_.files.end(),
                                [](const QmlFile& file) { return file.module == kControls; }));
    }

    Modules modules_;
};

TEST_F(QmlModulesTest, TypesSharedAcrossModulesAreControls) {
    const auto refused = usesRefused(modules_, [](const QString& user, const QString& owner) {
        return owner == user || owner == kControls;
    });
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
}

TEST_F(QmlModulesTest, ControlsAreBuiltFromControlsAlone) {
    const auto refused = usesRefused(modules_, [](const QString& user, const QString& owner) {
        return user != kControls || owner == kControls;
    });
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
}

// Every QML file of the controls' folder is a type of the module.
TEST_F(QmlModulesTest, ControlsFolderIsTheModule) {
    const QDir folder(qEnvironmentVariable("VELTRAKIN_SOURCE_DIR") +
                      QStringLiteral("/app/ui/shared_controls"));
    const QStringList files = folder.entryList({QStringLiteral("*.qml")}, QDir::Files);
    ASSERT_FALSE(files.empty()) << folder.path().toStdString();
    for (const QString& file : files) {
        const QString type = file.chopped(4);
        const auto owner = modules_.typeModule.find(type);
        EXPECT_TRUE(owner != modules_.typeModule.end() && owner->second == kControls)
            << file.toStdString();
    }
}

// The scan finds the objects a view builds, and no name in a comment or after
// a qualifier.
TEST(QmlModulesScanTest, FindsInstantiatedTypes) {
    const auto types = instantiatedTypes(QStringLiteral(
        "import QtQuick\n// Icon { }\nItem {\n  T.Popup { }\n  /* TickRow {} */\n"
        "  BottomSheet\n  {\n  }\n  property var x: ({})\n  component Row: TickIcon {}\n}\n"));
    EXPECT_EQ(types, (std::set<QString>{QStringLiteral("Item"), QStringLiteral("BottomSheet"),
                                        QStringLiteral("TickIcon")}));
}

}  // namespace
