// "Natisni" in the running window: no result, the print kinds, the specification written to a
// file through the report project beside the program and read back, and the viewer offer.
#include "AppFixture.h"

#include "app/PrintInterestCommand.h"
#include "output/report/ReportPreviewDialog.h"
#include "calc/CalcFrontWidget.h"
#include "records/ProgramFiles.h"
#include "calc/CalcFront.h"
#include "store/Database.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <cstdio>

using namespace orv;
using namespace orv::apptest;

namespace {

std::string pdfText(const std::string& path) {
    std::string out;
    FILE* p = popen(("pdftotext -layout '" + path + "' -").c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while (p && (n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    if (p) pclose(p);
    return out;
}

class PrintInterest : public ::testing::Test {
protected:
    void SetUp() override {
        records::installProgramFiles(inst.programDir(), OBRESTI_DATA_DIR);
        form = &s.start(inst.environment());
        s.showAndSettle();
        cmd = form->printInterest();
        ASSERT_NE(cmd, nullptr);
        cmd->chooseKind = [this] {
            ++asked;
            return kind;
        };
        cmd->openFile = [this](const QString& f) { opened.push_back(f); };
        cmd->engine().showSetup = false;
        cmd->engine().options().destination = output::ReportDestination::File;
        cmd->engine().options().fileName = QString::fromStdString((inst.root() / "specifikacija.pdf").string());
    }
    // 10.000,00 EUR of default interest over 2010, linear
    void calculate() {
        records::TabInputs in;
        in.dateFrom = Date::fromYmd(2010, 1, 1);
        in.dateTo = Date::fromYmd(2010, 12, 31);
        in.amount = 10000;
        in.method = 1;
        in.currency = "EUR";
        form->calcFront()->zamudne()->restoreInputs(in);
        form->calcFront()->Calculate();
        ASSERT_GT(form->context().db.local->scalarInt("SELECT COUNT(*) FROM OBRACUN"), 0);
    }
    std::vector<QString> texts() const {
        std::vector<QString> t;
        for (const auto& m : s.messages.messages) t.push_back(m.text);
        return t;
    }

    Installation inst;
    Started s;
    app::MainWindow* form = nullptr;
    app::PrintInterestCommand* cmd = nullptr;
    std::optional<app::PrintKind> kind = app::PrintKind{};
    int asked = 0;
    std::vector<QString> opened;
};

}  // namespace

TEST_F(PrintInterest, WithoutAResultItSaysSoAndAsksNothing) {
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Ni podatkov o izračunu obresti!")});
}

TEST_F(PrintInterest, AllRowsGoToTheChosenFileAndTheViewerIsOffered) {
    calculate();
    s.messages.answers = {ui::Answer::No};
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(texts(), std::vector<QString>{QStringLiteral("Ali želite pogledati podatke v Pregledovalniku ?")});
    EXPECT_TRUE(opened.empty());
    const std::string text = pdfText((inst.root() / "specifikacija.pdf").string());
    EXPECT_NE(text.find("SPECIFIKACIJA OBRAČUNA OBRESTI"), std::string::npos) << text;
    EXPECT_NE(text.find("Linearni izračun obresti za obdobje od 01.01.2010 do 31.12.2010"), std::string::npos) << text;
    EXPECT_NE(text.find("Glavnica: 10.000,00 EUR"), std::string::npos);
    const auto& summary = form->calcFront()->services().state.results.summary;
    EXPECT_NE(text.find(*summary.GlobObresti), std::string::npos) << *summary.GlobObresti;
    EXPECT_NE(text.find("Stran 1 od 1"), std::string::npos);
    // the engine forgets the file once the offer is made
    EXPECT_TRUE(cmd->engine().outputFileName.isEmpty());

    s.messages.messages.clear();
    s.messages.answers = {ui::Answer::Yes};
    form->calcFront()->pogodbene()->btNatisni()->click();  // any "Natisni" prints the last calculation
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toStdString(), (inst.root() / "specifikacija.pdf").string());
}

TEST_F(PrintInterest, CancelledDialogPrintsNothing) {
    calculate();
    kind.reset();
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "specifikacija.pdf"));
}

