// The spreadsheet writer. libxlsxwriter writes to a named file only, so the workbook is made in
// a private temporary directory and its bytes are then copied to the device.
#include "output/export/GridExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <map>

namespace orv::output {

namespace {

// "#,##0.00", "0", "#,##0": the grid's text of a number, in spreadsheet form.
std::string numberFormat(const GridCell& c) {
    std::string f = c.grouped ? "#,##0" : "0";
    if (c.decimals > 0) f += "." + std::string(static_cast<size_t>(c.decimals), '0');
    return f;
}

// libxlsxwriter prints numbers with the C library, which follows the process's locale: under a
// Slovenian one it would write "1234,5" into the file, which no reader takes for a number. The
// C locale holds for this thread while the workbook is written.
class CNumbers {
public:
    CNumbers() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))), old_(c_ ? uselocale(c_) : static_cast<locale_t>(nullptr)) {}
    ~CNumbers() {
        if (!c_) return;
        uselocale(old_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_;
    locale_t old_;
};

void check(lxw_error e, const char* what) {
    if (e != LXW_NO_ERROR) throw ExportError(std::string(what) + ": " + lxw_strerror(e));
}

}  // namespace

QString spreadsheetSheetName(const QString& title) {
    // A sheet name holds at most 31 characters and none of []:*?/\ ; a longer title is cut
    // after its last whole word that fits, so that no word is left in pieces.
    QString name = title.simplified();
    for (QChar ch : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) name.replace(ch, u'_');
    constexpr qsizetype Most = 31;
    if (name.size() > Most) {
        const qsizetype blank = name.lastIndexOf(QLatin1Char(' '), Most);
        name = blank > 0 ? name.left(blank) : name.left(Most);
        // a name does not end in a dash or a blank left over from the cut
        while (!name.isEmpty() && (name.back() == QLatin1Char(' ') || name.back() == QLatin1Char('-'))) name.chop(1);
    }
    // the program's own sheet name is the one Excel reserves
    if (name.isEmpty() || name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0) name = QStringLiteral("Izvoz");
    return name;
}

