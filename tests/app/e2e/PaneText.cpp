/*
 * Copies the viewer's text out of an ArticlePane; another pane type, null or no text gives an
 * empty string.
 */
#include "app/e2e/PaneText.h"

#include "app/ArticlePane.h"
#include "database/text/TextBuf.h"

std::string ArticlePaneText(Pane* articlePane) {
  auto* pane = dynamic_cast<ArticlePane*>(articlePane);
  const TextBuf* text = pane ? pane->Viewer().Text() : nullptr;
  return text ? std::string(text->Text()) : std::string();
}
