#include "ReportTestSupport.h"
#include "engines/ColumnSettings.h"
#include "engines/ResultColumns.h"
#include "output/report/ReportProject.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::output;

TEST(ReportProject, TheShippedProjectDeclaresTheNineReportsWithTheirSources) {
    const auto p = loadReportProject(test::shippedProject());
    for (const char* name : {"IzpisZom", "IzpisZomPlac", "IzpisZomRev", "IzpisZomRevPlac", "IzpisPog", "IzpisPogPlac", "IzpisPogRev",
                             "IzpisPogRevPlac"}) {
        const ReportDef* r = p.find(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->source, "RvObracun") << name;
        EXPECT_EQ(r->footer, "Stran {Stran} od {Strani}") << name;
        const bool withChanges = std::string(name).ends_with("Plac");
        bool hasChanges = false;
        for (const auto& c : r->columns) hasChanges |= c.field == "O_Placila";
        EXPECT_EQ(hasChanges, withChanges) << name;
        // the revaluation tables need the width of a landscape page
        EXPECT_EQ(r->landscape, std::string(name).find("Rev") != std::string::npos) << name;
    }
    ASSERT_NE(p.find("izpisamnac"), nullptr);
    EXPECT_EQ(p.find("IzpisAmnac")->source, "RvAmnac");
    EXPECT_EQ(p.find("IzpisNeobstaja"), nullptr);
}

