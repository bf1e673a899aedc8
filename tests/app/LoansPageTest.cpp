// The tab "Amortizacijski načrti" in the running window, as a user works it: loans entered,
// computed, left unsaved, abandoned, deleted and printed, over real table files; a second
// workstation holding or changing the same loan; the printed plan read back from the PDF and
// compared with what obresti-cli prints for the same stored loan.
#include "AppFixture.h"
#include "Process.h"

#include "app/AmortizacijaPage.h"
#include "app/LoanGridWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "core/Amount.h"
#include "loans/LoanEditor.h"
#include "loans/PlanStore.h"
#include "records/PartnerTableModel.h"
#include "records/Partners.h"
#include "records/ProgramFiles.h"
#include "records/RecordConflicts.h"
#include "ui/DateFieldWidget.h"
#include "ui/GridFooterWidget.h"
#include "ui/NumberEditWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>

using namespace orv;
using namespace orv::apptest;

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while (p && (n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    if (p) pclose(p);
    return out;
}

std::string pdfText(const std::string& path) { return run("pdftotext -layout '" + path + "' -"); }

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct TypedLoan {
    const char* amount = "1.000,00";
    const char* rate = "12";
    int months = 12;
    int mode = 0;  // item of RBPerioda
    int kind = 0;  // item of RBVrstaIzrac
    const char* start = "31.01.2009";
};

// On both homes of the shared database: a folder of table files and a database server.
class LoansPage : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Server && !serverUnavailableReason().empty()) GTEST_SKIP() << serverUnavailableReason();
        inst = std::make_unique<Installation>(GetParam());
        records::installProgramFiles(inst->programDir(), OBRESTI_DATA_DIR);
        inst->openShared()->exec("INSERT INTO Partnerji (Sifra, KNaziv, Ulica, Kraj) VALUES (1, 'Kovač Janez s.p.', 'Cesta 1', '1000 Ljubljana'),"
               " (2, 'Adria d.o.o.', 'Obala 2', '6000 Koper')");
        form = &s.start(inst->environment());
        s.showAndSettle();
        form->pageIzracuni()->setCurrentIndex(2);
        page = form->amortizacijaPage();
        ASSERT_NE(page->editor(), nullptr);
        s.messages.messages.clear();
    }
    store::Database& shared() { return page->editor()->dataSet().database(); }
    std::int64_t scalar(const std::string& sql, const store::Params& p = {}) { return shared().scalarInt(sql, p); }
    int current() { return static_cast<int>(page->editor()->dataSet().field("Stevilka").asInt()); }

    // Nov izračun, the inputs typed, then what the caller does (Izračunaj by default).
    void type(const TypedLoan& l) {
        page->BtAmnacNovIzracClick();
        typeNumber(page->znesek(), QString::fromUtf8(l.amount));
        typeNumber(page->obrMera(), QString::fromUtf8(l.rate));
        page->doba()->setValue(l.months);
        page->perioda()->button(l.mode)->click();
        page->vrsta()->button(l.kind)->click();
        typeDate(page->zacDatum(), QString::fromUtf8(l.start));
    }
    int enter(const TypedLoan& l, std::optional<int> partner = std::nullopt) {
        type(l);
        if (partner) choosePartner(*partner);
        EXPECT_TRUE(page->BtIzracAmnacClick()) << s.messages.texts().join('|').toStdString();
        return current();
    }
    void choosePartner(int sifra) {
        auto* box = page->partner();
        box->reload(std::nullopt);
        for (int row = 0; row < box->count(); ++row)
            if (box->partners()->sifraAt(row) == sifra) {
                box->setCurrentIndex(row);
                emit box->activated(row);
            }
    }
    void focusInGrid(const QModelIndex& index) { page->grid()->view()->setCurrentIndex(index); }
    void pressDelete() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(page->grid()->view(), &press);
    }
    std::string printToPdf(const std::string& name) {
        auto& engine = page->printCommand()->engine();
        engine.showSetup = false;
        engine.options().destination = output::ReportDestination::File;
        const auto path = (inst->root() / name).string();
        engine.options().fileName = QString::fromStdString(path);
        return page->BtIzpisAmnacClick() ? path : std::string();
    }

    std::unique_ptr<Installation> inst;
    Started s;
    app::MainWindow* form = nullptr;
    app::AmortizacijaPage* page = nullptr;
};

}  // namespace

