/*
 * Fills the two key tables of a browser through AcceleratorTable::Add, one call for each key,
 * modifier and command. Plain letters go through AddLetters, while keys with Control, Alt or a
 * special meaning are added directly, so their modifiers must match as written. The two functions
 * share no state, and the plain letters of one table do not occur in the other.
 */
#include "app/PaneAccelerators.h"

#include "app/PaneCommands.h"
#include "toolkit/AcceleratorTable.h"

namespace {
struct LetterKey {
  int key;
  int command;
};

// A letter works with and without Shift, so that Caps Lock does not matter.
void AddLetters(AcceleratorTable& table, const LetterKey* keys, int count) {
  // Each entry gives two table rows, so the twelve letters of the pane table make 24 Add calls.
  for (int i = 0; i < count; ++i) {
    table.Add(keys[i].key, Qt::NoModifier, keys[i].command);
    table.Add(keys[i].key, Qt::ShiftModifier, keys[i].command);
  }
}
}  // namespace

void FillPaneAccelerators(AcceleratorTable& table) {
  table.Add(Qt::Key_F1, Qt::NoModifier, CM_HELP_CONTENTS);
  table.Add(Qt::Key_Return, Qt::NoModifier, CM_VIEW_ITEM);
  // Qt reports the Enter key of the keypad as Key_Enter with KeypadModifier, so the Return row
  // above does not cover it.
  table.Add(Qt::Key_Enter, Qt::KeypadModifier, CM_VIEW_ITEM);
  table.Add(Qt::Key_Return, Qt::AltModifier, CM_PROPERTIES);
  table.Add(Qt::Key_Escape, Qt::NoModifier, CM_FOCUS_UP);
  table.Add(Qt::Key_Delete, Qt::NoModifier, CM_DELETE_ARTICLE);
  static constexpr LetterKey letters[] = {
      {Qt::Key_F, CM_FOLLOW_UP},          {Qt::Key_I, CM_IGNORE_THREAD},
      {Qt::Key_K, CM_KEEP_ARTICLE},       {Qt::Key_N, CM_SKIP_NEXT_UNREAD},
      {Qt::Key_P, CM_NEW_ARTICLE},        {Qt::Key_R, CM_REPLY_EMAIL},
      {Qt::Key_S, CM_SKIP_NEXT_UNREAD_GROUP}, {Qt::Key_T, CM_SKIP_NEXT_UNREAD_IN_THREAD},
      {Qt::Key_W, CM_WATCH_THREAD},       {Qt::Key_M, CM_MARK_FOR_RETRIEVAL},
      {Qt::Key_U, CM_PREVIOUS_ARTICLE},   {Qt::Key_D, CM_NEXT_ARTICLE},
  };
  AddLetters(table, letters, static_cast<int>(std::size(letters)));
  table.Add(Qt::Key_A, Qt::ControlModifier, CM_SELECT_ALL);
  table.Add(Qt::Key_B, Qt::ControlModifier, CM_SAVE_ATTACHMENTS);
  // Shift picks another command here, so the Control keys cannot go through AddLetters, which
  // gives both forms the same command.
  table.Add(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, CM_LAUNCH_ATTACHMENTS);
  table.Add(Qt::Key_F, Qt::ControlModifier, CM_FIND);
  table.Add(Qt::Key_G, Qt::ControlModifier, CM_FIND_NEXT);
  table.Add(Qt::Key_N, Qt::ControlModifier, CM_VIEW_NEXT_UNREAD);
  table.Add(Qt::Key_P, Qt::ControlModifier, CM_PRINT);
  table.Add(Qt::Key_S, Qt::ControlModifier, CM_SUBSCRIBE);
  table.Add(Qt::Key_T, Qt::ControlModifier, CM_VIEW_NEXT_UNREAD_IN_THREAD);
}

void FillBrowserAccelerators(AcceleratorTable& table) {
  table.Add(Qt::Key_Tab, Qt::NoModifier, CM_NEXT_PANE);
  table.Add(Qt::Key_Tab, Qt::ShiftModifier, CM_PREVIOUS_PANE);
  // A, B and G also occur in the pane table, but with Control there, so the rows stay distinct.
  static constexpr LetterKey letters[] = {
      {Qt::Key_A, CM_FOCUS_ARTICLE_LIST},
      {Qt::Key_B, CM_FOCUS_ARTICLE},
      {Qt::Key_G, CM_FOCUS_GROUPS},
      {Qt::Key_Z, CM_ZOOM_WINDOW},
  };
  AddLetters(table, letters, static_cast<int>(std::size(letters)));
}
