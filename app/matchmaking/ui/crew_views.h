// What the crew board's views need beyond the window's Identity: the URL
// opener for voice channels, where those channels live, and whether the
// desktop asks for less motion. The composition root attaches one per QML
// engine; without one the board opens nothing and keeps motion on.
#pragma once

#include <QObject>
#include <memory>

#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/matchmaking/ui/board/reduced_motion.h"

class QQmlEngine;

namespace veltrakin::matchmaking {

class CrewViews : public QObject {
    Q_OBJECT

  public:
    CrewViews(QQmlEngine& engine, std::shared_ptr<UrlOpener> opener, VoiceChannelSettings settings,
              std::shared_ptr<ReducedMotion> motion, QObject* parent);
    ~CrewViews() override;

    // The one attached to the engine that built the item, or nullptr.
    static CrewViews* of(const QObject* item);

    const std::shared_ptr<UrlOpener>& opener() const { return opener_; }
    const VoiceChannelSettings& settings() const { return settings_; }
    const std::shared_ptr<ReducedMotion>& motion() const { return motion_; }

  private:
    QQmlEngine& engine_;
    std::shared_ptr<UrlOpener> opener_;
    VoiceChannelSettings settings_;
    std::shared_ptr<ReducedMotion> motion_;
};

// A URL opener that opens nothing, for a window without its CrewViews.
class RefusingUrlOpener : public UrlOpener {
  public:
    ve::Future<bool> open(const std::string& url) override;
};

}  // namespace veltrakin::matchmaking
