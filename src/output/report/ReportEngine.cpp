#include "output/report/ReportEngine.h"

#include "output/report/ReportFiles.h"

#include <QFileInfo>

namespace orv::output {

QString fileTypeName(ReportFileType t) {
    return t == ReportFileType::Pdf ? QStringLiteral("Adobe Acrobat (PDF)") : QStringLiteral("Rich Text Format (RTF)");
}

QString fileTypePattern(ReportFileType t) { return t == ReportFileType::Pdf ? QStringLiteral("*.pdf") : QStringLiteral("*.rtf"); }

QString withFileTypeExtension(const QString& name, ReportFileType t) {
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    return name + (t == ReportFileType::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".rtf"));
}

void ReportEngine::open() {
    selected_ = nullptr;
    project_.reset();
    project_ = loadReportProject(projectFile_);
}

void ReportEngine::selectReport(const std::string& name) {
    if (!project_) open();
    selected_ = project_->find(name);
    if (!selected_) throw ReportError("Poročila " + name + " v datoteki poročil " + projectFile_ + " ni.");
}

void ReportEngine::addMissingReports(const std::string& projectText) {
    if (!project_) open();
    const ReportProject builtIn = parseReportProject(projectText, "(vgrajeni projekt)");
    for (const auto& [name, def] : builtIn.reports) project_->reports.emplace(name, def);  // the file's own stay
}

void ReportEngine::close() {
    selected_ = nullptr;
    project_.reset();
}

FilledReport ReportEngine::fill() const {
    if (!selected_) throw ReportError("Nobeno poročilo ni izbrano.");
    ReportParams p = params_;
    if (p.get("Datum").empty()) p.set("Datum", clock_.today().toString());
    const auto it = sources_.find(selected_->source);
    static const RowSource none;
    return fillReport(*selected_, p, it == sources_.end() ? none : it->second, projectFile_);
}

void ReportEngine::writeFile() {
    const FilledReport filled = fill();
    const QString path = withFileTypeExtension(options_.fileName, options_.fileType);
    if (path.isEmpty()) throw ReportError("Ime datoteke za izpis ni podano.");
    writeReport(filled, options_.fileType, path);
    outputFileName = path;
}

}  // namespace orv::output
