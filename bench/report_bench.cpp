// A specification of 10 000 rows (a claim with a payment every few days over decades) from the
// shipped report project: written to PDF and to RTF, and shown in the preview up to its first page drawn.
#include "QtBenchMain.h"
#include "output/report/ReportEngine.h"
#include "output/report/ReportFiles.h"
#include "output/report/ReportPreviewDialog.h"

#include <QApplication>
#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::output;

namespace {

constexpr int Rows = 10000;

RowSource tenThousandRows() {
    RowSource s;
    s.fields = {"O_OD", "O_DO", "O_DNI", "O_GLAVNICA", "O_Placila", "O_MR", "O_REAL", "O_Saldo", "Opomba", "IND", "Valuta"};
    Date day = Date::fromYmd(1995, 1, 1);
    double balance = 1234567.89;
    for (int i = 0; i < Rows; ++i) {
        const bool change = i % 2 == 1;
        const Date to = change ? day : Date::fromSerial(day.serial() + 2);
        const double interest = change ? 0.0 : balance * 0.0011;
        balance += change ? -250.0 : interest;
        s.rows.push_back({day, to, static_cast<double>(change ? 0 : 3), 1234567.89, change ? -250.0 : 0.0, change ? 0.0 : 12.2, interest,
                          balance, change ? store::Value(std::string("Zmanjšanje dolga")) : store::Value(), std::string(change ? "PLC" : "ZOB"),
                          std::string(i < Rows / 3 ? "SIT" : "EUR")});  // a tolar stretch, then euro: two groups
        s.marked.push_back(change);
        day = Date::fromSerial(to.serial() + (change ? 0 : 1));
    }
    return s;
}

struct Fixture {
    FixedClock clock{DateTime{Date::fromYmd(2026, 12, 16), 0}};
    ReportEngine engine{clock};
    Fixture() {
        engine.setProjectFile(std::string(OBRESTI_SOURCE_DATA) + "/Izpisi/ObrestiRep.rav");
        engine.open();
        engine.selectReport("IzpisZomPlac");
        engine.setParam("Firma", "Podjetje d.o.o.\rCesta 1\r1000 Ljubljana");
        engine.setParam("Naslovnik", "12 - Dolžnik d.o.o.\rUlica 5\r2000 Maribor");
        engine.setParam("ZgOpomba", "\rLinearni izračun obresti za obdobje od 01.01.1995 do 31.12.2026\rs spremembo dolga ");
        engine.setParam("GlobGlavnica", "1.234.567,89 EUR");
        engine.setRowSource("RvObracun", tenThousandRows());
    }
};

void BM_Pdf10000Rows(benchmark::State& state) {
    Fixture f;
    size_t pages = 0, bytes = 0;
    for (auto _ : state) {
        const FilledReport filled = f.engine.fill();
        const LaidOutReport laid = layOutReport(filled);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writePdf(laid, out, QStringLiteral("Specifikacija"));
        pages = laid.pages.size();
        bytes = static_cast<size_t>(out.size());
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_Pdf10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same as RTF, from the same laid-out pages.
void BM_Rtf10000Rows(benchmark::State& state) {
    Fixture f;
    size_t bytes = 0;
    for (auto _ : state) {
        const FilledReport filled = f.engine.fill();
        const LaidOutReport laid = layOutReport(filled);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writeRtf(filled, laid, out);
        bytes = static_cast<size_t>(out.size());
    }
    state.counters["rtf_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_Rtf10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The share of the pages' layout in the ones above.
void BM_Layout10000Rows(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        const LaidOutReport laid = layOutReport(f.engine.fill());
        benchmark::DoNotOptimize(laid.pages.size());
    }
}
BENCHMARK(BM_Layout10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PreviewFirstPage10000Rows(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        const auto laid = std::make_shared<LaidOutReport>(layOutReport(f.engine.fill()));
        ReportPreviewDialog preview(laid);
        preview.resize(1280, 1000);
        const QImage first = preview.pageWidget(0)->grab().toImage();
        benchmark::DoNotOptimize(first.bits());
    }
}
BENCHMARK(BM_PreviewFirstPage10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

OBRESTI_QT_BENCHMARK_MAIN()
