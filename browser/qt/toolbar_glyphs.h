// The toolbar's glyphs, drawn in code: one picture per speed button, in an enabled look and
// a disabled look (a grey, embossed silhouette of the same picture).
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace corvanta {

inline constexpr int kGlyphSize = 20;

// The enabled glyph of the button with this name (bbApps ... bHelp); a blank picture for
// any other name.
QImage enabledGlyph(const QString& buttonName);
// The disabled look of a glyph.
QImage disabledGlyph(const QImage& enabled);
// Both looks as an icon, drawn when the icon is first painted.
QIcon speedButtonIcon(const QString& buttonName);

}  // namespace corvanta
