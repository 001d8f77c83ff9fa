/*
 * Rethrows the exception being handled to find its text, so it must be called from within a catch
 * block.
 */
#include "online/ExceptionText.h"

#include <exception>
#include <typeinfo>

#include "foundation/XError.h"

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const XError& e) {
    return e.Text();
  } catch (const std::bad_cast&) {
    return "std::bad_cast";
  } catch (const std::bad_typeid&) {
    return "std::bad_typeid";
  } catch (...) {
    return "Unknown exception";
  }
}
