#pragma once
// DocId: the identity of a shared document.  Type and the three names make
// the identity; the three arguments travel with it and are ignored by every
// lookup.
#include <cstdint>

enum : std::uint16_t {
  DOC_CABINET = 20491,       // 0x500B, a cabinet of group rows
  DOC_ARTICLE_LIST = 20495,  // 0x500F, one group's article list
  DOC_ARTICLE = 20496,       // 0x5010, one article
  DOC_TASK_MGR = 20509,      // 0x501D, the task manager
  DOC_GROUP_FILE = 20512,    // 0x5020, the group database
  DOC_OUTBOX = 20515,        // 0x5023, the outbox
};


// The three lists of groups a cabinet shows (DocId::ForCabinet).
enum CabinetKind : std::int32_t {
  kCabinetAllGroups = 0,
  kCabinetSubscribed = 1,
  kCabinetNewGroups = 2,
};

struct DocId {
  std::uint16_t type = 0;
  std::int32_t name0 = 0;
  std::int32_t name1 = 0;
  std::int32_t name2 = 0;
  std::int32_t arg0 = 0;
  std::int32_t arg1 = 0;
  std::int32_t arg2 = 0;

  // The same document: type and names equal, arguments ignored.
  bool IsSame(const DocId& other) const;

  // Cabinet kinds: see CabinetKind.  The group pane's
  // cabinets carry name1 0x7FFFFFFF, an article list's cabinet of its group
  // name1 0, so the two are distinct documents.
  static DocId ForCabinet(std::int32_t kind);
  static DocId ForCabinetOf(const DocId& id);
  static DocId ForGroupFile();
  // List kind 0 gives name0 0, kind 1 name0 3.
  static DocId ForGroup(std::uint16_t listKind, std::int32_t groupId, std::int32_t groupIndex);
  static DocId ForNoGroup();
  static DocId ForArticle(const DocId& list, std::int32_t cabinetRow, std::int32_t articleNumber,
                          std::int32_t articleIndex);
  static DocId ForNoArticle();
  static DocId ArticleListOf(const DocId& article);
  static bool IsArticleListKind3(const DocId& list);
  static DocId ForTaskMgr();
  static DocId ForOutBox();
};

inline constexpr std::int32_t kNoGroupIndex = 0x7FFFFFFF;
