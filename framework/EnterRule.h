#pragma once

#include <QChar>

class TForm;

namespace framework {

// Whether Enter in a memo is left to the memo (a new line) or moves on like elsewhere.
enum class MemoEnter
{
    Exempt,
    MovesOn,
};

// The Enter rule of the screens' key press: in a data grid the selected column advances by one,
// wrapping from the last to the first, and the grid still gets the key; in a memo, when exempt,
// nothing happens; anywhere else the key is swallowed (set to 0) and the focus moves to the next
// control in tab order. Other keys are left alone.
void EnterRule(TForm& form, QChar& key, MemoEnter memo);

} // namespace framework
