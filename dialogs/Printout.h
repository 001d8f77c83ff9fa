#pragma once
// Printout: what PrintPrintout prints.  It learns the device, is asked
// whether there is a page n and draws it; the number of pages is open until
// HasPage says no.
#include <string>

class QPainter;
class QPaintDevice;

class Printout {
 public:
  virtual ~Printout() = default;

  // The print job's name.
  virtual std::string Title() const = 0;
  // The device the pages go to: its resolution and size in device units.
  virtual void SetPrintParams(const QPaintDevice& device) = 0;
  virtual void BeginDocument() = 0;
  virtual bool HasPage(int page) = 0;
  virtual void PrintPage(int page, QPainter& painter) = 0;
};
