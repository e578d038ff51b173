/*
 * Starts a memo with Tab leaving it, so WantTabs() begins false.
 */
#include "platform/ui/TMemo.h"

TCustomMemo::TCustomMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}
