// The page "Partnerji" and the partner boxes of the interest tabs, in the real window offscreen
// over an installation's table files.
#include "AppFixture.h"

#include "records/PartnerTableModel.h"
#include "app/PartnerjiPage.h"
#include "calc/CalcFrontWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "records/PartnerFile.h"
#include "store/DataSet.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

namespace {

const std::string Header = "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n";


std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PartnersPageBase : public ::testing::Test {
protected:
    virtual Backend backend() const { return Backend::Folder; }
    void SetUp() override {
        if (backend() == Backend::Server && !serverUnavailableReason().empty()) GTEST_SKIP() << serverUnavailableReason();
        inst = std::make_unique<Installation>(backend());
        form = &s.start(inst->environment());
        ASSERT_FALSE(form->context().state.startFailed) << s.messages.texts().join(QLatin1Char('|')).toStdString();
        shared().insert("Partnerji", {{"Sifra", 4}, {"KNaziv", "Kovač d.o.o."}, {"Ulica", "Šmartinska 5"}, {"Kraj", "Ljubljana"}});
        shared().insert("Partnerji", {{"Sifra", 9}, {"KNaziv", "Zadruga"}, {"Oseba", "Ana"}});
        ds().refresh();
        page().PartnerNavigatorButtonsButtonClick(ui::NavButton::First);
    }
    store::Database& shared() { return *form->context().db.shared; }
    store::DataSet& ds() { return form->context().db.table("Partnerji"); }
    PartnerjiPage& page() { return *form->partnerjiPage(); }
    QString shown(const char* field) {
        QWidget* w = page().editor(field);
        if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
        return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
    }
    long long partners() { return shared().scalarInt("SELECT count(*) FROM Partnerji"); }

    std::unique_ptr<Installation> inst;
    Started s;
    MainWindow* form = nullptr;
};

// The page on both homes of the shared database: a folder of table files and a database server.
class PartnersPage : public PartnersPageBase, public ::testing::WithParamInterface<Backend> {
protected:
    Backend backend() const override { return GetParam(); }
};

TEST_P(PartnersPage, NewPartnerIsTypedAndSavedWithTheNavigator) {
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Insert);
    EXPECT_EQ(shown("KNaziv"), QStringLiteral(" "));
    auto* name = qobject_cast<QPlainTextEdit*>(page().editor("KNaziv"));
    name->setPlainText(QStringLiteral("Novak s.p."));
    auto* kraj = qobject_cast<QLineEdit*>(page().editor("Kraj"));
    kraj->setText(QStringLiteral("Kranj"));
    emit kraj->textEdited(kraj->text());
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Post);

    const auto r = shared().query("SELECT Sifra, KNaziv, Kraj FROM Partnerji WHERE KNaziv = 'Novak s.p.'");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_GT(r.rows[0][0].asInt(), 9);  // numbered after the partners there
    EXPECT_EQ(r.rows[0][2].asText(), "Kranj");
    // the grid lists it and the edits show it
    EXPECT_EQ(page().model()->rowCount(), 3);
    EXPECT_EQ(shown("Sifra"), QString::number(r.rows[0][0].asInt()));
}

TEST_P(PartnersPage, EditIsSavedWhenAnotherPartnerIsChosenInTheGrid) {
    auto* ulica = qobject_cast<QLineEdit*>(page().editor("Ulica"));
    ulica->setText(QStringLiteral("Dunajska 1"));
    emit ulica->textEdited(ulica->text());
    page().view()->selectionModel()->setCurrentIndex(page().model()->index(1, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(shared().query("SELECT Ulica FROM Partnerji WHERE Sifra = 4").rows[0][0].asText(), "Dunajska 1");
    EXPECT_EQ(shown("KNaziv"), QStringLiteral("Zadruga"));
}

TEST_P(PartnersPage, PartnerOfASavedCalculationIsNotDeleted) {
    const auto saved = shared().insert("Izracuni", {{"SifStranke", 4}, {"Naziv", "Kovač d.o.o."}});
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Delete);
    ASSERT_FALSE(s.messages.texts().isEmpty());
    EXPECT_EQ(s.messages.texts().back(), QStringLiteral("Partnerja ni dovoljeno brisati, izračun že obstaja !"));
    EXPECT_EQ(partners(), 2);

    // once the calculation is gone the partner may go, after the question answered Yes
    shared().remove("Izracuni", saved);
    s.messages.answers = {Answer::No};
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Delete);
    EXPECT_EQ(s.messages.texts().back(), QStringLiteral("Ali res želite izbrisati partnerja?"));
    EXPECT_EQ(partners(), 2);
    s.messages.answers = {Answer::Yes};
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Delete);
    EXPECT_EQ(partners(), 1);
    EXPECT_EQ(page().model()->rowCount(), 1);
}

