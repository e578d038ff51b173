/*
 * Makes Tab leave the memo instead of typing a tab character.
 */
#include "framework/TMemo.h"

TCustomMemo::TCustomMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}
