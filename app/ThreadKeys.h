#pragma once
// The thread keys of the article list and the article text: keypad + and -
// expand and collapse the caret's thread (with Shift every thread), and so
// do the typed characters "+" and "-".  Typed with Ctrl or Alt, "+" and "-"
// are shortcuts rather than characters.
class QKeyEvent;

// The thread command of the key, 0 for none.
int ThreadCommandOfKey(const QKeyEvent& event);
