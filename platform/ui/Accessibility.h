#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A caption as a person reads it: accelerator markers removed ("&&" stays as one "&").
QString stripAccelerator(const QString& caption);

// Gives the control the accessible name a person sees: its caption without the accelerator.
void setAccessibleFromCaption(QWidget* control, const QString& caption);

// Ties a label to the control it names (the label's accelerator focuses the control) and gives
// the control the label's text as accessible name.
void setBuddyLabel(QLabel* label, QWidget* control);

} // namespace ui
