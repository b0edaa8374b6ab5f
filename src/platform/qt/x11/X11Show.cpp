#include "X11Show.h"

#include "X11NoShadow.h"
#include "X11Place.h"
#include "X11ShapeNotice.h"
#include "X11WindowState.h"
#include "X11Withdrawal.h"

namespace Pinorra {

namespace {

constexpr int MapRetries = 3;  // maps after Qt's own, for a manager that undid one

void PrepareMap(QWidget& widget, QPoint place) {
  FinishWithdrawal(widget);
  PlaceBeforeMap(widget, place);
  SkipTaskbarBeforeMap(widget);
}

}  // namespace

void BeforeX11Map(QWidget& widget, bool firstShow, QPoint place) {
  if (firstShow) AskForNoShadow(widget);
  PrepareMap(widget, place);
}

void AfterX11Map(QWidget& widget, QPoint place) {
  // A window that is up before its first hide is managed when the withdrawal comes.
  for (int retry = 0; retry < MapRetries && !AwaitViewable(widget); ++retry) {
    PrepareMap(widget, place);
    MapAgain(widget);
  }
  SkipTaskbarOnceMapped(widget);
  PlaceOnceMapped(widget, place);
  AskForNoShadowOnFrame(widget);
  TellShapeOnceManaged(widget);
}

}  // namespace Pinorra
