#include "output/payment/QrDraw.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace orv::output::payment {

void drawQr(QPainter& painter, const QrMatrix& symbol, const QRectF& target) {
    if (symbol.size <= 0) return;
    const int modules = symbol.size + 2 * QrQuietZone;
    const qreal side = std::min(target.width(), target.height());
    const qreal module = side / modules;
    const QRectF square(target.center().x() - side / 2, target.center().y() - side / 2, side, side);

    QPainterPath dark;
    dark.setFillRule(Qt::WindingFill);
    for (int y = 0; y < symbol.size; ++y) {
        int x = 0;
        while (x < symbol.size) {
            if (!symbol.at(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < symbol.size && symbol.at(x, y)) ++x;
            dark.addRect(QRectF(square.left() + (QrQuietZone + start) * module, square.top() + (QrQuietZone + y) * module,
                                (x - start) * module, module));
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(square, Qt::white);
    painter.fillPath(dark, Qt::black);
    painter.restore();
}

QByteArray qrPng(const QrMatrix& symbol, int modulePixels) {
    const int modules = symbol.size + 2 * QrQuietZone;
    QImage image(modules * modulePixels, modules * modulePixels, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < symbol.size; ++y)
        for (int x = 0; x < symbol.size; ++x)
            if (symbol.at(x, y))
                for (int dy = 0; dy < modulePixels; ++dy)
                    for (int dx = 0; dx < modulePixels; ++dx)
                        image.setPixel((QrQuietZone + x) * modulePixels + dx, (QrQuietZone + y) * modulePixels + dy, 1);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

}  // namespace orv::output::payment
