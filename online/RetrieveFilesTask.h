#pragma once
// RetrieveFilesTask: saves the multi-part binary files of a part list.  It
// feeds each file's articles in part order, fetched or read from the store,
// to the uudecoder and records the saved file's name in every part.
#include <array>
#include <cstdint>
#include <memory>

#include "online/BaseRetrieveTask.h"
#include "online/BinaryTaskStream.h"
#include "online/RetrieveFilesInfo.h"

class IStreamFile;

class RetrieveFilesTask : public BaseRetrieveTask {
 public:
  static constexpr const char* kFinishText = "Finished saving files.";
  static constexpr std::size_t kReadSize = 512;

  RetrieveFilesTask(const DocId& listId, bool needsNetwork, bool launch, RetrieveFilesInfoPtr info,
                    const std::string& attachDir);
  ~RetrieveFilesTask() override;

  ReplyReceiver& BeginBody() override;
  void ArticleUnavailable() override;
  void BodyComplete() override;
  std::uint32_t LinesReceived() const override { return decoder_.LineCount(); }
  std::string GetStatusText() override;
  bool SaveStep() override;
  NextAnswer NextArticle(std::int32_t& index) override;

 private:
  // The file's parts from `first_` to its last one.
  SetN FileArticles() const;
  void SkipRestOfFile();
  void FinishFile();
  std::string FirstSubject();

  std::uint16_t launch_;
  RetrieveFilesInfoPtr info_;
  std::int32_t position_ = -1;
  std::int32_t sections_ = 0;
  std::int32_t first_ = 0;
  bool lastWasLast_ = true;
  BinaryTaskStream decoder_;
  std::int32_t fileNumber_ = 0;
  std::int32_t files_;
  std::unique_ptr<IStreamFile> reader_;
  std::array<char, kReadSize> buffer_{};
};
