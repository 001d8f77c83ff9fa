#pragma once
// Menus and accelerator tables described in text files of our own
// (resources/menus/<id>.menu and <id>.acc, compiled in under ":/menus/").
//
// A menu file holds nested pop-ups:
//   popup "&File" [command id]     a pop-up; the id lets its item be enabled
//     item 4437 "&Compact Databases..."   ('\t' puts a key text at the right)
//     separator
//   end
// An accelerator file holds one key a line: "Shift+Del 24322" (Qt's
// portable key names).  '#' starts a comment line in both.
#include <memory>
#include <string>
#include <vector>

class AcceleratorTable;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

struct MenuItemDescription {
  enum Kind { kItem, kSeparator, kPopup };
  Kind kind = kItem;
  int id = 0;        // command id; 0 for a separator or a pop-up without one
  std::string text;  // Windows-1252, '&' marks the mnemonic
  std::vector<MenuItemDescription> children;  // a pop-up's items
};

class MenuDescription {
 public:
  // Raises XError naming the line of the first fault.
  static MenuDescription Parse(const std::string& text);
  // The compiled-in menu of the resource id; XError when there is none.
  static MenuDescription Load(int resourceId);

  const std::vector<MenuItemDescription>& TopLevel() const { return top_; }
  // Every command id of the menu, pop-ups' own ids included.
  std::vector<int> CommandIds() const;

  // Adds the top-level pop-ups as menus of the bar; returns those menus.
  std::vector<QMenu*> AddTo(QMenuBar* bar) const;
  // Adds the items of the pop-up list to the menu.
  static void AddItems(QMenu* menu, const std::vector<MenuItemDescription>& items);
  // Fills a context menu from the first pop-up of the resource's menu: its
  // title and items, their commands asked of the chain from `origin`.
  static void FillContextMenu(QMenu* menu, int resourceId, QWidget* origin);

 private:
  std::vector<MenuItemDescription> top_;
};

// The compiled-in accelerator table of the resource id, added to `table`.
// XError when there is none or a line is faulty.
void LoadAcceleratorTable(int resourceId, AcceleratorTable& table);
// The same from a text (tests).
void ParseAcceleratorTable(const std::string& text, AcceleratorTable& table);
