#include "FontsAhead.h"

#include <pthread.h>

#include <QFontDatabase>
#include <QStringList>
#include <thread>

namespace Pinorra {

namespace {

std::thread Reader;

}  // namespace

void ReadFontsAhead() {
  static const bool forksWait = pthread_atfork(AwaitFontsRead, nullptr, nullptr) == 0;
  AwaitFontsRead();
  // Without the wait at a fork the list is read where the first text needs it.
  if (forksWait) Reader = std::thread([] { QFontDatabase::families(); });
}

void AwaitFontsRead() {
  if (Reader.joinable()) Reader.join();
}

}  // namespace Pinorra
