// The root of every class that string lists, object lists and the component model hold by pointer.
// Used by platform/rtl containers (associated objects) and platform/vcl (TComponent).
#pragma once

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};
