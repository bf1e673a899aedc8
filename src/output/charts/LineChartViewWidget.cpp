#include "output/charts/LineChartViewWidget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace orv::output {

LineChartView::LineChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRubberBand(QChartView::HorizontalRubberBand);
    setRenderHint(QPainter::Antialiasing, true);
}

void LineChartView::zoomHorizontally(double factor) {
    if (factor <= 0.0) return;
    QRectF area = chart()->plotArea();
    const double width = area.width() / factor;
    area.setLeft(area.center().x() - width / 2.0);
    area.setWidth(width);
    chart()->zoomIn(area);
}

void LineChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        panning_ = true;
        panFrom_ = event->position();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void LineChartView::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        const QPointF now = event->position();
        chart()->scroll(panFrom_.x() - now.x(), 0.0);
        panFrom_ = now;
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void LineChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The chart view would zoom out on a right click; the right button pans here.
        panning_ = false;
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void LineChartView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) return;
    const double factor = steps > 0 ? 1.2 : 1.0 / 1.2;
    QRectF area = chart()->plotArea();
    const double x = std::clamp(event->position().x(), area.left(), area.right());
    const double left = x - (x - area.left()) / factor;
    area = QRectF(left, area.top(), area.width() / factor, area.height());
    chart()->zoomIn(area);
    event->accept();
}

void LineChartView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }  // the right button pans

}  // namespace orv::output
