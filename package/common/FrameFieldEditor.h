// The base of every editor whose control is one frame: CreateEditor builds the frame (BuildFrame),
// every call before that is a clear error naming the parameter and the call, and value, height,
// read-only, task, profile and parameter-list calls reach the frame here, once. A frame takes the
// calls it has members for (GetValue/SetValue, SetReadOnly, PutParams, and fillTaskElem,
// fillProfileElem, loadFromProfileElem for its own task and profile, as IRunTimeControlEx has
// them); the others are the base editor's.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/xml/XmlDom.h"

template <class TFrameKind, class TBase = TCustomFieldEditor>
class TFrameFieldEditor : public TGuardedFieldEditor<TBase> {
  using TGuarded = TGuardedFieldEditor<TBase>;

 public:
  using TGuarded::TGuarded;

  void CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                    const IXMLDOMElementPtr& AParamElement) final {
    CreateBaseEditor(AParent, AClientObject, AParamElement);
    TFrameKind* frame = BuildFrame(AParent, AClientObject, AParamElement);
    this->EditorControl = frame;
    fFrame = frame;
  }

  // A frame without a value of its own has none: its content travels through task and profile.
  Variant GetValue() override {
    TFrameKind* frame = BuiltFrame("GetValue");
    if constexpr (requires { Variant(frame->GetValue()); }) {
      return Variant(frame->GetValue());
    } else {
      return Variant();
    }
  }
  void SetValue(const Variant& Value) override {
    TFrameKind* frame = BuiltFrame("SetValue");
    if constexpr (requires { frame->SetValue(Value); }) {
      frame->SetValue(Value);
    } else if constexpr (requires { frame->SetValue(std::string()); }) {
      frame->SetValue(VarToStr(Value));
    }
  }
  void SetReadOnly(bool Value) override {
    TFrameKind* frame = BuiltFrame("SetReadOnly");
    TBase::SetReadOnly(Value);
    frame->SetReadOnly(Value);
  }
  void PutParams(TStringList* Params) override {
    TFrameKind* frame = BuiltFrame("PutParams");
    TBase::PutParams(Params);
    if constexpr (requires { frame->PutParams(Params); }) frame->PutParams(Params);
  }
  // A frame with a task of its own writes its attributes straight onto the task element.
  bool UpdateXMLTask(const IXMLDOMElementPtr& Element) override {
    TFrameKind* frame = BuiltFrame("UpdateXMLTask");
    if constexpr (requires { frame->fillTaskElem(Element); }) {
      frame->fillTaskElem(Element);
      return true;
    } else {
      return TBase::UpdateXMLTask(Element);
    }
  }
  // A frame with a profile of its own writes it below one "field" element named after the
  // parameter, and reads it back from the field element it is handed.
  bool UpdateReportProfileTask(const IXMLDOMElementPtr& Element) override {
    TFrameKind* frame = BuiltFrame("UpdateReportProfileTask");
    if constexpr (requires { frame->fillProfileElem(Element); }) {
      frame->fillProfileElem(this->AppendProfileField(Element));
      return true;
    } else {
      return TBase::UpdateReportProfileTask(Element);
    }
  }
  bool LoadFromReportProfileTask(const IXMLDOMElementPtr& Element) override {
    TFrameKind* frame = BuiltFrame("LoadFromReportProfileTask");
    if constexpr (requires { frame->loadFromProfileElem(Element); }) {
      if (Element) frame->loadFromProfileElem(Element);
      return true;
    } else {
      return TBase::LoadFromReportProfileTask(Element);
    }
  }

 protected:
  // The base editor's step of CreateEditor, taken before the frame is built.
  virtual void CreateBaseEditor(TWinControl* AParent, IClientObject* AClientObject,
                                const IXMLDOMElementPtr& AParamElement) {
    TBase::CreateEditor(AParent, AClientObject, AParamElement);
  }
  // Builds the editor's frame in AParent; the frame is owned by the parent control.
  virtual TFrameKind* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                 const IXMLDOMElementPtr& AParamElement) = 0;
  // The frame CreateEditor built; before that a clear error naming the parameter and call.
  TFrameKind* BuiltFrame(const char* call) const {
    this->RequireControl(call);
    return fFrame;
  }
  // The frame, null before CreateEditor.
  TFrameKind* FrameOrNull() const { return fFrame; }

 private:
  TFrameKind* fFrame = nullptr;
};
