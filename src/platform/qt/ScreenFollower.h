#pragma once

#include <QObject>
#include <QScreen>
#include <functional>

namespace Pinorra {

// Calls back when the primary screen changes its size or another screen becomes the
// primary, as when a monitor is unplugged.
class ScreenFollower : public QObject {
 public:
  explicit ScreenFollower(std::function<void()> changed);

 private:
  void Follow(QScreen* screen);

  std::function<void()> Changed;
  QMetaObject::Connection Resized;
};

}  // namespace Pinorra
