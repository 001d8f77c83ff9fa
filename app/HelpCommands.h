#pragma once
// The help commands, answered by the application; the panes' F1 sends the
// first.
enum HelpCommand : int {
  CM_HELP_CONTENTS = 4140,
  CM_HELP_SEARCH = 4141,
  CM_HELP_HOWTO = 4142,
  CM_HELP_USING_HELP = 4143,
  CM_RELEASE_NOTES = 4428,
};
