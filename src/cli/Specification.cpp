#include "cli/Specification.h"

#include "core/Amount.h"
#include "core/Clock.h"
#include "engines/Rows.h"
#include "output/report/InterestReportParams.h"
#include "output/report/LetterFill.h"
#include "output/report/PaymentCodes.h"
#include "output/report/ReportEngine.h"
#include "output/report/RowSources.h"
#include "records/Installation.h"
#include "records/Letters.h"
#include "calc/RequestTexts.h"
#include "engines/InputChecks.h"
#include "cli/Commands.h"
#include "records/ProgramFiles.h"
#include "store/Database.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <type_traits>

namespace fs = std::filesystem;

namespace orv::cli {

namespace {

// Fonts and the PDF writer need Qt's GUI layer; without a display it draws offscreen.
void ensureGuiLayer() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "obresti-cli";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

std::string daysText(int days) { return formatAmount(days, 0); }

records::TabInputs tabInputsOf(const calc::CalcRequest& request) {
    records::TabInputs in;
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            const auto& r = c.request;
            in.dateFrom = r.DateFrom;
            in.dateTo = r.DateTo;
            in.method = r.Method;
            in.amount = r.Amount;
            in.withDebtChanges = r.WithDebtChanges;
            in.currency = r.Currency;
            if constexpr (std::is_same_v<T, calc::DefaultCalc>) {
                in.tab = records::CalcTab::Zam;
                in.revalued = c.revalued;
                in.zomTom = r.ZOM_TOM_Cb;
                in.zomTomLastDay = r.ZOM_TOM_Cb1;
            } else {
                in.tab = records::CalcTab::Pog;
                in.rate = r.Rate;
                in.daysInYear = r.DaysInYear.text();
                if constexpr (std::is_same_v<T, calc::ContractualRevaluedCalc>) {
                    in.revalued = true;
                    in.revalKind = r.RevalKind;
                    in.shareR = r.ShareR;
                }
            }
        },
        request);
    return in;
}

}  // namespace

// The texts a print of the calculation sets, as the window sets them from its header (--work).
output::InterestReportTexts printTexts(const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome,
                                       const std::vector<engines::ObracunRow>& rows, std::vector<engines::ObracunRow>& labelled,
                                       std::string& days) {
    records::HeaderTexts header;
    if (const auto work = args.get("work")) header = records::readHeaderTexts(*store::Database::open(*work, store::DatabaseKind::Working));
    const records::TabInputs in = tabInputsOf(input.request);
    const std::string currency = in.currency;
    const auto print = output::printInputsFrom(in, in.tab == records::CalcTab::Zam ? currency : "SIT",
                                               in.tab == records::CalcTab::Pog ? currency : "SIT");
    double total = 0;
    for (const auto& r : rows) total += r.O_DNI;
    days = daysText(static_cast<int>(total));
    labelled = rows;
    engines::labelCurrencies(labelled, currency);
    return output::interestReportParams(header, print, outcome.result.summary, days,
                                        output::reportCoverage(calc::printedWarnings(outcome.gaps, labelled), labelled));
}

// The payment order of what is owed: the company, its IBAN and the addressee from --work.
output::PaymentOutcome paymentFor(const Context& ctx, const Args& args, const calc::CalcOutcome& outcome,
                                  const std::vector<engines::ObracunRow>& labelled) {
    output::PaymentRequest pay;
    if (const auto work = args.get("work")) {
        auto db = store::Database::open(*work, store::DatabaseKind::Working);
        pay.company = records::readCompanyData(*db);
        pay.header = records::readHeaderTexts(*db);
        pay.calculationNumber = records::readLetterHeader(*db).stIzracuna;
    }
    pay.owed = outcome.result.summary.Owed.total;
    pay.currency = labelled.empty() ? std::string() : std::string(labelled.back().currency.view());
    pay.today = SystemClock().today();
    pay.settings = output::readPaymentSettings(ctx.places.settingsDir);
    return output::paymentCodes(pay);
}

