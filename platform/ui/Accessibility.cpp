/*
 * Derives the accessible names of controls from their captions, so that a screen reader is not
 * given the accelerator markers.
 */
#include "platform/ui/Accessibility.h"

#include <QLabel>
#include <QWidget>

namespace ui {

QString stripAccelerator(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            // The second "&" of a pair is skipped with the first: "Save && E&xit" gives "Save &
            // Exit". A single "&" at the end is dropped.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

void setAccessibleFromCaption(QWidget* control, const QString& caption)
{
    if (control)
        control->setAccessibleName(stripAccelerator(caption));
}

void setBuddyLabel(QLabel* label, QWidget* control)
{
    if (!label || !control)
        return;
    label->setBuddy(control);
    setAccessibleFromCaption(control, label->text());
}

} // namespace ui