void writeXlsx(QIODevice& out, const GridTable& table, const QString& sheetName) {
    QTemporaryDir dir;
    if (!dir.isValid()) throw ExportError("Začasne mape za preglednico ni mogoče ustvariti: " + dir.errorString().toStdString());
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("izvoz.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    const CNumbers cNumbers;
    lxw_workbook_options options{};
    // Rows go straight to the file in order, which keeps a big grid fast and small in memory.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) throw ExportError("Preglednice ni mogoče ustvariti.");
    const QByteArray sheetUtf8 = spreadsheetSheetName(sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    if (!sheet) {
        workbook_close(book);
        throw ExportError("Lista preglednice ni mogoče ustvariti.");
    }

    lxw_format* titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 14);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* groupFormat = workbook_add_format(book);
    format_set_bold(groupFormat);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    format_set_align(dateFormat, LXW_ALIGN_CENTER);
    std::map<std::pair<std::string, bool>, lxw_format*> numberFormats;
    auto formatNamed = [&](const std::string& f, bool bold) {
        auto it = numberFormats.find({f, bold});
        if (it == numberFormats.end()) {
            lxw_format* fmt = workbook_add_format(book);
            format_set_num_format(fmt, f.c_str());
            if (bold) {
                format_set_bold(fmt);
                format_set_top(fmt, LXW_BORDER_THIN);
            }
            it = numberFormats.emplace(std::make_pair(f, bold), fmt).first;
        }
        return it->second;
    };
    // One format per column where the column has one, so that every figure of it reads alike.
    std::vector<lxw_format*> columnFormats(table.columns.size(), nullptr);
    for (size_t c = 0; c < table.columns.size(); ++c)
        if (!table.columns[c].numberFormat.isEmpty()) columnFormats[c] = formatNamed(table.columns[c].numberFormat.toStdString(), false);
    auto formatOf = [&](const GridCell& cell, size_t c) { return columnFormats[c] ? columnFormats[c] : formatNamed(numberFormat(cell), false); };

    std::vector<size_t> widths(table.columns.size(), 4);
    lxw_row_t row = 0;
    if (!table.heading.empty()) worksheet_set_row(sheet, 0, 20, nullptr);  // room for the title's larger letters
    for (size_t i = 0; i < table.heading.size(); ++i) {
        const QByteArray line = table.heading[i].toUtf8();
        worksheet_write_string(sheet, row++, 0, line.constData(), i == 0 ? titleFormat : nullptr);
    }
    if (!table.heading.empty()) ++row;  // a blank row between the heading and the table
    const lxw_row_t headerRow = row;
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const QByteArray caption = table.columns[c].caption.toUtf8();
        worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), caption.constData(), header);
        widths[c] = std::max(widths[c], static_cast<size_t>(table.columns[c].caption.size()));
    }
    ++row;
    for (const GridGroup& g : table.groups) {
        if (!g.caption.isEmpty()) {
            const QByteArray caption = g.caption.toUtf8();
            worksheet_write_string(sheet, row++, 0, caption.constData(), groupFormat);
        }
        const lxw_row_t firstRow = row;
        for (const auto& cells : g.rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const GridCell& cell = cells[c];
                const auto col = static_cast<lxw_col_t>(c);
                if (cell.date) {
                    lxw_datetime dt{cell.date->year(), cell.date->month(), cell.date->day(), 0, 0, 0.0};
                    worksheet_write_datetime(sheet, row, col, &dt, dateFormat);
                } else if (cell.number) {
                    worksheet_write_number(sheet, row, col, *cell.number, formatOf(cell, c));
                } else if (!cell.text.isEmpty()) {
                    const QByteArray text = cell.text.toUtf8();
                    worksheet_write_string(sheet, row, col, text.constData(), nullptr);
                }
                widths[c] = std::max(widths[c], static_cast<size_t>(cell.text.size()));
            }
            ++row;
        }
        if (g.totalsCaption.isEmpty() || g.rows.empty()) continue;
        // The totals are formulas over the group's own rows, so that a figure changed in the
        // sheet changes its total; the computed sum is stored with each for readers that do
        // not calculate.
        size_t labelColumn = 0;
        while (labelColumn < table.columns.size() && table.columns[labelColumn].sums) ++labelColumn;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (c == labelColumn) {
                const QByteArray label = g.totalsCaption.toUtf8();
                worksheet_write_string(sheet, row, col, label.constData(), groupFormat);
                continue;
            }
            if (!table.columns[c].sums) continue;
            char range[32];
            lxw_rowcol_to_range(range, firstRow, col, row - 1, col);
            const std::string formula = std::string("=SUM(") + range + ")";
            const std::string f = table.columns[c].numberFormat.isEmpty() ? std::string("#,##0.00") : table.columns[c].numberFormat.toStdString();
            worksheet_write_formula_num(sheet, row, col, formula.c_str(), formatNamed(f, true), columnTotal(g, c));
            widths[c] = std::max(widths[c], static_cast<size_t>(columnTotalText(g, c).size()));
        }
        ++row;
    }
    if (!table.footing.empty()) ++row;
    for (const QString& line : table.footing) {
        const QByteArray text = line.toUtf8();
        worksheet_write_string(sheet, row++, 0, text.constData(), nullptr);
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), static_cast<double>(std::min<size_t>(widths[c], 60) + 2), nullptr);
    // The captions stay in sight while scrolling and head every printed page; a page takes the
    // table's whole width, lying.
    worksheet_freeze_panes(sheet, headerRow + 1, 0);
    worksheet_repeat_rows(sheet, headerRow, headerRow);
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9);  // A4
    worksheet_fit_to_pages(sheet, 1, 0);
    check(workbook_close(book), "Preglednice ni mogoče zapisati");

    QFile written(QFile::decodeName(file));
    if (!written.open(QIODevice::ReadOnly)) throw ExportError("Preglednice ni mogoče prebrati: " + written.errorString().toStdString());
    while (!written.atEnd()) {
        const QByteArray chunk = written.read(1 << 16);
        if (out.write(chunk) != chunk.size()) throw ExportError(out.errorString().toStdString());
    }
}

}  // namespace orv::output
