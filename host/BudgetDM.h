// The budget data module of a session: captions and code masks of the budget-classification
// codes, read from the application server once and cached. The code rows, their captions and
// the code-mask routines read it through the host environment.
#pragma once

#include <map>
#include <string>

class IClientObject;

class TBudgetDM {
 public:
  // The caption of a code by its code name ("KFSR", "FSR_ID"); empty when unknown.
  std::string GetCoordCaption(const std::string& codeName) const;
  // The caption of a code by its reference name ("KFSR", "KESR"); empty when unknown.
  std::string GetReferenceCoordCaption(const std::string& refName) const;
  // The code mask of a classification by its reference name; empty when it has none.
  std::string GetCodeMask(const std::string& refName) const;

  void SetCoordCaption(const std::string& codeName, const std::string& caption);
  void SetReferenceCoordCaption(const std::string& refName, const std::string& caption);
  void SetCodeMask(const std::string& refName, const std::string& mask);

  // Replaces the cached data by the server's classification data.
  void LoadFromServer(IClientObject& client);

 private:
  static std::string Find(const std::map<std::string, std::string>& table, const std::string& key);
  std::map<std::string, std::string> fCodeCaptions;
  std::map<std::string, std::string> fReferenceCaptions;
  std::map<std::string, std::string> fCodeMasks;
};
