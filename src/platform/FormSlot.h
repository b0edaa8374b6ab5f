#pragma once

#include <functional>
#include <memory>

#include "Platform.h"

namespace Pinorra {

// Holds a window the way a form is used: the first use loads it (controls in their
// design state, then its Form_Load), Unload sends it back to the design state, and the
// next use loads a fresh one. An unloaded window is hidden and its timers stopped at
// once, but it lives on until no handler is running, so a handler that unloads its own
// window, or one suspended in a yield, never runs on freed memory.
//
// T provides Form_Load() and Unloading().
template <class T>
class FormSlot {
 public:
  using Factory = std::function<std::unique_ptr<T>()>;
  FormSlot(Platform& sys, Factory make) : Sys(sys), Make(std::move(make)) {}

  T& Get() {
    if (!Instance) {
      Instance = Make();
      Instance->Form_Load();
    }
    return *Instance;
  }
  T* operator->() { return &Get(); }
  bool Loaded() const { return Instance != nullptr; }
  T* IfLoaded() { return Instance.get(); }

  void Unload() {
    if (!Instance) return;
    std::shared_ptr<T> leaving(std::move(Instance));
    leaving->Unloading();
    Sys.Retire(std::move(leaving));
  }

 private:
  Platform& Sys;
  Factory Make;
  std::unique_ptr<T> Instance;
};

}  // namespace Pinorra
