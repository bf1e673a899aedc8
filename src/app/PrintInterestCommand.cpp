#include "app/PrintInterestCommand.h"
#include "platform/OpenExternal.h"
#include "calc/WorkingHeader.h"

#include "calc/CalcFront.h"
#include "calc/CalcFrontWidget.h"
#include "engines/Rows.h"
#include "output/report/InterestReportParams.h"
#include "output/report/LetterFill.h"
#include "output/report/ReportRunner.h"
#include "output/report/RowSources.h"
#include "records/Letters.h"
#include "records/Partners.h"
#include "records/ReportHeaderTexts.h"
#include "output/report/MailAttachment.h"
#include "output/report/PaymentCodes.h"
#include "records/ProgramFiles.h"

#include <QComboBox>

#include <filesystem>
#include <stdexcept>
#include <QUrl>

namespace orv::app {

PrintInterestCommand::PrintInterestCommand(AppContext& ctx, calc::CalcFront& front, QWidget* window)
    : ctx_(ctx), front_(front), window_(window), engine_(ctx.clock) {
    chooseKind = [this]() -> std::optional<PrintKind> {
        VrstaIzpisaDialog dialog(window_);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.kind();
    };
    openFile = [](const QString& file) { platform::openFileExternally(file); };
    sendMail = [](const platform::MailMessage& m) { return platform::SendMail(m); };
}

void PrintInterestCommand::BtIzpisiClick() {
    auto& services = front_.services();
    try {
        if (!calc::hasResultRows(services.work)) {
            ctx_.messages.ShowInfo(QStringLiteral("Ni podatkov o izračunu obresti!"));
            return;
        }
    } catch (const std::exception&) {
        ctx_.messages.ShowInfo(QStringLiteral("Ni podatkov o izračunu obresti!"));
        return;
    }
    const std::optional<PrintKind> kind = chooseKind();
    if (!kind) return;
    principalText_.clear();
    if (showCalculations) showCalculations();

    try {
        const std::string& reportName = services.state.results.reportName;
        engine_.setProjectFile(records::reportProjectPath(ctx_.env.places().userDir).string());
        engine_.open();
        engine_.selectReport(reportName);
        engine_.clearParams();

        const int tab = services.state.activeCalcTab;
        const auto zamCurrency = front_.zamudne()->zamCbValuta()->currentText().toStdString();
        const auto pogCurrency = front_.pogodbene()->pogCbValuta()->currentText().toStdString();
        output::PrintInputs in;
        if (tab == 0 || tab == 1)
            in = output::printInputsFrom(tab == 0 ? front_.zamudne()->tabInputs() : front_.pogodbene()->tabInputs(), zamCurrency,
                                         pogCurrency);
        else
            in.tab = output::PrintInputs::Tab::Other;
        auto& summary = services.state.results.summary;
        auto rows = calc::readObracunRows(services.work);
        engines::labelCurrencies(rows, services.state.results.currency);
        const records::HeaderTexts header = records::readHeaderTexts(services.work);
        const records::LetterHeader letterHeader = records::readLetterHeader(services.work);
        const auto texts = output::interestReportParams(header, in, summary, services.state.results.globStDni,
                                                        output::reportCoverage(calc::printedWarnings(services.state.results.gaps, rows), rows));
        for (const auto& p : output::interestReportParamNames())
            if (p != "NazivReporta" || in.tab != output::PrintInputs::Tab::Other) engine_.setParam(p, texts.params.get(p));
        principalText_ = texts.principalText;
        summary.AmountsInEur = texts.amountsInEur;
        engine_.setRowSource("RvObracun", output::obracunRowSource(rows));
        // the payment order of what is owed, under the owed block and under the letter
        output::PaymentRequest pay;
        pay.company = records::readCompanyData(services.work);
        pay.header = header;
        pay.calculationNumber = letterHeader.stIzracuna;
        pay.owed = summary.Owed.total;
        pay.currency = rows.empty() ? std::string() : std::string(rows.back().currency.view());
        pay.today = ctx_.clock.today();
        pay.settings = output::readPaymentSettings(ctx_.env.places().settingsDir);
        const auto codes = output::paymentCodes(pay);
        engine_.setPayment(codes.block);

        if (kind->letter) {
            // the letters as they are now: the page of letters may have changed them
            if (front_.letters().active()) front_.letters().refresh();
            if (!calc::positionLetter(front_.letters(), reportName)) {
                ctx_.messages.ShowInfo(ui::utf8Text(reportName) + QStringLiteral(" ne obstaja !!"));
                return;
            }
            // a letter asks the debtor to pay: why it has no code is said
            if (codes.problem) ctx_.messages.ShowInfo(ui::utf8Text(*codes.problem));
            const auto bytes = front_.letters().field("Dopis").asBlob();
            const auto data = output::letterData(letterHeader, texts.params, texts.principalText, summary,
                                                 services.state.results.globStDni);
            // the letter's own rich text takes the page: the report of letters carries nothing else
            engine_.addMissingReports(output::LetterReportProject);
            engine_.selectReport(output::LetterReportName);
            engine_.setDocument(output::LetterParamName, output::letterDocument(std::string(bytes.begin(), bytes.end()), data));
            if (kind->mail) mail("Spoštovani\r\rV prilogi vam pošiljamo obvestilo o >>");
            else printAllRows();
            return;
        }
        // the specification carries the codes only when the company has an IBAN: a wrong one is said
        if (codes.why == output::PaymentOutcome::Problem::WrongIban) ctx_.messages.ShowInfo(ui::utf8Text(*codes.problem));
        if (kind->mail) mail("Spoštovani\r\rV prilogi vam pošiljamo podroben izračun >>");
        else printAllRows();
    } catch (const std::exception& e) {
        engine_.close();
        engine_.outputFileName.clear();
        ctx_.messages.showError(ui::utf8Text(e.what()));
    }
}

void PrintInterestCommand::mail(const std::string& opening) {
    auto& services = front_.services();
    const std::filesystem::path folder = ctx_.env.places().userDir / "Izpisi" / "Eposta";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        engine_.close();
        throw std::runtime_error("Ne morem ustvariti " + folder.string());
    }
    records::HeaderTexts header = records::readHeaderTexts(services.work);
    const std::filesystem::path file = folder / output::mailAttachmentName(header.naziv, header.nazivIzracuna);
    // written as rich text without the setup dialog, whatever the user chose for printing
    const output::ReportOptions saved = engine_.options();
    engine_.options().destination = output::ReportDestination::File;
    engine_.options().fileType = output::ReportFileType::Rtf;
    engine_.options().fileName = QString::fromStdString(file.string());
    try {
        engine_.writeFile();
    } catch (...) {
        engine_.options() = saved;
        engine_.close();
        engine_.outputFileName.clear();
        throw;
    }
    engine_.options() = saved;
    engine_.close();
    engine_.outputFileName.clear();
    // the addressee as the register has it now
    if (header.sifStranke >= 1 && ctx_.db.shared && records::choosePartnerForHeader(services.work, *ctx_.db.shared, header.sifStranke))
        header = records::readHeaderTexts(services.work);
    platform::MailMessage m;
    m.subject = header.nazivIzracuna;
    m.body = output::mailBodyText(opening + header.nazivIzracuna + " <<");
    m.toAddress = header.email;
    m.toName = header.naziv;
    m.attachment = file.string();
    const auto sent = sendMail(m);
    if (!sent.handedOver) ctx_.messages.ShowInfo(ui::utf8Text(sent.error));
}

void PrintInterestCommand::printAllRows() {
    const bool ran = output::ReportRunner::execute(engine_, window_, ctx_.messages);
    const QString file = engine_.outputFileName;
    engine_.close();
    engine_.outputFileName.clear();
    if (!ran) return;
    // the viewer offer: only for the two file types the engine writes
    if ((file.endsWith(QStringLiteral(".pdf")) || file.endsWith(QStringLiteral(".rtf"))) &&
        ctx_.messages.askYesNo(QStringLiteral("Ali želite pogledati podatke v Pregledovalniku ?")))
        openFile(file);
}

}  // namespace orv::app
