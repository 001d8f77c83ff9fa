// The Save Binary Attachment dialog as the user sees it: the rows of the
// chosen articles, Up and Down with their enabling and focus, the rows
// following the list while the dialog is up, and Save and Launch queueing
// one file of the rows in their order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "online/DesktopAttachmentHost.h"
#include "online/DialogTaskMgrHost.h"
#include "online/RetrieveDialogue.h"
#include "online/TaskMgr.h"
#include "online/support/OnlineGroups.h"
#include "online/support/Uuencode.h"
#include "platform/TickSource.h"
#include "support/TempDir.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using namespace testkit;

QPushButton* Button(QDialog* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  SendKey(widget, key, mods, text);
  Pump();
}

// A mouse click on the row, as the user makes it.
void ClickRow(QListWidget* list, int row) {
  QWidget* viewport = list->viewport();
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QWidget* top = viewport->window();
  const QPointF local = viewport->mapTo(top, at);
  const QPointF global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(WindowOf(viewport), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(WindowOf(viewport), &release);
  Pump();
}

// Runs `script` on the modal dialog once it is up.
void WhenOpen(std::function<void(QDialog*)> script) {
  QTimer::singleShot(0, [script] {
    Pump();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    script(dialog);
  });
}

// Saved files are launched later by the main window: here they are kept.
class RecordingDesktop : public DesktopAttachmentHost {
 public:
  RecordingDesktop(QWidget* main, TaskMgr* mgr) : DesktopAttachmentHost(main, mgr) { SetAttachmentHost(this); }
  ~RecordingDesktop() override { SetAttachmentHost(nullptr); }
  void PostLaunchFiles(RetrieveFilesInfoPtr info) override { launched.push_back(std::move(info)); }
  std::vector<RetrieveFilesInfoPtr> launched;
};

class SaveAttachmentDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    SetTickSource(&ticks_);
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.Path().c_str());
    RegisterRetrieveDialogue();
    main_.show();
    mgr_ = std::make_unique<TaskMgr>(host_);
    desktop_ = std::make_unique<RecordingDesktop>(&main_, mgr_.get());
    groups_ = std::make_unique<OnlineGroups>(std::vector<std::string>{"test.binary"});
  }
  void TearDown() override {
    mgr_.reset();
    // What was queued for launching holds views on the group's list.
    desktop_.reset();
    groups_.reset();
    main_.hide();
    DeleteTopLevelWidgets(&main_);
    ParamTable::ResetForTesting();
    SetTickSource(nullptr);
  }
  // "second half", "first half", "unrelated": the halves' bodies stored.
  ArticleList& Halves() {
    ArticleList& list = groups_->List(
        "test.binary", {{1, "second half", "<s1@x>"}, {2, "first half", "<s2@x>"}, {3, "unrelated", "<s3@x>"}});
    groups_->SetAttachDir(list, attach_.Path());
    const std::vector<std::string> lines = UuencodeLines(bytes_);
    Store(list, IndexOf(list, "<s1@x>"), "Subject: second half\n\n" + lines[1] + "\n`\nend\n");
    Store(list, IndexOf(list, "<s2@x>"), "Subject: first half\n\nbegin 644 halves.bin\n" + lines[0] + "\n");
    return list;
  }
  static void Store(ArticleList& list, std::int32_t i, const std::string& text) {
    std::unique_ptr<OStreamFile> writer = list.OpenBodyWriter(i);
    const std::string wire = ToWire(text);
    writer->Write(wire.data(), static_cast<std::uint16_t>(wire.size()));
    list.StoreBody(i, std::move(writer));
  }
  // The articles in the order the dialog shows them: second, first.
  static SetN Chosen(ArticleList& list, std::initializer_list<const char*> ids) {
    SetN set;
    for (const char* id : ids) set.Add(static_cast<std::uint32_t>(IndexOf(list, id)));
    return set;
  }
  bool SavedAll() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      mgr_->UpdateStatus();
      if (!mgr_->HasPendingTasks(true)) return true;
    }
    return false;
  }
  std::string Saved() {
    const auto bytes = ReadWholeFile(attach_.File("halves.bin"));
    return std::string(bytes.begin(), bytes.end());
  }

  TempDir dir_, attach_;
  ScriptedTickSource ticks_;
  QWidget main_;
  DialogTaskMgrHost host_{&main_};
  std::unique_ptr<TaskMgr> mgr_;
  std::unique_ptr<RecordingDesktop> desktop_;
  std::unique_ptr<OnlineGroups> groups_;
  std::string bytes_ = "Q" + std::string(89, 'q');
};

