/*
 * Marks a whole group read or unread, but leaves the list untouched unless ConfirmAction returns
 * true for the matching question.
 */
#include "app/ArticleCommands.h"

#include "database/articles/ArticleList.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"

void ConfirmSetAllRead(ArticleList& list, bool read) {
  if (ConfirmAction(kParamConfirmMarkAllRead, read ? "Mark all articles in the group read?"
                                                   : "Mark all articles in the group unread?"))
    list.SetAllRead(read);
}
