// A bare Qt Quick window with Controls, started the way a QML program
// usually is; the floor the program's first window is measured against.
//
// Without arguments the window is empty (the program's title, size and
// colour); with --like-screen it holds a screen of the program's kind (an
// app bar with a title, a heading, a line of text, two buttons, two links).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const bool likeScreen = QCoreApplication::arguments().contains("--like-screen");
    QQmlApplicationEngine engine;
    engine.load(QUrl(likeScreen ? QStringLiteral("qrc:/qt/qml/BareQuickWindow/LikeScreen.qml")
                                : QStringLiteral("qrc:/qt/qml/BareQuickWindow/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) {
        return 1;
    }
    window->show();
    return QGuiApplication::exec();
}