TEST_P(LoansPage, AComputedLoanIsStoredWithItsPlanAndItsExpandedPlanSumsUp) {
    const int loan = enter({});
    EXPECT_TRUE(s.messages.messages.empty()) << s.messages.texts().join('|').toStdString();
    EXPECT_EQ(page->konDat()->text(), QStringLiteral("31.01.2010"));
    EXPECT_FALSE(page->shraniButton()->isEnabled());
    EXPECT_FALSE(page->opustiButton()->isEnabled());
    EXPECT_EQ(scalar("SELECT count(*) FROM Amnac WHERE StKredita = :n", {{"n", loan}}), 13);
    EXPECT_EQ(scalar("SELECT Valid FROM Krediti WHERE Stevilka = :n", {{"n", loan}}), 1);

    auto* plan = page->grid()->planOf(loan);  // Izračunaj opens the plan just computed
    ASSERT_NE(plan, nullptr);
    auto* m = plan->view()->model();
    ASSERT_EQ(m->rowCount(), 13);
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("28.02.2009"));  // counted from 31.1.
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("88,85"));
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("10,00"));
    EXPECT_EQ(m->index(12, 5).data().toString(), QStringLiteral("0,00"));
    EXPECT_TRUE(m->index(0, 2).data().toString().isEmpty());  // the opening row has no instalment
    EXPECT_EQ(plan->footer()->text(0), QStringLiteral("Skupaj"));
    EXPECT_EQ(plan->footer()->text(2), QStringLiteral("1.066,19"));
    EXPECT_EQ(plan->footer()->text(3), QStringLiteral("66,19"));
    EXPECT_EQ(plan->footer()->text(4), QStringLiteral("1.000,00"));

    // a loan without plan rows has no expand button
    inst->openShared()->exec("INSERT INTO Krediti (VrstaIzracuna, Doba, RObrMera, Perioda, ZacDatum, Znesek, Valid) VALUES (true, 6, 5, 12, '2020-01-01', 500, false)");
    page->refreshLoans();
    const auto rows = page->grid()->model()->loanRows();
    ASSERT_EQ(rows.size(), 2u);
    int withPlan = 0;
    for (const auto& r : rows) withPlan += page->grid()->model()->hasChildren(r) ? 1 : 0;
    EXPECT_EQ(withPlan, 1);
}

TEST_P(LoansPage, ANewLoanLeftWithoutComputingIsRefusedAndStaysNew) {
    const int first = enter({});
    type({.amount = "5.000,00"});
    EXPECT_TRUE(page->shraniButton()->isEnabled());
    focusInGrid(page->grid()->model()->indexOfNumber(first));
    EXPECT_EQ(s.messages.texts(), QStringList{q(loans::MsgIzracunSpremenjen)});
    EXPECT_EQ(page->editor()->dataSet().state(), store::DataSetState::Insert);
    EXPECT_EQ(page->znesek()->text(), QStringLiteral("5.000,00"));
    EXPECT_FALSE(page->grid()->focusedLoan().has_value());  // the grid went back to the new loan
    EXPECT_EQ(scalar("SELECT count(*) FROM Krediti"), 1);

    // "Opusti": no new loan remains
    page->BtOpustiAmnacClick();
    EXPECT_EQ(page->editor()->dataSet().state(), store::DataSetState::Browse);
    EXPECT_FALSE(page->opustiButton()->isEnabled());
    EXPECT_EQ(scalar("SELECT count(*) FROM Krediti"), 1);
}

