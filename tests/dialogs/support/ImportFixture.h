#pragma once
// The first-run import's tests: a fresh home directory with its settings and
// group database (GroupDbTest), WIN.INI in it, another news reader's
// directory beside it, message boxes scripted, and the import's target
// recording what it was given.
#include <map>
#include <string>
#include <vector>

#include <QWidget>

#include "dialogs/SettingsImport.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"

class RecordingTarget : public ImportTarget {
 public:
  QWidget* ImportParent() override { return nullptr; }
  bool CopyGroupList() const override { return copy; }
  void SetImportField(int field, const std::string& value) override { fields[field] = value; }

  bool copy = true;
  std::map<int, std::string> fields;
};

class ImportTest : public GroupDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the text into the foreign directory (or below the home directory
  // when the name starts with "home/"), lines joined with CR LF.
  std::string Write(const std::string& name, const std::vector<std::string>& lines) const;
  std::string ForeignDir() const { return dir.File("foreign/"); }
  std::vector<std::string> BoxTexts() const;

  ScriptedMessageBoxHost boxes;
  RecordingTarget target;
  std::string missing;
};