void writeSpecification(const Context& ctx, const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome,
                        const std::vector<engines::ObracunRow>& rows, const std::string& path, output::ReportFileType type) {
    std::vector<engines::ObracunRow> labelled;
    std::string days;
    auto texts = printTexts(args, input, outcome, rows, labelled, days);
    // the codes when the company has a right IBAN; a wrong one is said
    const auto pay = paymentFor(ctx, args, outcome, labelled);
    texts.params.setPayment(pay.block);
    if (pay.why == output::PaymentOutcome::Problem::WrongIban) std::cerr << *pay.problem << "\n";
    writeProjectReport(ctx, outcome.result.ReportName, texts.params, output::interestReportParamNames(), "RvObracun",
                       output::obracunRowSource(labelled), path, type);
}

void writeLetter(const Context& ctx, const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome,
                 const std::vector<engines::ObracunRow>& rows, const std::string& path, output::ReportFileType type) {
    const std::string& name = outcome.result.ReportName;
    // the workstation's letter when a working database is given, else the one the program ships
    std::optional<std::string> bytes;
    if (const auto work = args.get("work")) {
        bytes = records::letterBytes(*store::Database::open(*work, store::DatabaseKind::Working), name);
    } else {
        std::ifstream in(installationData(ctx) / "letters" / (name + ".rtf"), std::ios::binary);
        if (in) bytes = std::string(std::istreambuf_iterator<char>(in), {});
    }
    if (!bytes) throw Refused(name + " ne obstaja !!");
    ensureGuiLayer();
    std::vector<engines::ObracunRow> labelled;
    std::string days;
    auto texts = printTexts(args, input, outcome, rows, labelled, days);
    // the header as the window's Calculate writes it
    const records::TabInputs in = tabInputsOf(input.request);
    records::LetterHeader header;
    header.datum = SystemClock().today();
    header.datumOd = in.dateFrom;
    header.datumDo = in.dateTo;
    header.nazivIzracuna = calc::calculationTitle(input.request);
    header.metoda = in.method;
    const bool zam = in.tab == records::CalcTab::Zam;
    header.dniVLetu = zam || in.daysInYear == "Dejansko" ? 0 : std::atoi(in.daysInYear.c_str());
    header.obrMera = zam ? 0.0 : in.rate;
    header.delezR = zam ? 0.0 : (in.revalued ? engines::ShareRFromInput(in.shareR) : 100.0);
    const auto data = output::letterData(header, texts.params, texts.principalText, outcome.result.summary, days);
    texts.params.setDocument(output::LetterParamName, output::letterDocument(*bytes, data));
    const auto pay = paymentFor(ctx, args, outcome, labelled);
    texts.params.setPayment(pay.block);
    if (pay.problem) std::cerr << *pay.problem << "\n";
    writeProjectReport(ctx, output::LetterReportName, texts.params, {output::LetterParamName}, "RvObracun", output::obracunRowSource(labelled),
                       path, type);
}

void writeProjectReport(const Context& ctx, const std::string& report, const output::ReportParams& params,
                        const std::vector<std::string>& names, const std::string& source, output::RowSource rows, const std::string& path,
                        output::ReportFileType type) {
    ensureGuiLayer();
    fs::path project = records::reportProjectPath(ctx.places.userDir);
    if (!fs::exists(project)) project = installationData(ctx) / "Izpisi" / "ObrestiRep.rav";
    SystemClock clock;
    output::ReportEngine engine(clock);
    engine.setProjectFile(project.string());
    engine.open();
    if (report == output::LetterReportName) engine.addMissingReports(output::LetterReportProject);
    engine.selectReport(report);
    for (const auto& p : names) {
        if (auto d = params.document(p)) engine.setDocument(p, d);
        else engine.setParam(p, params.get(p));
    }
    engine.setPayment(params.payment());
    engine.setRowSource(source, std::move(rows));
    engine.options().fileType = type;
    engine.options().fileName = QString::fromStdString(path);
    engine.writeFile();
}

}  // namespace orv::cli
