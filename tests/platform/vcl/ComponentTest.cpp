// Ownership, names, look-ups and free notifications of the component tree.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Counts its own destructions.
class TCounted : public TComponent {
 public:
  // The counter is kept by reference, so it must outlive each TCounted; the test declares it
  // before the root that owns them.
  TCounted(TComponent* owner, int& freed) : TComponent(owner), fFreed(freed) {}
  ~TCounted() override { ++fFreed; }

 private:
  int& fFreed;
};

TEST(Component, OwnerKeepsCreationOrderAndFreesWhatItOwns) {
  // Declared outside the inner block so that it can still be read after the root has been
  // destroyed.
  int freed = 0;
  {
    TComponent root(nullptr);
    auto* a = new TCounted(&root, freed);
    auto* b = new TCounted(&root, freed);
    new TCounted(a, freed);  // a grandchild goes with its owner
    // The count covers direct components only: a and b, not the grandchild owned by a.
    ASSERT_EQ(root.ComponentCount(), 2);
    EXPECT_EQ(root.Components(0), a);
    EXPECT_EQ(root.Components(1), b);
    EXPECT_EQ(b->ComponentIndex(), 1);

    delete a;  // removes itself from the owner
    // a and its grandchild make 2; b follows with the root at the end of the block, which makes 3.
    EXPECT_EQ(freed, 2);
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components(0), b);
  }
  EXPECT_EQ(freed, 3);
}

TEST(Component, NamesAreUniquePerOwnerIgnoringCase) {
  TComponent root(nullptr);
  auto* first = new TComponent(&root);
  first->SetName("chkList");
  auto* second = new TComponent(&root);
  EXPECT_THROW(second->SetName("CHKLIST"), EComponentError);
  // A refused name leaves the old one in place, here the empty name.
  EXPECT_EQ(second->Name(), "");
  // An identifier cannot start with a digit.
  EXPECT_THROW(second->SetName("1abc"), EComponentError);
  second->SetName("Список_1");  // letters beyond ASCII are identifier letters
  EXPECT_EQ(root.FindComponent("chklist"), first);
  EXPECT_EQ(root.FindComponent("список_1"), second);
  EXPECT_EQ(root.FindComponent(""), nullptr);
  // Another owner may use the same name.
  TComponent other(nullptr);
  (new TComponent(&other))->SetName("chkList");
}

// The owner finds a component by the name it has now, wherever it went since.
TEST(Component, AnOwnerFindsItsComponentsByTheirCurrentNames) {
  TComponent root(nullptr);
  TComponent other(nullptr);
  auto* a = new TComponent(&root);
  a->SetName("Edit");
  a->SetName("Поле");  // the old name is free again
  EXPECT_EQ(root.FindComponent("edit"), nullptr);
  EXPECT_EQ(root.FindComponent("ПОЛЕ"), a);
  auto* b = new TComponent(&root);
  // Accepted although a was once called Edit, because the name was given up and a lookup knows
  // current names only.
  b->SetName("EDIT");
  b->SetName("");
  EXPECT_EQ(root.FindComponent("Edit"), nullptr);

  other.InsertComponent(a);  // moves with its name
  EXPECT_EQ(root.FindComponent("Поле"), nullptr);
  EXPECT_EQ(other.FindComponent("поле"), a);
  b->SetName("Поле");
  // The clash is found before anything moves: b keeps its owner and its name, and root still finds
  // it.
  EXPECT_THROW(other.InsertComponent(b), EComponentError);
  EXPECT_EQ(b->Owner(), &root);
  EXPECT_EQ(root.FindComponent("Поле"), b);

  delete a;
  EXPECT_EQ(other.FindComponent("Поле"), nullptr);
  // The same call that raised above succeeds now, since deleting a freed the name in the new
  // owner.
  other.InsertComponent(b);
  EXPECT_EQ(other.FindComponent("поле"), b);
  EXPECT_EQ(root.ComponentCount(), 0);
}

TEST(Component, FindChildRaisesWhenAbsentOrOfAnotherClass) {
  TComponent root(nullptr);
  root.SetName("frame");
  auto* label = new TLabel(&root);
  label->SetName("lblCaption");
  EXPECT_EQ(root.FindChild<TLabel>("lblCaption"), label);
  // A base class is accepted as the requested type, and the name is matched without regard to
  // case.
  EXPECT_EQ(root.FindChild<TControl>("LBLCAPTION"), label);
  try {
    // The component exists but has another class, so the message gives both the actual and the
    // requested class; a null result would hide the difference from a missing name.
    root.FindChild<TCheckBox>("lblCaption");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "frame: component 'lblCaption' is a TLabel, not a TCheckBox");
  }
  EXPECT_THROW(root.FindChild<TLabel>("missing"), EComponentError);
}

TEST(Component, ReferencesAreClearedWhenTheReferencedComponentIsFreed) {
  TComponent root(nullptr);
  auto* menu = new TPopupMenu(&root);
  auto* panel = new TPanel(&root);
  auto* label = new TLabel(&root);
  panel->SetPopupMenu(menu);
  label->SetPopupMenu(menu);
  // The menu is referenced by two controls at once, and both references must be cleared.
  delete menu;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
  EXPECT_EQ(label->PopupMenu(), nullptr);
  // The other direction: a freed control leaves nothing behind in the menu.
  menu = new TPopupMenu(&root);
  label->SetPopupMenu(menu);
  // Now the menu refers to the label as well, so deleting the label has to clear the pointer held
  // by the menu.
  menu->SetPopupComponent(label);
  delete label;
  EXPECT_EQ(menu->PopupComponent(), nullptr);
}

TEST(Component, ParentFreesTheControlsItHoldsEvenWhenOthersOwnThem) {
  TComponent owner(nullptr);
  auto* panel = new TPanel(&owner);
  auto* inner = new TPanel(&owner);
  auto* label = new TLabel(&owner);
  // Parent and owner are separate relations: owner owns all three, while the parents form the
  // chain panel, inner, label.
  inner->SetParent(panel);
  label->SetParent(inner);
  delete panel;  // takes inner and label with it, and the owner forgets all three
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Component, DeletingAControlRemovesItFromItsParent) {
  TPanel panel(nullptr);
  // Without an owner the labels depend on their parent alone; b is freed together with the panel.
  auto* a = new TLabel(nullptr);
  auto* b = new TLabel(nullptr);
  a->SetParent(&panel);
  b->SetParent(&panel);
  delete a;
  ASSERT_EQ(panel.ControlCount(), 1);
  EXPECT_EQ(panel.Controls(0), b);
  EXPECT_THROW(panel.Controls(1), EInvalidOperation);
}

TEST(Component, PublishedHandlersAreFoundByNameAndSignature) {
  TComponent root(nullptr);
  int clicks = 0;
  // A handler is stored under its name together with its signature, here that of TNotifyEvent.
  root.PublishHandler("chkClick", [&](TObject*) { ++clicks; });
  root.PublishHandler("edtKeyPress", [](TObject*, char32_t& key) { key = 0; });
  ASSERT_NE(root.FindHandler<TNotifyEvent>("CHKCLICK"), nullptr);
  (*root.FindHandler<TNotifyEvent>("chkClick"))(nullptr);
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(root.FindHandler<TKeyPressEvent>("edtKeyPress"), nullptr);
  // The name exists but with the key press signature, so the typed lookup gives null. HasHandler
  // asks for the name alone and still says yes.
  EXPECT_EQ(root.FindHandler<TNotifyEvent>("edtKeyPress"), nullptr);
  EXPECT_TRUE(root.HasHandler("edtkeypress"));
}

}  // namespace
