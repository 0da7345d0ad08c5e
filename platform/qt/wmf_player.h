// Draws Windows metafiles with QPainter: thumbnails, quick views and printouts of metafile
// items. The records are read by readWmf (store/wmf_records.h); this part maps each
// operation's window onto the target rectangle and draws it with QPen, QBrush and QFont.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include "store/byte_stream.h"
#include "store/wmf_records.h"

namespace corvanta {

// Draws a placeable or bare metafile stretched into target (painter coordinates); nothing
// is drawn outside target. Returns false, having drawn nothing, when the metafile is
// damaged. The painter's state is left as it was. Text needs a QGuiApplication (fonts);
// without one the text is left out and the rest is drawn.
bool drawMetafile(QPainter& painter, const QRectF& target, const Bytes& wmf);
void drawMetafile(QPainter& painter, const QRectF& target, const WmfPicture& picture);

// The picture's natural size in pixels at 96 per inch: its frame (the placeable box) at its
// units per inch (1440 when the header says 0). An invalid size for a damaged metafile.
QSizeF metafileSize(const Bytes& wmf);
QSizeF metafileSize(const WmfPicture& picture);

}  // namespace corvanta
