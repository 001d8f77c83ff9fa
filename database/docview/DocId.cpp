/*
 * Builds the identities of documents and derives one from another. The type and the three names
 * make up the identity; arg1 and arg2 only carry positions.
 */
#include "database/docview/DocId.h"

namespace {

DocId Make(std::uint16_t type, std::int32_t name0 = 0, std::int32_t name1 = 0,
           std::int32_t name2 = 0) {
  DocId id;
  id.type = type;
  id.name0 = name0;
  id.name1 = name1;
  id.name2 = name2;
  return id;
}

}  // namespace

// The args are left out, so an article whose index has changed still compares the same.
bool DocId::IsSame(const DocId& other) const {
  return type == other.type && name0 == other.name0 && name1 == other.name1 &&
         name2 == other.name2;
}

DocId DocId::ForCabinet(std::int32_t kind) { return Make(DOC_CABINET, kind, 0x7FFFFFFF); }

DocId DocId::ForCabinetOf(const DocId& id) { return Make(DOC_CABINET, id.name0, 0); }

DocId DocId::ForGroupFile() { return Make(DOC_GROUP_FILE); }

DocId DocId::ForGroup(std::uint16_t listKind, std::int32_t groupId, std::int32_t groupIndex) {
  // List kind 1 is stored as 3, any other as 0; IsArticleListKind3 tests for that stored value.
  DocId id = Make(DOC_ARTICLE_LIST, listKind == 1 ? 3 : 0, groupId);
  id.arg1 = groupIndex;
  return id;
}

DocId DocId::ForNoGroup() { return ForGroup(0, 0, kNoGroupIndex); }

DocId DocId::ForArticle(const DocId& list, std::int32_t cabinetRow, std::int32_t articleNumber,
                        std::int32_t articleIndex) {
  DocId id = Make(DOC_ARTICLE, list.name0, list.name1, articleNumber);
  id.arg1 = cabinetRow;
  id.arg2 = articleIndex;
  return id;
}

DocId DocId::ForNoArticle() { return ForArticle(ForNoGroup(), kNoGroupIndex, 0, 0x7FFFFFFF); }

// Undoes ForArticle: the list's two names are kept, the article number is dropped, and the cabinet
// row returns as the group index in arg1.
DocId DocId::ArticleListOf(const DocId& article) {
  DocId id = Make(DOC_ARTICLE_LIST, article.name0, article.name1);
  id.arg1 = article.arg1;
  return id;
}

bool DocId::IsArticleListKind3(const DocId& list) { return list.name0 == 3; }

DocId DocId::ForTaskMgr() { return Make(DOC_TASK_MGR); }

DocId DocId::ForOutBox() { return Make(DOC_OUTBOX); }