TEST_F(PrintInterest, TheLetterOfTheCalculationIsPrintedFilledInAndAMissingOneIsNamed) {
    calculate();
    kind = app::PrintKind{true, false};
    // the workstation's letter, its name in other letters, with a placeholder in capitals, one
    // twice, and one split by its formatting
    const std::string letter = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard Dne <DATUM> za <nazivizracuna>: "
                               "obresti <realobresti>, dolg {\\b <saldo>}, \\'9ae enkrat <sal{\\i do}>.\\par}";
    form->context().db.local->exec("UPDATE Dopisi SET ImeDopisa = 'izpiszom', Dopis = :d WHERE ImeDopisa = 'IzpisZom'",
                                   {{"d", store::Blob(letter.begin(), letter.end())}});
    // without the company's IBAN the letter goes without a payment code, and says why
    s.messages.answers = {ui::Answer::Ok, ui::Answer::No};  // no viewer
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(texts(), (std::vector<QString>{QStringLiteral("Kod QR za plačilo ni: med podatki o našem podjetju ni IBAN (Tr.račun)."),
                                             QStringLiteral("Ali želite pogledati podatke v Pregledovalniku ?")}));
    EXPECT_EQ(pdfText((inst.root() / "specifikacija.pdf").string()).find("IBAN:"), std::string::npos);
    // with it the order is under the letter
    form->context().db.local->exec("UPDATE Config SET NAZIV = 'Posojilnica d.o.o.', ZIRORAC = 'SI56 2633 0001 2039 086'");
    s.messages.messages.clear();
    s.messages.answers = {ui::Answer::No};
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Ali želite pogledati podatke v Pregledovalniku ?")});
    EXPECT_NE(pdfText((inst.root() / "specifikacija.pdf").string()).find("IBAN: SI56 2633 0001 2039 086"), std::string::npos);
    // the words as a reader takes them, whatever the lines they fall on
    const std::string text = std::regex_replace(pdfText((inst.root() / "specifikacija.pdf").string()), std::regex("\\s+"), " ");
    const auto& summary = form->calcFront()->services().state.results.summary;
    EXPECT_NE(text.find("Dne " + s.clock.today().toString() + " za Zamudne obresti"), std::string::npos) << text;
    EXPECT_NE(text.find("obresti " + *summary.GlobObresti + ", dolg " + *summary.GlobGlavnica + ", še enkrat " + *summary.GlobGlavnica + "."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    EXPECT_EQ(text.find("SPECIFIKACIJA"), std::string::npos);  // the letter, not the specification

    s.messages.messages.clear();
    std::filesystem::remove(inst.root() / "specifikacija.pdf");
    form->context().db.local->exec("DELETE FROM Dopisi WHERE ImeDopisa = 'izpiszom'");
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("IzpisZom ne obstaja !!")});
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "specifikacija.pdf"));
}

TEST_F(PrintInterest, AMissingReportProjectIsNamedAndNothingIsWritten) {
    calculate();
    std::filesystem::remove(records::reportProjectPath(inst.programDir()));
    form->calcFront()->zamudne()->btNatisni()->click();
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_EQ(s.messages.messages[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(s.messages.messages[0].text.contains(QString::fromStdString(records::reportProjectPath(inst.programDir()).string())))
        << s.messages.messages[0].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "specifikacija.pdf"));
}

TEST_F(PrintInterest, NastaviIzpisOpensThePageIzpisi) {
    form->calcFront()->pogodbene()->btNastaviIzpis()->click();
    EXPECT_EQ(form->pageCont()->currentIndex(), 2);
    auto* nastavitve = form->findChild<QTabWidget*>(QStringLiteral("PageNastavitve"));
    ASSERT_NE(nastavitve, nullptr);
    EXPECT_EQ(nastavitve->currentWidget()->objectName(), QStringLiteral("TabIzpisi"));
}