TEST_P(LoansPage, TheNumberOfMonthsAndThePaymentModeKeepEachOtherFitting) {
    enter({.mode = 1});  // "3 mesečno" over 12 months
    page->doba()->setValue(7);
    EXPECT_TRUE(page->perioda()->button(0)->isChecked());  // back to "Mesečno"
    EXPECT_EQ(page->konDat()->text(), QStringLiteral("31.08.2009"));
    page->doba()->setValue(9);
    page->perioda()->button(2)->click();  // "Polletno" does not divide 9 months
    EXPECT_TRUE(page->perioda()->button(0)->isChecked());
    EXPECT_TRUE(page->shraniButton()->isEnabled());

    // an emptied amount or rate is refused in the field and the value stays
    typeNumber(page->znesek(), QString());
    typeNumber(page->obrMera(), QString());
    EXPECT_EQ(s.messages.texts(), (QStringList{QStringLiteral("Znesek ne sme biti prazen!"), QStringLiteral("Obrestna mera ne sme biti prazna!")}));
    EXPECT_EQ(page->znesek()->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(page->obrMera()->text(), QStringLiteral("12,0000"));
}

TEST_P(LoansPage, OnlyTheKindChangedThenNovIzracunAsksAndYesStoresTheLoan) {
    const int loan = enter({});
    page->vrsta()->button(1)->click();  // "Enake razdolžnine"
    s.messages.answers = {ui::Answer::Yes};
    page->BtAmnacNovIzracClick();
    EXPECT_EQ(s.messages.texts(), QStringList{q(loans::QuestionShraniNacrt)});
    EXPECT_EQ(scalar("SELECT VrstaIzracuna FROM Krediti WHERE Stevilka = :n", {{"n", loan}}), 0);
    EXPECT_EQ(scalar("SELECT Obrok FROM Krediti WHERE Stevilka = :n", {{"n", loan}}), 0);
    // the plan recomputed: equal principal parts of 83.33 (the last 83.37)
    EXPECT_EQ(scalar("SELECT round(Razdolznina * 100) FROM Amnac WHERE StKredita = :n AND StPlacila = 1", {{"n", loan}}), 8333);
    EXPECT_EQ(page->editor()->dataSet().state(), store::DataSetState::Insert);  // a new loan started
    EXPECT_EQ(page->znesek()->text(), QStringLiteral("0,00"));

    // No: the change is dropped and a new loan starts
    s.messages.messages.clear();
    page->BtOpustiAmnacClick();
    page->editor()->dataSet().locate("Stevilka", store::Value(loan));
    page->vrsta()->button(0)->click();
    s.messages.answers = {ui::Answer::No};
    page->BtAmnacNovIzracClick();
    EXPECT_EQ(s.messages.texts(), QStringList{q(loans::QuestionShraniNacrt)});
    EXPECT_EQ(scalar("SELECT VrstaIzracuna FROM Krediti WHERE Stevilka = :n", {{"n", loan}}), 0);
    // no unsaved change, no question
    s.messages.messages.clear();
    page->BtAmnacNovIzracClick();
    EXPECT_TRUE(s.messages.messages.empty());
}

TEST_P(LoansPage, DeletingALoanKeepsTheOthersPlansAndAGroupRowIsNotDeleted) {
    const int first = enter({}, 1);
    const int second = enter({.amount = "2.400,00", .mode = 1}, 2);
    ASSERT_EQ(page->grid()->model()->groupCount(), 2);
    // groups in Slovenian order: Adria before Kovač
    EXPECT_EQ(page->grid()->model()->numberAt(page->grid()->model()->loanRows().front()), second);

    focusInGrid(page->grid()->model()->index(0, 0));
    pressDelete();
    EXPECT_EQ(s.messages.texts(), QStringList{q(loans::MsgBrisanjeNiDovoljeno)});
    EXPECT_EQ(scalar("SELECT count(*) FROM Krediti"), 2);

    s.messages.messages.clear();
    focusInGrid(page->grid()->model()->indexOfNumber(first));
    s.messages.answers = {ui::Answer::No};
    pressDelete();
    EXPECT_EQ(s.messages.texts(), QStringList{q(loans::QuestionIzbrisiNacrt)});
    EXPECT_EQ(scalar("SELECT count(*) FROM Krediti"), 2);
    s.messages.answers = {ui::Answer::Yes};
    emit page->grid()->deleteNavigator()->clicked(ui::NavButton::Delete);
    EXPECT_EQ(scalar("SELECT count(*) FROM Krediti"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM Amnac WHERE StKredita = :n", {{"n", first}}), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM Amnac WHERE StKredita = :n", {{"n", second}}), 5);
    EXPECT_EQ(page->grid()->model()->groupCount(), 1);
    // the partner of the deleted loan may go now; the other is still in use
    EXPECT_FALSE(records::partnerInUse(shared(), 1));
    EXPECT_TRUE(records::partnerInUse(shared(), 2));
}

TEST_P(LoansPage, ASecondWorkstationHoldingOrChangingTheLoan) {
    const int loan = enter({});
    {
        test::Process other({STORE_PEER, "edit", inst->sharedLocation(), "Krediti", "0"});
        ASSERT_EQ(other.readLine(10000), "ready");
        s.messages.answers = {ui::Answer::No};  // no retry
        typeNumber(page->znesek(), QStringLiteral("3.000,00"));
        EXPECT_EQ(s.messages.texts(), QStringList{QString::fromUtf8(records::LockedRetryText)});
        EXPECT_EQ(page->editor()->dataSet().state(), store::DataSetState::Browse);
        EXPECT_EQ(page->znesek()->text(), QStringLiteral("1.000,00"));  // the input shows the loan as stored
    }
    s.messages.messages.clear();
    test::Process changer({STORE_PEER, "set", inst->sharedLocation(), "Krediti", "0", "Znesek", "5000"});
    ASSERT_EQ(changer.readLine(10000), "done");
    typeNumber(page->znesek(), QStringLiteral("3.000,00"));
    EXPECT_EQ(s.messages.texts(), QStringList{QString::fromUtf8(records::ChangedRefreshText)});
    EXPECT_EQ(page->znesek()->text(), QStringLiteral("5.000,00"));  // read again: the other workstation's value
    EXPECT_EQ(scalar("SELECT count(*) FROM Krediti WHERE Stevilka = :n AND Znesek = 5000", {{"n", loan}}), 1);
}

TEST_P(LoansPage, ThePrintedPlanHasEveryInstalmentAndTheSumsAsTheCommandLinePrintsIt) {
    const int loan = enter({.amount = "12.000,00", .rate = "6,5", .months = 24, .mode = 1, .start = "15.03.2024"}, 1);
    page->valuta()->setCurrentIndex(page->valuta()->findText(QStringLiteral("CHF")));
    emit page->valuta()->activated(page->valuta()->currentIndex());
    const std::string pdf = printToPdf("nacrt.pdf");
    ASSERT_FALSE(pdf.empty()) << s.messages.texts().join('|').toStdString();
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Amortizacijski načrt"), std::string::npos);
    EXPECT_NE(text.find("1 - Kovač Janez s.p."), std::string::npos);
    EXPECT_NE(text.find("Obrestna mera: 6,5000 %"), std::string::npos);
    EXPECT_NE(text.find("Način odplačevanja: 3 mesečno"), std::string::npos);
    const auto rows = loans::readPlan(shared(), loan);
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& r : rows) {
        const std::string date = r.DatValute.toString();
        EXPECT_NE(text.find(date), std::string::npos) << date;
        if (r.Obrok) EXPECT_NE(text.find(formatAmount(*r.Obrok)), std::string::npos) << date;
        if (r.Rudivud) EXPECT_NE(text.find(formatAmount(*r.Rudivud)), std::string::npos) << date;
    }
    const auto sums = loans::sumPlan(rows);
    EXPECT_NE(text.find("Skupaj CHF"), std::string::npos);  // the sums in the loan's own currency
    EXPECT_NE(text.find("Valuta: CHF"), std::string::npos);
    EXPECT_EQ(text.find("EUR"), std::string::npos);
    for (double v : {sums.Obrok, sums.Rudivud, sums.Razdolznina}) EXPECT_NE(text.find(formatAmount(v)), std::string::npos) << formatAmount(v);

    // obresti-cli prints the same stored loan the same way
    const std::string cli = (inst->root() / "cli.pdf").string();
    run(std::string(OBRESTI_CLI) + " plan --loan " + std::to_string(loan) + " --shared '" + inst->sharedLocation() + "' --work '" +
        inst->workDir().string() + "' --pdf '" + cli + "' > /dev/null 2>&1");
    // the print date differs (the window's clock is fixed); everything else is the same
    const std::regex date(R"(Datum: *\d\d\.\d\d\.\d{4})");
    EXPECT_EQ(std::regex_replace(pdfText(cli), date, "Datum:"), std::regex_replace(text, date, "Datum:"));

    // a deleted partner: no addressee, not the one of the print before
    inst->openShared()->exec("DELETE FROM Partnerji WHERE Sifra = 1");
    const std::string again = pdfText(printToPdf("brez.pdf"));
    EXPECT_EQ(again.find("Kovač"), std::string::npos);
    EXPECT_NE(again.find("Amortizacijski načrt"), std::string::npos);
}

