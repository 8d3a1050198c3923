// The host-wide state of the running application: the report switches the editors read
// (masked code entry, moving of checked entries) and the services a form needs. The embedding
// application configures one THostEnvironment and installs it; tests build a fresh one each.
#pragma once

class TBudgetDM;

class THostEnvironment {
 public:
  // Masked entry of budget-classification codes (getKbkRefMode).
  bool KbkRefMode = false;
  // Ordered check lists move a checked entry up to the last checked one (getAutoMoveFields).
  bool AutoMoveFields = false;

  // The budget data module of this session; null until the host installs one.
  TBudgetDM* BudgetDM = nullptr;  // borrowed
};

// The installed environment; a default one exists until the host installs its own.
THostEnvironment& HostEnvironment();
// Installs env (borrowed) and returns the previous one; nullptr restores the default.
THostEnvironment* SetHostEnvironment(THostEnvironment* env);

bool getKbkRefMode();
bool getAutoMoveFields();
