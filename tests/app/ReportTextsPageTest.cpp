// The page "Izpisi" (the texts printed with a calculation and the reusable notes) and the
// company data of the page "O našem podjetju  I  Obrestne mere", in the real window offscreen
// over an installation's table files.
#include "AppFixture.h"

#include "app/CompanyDataWidget.h"
#include "app/IzpisiPage.h"
#include "app/ObrestneMerePage.h"
#include "app/PripisiGridWidget.h"
#include "calc/CalcFrontWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "calc/PogodbeneObrestiWidget.h"
#include "calc/ZamudneObrestiWidget.h"
#include "records/ReportHeaderTexts.h"
#include "store/DataSet.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

namespace {

using ui::NavButton;

class ReportTexts : public ::testing::Test {
protected:
    void SetUp() override {
        form = &s.start(inst.environment());
        shared().insert("Partnerji", {{"Sifra", 4}, {"KNaziv", "Kovač d.o.o."}, {"Ulica", "Šmartinska 5"}, {"Kraj", "Ljubljana"}, {"Davcna", "12345678"}});
        shared().insert("Partnerji", {{"Sifra", 9}, {"KNaziv", "Zadruga"}, {"Oseba", "Ana"}});
        page().reloadLists();
        page().readHeader();
    }
    store::Database& shared() { return *form->context().db.shared; }
    store::Database& work() { return *form->context().db.local; }
    IzpisiPage& page() { return *form->izpisiPage(); }
    template <typename W>
    W* w(const char* name) {
        W* found = page().findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QCheckBox* box(const char* name) { return w<QCheckBox>(name); }
    QComboBox* combo(const char* name) { return w<QComboBox>(name); }
    QPlainTextEdit* memo(const char* name) { return w<QPlainTextEdit>(name); }
    // The working header as stored.
    store::Value stored(const std::string& field) {
        const auto q = work().query("SELECT " + field + " FROM Izracun");
        return q.rows.empty() ? store::Value() : q.rows[0][0];
    }
    void setHeader(const std::string& field, const store::Value& v) {
        if (work().scalarInt("SELECT count(*) FROM Izracun") == 0) work().insert("Izracun", {{"StIzracuna", 0}});
        work().exec("UPDATE Izracun SET " + field + " = :v", {{"v", v}});
    }
    // Typing into a memo: the text changes through the control, as the keyboard changes it.
    static void type(QPlainTextEdit* m, const QString& text) {
        m->selectAll();
        m->insertPlainText(text);
    }
    void save() { page().headerNavigatorClicked(NavButton::Post); }
    std::int64_t noteId(const std::string& opis) {
        return work().scalarInt("SELECT PripisID FROM Pripisi WHERE Opis = :o", {{"o", opis}});
    }
    std::string noteText(std::int64_t id) { return records::reusableText(work(), id).value_or("?"); }

    Installation inst;
    Started s;
    MainWindow* form = nullptr;
};

// ---- company block ----

struct CompanyCase {
    const char* name;
    records::CompanyData data;
    std::string block;  // as stored, CR line breaks
};

class CompanyBlock : public ReportTexts, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(CompanyBlock, CheckingTheBoxBuildsTheBlockAndUncheckingKeepsIt) {
    const CompanyCase& c = GetParam();
    records::writeCompanyData(work(), c.data);
    box("CHFirma")->setChecked(true);
    EXPECT_EQ(stored("Firma").asText(), c.block);
    EXPECT_TRUE(stored("PisiFirmo").asBool());
    QString shown = QString::fromStdString(c.block);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(memo("DBMemoFirma")->toPlainText(), shown);
    EXPECT_TRUE(memo("DBMemoFirma")->isEnabled());
    EXPECT_TRUE(memo("DBMemoFirma")->isReadOnly());

