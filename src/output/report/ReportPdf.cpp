#include "output/report/ReportFiles.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace orv::output {

void writePdf(const LaidOutReport& report, QIODevice& out, const QString& title, const std::function<void(int)>& progress) {
    QPdfWriter writer(&out);
    writer.setResolution(static_cast<int>(LayoutDpi));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Orvena-Rudivud"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) throw ReportError("Datoteke PDF ni mogoče zapisati.");
    for (int p = 0; p < static_cast<int>(report.pages.size()); ++p) {
        if (p > 0) writer.newPage();
        if (progress) progress(p + 1);
        paintPage(painter, report, p, writer.resolution());
    }
    painter.end();
}

void writeReport(const FilledReport& report, ReportFileType type, const QString& path, const std::function<void(int)>& progress) {
    const LaidOutReport laid = layOutReport(report, progress);
    writeReportFile(path, [&](QIODevice& d) {
        if (type == ReportFileType::Pdf) writePdf(laid, d, QString::fromStdString(report.title));
        else writeRtf(report, laid, d);
    });
}

void writeReportFile(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(("Datoteke " + path + " ni mogoče zapisati (" + file.errorString() + ").").toStdString());
    write(file);
    if (!file.commit())
        throw ReportError(("Datoteke " + path + " ni mogoče zapisati (" + file.errorString() + ").").toStdString());
}

}  // namespace orv::output
