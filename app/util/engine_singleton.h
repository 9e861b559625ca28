// The one object of a type that a QML engine hands out as its singleton. The
// owner (the root view) attaches the object to the engine before QML first
// reads the singleton, and detaches it before the object goes; the engine
// never owns it.
#pragma once

#include <QJSEngine>
#include <QQmlEngine>
#include <map>

namespace veltrakin::app {

template <typename T>
class EngineSingleton {
  public:
    static void attach(const QJSEngine& engine, T* object) { instances()[&engine] = object; }
    static void detach(const QJSEngine& engine, const T* object) {
        auto it = instances().find(&engine);
        if (it != instances().end() && it->second == object) {
            instances().erase(it);
        }
    }
    // The object attached to the engine, or nullptr.
    static T* of(const QJSEngine* engine) {
        auto it = instances().find(engine);
        return it == instances().end() ? nullptr : it->second;
    }
    // What the type's QML_SINGLETON factory returns: QML then reports a
    // missing object as its own error instead of building a second one.
    static T* create(QQmlEngine* qml, QJSEngine* js) {
        T* object = of(js ? js : qml);
        if (object) {
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        }
        return object;
    }

  private:
    static std::map<const QJSEngine*, T*>& instances() {
        static std::map<const QJSEngine*, T*> map;
        return map;
    }
};

}  // namespace veltrakin::app
