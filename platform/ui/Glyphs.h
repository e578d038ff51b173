#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui {

// The toolbar glyphs, drawn in code.
enum class Glyph
{
    New,
    Change,
    Delete,
    Save,
    Exit,
    Print,
    Locate,
    Filter
};

// The glyph in colour (enabled) or in greys (disabled).
QPixmap drawGlyph(Glyph glyph, bool enabled = true, int size = 16);
// A greyed copy of any glyph, for its disabled state.
QPixmap disabledGlyph(const QPixmap& normal);

} // namespace ui