// The printed report of a kind holds the columns the result grid and the exports show for it,
// in their order and read alike, and the note after them.
TEST(ReportProject, EachReportOfACalculationPrintsTheColumnsItsResultGridShows) {
    const auto p = loadReportProject(test::shippedProject());
    struct Case {
        const char* report;
        engines::GridColumnSettings settings;
    };
    const std::vector<Case> cases = {
        {"IzpisZom", engines::DefaultInterestColumns(false)},
        {"IzpisZomPlac", engines::DefaultInterestColumns(true)},
        {"IzpisZomRev", engines::DefaultInterestRevaluedColumns(false)},
        {"IzpisZomRevPlac", engines::DefaultInterestRevaluedColumns(true)},
        {"IzpisPog", engines::ContractualInterestColumns(false)},
        {"IzpisPogPlac", engines::ContractualInterestColumns(true)},
        {"IzpisPogRev", engines::ContractualInterestRevaluedColumns(false)},
        {"IzpisPogRevPlac", engines::ContractualInterestRevaluedColumns(true)},
    };
    auto gridFormat = [](engines::ColumnFormat f) {
        switch (f) {
        case engines::ColumnFormat::Date: return "datum";
        case engines::ColumnFormat::Days: return "dnevi";
        case engines::ColumnFormat::Amount: return "znesek";
        case engines::ColumnFormat::Rate: return "mera";
        default: return "besedilo";
        }
    };
    auto printedFormat = [](CellFormat f) {
        switch (f) {
        case CellFormat::Date: return "datum";
        case CellFormat::Days: return "dnevi";
        case CellFormat::Amount: return "znesek";
        case CellFormat::Rate: return "mera";
        case CellFormat::Integer: return "celo";
        default: return "besedilo";
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const ReportDef* r = p.find(c.report);
        ASSERT_NE(r, nullptr);
        std::vector<std::string> grid, printed;
        std::vector<std::string> gridFormats, printedFormats;
        for (const auto& col : engines::resultColumnsFor(c.settings))
            if (col.visible) {
                grid.push_back(col.field);
                gridFormats.push_back(gridFormat(col.format));
            }
        grid.push_back("Opomba");
        gridFormats.push_back(gridFormat(engines::ColumnFormat::Text));
        for (const auto& col : r->columns) {
            printed.push_back(col.field);
            printedFormats.push_back(printedFormat(col.format));
        }
        EXPECT_EQ(printed, grid);
        EXPECT_EQ(printedFormats, gridFormats);
    }
}

TEST(ReportProject, InheritsTheProjectDefaultsAndRepeatedKeysAddLinesAndColumns) {
    const auto p = parseReportProject("[Projekt]\nVir = RvObracun\nNoga = Stran {Stran}\nRobovi = 15\n"
                                      "[A]\nStolpec = O_OD | Od | 20 | datum\nStolpec = O_Saldo | Saldo | 30 | znesek | levo\n"
                                      "SpodnjiBesedilo = prva\nSpodnjiBesedilo = druga\nRobovi = 12,5\n"
                                      "[B]\nStolpec = O_OD | Od | 20 | datum\n",
                                      "p.rav");
    const ReportDef& a = *p.find("A");
    EXPECT_EQ(a.source, "RvObracun");
    EXPECT_EQ(a.footer, "Stran {Stran}");
    EXPECT_EQ(a.lower, "prva\ndruga");
    EXPECT_DOUBLE_EQ(a.marginMm, 12.5);
    ASSERT_EQ(a.columns.size(), 2u);
    EXPECT_EQ(a.columns[0].align, CellAlign::Center);  // dates centred by default, as the grid
    EXPECT_EQ(a.columns[1].align, CellAlign::Left);
    EXPECT_DOUBLE_EQ(p.find("B")->marginMm, 15);
}

TEST(ReportProject, AProjectThatCannotBeReadNamesTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::string longLine = "[A]\nVir = RvObracun\nNaslov = " + std::string(200, 'x') + "\n";
    const Case cases[] = {
        {"[A]\nVir = RvObracun\nStolpec = O_OD | Od | 20 | datum\nBarva = rdeča\n", "p.rav, vrstica 4: neznan ključ \"Barva\""},
        {"[A]\nVir = RvObracun\nStolpec = O_OD | Od | dvajset | datum\n", "p.rav, vrstica 3: Širina stolpca mora biti pozitivno število"},
        {"[A]\nVir = RvObracun\nStolpec = O_OD | Od | 20 | barvno\n", "p.rav, vrstica 3: neznana oblika stolpca \"barvno\""},
        {"[A]\nVir = RvObracun\nStolpec = O_OD | Od\n", "p.rav, vrstica 3: stolpec ima obliko"},
        {"[A]\nVir = RvObracun\nto ni ključ\n", "p.rav, vrstica 3: vrstica ni ne razdelek"},
        {"Vir = RvObracun\n", "p.rav, vrstica 1: ključ \"Vir\" stoji pred prvim razdelkom"},
        {"[A]\nVir = RvObracun\nUsmeritev = poševno\n", "p.rav, vrstica 3: usmeritev je"},
        {longLine.c_str(), "p.rav, vrstica 3: vrstica je daljša od 199 bajtov"},
        {"[A]\nVir = RvObracun\nNaslov = \xC8\n", "p.rav, vrstica 3: besedilo ni zapisano v UTF-8"},
        {"[A]\nVir = RvDrugo\nStolpec = O_OD | Od | 20 | datum\n", "poročilo A nima vira RvObracun ali RvAmnac"},
        {"[A]\nVir = RvObracun\n", "poročilo A nima nobenega stolpca"},
        {"[A]\nVir = RvObracun\nPas = podnožje\n", "p.rav, vrstica 3: neznan pas \"podnožje\""},
        {"[A]\nVir = RvObracun\nPas = vsote | na sredini\n", "p.rav, vrstica 3: neznana možnost pasu \"na sredini\""},
        {"[A]\nVir = RvObracun\nPas = vsote | vrstic dve\n", "p.rav, vrstica 3: \"vrstic dve\" ni število vrstic"},
        {"[A]\nVir = RvObracun\nPas = vrstice\nPas = vrstice\n", "p.rav, vrstica 4: pas \"vrstice\" je naveden dvakrat"},
        {"[A]\nVir = RvObracun\nStolpec = O_OD | Od | 20 | datum\nPas = vsote\nPas = vrstice\n", "mora pas vsote stati za pasom vrstice"},
        {"[A]\nVir = RvObracun\nVsotaSkupine = O_DNI\n", "p.rav, vrstica 3: vsota skupine ima obliko"},
    };
    for (const auto& c : cases) {
        try {
            parseReportProject(c.text, "p.rav");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ReportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(ReportProject, BandsAreReadInTheirOrderWithTheirKeepingAndAProjectWithoutThemHasTheFirstOrder) {
    const auto p = parseReportProject("[Projekt]\nVir = RvObracun\nStolpec = O_OD | Od | 20 | datum\n"
                                      "[Stara]\nNaslov = stara\n"
                                      "[Nova]\nPas = naslov\nPas = glavatabele | z naslednjim | vrstic 3\nPas = vrstice\n"
                                      "Pas = vsote | skupaj | Z NASLEDNJIM | vrstic 2\nPas = zaključek | skupaj\n"
                                      "Skupina = Valuta\nVsotaSkupine = O_DNI | vsota\nVsotaSkupine = O_Saldo | zadnja\nVsotaSkupine = O_DO | Vsota {Skupina}\n",
                                      "p.rav");
    const ReportDef& old = *p.find("Stara");
    std::vector<BandKind> order;
    for (const auto& b : old.bands) order.push_back(b.kind);
    EXPECT_EQ(order, (std::vector<BandKind>{BandKind::PageHeader, BandKind::Title, BandKind::Text, BandKind::Coverage, BandKind::ColumnHeader,
                                            BandKind::GroupHeader, BandKind::Detail, BandKind::GroupFooter, BandKind::Summary, BandKind::Owed,
                                            BandKind::Payment, BandKind::Closing, BandKind::PageFooter}));
    EXPECT_TRUE(old.groupField.empty());
    EXPECT_EQ(old.coverage, "{Opozorilo}");  // an older project prints the warnings too

    const ReportDef& r = *p.find("Nova");
    ASSERT_EQ(r.bands.size(), 5u);
    EXPECT_EQ(r.bands[1].kind, BandKind::ColumnHeader);
    EXPECT_TRUE(r.bands[1].keepWithNext);
    EXPECT_FALSE(r.bands[1].keepTogether);
    EXPECT_EQ(r.bands[1].minRows, 3);
    EXPECT_TRUE(r.bands[3].keepTogether && r.bands[3].keepWithNext);
    EXPECT_EQ(r.bands[3].minRows, 2);
    EXPECT_EQ(r.bands[4].kind, BandKind::Closing);
    EXPECT_EQ(r.groupField, "Valuta");
    ASSERT_EQ(r.groupTotals.size(), 3u);
    EXPECT_EQ(r.groupTotals[0].what, GroupTotal::What::Sum);
    EXPECT_EQ(r.groupTotals[1].what, GroupTotal::What::Last);
    EXPECT_EQ(r.groupTotals[2].what, GroupTotal::What::Text);
    EXPECT_EQ(r.groupTotals[2].text, "Vsota {Skupina}");
}

TEST(ReportProject, AMissingProjectFileIsNamed) {
    const test::TempDir dir;
    const std::string path = (dir / "Izpisi" / "ObrestiRep.rav").string();
    try {
        loadReportProject(path);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_EQ(std::string(e.what()), "Datoteka poročil " + path + " ne obstaja ali je ni mogoče odpreti.");
    }
}
