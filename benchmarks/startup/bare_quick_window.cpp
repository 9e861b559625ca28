// A bare Qt Quick window with Controls, started the way a QML program
// usually is; the floor the program's first window is measured against.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application,
        [](QObject* object, const QUrl&) {
            if (object == nullptr) {
                QCoreApplication::exit(1);
            }
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BareQuickWindow/Main.qml")));
    return QGuiApplication::exec();
}
