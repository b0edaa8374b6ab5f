#include "X11Show.h"

#include "X11NoShadow.h"
#include "X11WindowState.h"
#include "X11Withdrawal.h"

namespace Pinorra {

void BeforeX11Map(QWidget& widget, bool firstShow) {
  if (firstShow) AskForNoShadow(widget);
  WithdrawIfStillMapped(widget);
  SkipTaskbarBeforeMap(widget);
}

void AfterX11Map(QWidget& widget) {
  SkipTaskbarOnceMapped(widget);
}

}  // namespace Pinorra
