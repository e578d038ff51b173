/*
 * Turns Enter into movement, between columns inside a grid and between controls elsewhere.
 */
#include "framework/EnterRule.h"

#include "platform/ui/TForm.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/grid/DataGridView.h"

namespace framework {

void EnterRule(TForm& form, QChar& key, MemoEnter memo)
{
    if (key != QChar(13))
        return;
    QWidget* control = form.ActiveControl();
    if (auto* grid = qobject_cast<TDBGrid*>(control)) {
        // With three fields, index 1 goes to 2 and index 2 goes back to 0.
        if (grid->SelectedIndex() < grid->FieldCount() - 1)
            grid->SetSelectedIndex(grid->SelectedIndex() + 1);
        else
            grid->SetSelectedIndex(0);
        return;
    }
    if (memo == MemoEnter::Exempt && qobject_cast<TCustomMemo*>(control))
        return;
    key = QChar(0);
    form.SelectNext();
}

} // namespace framework
