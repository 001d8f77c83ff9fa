/*
 * Runs Qt's file dialog on behalf of a FileDialogSession, which supplies the title, folder,
 * filters and extra controls and judges the chosen name. RunQtFileDialog sets the dialog up and
 * lends it the extra controls; accepting a name leads through done() to the session's Submit, and
 * the dialog closes only if that agrees. Names cross between Qt and the session through QFile's
 * encoding in both directions.
 */
#include "dialogs/QtFileChooser.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

#include "dialogs/FileDialogSession.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/SafeCall.h"

namespace {

// Asks the session before it closes with a name; a refused name keeps it open.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(FileDialogSession& session, QWidget* parent) : QFileDialog(parent), session_(session) {}

  // Cancelling passes straight through. Otherwise accepted stays false unless Submit returns true,
  // so an empty selection also keeps the dialog open.
  void done(int result) override {
    if (result != QDialog::Accepted) return QFileDialog::done(result);
    bool accepted = false;
    GuardedCall([&] {
      QStringList files = selectedFiles();
      if (files.isEmpty()) return;
      // The filter is reported by its position in the list the session supplied; one not found
      // there gives -1 and is passed as 0.
      int listed = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
      accepted = session_.Submit(QFile::encodeName(files.front()).toStdString(), listed < 0 ? 0 : listed);
    });
    if (accepted) QFileDialog::done(result);
  }

 private:
  FileDialogSession& session_;
};

QStringList Listed(const FileDialogSession& session) {
  QStringList out;
  for (const std::string& filter : session.ListedFilters()) out << FromAnsi(filter);
  return out;
}

}  // namespace

bool RunQtFileDialog(FileDialogSession& session) {
  CheckedFileDialog dialog(session, session.Parent());
  // The button box and the grid layout used below exist only in Qt's own dialog, not in a native
  // one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialogs ask their own question about an existing file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setWindowTitle(FromAnsi(session.Title()));
  dialog.setAcceptMode(session.IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(session.IsSave() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDirectory(QFile::decodeName(session.Directory().c_str()));
  QStringList filters = Listed(session);
  dialog.setNameFilters(filters);
  // The filters must already be set for this choice to take effect; a position outside the list
  // leaves Qt's default.
  if (session.SelectedListed() >= 0 && session.SelectedListed() < filters.size())
    dialog.selectNameFilter(filters[session.SelectedListed()]);
  if (!session.FileName().empty()) dialog.selectFile(QFile::decodeName(session.FileName().c_str()));

  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    QObject::connect(help, &QPushButton::clicked, &dialog, [&session] { GuardedCall([&] { session.Help(); }); });
  }
  // Becomes null by itself if the widget is destroyed while the dialog runs, so the clean-up after
  // exec() does not touch a dead widget.
  QPointer<QWidget> extras = session.Extras();
  if (extras) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      // The row count is the index of the first free row, so the controls go below everything else
      // and span all columns. Adding them makes them children of this dialog.
      grid->addWidget(extras, grid->rowCount(), 0, 1, grid->columnCount());
      extras->show();
    }
  }
  // Room for a useful file list above the extra controls.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(640, extras ? 560 : 420)));
  int result = dialog.exec();
  // The extra controls belong to their own dialog object, not to this one.
  if (extras) {
    // Must happen before this function returns, as the dialog deletes its remaining children when
    // it is destroyed.
    extras->hide();
    extras->setParent(nullptr);
  }
  return result == QDialog::Accepted;
}
