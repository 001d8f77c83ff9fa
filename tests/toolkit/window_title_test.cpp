/*
 * Checks that LiteralWindowTitle() keeps Qt from acting on a "[*]" in outside text, and that
 * ShownWindowTitle() turns a stored title back into what the user sees.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "support/DialogTestKit.h"
#include "toolkit/WindowTitle.h"

namespace {

// What the window system is told is what the user sees in the title bar.
TEST(WindowTitleTest, TextsFromOutsideShowAsTheyAreAndListsShowTheSame) {
  const char* const texts[] = {"plain", "[*] urgent", "a[*]b[*]", "[*][*]", "[*", "*]", "x [ * ] y", ""};
  for (const char* text : texts) {
    QWidget window;
    window.setWindowTitle(LiteralWindowTitle(QString::fromLatin1(text)));
    window.show();
    // The native window exists only after show().
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->title(), QString::fromLatin1(text)) << text;
    EXPECT_EQ(ShownWindowTitle(window.windowTitle()), QString::fromLatin1(text)) << text;
  }
}

TEST(WindowTitleTest, TheModifiedMarkOfATitleShowsNothing) {
  // A single unescaped mark is Qt's placeholder, not text.
  EXPECT_EQ(ShownWindowTitle(QStringLiteral("draft[*]")), QStringLiteral("draft"));
}

}  // namespace
