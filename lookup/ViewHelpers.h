#pragma once

class QAction;
class QWidget;

namespace lookup {

// Two menu items share the Enter key: `inside` belongs to the pop-up menu of `owner` (Enter while
// the focus is in it or its children), `elsewhere` to the form's menu. The form's item is
// disabled while the focus is in the owner, so the owner's item takes the key.
void shareEnter(QWidget* owner, QAction* inside, QAction* elsewhere);

} // namespace lookup
