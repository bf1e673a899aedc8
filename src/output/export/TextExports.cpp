// The HTML, text and XML writers, and the export to a file through a temporary file.
#include "output/export/GridExport.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace orv::output {

namespace {

bool rightAligned(const GridCell& c) { return c.number.has_value(); }

}  // namespace

void writeHtml(QIODevice& out, const GridTable& table, const QString& title) {
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    w.writeStartElement(QStringLiteral("html"));
    w.writeAttribute(QStringLiteral("lang"), QStringLiteral("sl"));
    w.writeStartElement(QStringLiteral("head"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    w.writeTextElement(QStringLiteral("title"), title);
    w.writeTextElement(QStringLiteral("style"),
                       QStringLiteral("table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
                                      "th,td{border:1px solid #999;padding:2px 6px}th{background:#e8e8e8}"
                                      "td.n{text-align:right}tr.g td{font-weight:bold;background:#f4f4f4}"
                                      "tr.s td{font-weight:bold;border-top:2px solid #666}h1{font-family:sans-serif;font-size:14pt}"
                                      "p{font-family:sans-serif;font-size:10pt;margin:2px 0}"));
    w.writeEndElement();  // head
    w.writeStartElement(QStringLiteral("body"));
    for (size_t i = 0; i < table.heading.size(); ++i) w.writeTextElement(i == 0 ? QStringLiteral("h1") : QStringLiteral("p"), table.heading[i]);
    w.writeStartElement(QStringLiteral("table"));
    w.writeStartElement(QStringLiteral("thead"));
    w.writeStartElement(QStringLiteral("tr"));
    for (const GridColumn& c : table.columns) w.writeTextElement(QStringLiteral("th"), c.caption);
    w.writeEndElement();  // tr
    w.writeEndElement();  // thead
    w.writeStartElement(QStringLiteral("tbody"));
    for (const GridGroup& g : table.groups) {
        if (!g.caption.isEmpty()) {
            w.writeStartElement(QStringLiteral("tr"));
            w.writeAttribute(QStringLiteral("class"), QStringLiteral("g"));
            w.writeStartElement(QStringLiteral("td"));
            w.writeAttribute(QStringLiteral("colspan"), QString::number(table.columns.size()));
            w.writeCharacters(g.caption);
            w.writeEndElement();
            w.writeEndElement();
        }
        for (const auto& cells : g.rows) {
            w.writeStartElement(QStringLiteral("tr"));
            for (const GridCell& cell : cells) {
                w.writeStartElement(QStringLiteral("td"));
                if (rightAligned(cell)) w.writeAttribute(QStringLiteral("class"), QStringLiteral("n"));
                w.writeCharacters(cell.text);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        if (g.totalsCaption.isEmpty() || g.rows.empty()) continue;
        w.writeStartElement(QStringLiteral("tr"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("s"));
        size_t labelColumn = 0;
        while (labelColumn < table.columns.size() && table.columns[labelColumn].sums) ++labelColumn;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            w.writeStartElement(QStringLiteral("td"));
            if (table.columns[c].sums) {
                w.writeAttribute(QStringLiteral("class"), QStringLiteral("n"));
                w.writeCharacters(columnTotalText(g, c));
            } else if (c == labelColumn) {
                w.writeCharacters(g.totalsCaption);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();  // tbody
    w.writeEndElement();  // table
    for (const QString& line : table.footing) w.writeTextElement(QStringLiteral("p"), line);
    w.writeEndElement();  // body
    w.writeEndElement();  // html
    w.writeEndDocument();
    if (w.hasError()) throw ExportError(out.errorString().toStdString());
}

void writeText(QIODevice& out, const GridTable& table) {
    auto line = [](QStringList cells) {
        for (QString& c : cells) {
            c.replace(QLatin1Char('\t'), QLatin1Char(' '));
            c.replace(QLatin1Char('\r'), QLatin1Char(' '));
            c.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        return cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    };
    QByteArray buffer;
    auto flush = [&out, &buffer](bool always) {
        if (!always && buffer.size() < (1 << 16)) return;
        if (out.write(buffer) != buffer.size()) throw ExportError(out.errorString().toStdString());
        buffer.clear();
    };
    QStringList captions;
    for (const GridColumn& c : table.columns) captions << c.caption;
    buffer += line(captions);
    for (const GridGroup& g : table.groups) {
        if (!g.caption.isEmpty()) buffer += line({g.caption});
        for (const auto& cells : g.rows) {
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(cells.size()));
            for (const GridCell& cell : cells) texts << cell.text;
            buffer += line(texts);
            flush(false);
        }
    }
    flush(true);
}

void writeXml(QIODevice& out, const GridTable& table, const QString& root, const QString& rowName) {
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(root);
    auto writeRow = [&](const std::vector<GridCell>& cells) {
        w.writeStartElement(rowName);
        for (size_t c = 0; c < cells.size(); ++c) w.writeTextElement(table.columns[c].key, cells[c].text);
        w.writeEndElement();
    };
    for (const GridGroup& g : table.groups) {
        if (g.caption.isEmpty()) {
            for (const auto& cells : g.rows) writeRow(cells);
            continue;
        }
        w.writeStartElement(QStringLiteral("Skupina"));
        w.writeAttribute(QStringLiteral("naziv"), g.caption);
        for (const auto& cells : g.rows) writeRow(cells);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError()) throw ExportError(out.errorString().toStdString());
}

void exportToFile(const QString& path, ExportFormat format, const GridTable& table, const QString& title, const QString& xmlRoot,
                  const QString& xmlRow) {
    QSaveFile file(path);
    auto fail = [&path](const QString& why) {
        return ExportError(QStringLiteral("Datoteke %1 ni mogoče zapisati: %2").arg(path, why).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail(file.errorString());
    try {
        switch (format) {
        case ExportFormat::Xlsx: writeXlsx(file, table, title); break;
        case ExportFormat::Html: writeHtml(file, table, title); break;
        case ExportFormat::Text: writeText(file, table); break;
        case ExportFormat::Xml: writeXml(file, table, xmlRoot, xmlRow); break;
        }
    } catch (const ExportError& e) {
        file.cancelWriting();
        throw fail(QString::fromUtf8(e.what()));
    }
    if (!file.commit()) throw fail(file.errorString());
}

}  // namespace orv::output