TEST_P(LoansPage, PrintingANewLoanWithoutAnAmountSaysWhyAndPrintsNothing) {
    page->BtAmnacNovIzracClick();
    EXPECT_TRUE(printToPdf("nic.pdf").empty());
    EXPECT_EQ(s.messages.texts(), (QStringList{q(loans::MsgZnesekNiVecjiOdNic), QStringLiteral("Ni podatkov o amortizacijskem načrtu!")}));
    EXPECT_FALSE(fs::exists(inst->root() / "nic.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Both, LoansPage, ::testing::Values(Backend::Folder, Backend::Server),
                         [](const auto& p) { return backendName(p.param); });

TEST(LoansPageStart, TheFirstVisitGoesToTheFirstLoanAsTheGridListsIt) {
    Installation inst;
    records::installProgramFiles(inst.programDir(), OBRESTI_DATA_DIR);
    execOn(inst.sharedDir() / "Partnerji.dat", "INSERT INTO Partnerji (Sifra, KNaziv) VALUES (1, 'Žaga d.o.o.'), (2, 'Čebela d.o.o.')");
    execOn(inst.sharedDir() / "Krediti.dat",
           "INSERT INTO Krediti (VrstaIzracuna, Doba, RObrMera, Perioda, SifPart, ZacDatum, KonDatum, Znesek, Valid) VALUES"
           " (1, 12, 5, 12, 1, '2020-01-01', '2021-01-01', 111, 1), (1, 12, 5, 12, 2, '2020-01-01', '2021-01-01', 222, 1)");
    Started s;
    app::MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    form.pageIzracuni()->setCurrentIndex(2);
    auto* page = form.amortizacijaPage();
    EXPECT_EQ(page->znesek()->text(), QStringLiteral("222,00"));  // Čebela comes before Žaga
    EXPECT_EQ(page->grid()->focusedLoan(), 2);
    EXPECT_TRUE(s.messages.messages.empty()) << s.messages.texts().join('|').toStdString();
}
