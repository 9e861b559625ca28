/*
 * Copies text to the system clipboard through the running QGuiApplication, answering with a
 * completed future or a failed one.
 */
#include "app/platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <stdexcept>

namespace veltrakin::platform {

engine::Future<void> QtClipboard::setText(std::string text) {
    // qobject_cast gives null for a plain QCoreApplication or for no application at all, so a
    // process without a GUI fails rather than asking for a clipboard.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QClipboard* clipboard = app ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
        return engine::makeErrorFuture<void>(
            std::runtime_error("no clipboard: no GUI application"));
    }
    // The platform has taken the text when setText returns.
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return engine::makeReadyFuture();
}

}  // namespace veltrakin::platform