TEST_F(PrintInterest, ThePreviewIsModalMaximisedAt80PercentWithEveryPage) {
    calculate();
    cmd->engine().options().destination = output::ReportDestination::Preview;
    QString title;
    double zoom = 0;
    int pages = 0, pageWidth = 0, expectedWidth = 0;
    bool maximised = false, modal = false;
    // the status window comes first while the pages are made; the preview after it
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<output::ReportPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) return;
        poll.stop();
        title = preview->windowTitle();
        zoom = preview->zoom();
        pages = preview->pageCount();
        modal = preview->isModal();
        maximised = preview->windowState().testFlag(Qt::WindowMaximized);
        pageWidth = preview->pageWidget(0)->width();
        expectedWidth = static_cast<int>(210.0 / 25.4 * preview->logicalDpiX() * 0.8);
        if (const char* shot = std::getenv("OBRESTI_PREVIEW_SHOT")) preview->grab().save(QString::fromLocal8Bit(shot));
        preview->accept();
    });
    poll.start(10);
    form->calcFront()->zamudne()->btNatisni()->click();
    EXPECT_EQ(title, QStringLiteral("Rudivud predogled"));
    EXPECT_DOUBLE_EQ(zoom, 0.8);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(pages, 1);
    EXPECT_NEAR(pageWidth, expectedWidth, 2);
    // a preview writes no file, so nothing is offered to open
    EXPECT_TRUE(texts().empty());
}

TEST_F(PrintInterest, MailedTheFileGoesToIzpisiEpostaAndTheMailClientGetsItAsAList) {
    calculate();
    // the partner of the calculation has since got an e-mail address: the register's holds
    form->context().db.shared->insert("Partnerji", {{"Sifra", 3}, {"KNaziv", std::string("Kovač/Janez: s.p.")},
                                                    {"Email", std::string("janez@example.si")}});
    form->context().db.local->exec("UPDATE Izracun SET SifStranke = 3, Naziv = 'Kovač/Janez: s.p.', Email = ''");
    // a stand-in mail client on PATH that writes down its arguments, one per line
    const auto bin = inst.root() / "bin";
    std::filesystem::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-email");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > \"" << (inst.root() / "args").string() << "\"\n";
    }
    std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);
    kind = app::PrintKind{false, true};
    form->calcFront()->zamudne()->btNatisni()->click();
    qputenv("PATH", path);
    EXPECT_TRUE(texts().empty()) << texts().front().toStdString();

    const std::string title = form->context().db.local->query("SELECT NazivIzracuna FROM Izracun").rows[0][0].asText();
    // the parts of the name without the separators and the blanks at their ends
    const std::string trimmed = QString::fromStdString(title).trimmed().toStdString();
    const auto file = inst.programDir() / "Izpisi" / "Eposta" / ("Kovač_Janez_ s.p.-" + trimmed + ".doc");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ifstream doc(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(doc), {}).rfind("{\\rtf1", 0), 0u);  // rich text, whatever the name says
    std::ifstream in(inst.root() / "args");
    const std::string args(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(args, "--utf8\n--\n--subject\n--\n" + title + "\n--\n--body\n--\nSpoštovani\n\nV prilogi vam pošiljamo podroben izračun >>" + title +
                        " <<\n--\n--attach\n--\n" + file.string() + "\n--\njanez@example.si\n--\n");
    EXPECT_FALSE(std::filesystem::exists(inst.root() / "specifikacija.pdf"));  // nothing printed besides

    // no mail client at all: said plainly
    qputenv("PATH", QByteArray::fromStdString((inst.root() / "nothing").string()));
    form->calcFront()->zamudne()->btNatisni()->click();
    qputenv("PATH", path);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(texts().front().startsWith(QStringLiteral("Programa za pošiljanje e-pošte ni mogoče najti"))) << texts().front().toStdString();
}
