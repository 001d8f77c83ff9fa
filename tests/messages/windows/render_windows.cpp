// Draws the outbox window (in an MDI area, with a message in every state)
// and the three signature dialogs into <dir>/<id>-<name>.png, the directory
// from the command line, else the build's.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "database/docview/DocMgr.h"
#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "messages/OutBox.h"
#include "messages/OutBoxHost.h"
#include "messages/OutBoxView.h"
#include "messages/OutgoingWriter.h"
#include "messages/SignatureTable.h"
#include "messages/windows/OutBoxClient.h"
#include "messages/windows/OutBoxWin.h"
#include "messages/windows/SigDlg.h"
#include "messages/windows/SigNameDlgs.h"
#include "msgformat/MsgFields.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/ListBrowser.h"

namespace {

// Takes every send; nothing is open in a composition window.
class QuietHost : public OutBoxHost {
 public:
  // The send is accepted, but no result is ever reported back, so a message stays in the sending
  // state until RenderOutBox records a result for it.
  bool SendMail(std::int32_t) override { return true; }
  bool PostArticles(std::int32_t) override { return true; }
  bool CheckMailServerSet() override { return true; }
  bool CheckNewsServerSet() override { return true; }
  bool IsMsgWinOpen(std::uint32_t) override { return false; }
  void OpenOrActivate(std::uint32_t, std::int32_t, bool, std::unique_ptr<MsgFields>,
                      std::unique_ptr<TextBuf>) override {}
};

QString gDir;
// Counts the pictures that could not be written; main turns it into the exit code, so one failure
// does not stop the others from being drawn.
int gFailures = 0;

void Save(QWidget* widget, const QString& name) {
  // Pending layout and paint events are run first, or the picture could show a half-built window.
  QApplication::processEvents();
  const QString file = gDir + "/" + name + ".png";
  if (!widget->grab().save(file)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    ++gFailures;
  }
}

MsgView* Store(DocMgr& docMgr, bool isMail, std::uint16_t action, const char* subject,
               const char* destination) {
  // The caller owns the returned view and has to destroy it before the document manager it was
  // made with.
  auto* view = new MsgView(docMgr, 0, -1);
  MsgFields fields;
  fields.Set(kFieldFrom, "Joe <joe@example.com>");
  // The destination goes to To for an e-mail and to Newsgroups for an article, so one parameter
  // serves both.
  fields.Set(isMail ? kFieldTo : kFieldNewsgroups, destination);
  fields.Set(kFieldSubject, subject);
  TextBuf text;
  text.Clear();
  // The length is given by hand and must match the text: four letters plus CR and LF make 6.
  text.AppendRaw("Body\r\n", 6);
  view->SaveMessage(isMail, false, action, true, fields, text);
  return view;
}

void RenderOutBox() {
  // Declared before the views, so it outlives them. The global pointers set below refer to locals
  // and are cleared again before this function returns.
  DocMgr docMgr;
  docMgr.Register(std::make_unique<OutBoxIndexEntry>());
  SetDocMgr(&docMgr);
  QuietHost host;
  InstallOutBoxHost(&host);
  std::vector<std::unique_ptr<MsgView>> views;
  views.emplace_back(Store(docMgr, true, SAVE_KEEP, "Draft of the meeting notes", "ann@example.com"));
  views.emplace_back(Store(docMgr, false, SAVE_SEND_LATER, "Re: Which reader for Linux?", "comp.os.linux.misc"));
  views.emplace_back(Store(docMgr, true, SAVE_SEND_NOW, "Failed once, queued again", "bob@example.org"));
  // A failed result puts the message back in the queue with its failed mark.
  views.back()->RecordSendResult(SEND_FAILED, true);
  // No result is recorded for this one, so it is drawn as being sent.
  views.emplace_back(Store(docMgr, false, SAVE_SEND_NOW, "Posting now", "alt.test,misc.test"));
  views.emplace_back(Store(docMgr, true, SAVE_SEND_NOW, "Sent yesterday", "carol@example.net"));
  views.back()->RecordSendResult(SEND_OK, true);
  {
    // The area has a block of its own so that the window is gone before the views and the outbox
    // behind it are.
    QMdiArea area;
    area.resize(820, 260);
    area.show();
    QMdiSubWindow* sub = OpenOutBoxWin(&area, {});
    auto* win = static_cast<OutBoxWin*>(sub->widget());
    win->Client()->List()->setFocus();
    win->Client()->List()->SetCaret(1, true);
    Save(&area, "outbox-window");
  }
  views.clear();
  InstallOutBoxHost(nullptr);
  SetDocMgr(nullptr);
}

// Runs the dialog and draws it once it is up.
void RenderDialog(FDialog& dialog, const QString& name) {
  // Set up before RunModal, which does not return while the dialog is up. The dialog may be
  // captured by reference because it outlives that call; Destroy is what ends it.
  QTimer::singleShot(100, [&dialog, name] {
    Save(dialog.Window(), name);
    dialog.Destroy(IDCANCEL);
  });
  dialog.RunModal();
}

}  // namespace

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  gDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(gDir);
  QTemporaryDir home;
  // The parameter table gets a temporary home with the slash added, so drawing does not touch the
  // user's own settings. It must be open before the first window reads a setting.
  ParamTable::Open((home.path() + "/").toLocal8Bit().constData());

  RenderOutBox();

  {
    SignatureTable table;
    table.Add(Signature("Work", "Joe Bloggs\r\nExample Systems Ltd.\r\n", ""));
    table.Add(Signature("Home", "-- \r\nJoe\r\n", ""));
    // Saved to the temporary home, since the dialog and the table made below read their signatures
    // from there and not from this local one.
    table.Save();
  }
  SigDlg signatures(nullptr);
  RenderDialog(signatures, "20517-signatures");
  SignatureTable table;
  std::string name;
  AddSigDlg add(nullptr, table, name);
  RenderDialog(add, "20518-add-signature");
  // The rename dialog needs the name of a signature that exists in the table; \"Work\" was saved
  // above.
  name = "Work";
  RenameSigDlg rename(nullptr, table, name);
  RenderDialog(rename, "20519-rename-signature");
  return gFailures == 0 ? 0 : 1;
}
