// "Natisni" of the interest tabs and of the page "Izpisi" (BtIzpisiClick): the last
// calculation printed as the formal specification of interest through the report project
// beside the program — to the preview, a printer, or a PDF or RTF file — and then the offer
// to open the file.
#pragma once

#include "app/AppContext.h"
#include "app/VrstaIzpisaDialog.h"
#include "output/report/ReportEngine.h"
#include "platform/MailHandOver.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace orv::calc {
class CalcFront;
}

namespace orv::app {

class PrintInterestCommand {
public:
    PrintInterestCommand(AppContext& ctx, calc::CalcFront& front, QWidget* window);

    void BtIzpisiClick();

    // The engine the prints go through; tests set its destination and skip its setup dialog.
    output::ReportEngine& engine() { return engine_; }
    // The print-kind choice; by default the dialog "Vrsta izpisa" (nullopt: "Opusti").
    std::function<std::optional<PrintKind>()> chooseKind;
    // Opens a written file with the program the system associates with it.
    std::function<void(const QString& file)> openFile;
    // The main tab "Izračuni" is shown (the inner tab stays as it was).
    std::function<void()> showCalculations;
    // SendMail: the hand-over to the user's mail client.
    std::function<platform::MailResult(const platform::MailMessage&)> sendMail;
    // PrincipalText of the last print, for the letters.
    const std::string& principalText() const { return principalText_; }

private:
    void printAllRows();
    // The letter or report written as RTF into Izpisi/Eposta and handed to the mail client with
    // `opening`, the calculation's title and " <<" as its text.
    void mail(const std::string& opening);

    AppContext& ctx_;
    calc::CalcFront& front_;
    QWidget* window_;
    output::ReportEngine engine_;
    std::string principalText_;
};

}  // namespace orv::app
