/*
 * Checks that the clipboard host turns the program's Windows-1252 bytes with CR LF into Unicode
 * text with LF, and turns clipboard text back into such bytes. Each exchange runs between Open()
 * and Close().
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <string>

#include "platform/ClipboardHost.h"
#include "platform/qt/QtClipboardHost.h"

namespace {

class QtClipboardHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "qt_clipboard_host_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
  }
  QtClipboardHost host;
};

}  // namespace

TEST_F(QtClipboardHostTest, TextGoesOutWithLFAndUnicodeAndComesBackAsProgramBytes) {
  ASSERT_TRUE(host.Open(nullptr));
  ASSERT_TRUE(host.Empty());
  // E9 and 80 are the Windows-1252 bytes of the accented e and the euro sign.
  ASSERT_TRUE(host.SetText("caf\xE9 \x80\r\nline\n"));
  host.Close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\u00e9 \u20ac\nline\n"));

  QGuiApplication::clipboard()->setText(QString::fromUtf8("\u00c4rger \u20ac \u4e2d!\n"));
  std::string bytes;
  ASSERT_TRUE(host.Open(nullptr));
  ASSERT_TRUE(host.GetText(bytes));
  host.Close();
  EXPECT_EQ(bytes, "\xC4rger \x80 !\n");  // a character Windows-1252 lacks is dropped
}

TEST_F(QtClipboardHostTest, EmptiedClipboardHoldsNoText) {
  ASSERT_TRUE(host.Open(nullptr));
  ASSERT_TRUE(host.SetText("x"));
  ASSERT_TRUE(host.Empty());
  std::string bytes = "unchanged";
  EXPECT_FALSE(host.GetText(bytes));
  host.Close();
}
