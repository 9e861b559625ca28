// A bare Qt Quick window with Controls, started the way a QML program
// usually is; the floor the program's first window is measured against.
//
// With --first-frame-hidden it keeps the order the program must keep: the
// window is made hidden, its first frame is rendered off screen, and only
// then is it shown.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    bool firstFrameHidden = QCoreApplication::arguments().contains("--first-frame-hidden");
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BareQuickWindow/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) {
        return 1;
    }
    if (firstFrameHidden) {
        window->create();
        (void)window->grabWindow();  // rendered while the window is hidden
    }
    window->show();
    return QGuiApplication::exec();
}
