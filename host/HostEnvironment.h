// The host-wide state of the running application: the report switches the editors read
// (masked code entry, moving of checked entries) and the services a form needs. The embedding
// application configures one THostEnvironment and installs it; tests build a fresh one each.
#pragma once

#include <filesystem>
#include <string>

class TBudgetDM;

class THostEnvironment {
 public:
  // Masked entry of budget-classification codes (getKbkRefMode).
  bool KbkRefMode = false;
  // Ordered check lists move a checked entry up to the last checked one (getAutoMoveFields).
  bool AutoMoveFields = false;

  // The budget data module of this session; null until the host installs one.
  TBudgetDM* BudgetDM = nullptr;  // borrowed

  // The folder every file an editor reads must lie in, set by a host that takes files from
  // elsewhere (the playground: the session's folder of uploads); empty: any file.
  std::string UploadRoot;
  // Whether an editor may read path: always without UploadRoot, else when the canonical path
  // lies inside the canonical root.
  bool MayReadFile(const std::string& path) const;
};

// Whether path, with its symbolic links and dot parts resolved, lies inside folder (resolved
// alike); false when either cannot be resolved.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// The installed environment; a default one exists until the host installs its own.
THostEnvironment& HostEnvironment();
// Installs env (borrowed) and returns the previous one; nullptr restores the default.
THostEnvironment* SetHostEnvironment(THostEnvironment* env);

bool getKbkRefMode();
bool getAutoMoveFields();
