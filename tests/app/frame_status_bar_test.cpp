// The main frame's status bar takes its font from View/StatusBarFont, and
// the task indicator is wide enough for its texts in that font.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "app/support/AppFrameFixture.h"
#include "foundation/ParamTable.h"
#include "toolkit/TTipStatusBar.h"

namespace {

TEST_F(AppFrameTest, TheStatusBarUsesTheStatusBarFontSetting) {
  ParamTable::SetString(kParamViewStatusBarFont, "Courier New, 140, 0, 0, 0,0,0");
  MakeApp();
  const QFont font = Frame().StatusBar()->font();
  EXPECT_EQ(font.pointSizeF(), 14.0);
  EXPECT_EQ(Frame().Indicator()->font().pointSizeF(), 14.0);
  EXPECT_GE(Frame().Indicator()->minimumWidth(), QFontMetrics(font).horizontalAdvance(QStringLiteral("Tasks: 999")));
}

}  // namespace
