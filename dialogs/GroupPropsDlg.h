#pragma once
// GroupPropsDlg: the group properties sheet, in two modes.  The defaults
// mode edits a copy of the default properties of every group; the
// selected-groups mode edits one record for the groups chosen in the group
// pane, in which each section's selector says whether they use their own
// values, the defaults or (several groups) keep what each has.  The pages
// write into the record only on OK.
#include <QWidget>

#include "database/articles/GroupProps.h"
#include "database/groups/GroupHosts.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyTab.h"

inline constexpr int kGroupPropsDlg = 20612;
inline constexpr int kDefaultGroupPropsDlg = 20636;

class GroupPropsDlg : public TPropertyDialog {
 public:
  // The record is not owned; the caller keeps it.
  GroupPropsDlg(QWidget* parent, GroupProps& record, bool defaultsMode);
};

// The Default Properties for All Groups command: on OK the defaults take the
// edited copy, the profile follows its From, Reply-To and Organization, and
// the settings are flushed.
void EditDefaultGroupProps(QWidget* parent);

// The sheet for selected groups over the record; true on OK, after the
// global settings its pages wrote were flushed.
bool RunGroupPropsDlg(QWidget* parent, GroupProps& record);

// What the group database asks for when the user edits the properties of
// groups: the sheet over the given main window.
class GroupPropsDialogHost : public GroupPropsHost {
 public:
  explicit GroupPropsDialogHost(QWidget* mainWindow) : mainWindow_(mainWindow) {}
  bool RunGroupPropsDlg(GroupProps& record) override;

 private:
  QWidget* mainWindow_;
};
