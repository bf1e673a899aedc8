#include "app/PrintPlanCommand.h"

#include "loans/LoanEditor.h"
#include "loans/PlanStore.h"
#include "output/report/PlanReportParams.h"
#include "output/report/ReportRunner.h"
#include "output/report/RowSources.h"
#include "records/ProgramFiles.h"
#include "records/ReportHeaderTexts.h"

namespace orv::app {

namespace {

const char* const NoPlanText = "Ni podatkov o amortizacijskem načrtu!";

}  // namespace

PrintPlanCommand::PrintPlanCommand(AppContext& ctx, loans::LoanEditor& editor, QWidget* window)
    : ctx_(ctx), editor_(editor), window_(window), engine_(ctx.clock) {}

bool PrintPlanCommand::BtIzpisAmnacClick() {
    store::DataSet& ds = editor_.dataSet();
    try {
        // its refusals speak for themselves; a stored plan is printed all the same
        editor_.compute();
        if (ds.state() == store::DataSetState::Insert) {  // a loan never stored has no plan
            ctx_.messages.ShowInfo(QString::fromUtf8(NoPlanText));
            return false;
        }
        // changed values with the old plan would print a plan of other figures: the post refuses
        if (!editor_.leave()) return false;
        if (ds.recNo() < 0) {
            ctx_.messages.ShowInfo(QString::fromUtf8(NoPlanText));
            return false;
        }
        const loans::Loan loan = loans::loanOf(ds);
        loans::AmortisationPlan plan;
        plan.Rows = loans::readPlan(ds.database(), loan.Stevilka);
        if (plan.Rows.empty()) {
            ctx_.messages.ShowInfo(QString::fromUtf8(NoPlanText));
            return false;
        }
        // the sums of the rows printed, not of whichever plan was computed last
        plan.Totals = loans::sumPlan(plan.Rows);
        plan.Obrok = loan.Obrok;

        engine_.setProjectFile(records::reportProjectPath(ctx_.env.places().userDir).string());
        engine_.open();
        engine_.selectReport("IzpisAmnac");
        engine_.clearParams();
        // without a partner "Naslovnik" stays empty: an addressee of an earlier print would be wrong
        const auto params = output::planReportParams(loan, plan, records::readCompanyData(*ctx_.db.local),
                                                     output::planPartnerOf(ds.database(), loan.SifPart));
        for (const auto& name : output::planReportParamNames()) engine_.setParam(name, params.get(name));
        engine_.setRowSource("RvAmnac", output::amnacRowSource(plan.Rows));
        const bool ran = output::ReportRunner::execute(engine_, window_, ctx_.messages);
        engine_.close();
        return ran;
    } catch (const std::exception& e) {
        engine_.close();
        ctx_.messages.showError(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace orv::app
