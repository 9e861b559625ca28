// Views compiled ahead of their first use. The engine's type loader reads
// and compiles them on its own thread while the start-up awaits its steps;
// the root view built later from the same addresses finds them compiled and
// only creates its objects. Nothing is created here: a start-up that ends
// before the root view shows no view.
#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

class QQmlComponent;
class QQmlEngine;

namespace veltrakin::app {

class ViewPreload {
  public:
    // The modules the views import are registered with the engine before.
    ViewPreload(QQmlEngine& engine, const std::vector<QUrl>& views);
    ~ViewPreload();
    ViewPreload(const ViewPreload&) = delete;
    ViewPreload& operator=(const ViewPreload&) = delete;

    // Whether a view is still being compiled.
    bool loading() const;
    // The compiler's messages for the views that failed, one a line; the
    // view built from such a view reports them too.
    QString errorString() const;

  private:
    std::vector<std::unique_ptr<QQmlComponent>> components_;
};

}  // namespace veltrakin::app
