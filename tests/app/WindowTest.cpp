// The running window: the stale-rates check of the first showing, roll-up, Enter as Tab,
// the hint timer and the names of the window's parts.
#include "AppFixture.h"

#include "app/HeaderWidget.h"
#include "app/ObrestneMerePage.h"
#include "rates/RateTablesWidget.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

struct StaleCase {
    const char* name;
    int daysAfterValidUntil;
    bool autoRefresh;
    bool refreshHook;
    const char* message;  // nullptr: no message
    int refreshes;
};

class StaleRates : public ::testing::TestWithParam<StaleCase> {};
const char* const kManual = "Obrestne mere osvežite ročno!";

TEST_P(StaleRates, FirstShowingAsksForFreshRatesOnlyAfterTheLastDay) {
    const StaleCase& c = GetParam();
    Installation inst;
    execOn(inst.workDir() / "Config.dat", std::string("UPDATE Config SET AutoRefresh = ") + (c.autoRefresh ? "1" : "0"));
    Started s;
    s.clock.set(DateTime{ratesValidUntilOfData().addDays(c.daysAfterValidUntil), 23 * 3600 + 59 * 60});
    int refreshes = 0;
    s.start(inst.environment());
    if (c.refreshHook) s.form->context().rateRefresh = [&] { ++refreshes; };
    ASSERT_TRUE(s.messages.messages.empty());
    s.showAndSettle();
    if (c.message) {
        ASSERT_EQ(s.messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(s.messages.messages[0].kind, MessageKind::Information);
    } else {
        EXPECT_TRUE(s.messages.messages.empty()) << s.messages.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(refreshes, c.refreshes);
    EXPECT_TRUE(s.form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(DayBoundary, StaleRates,
                         ::testing::Values(StaleCase{"DayBefore", -1, false, false, nullptr, 0}, StaleCase{"LastDay", 0, false, false, nullptr, 0},
                                           StaleCase{"DayAfter", 1, false, false, kManual, 0}, StaleCase{"YearAfter", 365, false, false, kManual, 0},
                                           StaleCase{"LastDayAutoRefresh", 0, true, true, nullptr, 0},
                                           StaleCase{"DayAfterAutoRefresh", 1, true, true, nullptr, 1},
                                           // the real refresh runs and says what is missing to reach a server
                                           StaleCase{"DayAfterAutoRefreshNoServer", 1, true, false,
                                                     "Napaka pri osveževanju obrestnih mer: naslov strežnika ni nastavljen (DownloadBaseUrl v razdelku [Osvezevanje] datoteke obresti.ini)", 0},
                                           StaleCase{"DayAfterRefreshOff", 1, false, true, kManual, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Window, RollUpTwiceReturnsToTheOldHeight) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    form.resize(929, 700);
    QCoreApplication::processEvents();
    const int before = form.height();
    const int header = form.header()->height();

    QTest::mouseClick(form.header(), Qt::LeftButton, {}, QPoint(200, 20));  // other buttons do nothing
    EXPECT_FALSE(form.rolledUp());
    EXPECT_EQ(form.height(), before);

    QTest::mouseClick(form.header(), Qt::RightButton, {}, QPoint(200, 20));
    EXPECT_TRUE(form.rolledUp());
    EXPECT_EQ(form.height(), header);
    EXPECT_TRUE(form.header()->isVisible());  // stays there to be clicked again
    EXPECT_EQ(form.context().state.savedClientHeight, before - header);

    QTest::mouseClick(form.header(), Qt::RightButton, {}, QPoint(200, 20));
    EXPECT_FALSE(form.rolledUp());
    EXPECT_EQ(form.height(), before);
    EXPECT_TRUE(form.pageCont()->isVisible());

    // a right click inside the pages is not a click on the title
    QTest::mouseClick(form.pageCont(), Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_FALSE(form.rolledUp());
    EXPECT_EQ(form.height(), before);
}

TEST(Window, EnterMovesOnInTheMainWindowsSingleLineFieldsOnly) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    form.activateWindow();
    QLineEdit* znesek = form.findChild<QLineEdit*>(QStringLiteral("ZamZnesek"));
    auto* valuta = form.findChild<QComboBox*>(QStringLiteral("ZamCbValuta"));
    auto* datumOd = form.findChild<QWidget*>(QStringLiteral("ZamDatumOd"));
    auto* datumDo = form.findChild<QWidget*>(QStringLiteral("ZamDatumDo"));
    auto* izracunaj = form.findChild<QPushButton*>(QStringLiteral("BtIzracZam"));
    znesek->setFocus();
    (void)QTest::qWaitFor([&] { return znesek->hasFocus(); }, 2000);
    ASSERT_TRUE(znesek->hasFocus());
    QTest::keyClick(znesek, Qt::Key_Return);
    EXPECT_TRUE(valuta->hasFocus());
    datumOd->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(datumDo->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(izracunaj->hasFocus());  // amounts and dates, Enter after each, and "Izračunaj" is next

    // Enter in a field of another window keeps its meaning
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* other = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });
    dialog.show();
    dialog.activateWindow();
    edit->setFocus();
    (void)QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(edit->hasFocus());
}

TEST(Window, HintTimerHidesTheHintAndAllowsTheNext) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    form.timer1()->setInterval(30);  // the real pause is 2500 ms
    form.showGridHint(form.mapToGlobal(QPoint(100, 100)), QStringLiteral("Opomba vrstice"), form.pageCont());
    EXPECT_TRUE(form.hintShown());
    EXPECT_TRUE(form.timer1()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.hintShown(); }, 2000));
    EXPECT_FALSE(form.timer1()->isActive());
}

TEST(Window, PagesCarryTheirNamesAndCaptions) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment());
    auto tabs = [](QTabWidget* w) {
        QStringList r;
        for (int i = 0; i < w->count(); ++i) r << w->tabText(i);
        return r;
    };
    EXPECT_EQ(form.pageCont()->objectName(), QStringLiteral("PageCont"));
    EXPECT_EQ(form.pageCont()->tabPosition(), QTabWidget::West);
    EXPECT_EQ(tabs(form.pageCont()), (QStringList{"Izračuni", "Shranjeno", "Nastavitve"}));
    EXPECT_EQ(form.pageIzracuni()->objectName(), QStringLiteral("PageIzracuni"));
    EXPECT_EQ(tabs(form.pageIzracuni()), (QStringList{"Zamudne obresti", "Pogodbene obresti", "Amortizacijski načrti"}));
    EXPECT_EQ(form.pageNastavitve()->objectName(), QStringLiteral("PageNastavitve"));
    EXPECT_EQ(tabs(form.pageNastavitve()), (QStringList{"O našem podjetju  I  Obrestne mere", "Partnerji", "Izpisi"}));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("cxLabel2"))->text(), QStringLiteral("> ORVENA SOFTWARE"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Pomoc"))->text(), QStringLiteral("> Pomoč"));
    const QFont f = form.header()->versionLabel()->font();
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(f.pixelSize(), 24);
    EXPECT_EQ(f.family(), QStringLiteral("Arial"));
    for (const char* name : {"TabZamudne", "TabPogodbene", "TabAmortizacija", "TabShranjeno", "TabPodjetje", "TabPartnerji", "TabIzpisi",
                             "BtIzracZam", "BtIzracPog", "LbOsvezeno", "PageObrMere", "BtBackup", "BtRestore"})
        EXPECT_NE(form.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    // an installation without a news file and without the manual: the header links say so
    s.showAndSettle();
    s.messages.messages.clear();
    QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("cxLabel2")), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("Pomoc")), Qt::LeftButton);
    ASSERT_EQ(s.messages.texts().size(), 2);
    EXPECT_TRUE(s.messages.texts()[0].startsWith(QStringLiteral("OrvenaNovice.txt ne obstaja!"))) << s.messages.texts()[0].toStdString();
    EXPECT_EQ(s.messages.texts()[1], QString::fromStdString((inst.programDir() / "Help" / "index.html").string()) + QStringLiteral(" ne obstaja !!"));

    // the calculate buttons run Calculate
    int news = 0, help = 0;
    form.context().showNews = [&] { ++news; };
    form.context().showHelp = [&] { ++help; };
    s.showAndSettle();
    s.messages.messages.clear();
    QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("cxLabel2")), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("Pomoc")), Qt::LeftButton);
    form.pageIzracuni()->setCurrentIndex(0);
    form.findChild<QPushButton*>(QStringLiteral("BtIzracZam"))->click();
    form.pageIzracuni()->setCurrentIndex(1);
    form.findChild<QPushButton*>(QStringLiteral("BtIzracPog"))->click();
    EXPECT_EQ(news, 1);
    EXPECT_EQ(help, 1);
    EXPECT_EQ(s.messages.texts(), (QStringList{QStringLiteral("Znesek mora biti večji od 0!"), QStringLiteral("Znesek mora biti večji od 0!")}));
}

TEST(Window, NothingIsCalculatedWhileARateRefreshHasTheTablesClosed) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment());
    auto* rateTables = form.obrestneMerePage()->rateTables();
    ASSERT_NE(rateTables, nullptr);
    auto* zam = form.findChild<QPushButton*>(QStringLiteral("BtIzracZam"));
    auto* pog = form.findChild<QPushButton*>(QStringLiteral("BtIzracPog"));
    ASSERT_TRUE(zam && pog);
    emit rateTables->refreshStarted();
    EXPECT_FALSE(zam->isEnabled());
    EXPECT_FALSE(pog->isEnabled());
    emit rateTables->refreshFinished(false);
    EXPECT_TRUE(zam->isEnabled());
    EXPECT_TRUE(pog->isEnabled());
}
