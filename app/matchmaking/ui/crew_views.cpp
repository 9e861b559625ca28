/*
 * Registers one CrewViews with the QML engine it is built with, for as long as the object lives,
 * so that views built by that engine can find it. The constructor attaches it through
 * EngineSingleton and the destructor detaches it. `of` looks up an item's engine.
 * RefusingUrlOpener answers every open with a ready false.
 */
#include "app/matchmaking/ui/crew_views.h"

#include <QQmlEngine>

#include "app/util/engine_singleton.h"

namespace veltrakin::matchmaking {

CrewViews::CrewViews(QQmlEngine& engine, std::shared_ptr<UrlOpener> opener,
                     VoiceChannelSettings settings, std::shared_ptr<ReducedMotion> motion,
                     QObject* parent)
    : QObject(parent),
      engine_(engine),
      opener_(std::move(opener)),
      settings_(std::move(settings)),
      motion_(std::move(motion)) {
    ve::EngineSingleton<CrewViews>::attach(engine_, this);
}

CrewViews::~CrewViews() {
    ve::EngineSingleton<CrewViews>::detach(engine_, this);
}

CrewViews* CrewViews::of(const QObject* item) {
    // A null item passes a null engine to the lookup.
    return ve::EngineSingleton<CrewViews>::of(item ? qmlEngine(item) : nullptr);
}

ve::Future<bool> RefusingUrlOpener::open(const std::string& /*url*/) {
    return ve::makeReadyFuture(false);
}

}  // namespace veltrakin::matchmaking