TEST_P(PartnersPage, ImportAnsweredNoLeavesTheRegisterAndYesReplacesIt) {
    test::writeBytes(inst->root() / "p.csv", Header + "30;\"Gostilna \"\"Pri Zvezdi\"\"\";;;;\"\xC8rnomelj\";;;;;;;\r\n");
    page().chooseFile = [&](const FileDialogRequest& r) {
        EXPECT_FALSE(r.save);
        EXPECT_EQ(r.title, QStringLiteral("Uvoz podatkov o partnerjih"));
        return QString::fromStdString((inst->root() / "p.csv").string());
    };
    s.messages.answers = {Answer::No};
    page().BtUvozClick();
    EXPECT_EQ(s.messages.texts().back(), QString::fromUtf8(records::ImportQuestion));
    EXPECT_EQ(partners(), 2);

    s.messages.answers = {Answer::Yes};
    page().BtUvozClick();
    const auto r = shared().query("SELECT Sifra, KNaziv, Kraj FROM Partnerji");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].asInt(), 30);
    EXPECT_EQ(r.rows[0][1].asText(), "Gostilna \"Pri Zvezdi\"");
    EXPECT_EQ(r.rows[0][2].asText(), "Črnomelj");
    EXPECT_EQ(s.messages.texts().back().toStdString(), "Uvožen je 1 partner iz " + (inst->root() / "p.csv").string() + ".");
    // the table is back on the page, on its first partner
    EXPECT_TRUE(ds().active());
    EXPECT_EQ(shown("Sifra"), QStringLiteral("30"));
}

// A file with only its header line would delete every partner: asked about on its own, and only
// a second Yes empties the register.
TEST_P(PartnersPage, AFileWithoutPartnersEmptiesTheRegisterOnlyAfterItsOwnQuestion) {
    test::writeBytes(inst->root() / "p.csv", Header);
    page().chooseFile = [&](const FileDialogRequest&) { return QString::fromStdString((inst->root() / "p.csv").string()); };
    s.messages.answers = {Answer::Yes, Answer::No};
    page().BtUvozClick();
    EXPECT_EQ(s.messages.texts().back(), QString::fromUtf8(records::EmptyImportQuestion));
    EXPECT_EQ(partners(), 2);
    s.messages.answers = {Answer::Yes, Answer::Yes};
    page().BtUvozClick();
    EXPECT_EQ(partners(), 0);
}

TEST_P(PartnersPage, MalformedFileIsRefusedBeforeTheQuestion) {
    const fs::path table = store::tableFileOf(shared(), "Partnerji");
    const std::string before = bytesOf(table);
    test::writeBytes(inst->root() / "p.csv", Header + "1;\"A\";;;;;;;;;;;\r\n1;\"B\";;;;;;;;;;;\r\n");
    page().chooseFile = [&](const FileDialogRequest&) { return QString::fromStdString((inst->root() / "p.csv").string()); };
    s.messages.answers = {Answer::Yes};
    page().BtUvozClick();
    ASSERT_EQ(s.messages.texts().size(), 1);
    EXPECT_EQ(s.messages.texts().back(), QStringLiteral("Vrstica 3: Sifra 1 je že v vrstici 2"));
    EXPECT_EQ(bytesOf(table), before);
}

TEST_P(PartnersPage, ExportWritesTheRegisterToTheChosenFile) {
    page().chooseFile = [&](const FileDialogRequest& r) {
        EXPECT_TRUE(r.save);
        EXPECT_EQ(r.filter, QStringLiteral("Izvozna datoteka partnerjev (*.csv)"));
        return QString::fromStdString((inst->root() / "out.csv").string());
    };
    page().BtIzvozClick();
    EXPECT_EQ(bytesOf(inst->root() / "out.csv"), records::partnerFileText(shared()));
    EXPECT_EQ(s.messages.texts().back().toStdString(), "Izvožena sta 2 partnerja v " + (inst->root() / "out.csv").string() + ".");
    EXPECT_NE(bytesOf(inst->root() / "out.csv").find("4;\"Kova\xE8 d.o.o.\""), std::string::npos);
}

TEST_P(PartnersPage, NavigatorCarriesThePartnerHints) {
    const std::pair<ui::NavButton, const char*> hints[] = {
        {ui::NavButton::First, "Prvi partner"},        {ui::NavButton::Prior, "Predhodni partner"},
        {ui::NavButton::Next, "Naslednji partner"},    {ui::NavButton::Last, "Zadnji partner"},
        {ui::NavButton::Insert, "Novi partner"},       {ui::NavButton::Delete, "Izbriši partnerja"},
        {ui::NavButton::Post, "Shrani spremembe"},     {ui::NavButton::Cancel, "Prekliči spremembe"},
        {ui::NavButton::Refresh, "Osveži"}};
    for (const auto& [b, hint] : hints) EXPECT_EQ(page().navigator()->button(b)->toolTip(), QString::fromUtf8(hint));
}

