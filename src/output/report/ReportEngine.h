// The report engine the program prints through: a project file, one selected report, its
// text parameters and row sources, and where the output goes. Execution with the setup
// dialog, the status window and the preview is ReportRunner's (widgets); this class does
// everything that needs no window, so the command line writes the same files.
#pragma once

#include "core/Clock.h"
#include "output/report/FilledReport.h"
#include "output/report/ReportFiles.h"
#include "output/report/ReportLayout.h"
#include "output/report/ReportProject.h"

#include <QString>

#include <map>
#include <optional>
#include <string>

namespace orv::output {

enum class ReportDestination { Preview, Printer, File };

// What the setup dialog "Možnosti" decides.
struct ReportOptions {
    ReportDestination destination = ReportDestination::Preview;
    int copies = 1;
    bool collate = true;
    ReportFileType fileType = ReportFileType::Pdf;
    QString fileName;
};

// The file types the setup dialog offers: "Adobe Acrobat (PDF)" *.pdf, "Rich Text Format (RTF)" *.rtf.
QString fileTypeName(ReportFileType t);
QString fileTypePattern(ReportFileType t);

class ReportEngine {
public:
    explicit ReportEngine(const Clock& clock) : clock_(clock) {}

    void setProjectFile(std::string path) { projectFile_ = std::move(path); }
    const std::string& projectFile() const { return projectFile_; }
    // Reads the project; throws ReportError naming the file (and line).
    void open();
    bool isOpen() const { return project_.has_value(); }
    // Throws ReportError when the open project has no report of that name.
    void selectReport(const std::string& name);
    const ReportDef* selected() const { return selected_; }
    // Reports the open project lacks are taken from `projectText` (a project of their own), so a
    // project file written before a report existed still prints it.
    void addMissingReports(const std::string& projectText);
    void close();

    // Text parameters; "Datum" holds today's date unless it is set.
    void setParam(const std::string& name, std::string value) { params_.set(name, std::move(value)); }
    std::string param(const std::string& name) const { return params_.get(name); }
    // A rich text parameter: a text of the project that is only "{Name}" prints it as it is.
    void setDocument(const std::string& name, std::shared_ptr<const QTextDocument> document) { params_.setDocument(name, std::move(document)); }
    void setPayment(std::shared_ptr<const PaymentBlock> block) { params_.setPayment(std::move(block)); }
    void clearParams() { params_.clear(); }
    void setRowSource(const std::string& name, RowSource rows) { sources_[name] = std::move(rows); }

    // Destination, file and whether the setup dialog is shown before the run.
    ReportOptions& options() { return options_; }
    bool showSetup = true;
    // The file the last run wrote (empty after a preview or a print); the caller may empty it.
    QString outputFileName;

    // The selected report filled with the parameters and its row source.
    FilledReport fill() const;
    // Fills, lays out and writes the selected report to options().fileName as options().fileType
    // without any window; sets outputFileName. Throws ReportError.
    void writeFile();

private:
    const Clock& clock_;
    std::string projectFile_;
    std::optional<ReportProject> project_;
    const ReportDef* selected_ = nullptr;
    ReportParams params_;
    std::map<std::string, RowSource> sources_;
    ReportOptions options_;
};

// The file name with the extension of its type when it has none ("izpis" → "izpis.pdf").
QString withFileTypeExtension(const QString& name, ReportFileType t);

}  // namespace orv::output
