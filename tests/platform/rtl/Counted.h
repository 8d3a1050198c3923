// An object that counts its destructions, for the tests of lists that own their objects.
#pragma once

#include "platform/rtl/Object.h"

class TCounted : public TObject {
 public:
  explicit TCounted(int& freed) : fFreed(freed) {}
  ~TCounted() override { ++fFreed; }

 private:
  int& fFreed;
};
