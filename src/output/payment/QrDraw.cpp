#include "output/payment/QrDraw.h"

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

}  // namespace orv::output::payment