TEST_P(PartnersPage, EveryGridColumnIsInSightAtTheDefaultWindowSize) {
    form->resize(929, 740);
    form->show();
    form->pageCont()->setCurrentIndex(form->pageCont()->indexOf(form->pageNastavitve()->parentWidget()) >= 0
                                          ? form->pageCont()->indexOf(form->pageNastavitve()->parentWidget())
                                          : form->pageCont()->count() - 1);
    form->pageNastavitve()->setCurrentWidget(&page());
    QApplication::processEvents();
    QHeaderView* h = page().view()->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        EXPECT_FALSE(h->isSectionHidden(c));
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), h->viewport()->width()) << c;
    }
    if (const char* out = std::getenv("OBRESTI_GRAB")) form->grab().save(QString::fromUtf8(out));
}

TEST_P(PartnersPage, ModelsPassTheModelTester) {
    QAbstractItemModelTester pageTester(page().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    calc::PartnerLookupBox* box = form->calcFront()->zamudne()->zamLookupComboBox();
    QAbstractItemModelTester boxTester(box->partners(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    box->reload(std::nullopt);
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Refresh);
    EXPECT_EQ(box->partners()->rowCount(), 2);
}

TEST_P(PartnersPage, APartnerSavedOnThePageIsInBothBoxesAtOnce) {
    calc::CalcFront& front = *form->calcFront();
    front.zamudne()->zamLookupComboBox()->reload(std::nullopt);
    front.pogodbene()->pogPartnerLkupCB()->reload(std::nullopt);
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Insert);
    qobject_cast<QPlainTextEdit*>(page().editor("KNaziv"))->setPlainText(QStringLiteral("Novak s.p."));
    page().PartnerNavigatorButtonsButtonClick(ui::NavButton::Post);
    const auto sifra = shared().scalarInt("SELECT Sifra FROM Partnerji WHERE KNaziv = 'Novak s.p.'");
    EXPECT_GE(front.zamudne()->zamLookupComboBox()->partners()->rowOfSifra(static_cast<int>(sifra)), 0);
    EXPECT_GE(front.pogodbene()->pogPartnerLkupCB()->partners()->rowOfSifra(static_cast<int>(sifra)), 0);
}

// Both boxes behave the same: a choice copies the partner into the header and marks both tabs.
class PartnerBox : public PartnersPageBase, public ::testing::WithParamInterface<bool> {};

TEST_P(PartnerBox, ChoiceFillsTheHeaderAndMarksBothTabs) {
    calc::CalcFront& front = *form->calcFront();
    calc::PartnerLookupBox* box = GetParam() ? front.zamudne()->zamLookupComboBox() : front.pogodbene()->pogPartnerLkupCB();
    calc::PartnerLookupBox* other = GetParam() ? front.pogodbene()->pogPartnerLkupCB() : front.zamudne()->zamLookupComboBox();
    form->context().state.zamChanged = false;
    form->context().state.pogChanged = false;
    box->reload(std::nullopt);
    const int row = box->partners()->rowOfSifra(4);
    ASSERT_GE(row, 0);
    emit box->activated(row);

    const auto h = form->context().db.local->query("SELECT SifStranke, Naziv, Ulica, Kraj FROM Izracun");
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(h.rows[0][0].asInt(), 4);
    EXPECT_EQ(h.rows[0][1].asText(), "Kovač d.o.o.");
    EXPECT_EQ(h.rows[0][2].asText(), "Šmartinska 5");
    EXPECT_TRUE(form->context().state.zamChanged);
    EXPECT_TRUE(form->context().state.pogChanged);
    EXPECT_EQ(box->currentText(), QStringLiteral("Kovač d.o.o."));
    EXPECT_EQ(other->currentSifra(), 4);
    // the drop-down lists the partners under the design's captions, the long name hidden
    EXPECT_EQ(box->partners()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Kratki naziv"));
    EXPECT_TRUE(box->grid()->isColumnHidden(box->partners()->columnOf("DNaziv")));
    EXPECT_EQ(box->maxVisibleItems(), 16);
}

INSTANTIATE_TEST_SUITE_P(Both, PartnersPage, ::testing::Values(Backend::Folder, Backend::Server),
                         [](const auto& p) { return backendName(p.param); });
INSTANTIATE_TEST_SUITE_P(Tabs, PartnerBox, ::testing::Bool(), [](const auto& p) { return std::string(p.param ? "Zamudne" : "Pogodbene"); });

}  // namespace
