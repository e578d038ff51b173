#pragma once

#include <QPixmap>

namespace lookup {

// Glyphs of the lookup dialogs that the toolkit lacks: a tick for OK, a magnifier for the search.
QPixmap okGlyph(bool enabled = true, int size = 16);
QPixmap searchGlyph(bool enabled = true, int size = 16);

} // namespace lookup

namespace lookup {

// Glyphs of the marking buttons: every box ticked, every box empty, ticks swapped.
QPixmap selectAllGlyph(int size = 16);
QPixmap selectNoneGlyph(int size = 16);
QPixmap invertSelectionGlyph(int size = 16);

} // namespace lookup
