// The host's error class: a message with a numeric code, raised by host services and by editors
// where the host's code matters (a refused record, a server error answer).
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"

class ENError : public Exception {
 public:
  ENError(const std::string& message, int code) : Exception(message), fCode(code) {}
  int Code() const { return fCode; }

 private:
  int fCode;
};