TEST_F(SaveAttachmentDlgTest, UpAndDownPutThePartsInOrderAndSaveMakesTheFile) {
  ArticleList& list = Halves();
  const SetN chosen = Chosen(list, {"<s1@x>", "<s2@x>"});
  QStringList shown;
  WhenOpen([&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Save Binary Attachment");
    bool note = false;
    for (QLabel* l : dialog->findChildren<QLabel*>())
      note = note || l->text() == "&Articles:  (If the articles are out of order, press Up and Down to rearrange them.)";
    EXPECT_TRUE(note);
    auto* rows = dialog->findChild<QListWidget*>();
    QPushButton* up = Button(dialog, "&Up");
    QPushButton* down = Button(dialog, "&Down");
    ASSERT_TRUE(rows && up && down && Button(dialog, "&Launch") && Button(dialog, "&Save"));
    EXPECT_TRUE(Button(dialog, "&Launch")->isDefault());
    ASSERT_EQ(Rows(rows), (QStringList{"second half", "first half"}));
    EXPECT_EQ(rows->currentRow(), 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());

    // Down from the first row: the row goes with the selection, and the
    // focus leaves the button that is now disabled.
    down->setFocus();
    Key(down, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(Rows(rows), (QStringList{"first half", "second half"}));
    EXPECT_EQ(rows->currentRow(), 1);
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(up->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), up);

    // Choosing a row by mouse updates the buttons; Up and back by Alt+U, Alt+D.
    ClickRow(rows, 0);
    EXPECT_EQ(rows->currentRow(), 0);
    EXPECT_FALSE(up->isEnabled());
    Key(dialog, Qt::Key_D, Qt::AltModifier, "d");
    Key(dialog, Qt::Key_U, Qt::AltModifier, "u");
    EXPECT_EQ(Rows(rows), (QStringList{"first half", "second half"}));
    EXPECT_EQ(rows->currentRow(), 0);
    shown = Rows(rows);
    Click(Button(dialog, "&Save"));
  });
  desktop_->RunSaveAttachmentDlg(list, chosen);
  EXPECT_EQ(shown, (QStringList{"first half", "second half"}));
  ASSERT_TRUE(SavedAll());
  EXPECT_EQ(Saved(), bytes_);
  EXPECT_TRUE(desktop_->launched.empty());
}

TEST_F(SaveAttachmentDlgTest, RowsFollowTheListAndEnterLaunches) {
  ArticleList& list = Halves();
  ParamTable::SetInt(kParamConfirmDeleteArticle, 0);
  const SetN chosen = Chosen(list, {"<s1@x>", "<s2@x>", "<s3@x>"});
  WhenOpen([&](QDialog* dialog) {
    auto* rows = dialog->findChild<QListWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(Rows(rows), (QStringList{"second half", "first half", "unrelated"}));
    // The unrelated article goes while it is selected: its row goes, and
    // the selection stays on a row.
    rows->setFocus();
    Key(rows, Qt::Key_End);
    ASSERT_EQ(rows->currentRow(), 2);
    list.DeleteArticles(Chosen(list, {"<s3@x>"}));
    ASSERT_EQ(Rows(rows), (QStringList{"second half", "first half"}));
    EXPECT_EQ(rows->currentRow(), 1);
    EXPECT_TRUE(rows->item(1)->isSelected());
    EXPECT_FALSE(Button(dialog, "&Down")->isEnabled());
    Button(dialog, "&Up")->setFocus();
    Key(dialog, Qt::Key_Space, Qt::NoModifier, " ");
    rows->setFocus();
    Key(rows, Qt::Key_Return);
  });
  desktop_->RunSaveAttachmentDlg(list, chosen);
  ASSERT_TRUE(SavedAll());
  EXPECT_EQ(Saved(), bytes_);
  ASSERT_EQ(desktop_->launched.size(), 1u);
  EXPECT_EQ(desktop_->launched[0]->FileCount(), 1);
}

// The dialog with its rows drawn to dialogs/20644-save-attachment.png beside
// the other dialogs' pictures, for review.
TEST_F(SaveAttachmentDlgTest, RendersWithItsRows) {
  ArticleList& list = Halves();
  bool saved = false;
  WhenOpen([&](QDialog* dialog) {
    QDir().mkpath("dialogs");
    saved = dialog->grab().save("dialogs/20644-save-attachment.png");
    Key(dialog, Qt::Key_Escape);
  });
  desktop_->RunSaveAttachmentDlg(list, Chosen(list, {"<s1@x>", "<s2@x>", "<s3@x>"}));
  EXPECT_TRUE(saved);
}

TEST_F(SaveAttachmentDlgTest, EscapeSavesNothing) {
  ArticleList& list = Halves();
  WhenOpen([](QDialog* dialog) { Key(dialog, Qt::Key_Escape); });
  desktop_->RunSaveAttachmentDlg(list, Chosen(list, {"<s1@x>", "<s2@x>"}));
  EXPECT_FALSE(mgr_->HasPendingTasks(true));
  EXPECT_TRUE(ListFiles(attach_.Path()).empty());
}

}  // namespace
