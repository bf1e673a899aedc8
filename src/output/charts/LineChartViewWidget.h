// The view of a line chart: dragging with the left button zooms into the dragged stretch of
// time, dragging with the right button pans along it, the wheel zooms around the mouse.
// Zooming and panning are horizontal only; the value axes keep their range.
#pragma once

#include <QChartView>

namespace orv::output {

class LineChartView final : public QChartView {
    Q_OBJECT
public:
    explicit LineChartView(QChart* chart, QWidget* parent = nullptr);

    // The view to `factor` of its present width around its middle (1.2 zooms in by a fifth).
    void zoomHorizontally(double factor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool panning_ = false;
    QPointF panFrom_;
};

}  // namespace orv::output
