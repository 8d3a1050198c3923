// The host-wide state the editors read, installed by the host for the running application.
#include "host/HostEnvironment.h"

namespace {
THostEnvironment& DefaultEnvironment() {
  static THostEnvironment env;
  return env;
}
THostEnvironment* gCurrent = nullptr;
}  // namespace

THostEnvironment& HostEnvironment() {
  return gCurrent ? *gCurrent : DefaultEnvironment();
}

THostEnvironment* SetHostEnvironment(THostEnvironment* env) {
  THostEnvironment* previous = gCurrent;
  gCurrent = env;
  return previous;
}

bool getKbkRefMode() {
  return HostEnvironment().KbkRefMode;
}
bool getAutoMoveFields() {
  return HostEnvironment().AutoMoveFields;
}
