// Drawing a QR symbol with QPainter as vector squares: on a printer or in a PDF the modules stay
// sharp at any size, and a PDF holds no picture that a reader would have to scale.
#pragma once

#include "output/payment/QrSymbol.h"

#include <QByteArray>

class QPainter;
class QRectF;

namespace orv::output::payment {

// Modules of white margin that a reader needs around the symbol.
inline constexpr int QrQuietZone = 4;

// Draws the symbol into the largest square centred in target, the quiet zone included in that
// square and painted white. Dark modules that touch in a row are one rectangle, and all of them
// are filled as one path, so that no seam between neighbours shows when a viewer smooths edges.
// The caller decides the size (the UPN QR code must be at least 40 × 40 mm on paper).
void drawQr(QPainter& painter, const QrMatrix& symbol, const QRectF& target);

// The symbol as a black-and-white PNG, each module `modulePixels` square, the quiet zone
// included: for formats that hold pictures but not drawings (RTF).
QByteArray qrPng(const QrMatrix& symbol, int modulePixels = 4);

}  // namespace orv::output::payment
