// The tabbed property sheet: two rows of tabs with the current row in
// front, and one scrolled row with its arrows and a disabled tab.
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "render/ControlShots.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertyTab.h"

namespace {

// The id 30801 is the one the holder's constructor passes to TPropertyDialog, so the two must
// change together.
const char kSheet[] = R"(
dialog 30801 "Preferences" child
  row
    stretch
    defpushbutton 1 "OK"
    pushbutton 2 "Cancel"
    pushbutton 20 "Help"
  end
end
)";

// One description serves all nine pages, so the shots tell pages apart by their tabs alone.
// Control 101 is the edit that the holder fills with an address.
const char kPage[] = R"(
dialog 30811 "" child
  grid 2
    static -1 "E-mail &address:"
    edit 101 "" w=150
    static -1 "&Full name:"
    edit 102 ""
    static -1 "&Organization:"
    edit 103 ""
  end
  checkbox 104 "&Save password"
  stretch
end
)";

// Holds a sheet whose window is a child of this widget, so that the shot
// shows the sheet as it stands inside its frame.
class SheetHolder : public QWidget {
 public:
  // The order matters: descriptions first, then pages and the disabled tab, then Create(), and
  // only then is the window put in the layout and a page chosen. A negative `current` or
  // `disabled` leaves its step out.
  SheetHolder(std::uint16_t style, const std::vector<std::string>& titles, int current, int disabled) {
    for (const char* text : {kSheet, kPage}) {
      std::string error;
      DialogDescriptions::Instance().Add(text, "sheet_shots", &error);
    }
    sheet_ = std::make_unique<TPropertyDialog>(this, 30801, style);
    for (const std::string& title : titles) sheet_->AddPage(title, new TPropertyPage(30811));
    if (disabled >= 0) sheet_->TabStrip()->SetEnabled(disabled, false);
    sheet_->Create();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet_->Window());
    sheet_->Window()->show();
    if (current >= 0) sheet_->SelectPage(current);
    // Asked for after SelectPage(), so the text goes to the page in front; the other pages keep an
    // empty edit.
    if (TPropertyPage* page = sheet_->CurrentPage()) page->SetDlgItemString(101, "ann@example.org");
  }
  // The sheet goes while this object is still a whole widget, before ~QWidget deletes the
  // children, the sheet's window among them.
  ~SheetHolder() override { sheet_.reset(); }

 private:
  std::unique_ptr<TPropertyDialog> sheet_;
};

const std::vector<std::string> kPreferences = {"User Profile", "System Profile", "Online Operation",
                                               "Navigation",   "Display",        "Colors",
                                               "Posting",      "Attachments",    "Confirmations"};

// Runs before main(), which is how main() finds the shots in ControlShots::All(). The null last
// member means that nothing is done to the widget once it is shown.
const bool added = ControlShots::Add({"sheet-two-rows", QSize(480, 300),
                                      [] {
                                        // Tabs count from 0, so 7 brings "Attachments" to the
                                        // front; -1 disables none.
                                        return std::make_unique<SheetHolder>(0x00A0, kPreferences, 7, -1);
                                      },
                                      nullptr}) &&
                   ControlShots::Add({"sheet-scrolled-row", QSize(420, 300),
                                      [] {
                                        // Tab 2, "Online Operation", is in front and its neighbour
                                        // 3, "Navigation", is disabled.
                                        return std::make_unique<SheetHolder>(0x0000, kPreferences, 2, 3);
                                      },
                                      nullptr});

}  // namespace
