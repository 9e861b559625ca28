// A bare Qt Quick window of the program's size on Qt's default render path:
// the floor the program at rest is measured against. Its one argument is
// the mode, "pulse" (the default), "still" or "ring" (see BareBoard.qml).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("pulse");
    if (mode != QLatin1String("pulse") && mode != QLatin1String("still") &&
        mode != QLatin1String("ring")) {
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("mode"), mode}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BareBoardWindow/BareBoard.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return QGuiApplication::exec();
}
