/*
 * Keeps a single geometry connection, moved to whichever screen is primary, so that both kinds of
 * change reach one callback.
 */
#include "ScreenFollower.h"

#include <QGuiApplication>

namespace Pinorra {

ScreenFollower::ScreenFollower(std::function<void()> changed) : Changed(std::move(changed)) {
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
    Follow(screen);
    Changed();
  });
  Follow(QGuiApplication::primaryScreen());
}

void ScreenFollower::Follow(QScreen* screen) {
  // Otherwise the former primary screen would still call back.
  disconnect(Resized);
  if (screen) Resized = connect(screen, &QScreen::geometryChanged, this, [this] { Changed(); });
}

}  // namespace Pinorra
