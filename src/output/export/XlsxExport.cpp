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
    // A sheet name holds at most 31 characters and none of []:*?/\ .
    QString name = sheetName.trimmed();
    for (QChar ch : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) name.replace(ch, u'_');
    name = name.left(31);
    if (name.isEmpty()) name = QStringLiteral("Izvoz");
    const QByteArray sheetUtf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    if (!sheet) {
        workbook_close(book);
        throw ExportError("Lista preglednice ni mogoče ustvariti.");
    }

    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* groupFormat = workbook_add_format(book);
    format_set_bold(groupFormat);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    format_set_align(dateFormat, LXW_ALIGN_CENTER);
    std::map<std::string, lxw_format*> numberFormats;
    auto formatOf = [&](const GridCell& c) {
        const std::string f = numberFormat(c);
        auto it = numberFormats.find(f);
        if (it == numberFormats.end()) {
            lxw_format* fmt = workbook_add_format(book);
            format_set_num_format(fmt, f.c_str());
            it = numberFormats.emplace(f, fmt).first;
        }
        return it->second;
    };

    std::vector<size_t> widths(table.columns.size(), 4);
    lxw_row_t row = 0;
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
        for (const auto& cells : g.rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const GridCell& cell = cells[c];
                const auto col = static_cast<lxw_col_t>(c);
                if (cell.date) {
                    lxw_datetime dt{cell.date->year(), cell.date->month(), cell.date->day(), 0, 0, 0.0};
                    worksheet_write_datetime(sheet, row, col, &dt, dateFormat);
                } else if (cell.number) {
                    worksheet_write_number(sheet, row, col, *cell.number, formatOf(cell));
                } else if (!cell.text.isEmpty()) {
                    const QByteArray text = cell.text.toUtf8();
                    worksheet_write_string(sheet, row, col, text.constData(), nullptr);
                }
                widths[c] = std::max(widths[c], static_cast<size_t>(cell.text.size()));
            }
            ++row;
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), static_cast<double>(std::min<size_t>(widths[c], 60) + 2), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    check(workbook_close(book), "Preglednice ni mogoče zapisati");

    QFile written(QFile::decodeName(file));
    if (!written.open(QIODevice::ReadOnly)) throw ExportError("Preglednice ni mogoče prebrati: " + written.errorString().toStdString());
    while (!written.atEnd()) {
        const QByteArray chunk = written.read(1 << 16);
        if (out.write(chunk) != chunk.size()) throw ExportError(out.errorString().toStdString());
    }
}

}  // namespace orv::output