    // unchecked, the block keeps its text and is only not printed
    records::writeCompanyData(work(), {"Drugo d.d.", "Cesta 1", "Celje", "", ""});
    box("CHFirma")->setChecked(false);
    EXPECT_FALSE(stored("PisiFirmo").asBool());
    EXPECT_EQ(stored("Firma").asText(), c.block);
    EXPECT_EQ(memo("DBMemoFirma")->toPlainText(), shown);
    EXPECT_FALSE(memo("DBMemoFirma")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompanyBlock,
    ::testing::Values(CompanyCase{"NoTaxNoAccount", {"Orvena d.o.o.", "Glavna 1", "1000 Ljubljana", "", ""}, "Orvena d.o.o.\rGlavna 1\r1000 Ljubljana"},
                      CompanyCase{"TaxAndAccount",
                                  {"Orvena d.o.o.", "Glavna 1", "1000 Ljubljana", "SI12345678", "SI56 0201 0001 2345 678"},
                                  "Orvena d.o.o.\rGlavna 1\r1000 Ljubljana\r\rDavčna št. SI12345678\rTr.račun SI56 0201 0001 2345 678"},
                      CompanyCase{"BlankTaxNumber",
                                  {"Orvena d.o.o.", "Glavna 1", "1000 Ljubljana", "   ", " 0201 "},
                                  "Orvena d.o.o.\rGlavna 1\r1000 Ljubljana\rTr.račun  0201 "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportTexts, CompanyDataSavedOnTheirPageReachTheBlockOnlyWhenTheBoxIsCheckedAgain) {
    records::writeCompanyData(work(), {"Staro d.o.o.", "Stara 1", "Kranj", "", ""});
    box("CHFirma")->setChecked(true);
    ASSERT_EQ(stored("Firma").asText(), "Staro d.o.o.\rStara 1\rKranj");

    CompanyDataWidget* company = form->obrestneMerePage()->companyData();
    ASSERT_NE(company, nullptr);
    s.showAndSettle();
    form->pageCont()->setCurrentIndex(2);
    form->pageNastavitve()->setCurrentIndex(0);  // the page shows the record as it is now
    QApplication::processEvents();
    EXPECT_EQ(company->naslovEdit()->text(), QStringLiteral("Stara 1"));
    EXPECT_FALSE(company->navigator()->button(NavButton::Post)->isEnabled());  // nothing typed yet
    company->nazivEdit()->setPlainText(QStringLiteral("Novo podjetje d.o.o."));
    QTest::keyClicks(company->naslovEdit(), QStringLiteral(" a"));
    company->krajEdit()->setText(QStringLiteral("Maribor"));
    emit company->krajEdit()->textEdited(company->krajEdit()->text());
    company->davcnaEdit()->setText(QStringLiteral("SI99"));
    company->ziroracEdit()->setText(QStringLiteral("SI56 1"));
    ASSERT_TRUE(company->navigator()->button(NavButton::Post)->isEnabled());
    company->navigator()->button(NavButton::Post)->click();

    const records::CompanyData c = records::readCompanyData(work());
    EXPECT_EQ(c.naziv, "Novo podjetje d.o.o.");
    EXPECT_EQ(c.naslov, "Stara 1 a");
    EXPECT_EQ(c.kraj, "Maribor");
    EXPECT_EQ(c.davcna, "SI99");
    EXPECT_EQ(c.zirorac, "SI56 1");

    // the header still holds the old block until the box is unchecked and checked
    page().readHeader();
    EXPECT_EQ(stored("Firma").asText(), "Staro d.o.o.\rStara 1\rKranj");
    box("CHFirma")->setChecked(false);
    box("CHFirma")->setChecked(true);
    EXPECT_EQ(stored("Firma").asText(), "Novo podjetje d.o.o.\rStara 1 a\rMaribor\r\rDavčna št. SI99\rTr.račun SI56 1");
}

TEST_F(ReportTexts, CancelOnTheCompanyPageDropsWhatWasTyped) {
    records::writeCompanyData(work(), {"Orvena", "Glavna 1", "Kranj", "", ""});
    CompanyDataWidget* company = form->obrestneMerePage()->companyData();
    company->load();
    QTest::keyClicks(company->krajEdit(), QStringLiteral("xyz"));
    company->navigator()->button(NavButton::Cancel)->click();
    EXPECT_EQ(company->krajEdit()->text(), QStringLiteral("Kranj"));
    EXPECT_EQ(records::readCompanyData(work()).kraj, "Kranj");
}

// ---- notes ----

TEST_F(ReportTexts, CheckingTheUpperNoteCopiesTheChosenTextAndTypingUntiesIt) {
    const std::int64_t id = noteId("Izvršba");
    ASSERT_GT(id, 0);
    setHeader("SifZgOpom", id);
    setHeader("ZgOpomba", "staro besedilo");
    page().readHeader();
    EXPECT_EQ(combo("ComboZgOpom")->currentText(), QStringLiteral("Izvršba"));
    EXPECT_FALSE(combo("ComboZgOpom")->isEnabled());  // the box is unchecked

    box("CHZgOpom")->setChecked(true);
    EXPECT_TRUE(stored("PisiZgOpombo").asBool());
    EXPECT_EQ(stored("ZgOpomba").asText(), noteText(id));
    EXPECT_EQ(memo("DBMemoZgOpom")->toPlainText(), QString::fromStdString(noteText(id)));
    EXPECT_TRUE(memo("DBMemoZgOpom")->isEnabled());

    // typing waits for the next post of the header
    type(memo("DBMemoZgOpom"), QStringLiteral("Ročno napisana opomba"));
    EXPECT_EQ(stored("SifZgOpom").asInt(), id);
    EXPECT_TRUE(page().headerNavigator()->button(NavButton::Post)->isEnabled());
    save();
    EXPECT_EQ(stored("SifZgOpom").asInt(), 0);
    EXPECT_EQ(stored("ZgOpomba").asText(), "Ročno napisana opomba");
    EXPECT_EQ(combo("ComboZgOpom")->currentIndex(), -1);
    EXPECT_FALSE(page().hasPendingEdits());
    EXPECT_EQ(stored("SifSpOpom").asInt(), 0);  // the other markers were not set
}

TEST_F(ReportTexts, ChoosingANoteCopiesItAndPostsWhatWasTypedElsewhere) {
    const std::int64_t rok = noteId("Rok plačila"), ugovor = noteId("Ugovor");
    setHeader("SifZgOpom", rok);
    box("CHSpOpom")->setChecked(true);
    page().readHeader();
    type(memo("DBMemoZgOpom"), QStringLiteral("Zgoraj ročno"));

    QComboBox* sp = combo("ComboSpOpom");
    sp->setCurrentIndex(sp->findText(QStringLiteral("Ugovor")));
    EXPECT_EQ(stored("SifSpOpom").asInt(), ugovor);
    EXPECT_EQ(stored("SpOpomba").asText(), noteText(ugovor));
    // the list's post took the typed upper note along, and it is no longer the reusable one
    EXPECT_EQ(stored("ZgOpomba").asText(), "Zgoraj ročno");
    EXPECT_EQ(stored("SifZgOpom").asInt(), 0);
}

TEST_F(ReportTexts, CancelDropsTypedTextAndKeepsTheNumbers) {
    const std::int64_t id = noteId("Ugovor");
    setHeader("SifSpOpom", id);
    setHeader("SpOpomba", "shranjeno");
    setHeader("PisiSpOpombo", true);
    page().readHeader();
    type(memo("DBMemoSpOpom"), QStringLiteral("ne shrani"));
    page().headerNavigatorClicked(NavButton::Cancel);
    EXPECT_EQ(memo("DBMemoSpOpom")->toPlainText(), QStringLiteral("shranjeno"));
    save();
    EXPECT_EQ(stored("SifSpOpom").asInt(), id);
    EXPECT_EQ(stored("SpOpomba").asText(), "shranjeno");
}

// ---- addressee ----

TEST_F(ReportTexts, ChoosingTheAddresseeCopiesThePartnerAndMarksBothTabsChanged) {
    QComboBox* partner = combo("ComboPartner");
    partner->setCurrentIndex(0);  // partners in number order: Kovač d.o.o. (4)
    EXPECT_EQ(stored("SifStranke").asInt(), 4);
    // choosing copies the partner into the addressee, and the interest tabs show the same partner
    EXPECT_EQ(stored("Naziv").asText(), "Kovač d.o.o.");
    EXPECT_EQ(stored("Davcna").asText(), "12345678");
    EXPECT_EQ(memo("DBMemoPartner")->toPlainText(), QStringLiteral("Kovač d.o.o."));
    EXPECT_TRUE(form->context().state.zamChanged);
    EXPECT_EQ(form->calcFront()->zamudne()->zamLookupComboBox()->currentSifra(), std::optional<int>(4));
    EXPECT_EQ(form->calcFront()->pogodbene()->pogPartnerLkupCB()->currentSifra(), std::optional<int>(4));
    form->context().state.zamChanged = form->context().state.pogChanged = false;

    box("CHPartner")->setChecked(true);
    EXPECT_EQ(stored("Naziv").asText(), "Kovač d.o.o.");
    EXPECT_EQ(stored("Ulica").asText(), "Šmartinska 5");
    EXPECT_EQ(stored("Davcna").asText(), "12345678");
    EXPECT_TRUE(stored("PisiPartner").asBool());
    EXPECT_TRUE(form->context().state.zamChanged);
    EXPECT_TRUE(form->context().state.pogChanged);
    EXPECT_EQ(memo("DBMemoPartner")->toPlainText(), QStringLiteral("Kovač d.o.o."));

    // unchecking disables the list and the memo but keeps what they hold
    box("CHPartner")->setChecked(false);
    EXPECT_FALSE(stored("PisiPartner").asBool());
    EXPECT_FALSE(partner->isEnabled());
    EXPECT_FALSE(memo("DBMemoPartner")->isEnabled());
    EXPECT_EQ(partner->currentText(), QStringLiteral("Kovač d.o.o."));
    EXPECT_EQ(memo("DBMemoPartner")->toPlainText(), QStringLiteral("Kovač d.o.o."));
    EXPECT_EQ(stored("SifStranke").asInt(), 4);
    EXPECT_EQ(stored("Naziv").asText(), "Kovač d.o.o.");
    EXPECT_EQ(partner->view()->minimumWidth(), 400);
    EXPECT_EQ(partner->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kratki naziv"));
}

TEST_F(ReportTexts, TypingTheAddresseeAndLeavingThePageUntiesItFromThePartner) {
    setHeader("SifStranke", 4);
    setHeader("Naziv", "Kovač d.o.o.");
    setHeader("PisiPartner", true);
    s.showAndSettle();
    form->pageCont()->setCurrentIndex(2);
    form->pageNastavitve()->setCurrentWidget(&page());
    QApplication::processEvents();
    ASSERT_TRUE(page().isVisible());
    EXPECT_EQ(combo("ComboPartner")->currentText(), QStringLiteral("Kovač d.o.o."));

    type(memo("DBMemoPartner"), QStringLiteral("Gospod Novak\nTrg 3"));
    form->pageNastavitve()->setCurrentIndex(0);  // leaving the page posts the header
    QApplication::processEvents();
    EXPECT_EQ(stored("SifStranke").asInt(), 0);
    EXPECT_EQ(stored("Naziv").asText(), "Gospod Novak\nTrg 3");
    EXPECT_EQ(stored("Ulica").asText(), "");

    // a header changed elsewhere is what the page shows when it comes back
    setHeader("ZgOpomba", "od drugod");
    form->pageNastavitve()->setCurrentWidget(&page());
    QApplication::processEvents();
    EXPECT_EQ(memo("DBMemoZgOpom")->toPlainText(), QStringLiteral("od drugod"));
    EXPECT_EQ(combo("ComboPartner")->currentIndex(), -1);

    // closing the window posts what was typed too
    box("CHZgOpom")->setChecked(true);
    type(memo("DBMemoZgOpom"), QStringLiteral("ob zaprtju"));
    form->close();
    EXPECT_EQ(stored("ZgOpomba").asText(), "ob zaprtju");
}

TEST_F(ReportTexts, PrintPostsWhatWasTypedFirstAndEveryPostIsAnnounced) {
    int printed = 0, announced = 0;
    std::string printedNote;
    form->context().printInterest = [&] {
        ++printed;
        printedNote = stored("SpOpomba").asText();
    };
    form->context().reportTextsChanged = [&] { ++announced; };
    box("CHSpOpom")->setChecked(true);
    EXPECT_EQ(announced, 1);
    type(memo("DBMemoSpOpom"), QStringLiteral("pred tiskom"));
    page().btIzpisi()->click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(printedNote, "pred tiskom");
    EXPECT_EQ(announced, 2);

    form->context().printInterest = nullptr;
    page().btIzpisi()->click();  // nothing to print with
    EXPECT_EQ(printed, 1);
}

// ---- the reusable notes ----

TEST_F(ReportTexts, NotesAreAddedEditedAndDeletedInTheGridAndTheListsFollow) {
    grid::DataSetGridWidget* grid = page().notesGrid();
    ASSERT_NE(grid, nullptr);
    grid::DataSetTableModel* model = grid->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_TRUE(grid->view()->isColumnHidden(P_ST));
    EXPECT_EQ(model->headerData(P_PRIPIS, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Vsebina"));
    EXPECT_EQ(grid->navigator()->button(NavButton::Insert)->toolTip(), QStringLiteral("Nova opomba"));
    const int before = model->rowCount();

    s.showAndSettle();
    form->pageCont()->setCurrentIndex(2);
    form->pageNastavitve()->setCurrentWidget(&page());
    QApplication::processEvents();

    // a new row with its first cell open: typed, Enter, the text, saved with the navigator
    grid->navigate(NavButton::Insert);
    ASSERT_EQ(model->rowCount(), before + 1);
    auto* line = grid->view()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("Pobot"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    auto* text = grid->view()->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    text->setPlainText(QStringLiteral("Terjatev pobotamo.\nHvala."));
    EXPECT_FALSE(model->flags(model->index(before, P_ST)) & Qt::ItemIsEditable);
    grid->navigate(NavButton::Post);
    const std::int64_t id = noteId("Pobot");
    ASSERT_GT(id, 0);
    EXPECT_EQ(noteText(id), "Terjatev pobotamo.\nHvala.");
    EXPECT_GE(combo("ComboZgOpom")->findText(QStringLiteral("Pobot")), 0);
    EXPECT_GE(combo("ComboSpOpom")->findText(QStringLiteral("Pobot")), 0);

    // the note chosen for the header, then renamed and deleted: the header keeps its copy
    QComboBox* zg = combo("ComboZgOpom");
    zg->setCurrentIndex(zg->findText(QStringLiteral("Pobot")));
    EXPECT_EQ(stored("ZgOpomba").asText(), "Terjatev pobotamo.\nHvala.");
    EXPECT_TRUE(model->setData(model->index(before, P_OPIS), QStringLiteral("Pobot dolga"), Qt::EditRole));
    grid->navigate(NavButton::Post);
    EXPECT_EQ(zg->currentText(), QStringLiteral("Pobot dolga"));

    grid->view()->setCurrentIndex(model->index(before, P_OPIS));
    s.messages.answers.push_back(Answer::No);
    grid->deleteCurrent();
    EXPECT_EQ(work().scalarInt("SELECT count(*) FROM Pripisi WHERE PripisID = :i", {{"i", id}}), 1);
    s.messages.answers.push_back(Answer::Yes);
    grid->deleteCurrent();
    EXPECT_EQ(s.messages.texts().back(), QStringLiteral("Ali res želite izbrisati opombo?"));
    EXPECT_EQ(work().scalarInt("SELECT count(*) FROM Pripisi WHERE PripisID = :i", {{"i", id}}), 0);
    EXPECT_EQ(zg->findText(QStringLiteral("Pobot dolga")), -1);
    EXPECT_EQ(stored("ZgOpomba").asText(), "Terjatev pobotamo.\nHvala.");
    EXPECT_EQ(stored("SifZgOpom").asInt(), id);
}

TEST_F(ReportTexts, EnterMovesToTheNextCellOfTheNotes) {
    grid::DataSetGridWidget* grid = page().notesGrid();
    s.showAndSettle();
    form->pageCont()->setCurrentIndex(2);
    form->pageNastavitve()->setCurrentWidget(&page());
    QApplication::processEvents();
    QTableView* view = grid->view();
    view->setFocus();
    view->setCurrentIndex(grid->model()->index(0, P_OPIS));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->currentIndex().column(), P_PRIPIS);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(view->currentIndex().column(), P_OPIS);  // the hidden number is skipped

    // in an open editor Enter stores the value and goes on to the next cell
    view->edit(view->currentIndex());
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("X"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(view->currentIndex().column(), P_PRIPIS);
    EXPECT_TRUE(grid->model()->index(1, P_OPIS).data().toString().endsWith(QLatin1Char('X')));
    grid->navigate(NavButton::Cancel);
    EXPECT_FALSE(grid->model()->index(1, P_OPIS).data().toString().endsWith(QLatin1Char('X')));
}

}  // namespace
