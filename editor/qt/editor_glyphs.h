// The text editor's toolbar glyphs, drawn in code.
#pragma once

#include <QIcon>
#include <QString>

namespace corvanta {

// The glyph of the editor's button with this name (bbZoomUndo ... bbHelp); a blank icon for
// any other name.
QIcon editorGlyph(const QString& buttonName);

}  // namespace corvanta
