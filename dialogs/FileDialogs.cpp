/*
 * Answers a file-open request by running the dialog over fresh data and returning the chosen name,
 * or nullopt on cancel.
 */
#include "dialogs/FileDialogs.h"

#include "dialogs/FFileOpenDialog.h"
#include "dialogs/FileDlgData.h"
#include "toolkit/FileOpenHook.h"

void InstallFileDialogs() {
  SetFileOpenHook([](const FileOpenRequest& request) -> std::optional<std::string> {
    FileDlgData data(request.flags, request.filter, request.settingIndex, request.initialFile);
    FFileOpenDialog dialog(request.parent, data, request.helpId, request.title);
    if (dialog.Execute() != IDOK) return std::nullopt;
    // Reached only after IDOK, so a cancelled dialog leaves the remembered directory and type
    // alone.
    data.SaveToSetting();
    return data.GetFileName();
  });
}
