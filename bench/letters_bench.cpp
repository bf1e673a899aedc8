// Letters: a letter of twenty pages (the shipped dunning letter's paragraphs repeated, with bold
// and italic words, bullets and a table) read into the letter editor; and the shipped letter
// filled in with every placeholder and both payment codes, written to PDF through the report of
// letters.
#include "QtBenchMain.h"
#include "output/report/LetterFill.h"
#include "output/report/PaymentCodes.h"
#include "output/report/ReportEngine.h"
#include "output/report/ReportFiles.h"
#include "output/rtf/RtfReader.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::output;

namespace {

QByteArray shippedLetter() {
    QFile f(QStringLiteral(OBRESTI_SOURCE_DATA "/letters/IzpisZomRevPlac.rtf"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// About twenty A4 pages of a letter.
QByteArray twentyPages() {
    QByteArray body;
    for (int i = 0; i < 560; ++i) {
        body += "\\pard\\qj Odstavek " + QByteArray::number(i) +
                ": pri pregledu odprtih postavk smo ugotovili, da nam do danes niste poravnali {\\b obveznosti} v vi\\'9aini "
                "glavnice <glavnica>; {\\i za obdobje od <datumod> do <datumdo>} smo obra\\'e8unali obresti.\\par\n";
        if (i % 10 == 0)
            body += "{\\pntext\\'95\\tab}\\pard\\li720\\fi-360{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}alineja\\par"
                    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Obresti\\cell <realobresti>\\cell\\row\\pard\\par\n";
    }
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0\\fs20\n" + body + "}";
}

void BM_TwentyPageLetterIntoTheEditor(benchmark::State& state) {
    const QByteArray letter = twentyPages();
    QTextEdit editor;
    editor.resize(900, 600);
    for (auto _ : state) {
        readRtf(letter, *editor.document());
        editor.document()->setModified(false);
        benchmark::DoNotOptimize(editor.document()->blockCount());
    }
    state.counters["blocks"] = editor.document()->blockCount();
    state.counters["kB"] = letter.size() / 1024.0;
    // the pages it prints on
    FixedClock clock{DateTime{Date::fromYmd(2026, 12, 18), 0}};
    ReportEngine engine(clock);
    engine.setProjectFile(OBRESTI_SOURCE_DATA "/Izpisi/ObrestiRep.rav");
    engine.open();
    engine.selectReport(LetterReportName);
    engine.setDocument(LetterParamName, std::shared_ptr<QTextDocument>(readRtf(letter).release()));
    state.counters["pages"] = static_cast<double>(layOutReport(engine.fill()).pages.size());
}
BENCHMARK(BM_TwentyPageLetterIntoTheEditor)->Unit(benchmark::kMillisecond);

void BM_LetterFilledAndWrittenToPdf(benchmark::State& state) {
    FixedClock clock{DateTime{Date::fromYmd(2026, 12, 18), 0}};
    const std::string rtf = shippedLetter().toStdString();
    LetterData d;
    d.datum = d.datumDo = Date::fromYmd(2026, 12, 18);
    d.datumOd = Date::fromYmd(1992, 3, 28);
    d.firma = "Podjetje d.o.o.\rCesta 1\r1000 Ljubljana";
    d.naslovnik = "12 - Dolžnik d.o.o.\rUlica 5\r2000 Maribor";
    d.nazivIzracuna = "Zamudne obresti z revalorizacijo - Spremembe dolga";
    d.stDni = "12.318";
    d.glavnica = "1.000.000,00 SIT (4.172,93 EUR)";
    d.realObresti = "12.345,67 EUR";
    d.revalObresti = "2.345,67 EUR";
    d.placila = "-1.000,00 EUR";
    d.saldo = "15.864,27 EUR";
    d.metoda = 1;
    qint64 bytes = 0;
    for (auto _ : state) {
        ReportEngine engine(clock);
        engine.setProjectFile(OBRESTI_SOURCE_DATA "/Izpisi/ObrestiRep.rav");
        engine.open();
        engine.selectReport(LetterReportName);
        engine.setDocument(LetterParamName, letterDocument(rtf, d));
        // both payment codes of what is owed, made afresh each time
        PaymentRequest pay;
        pay.company = {"Posojilnica d.o.o.", "Trg 1", "1000 Ljubljana", "", "SI56 2633 0001 2039 086"};
        pay.header.naziv = "Dolžnik d.o.o.";
        pay.header.ulica = "Ulica 5";
        pay.header.kraj = "2000 Maribor";
        pay.calculationNumber = 4711;
        pay.owed = 15864.27;
        pay.currency = "EUR";
        pay.today = Date::fromYmd(2026, 12, 18);
        const auto codes = paymentCodes(pay);
        if (!codes.block) {
            state.SkipWithError("no payment codes");
            return;
        }
        engine.setPayment(codes.block);
        const LaidOutReport laid = layOutReport(engine.fill());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writePdf(laid, out, QStringLiteral("Dopis"));
        bytes = out.size();
    }
    state.counters["pdf_kB"] = bytes / 1024.0;
}
BENCHMARK(BM_LetterFilledAndWrittenToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

OBRESTI_QT_BENCHMARK_MAIN()
