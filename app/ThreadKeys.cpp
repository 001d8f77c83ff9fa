/*
 * Sorts one key press into a thread command by its modifiers, key code and typed text, and keeps
 * no state between calls.
 */
#include "app/ThreadKeys.h"

#include <QKeyEvent>

#include "app/PaneCommands.h"

int ThreadCommandOfKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool shift = modifiers & Qt::ShiftModifier;
  // Tested before Ctrl and Alt, so Ctrl with keypad + still expands; any other keypad key gives 0.
  if (modifiers & Qt::KeypadModifier) {
    if (event.key() == Qt::Key_Plus) return shift ? CM_EXPAND_ALL_THREADS : CM_EXPAND_THREAD;
    if (event.key() == Qt::Key_Minus) return shift ? CM_COLLAPSE_ALL_THREADS : CM_COLLAPSE_THREAD;
    return 0;
  }
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  // Typed on the main keyboard, where "+" may need Shift itself.
  if (event.text() == QLatin1String("+")) return CM_EXPAND_THREAD;
  if (event.text() == QLatin1String("-")) return CM_COLLAPSE_THREAD;
  return 0;
}
