// page_shots OUTDIR [WIDTHxHEIGHT]: the window over a fresh installation, at the given size
// (the default size when none is given), with a picture of every page saved as a PNG file.
// The interest tabs are shown empty and once more with the widest result they can show
// (revaluation and debt changes, an amount of 999.999.999,99), so that columns, captions and
// footers can be looked at; the default-interest result also on its chart level, as lines and
// as a pie. tools/screenshots.sh runs it under a virtual X server.
#include "AppFixture.h"

#include "app/AmortizacijaPage.h"
#include "app/ObrestneMerePage.h"
#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangeModel.h"
#include "calc/DebtChangesWidget.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"
#include "calc/ResultGridWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace orv;
using namespace orv::apptest;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// One debt change with a decrease, an increase and a long note.
void addDebtChange(calc::DebtChangesWidget* debt, const QString& date) {
    calc::DebtChangeModel* m = debt->model();
    const int row = m->rowCount() - 1;
    if (row < 0) return;
    m->setData(m->index(row, calc::D_DATUM), QDate::fromString(date, QStringLiteral("d.M.yyyy")));
    m->setData(m->index(row, calc::D_ZNESEK), 123456789.12);
    m->setData(m->index(row, calc::D_DOLG), 999999999.99);
    m->setData(m->index(row, calc::D_OPOMBA), QStringLiteral("Delno plačilo po pogodbi št. 2024/117, obrok za marec"));
    m->postPending();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "page_shots OUTDIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    QApplication app(argc, argv);  // the platform of the environment (xcb under Xvfb)
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QSize size(929, 740);
    if (argc > 2) {
        const QStringList wh = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
        if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    const QString suffix = argc > 2 ? QStringLiteral("-") + QString::fromLatin1(argv[2]) : QString();

    Installation inst;
    Started s;
    app::MainWindow& form = s.start(inst.environment());
    form.resize(size);
    s.showAndSettle();
    QApplication::setActiveWindow(&form);
    settle();

    int saved = 0;
    auto shot = [&](const QString& name) {
        settle();
        const QString file = out + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
        if (form.grab().save(file)) ++saved;
        std::printf("%s\n", qPrintable(file));
    };

    calc::CalcFront* front = form.calcFront();
    QTabWidget* cont = form.pageCont();
    QTabWidget* izracuni = form.pageIzracuni();
    cont->setCurrentIndex(0);

    izracuni->setCurrentIndex(0);
    shot(QStringLiteral("01-zamudne"));
    if (front) {
        calc::ZamudneObrestiWidget* z = front->zamudne();
        // an ordinary claim first: the picture of the program in its package's description
        typeNumber(z->zamZnesek(), QStringLiteral("12.345,67"));
        typeDate(z->zamDatumOd(), QStringLiteral("15.3.2021"));
        typeDate(z->zamDatumDo(), QStringLiteral("31.12.2026"));
        front->Calculate();
        shot(QStringLiteral("00-predstavitev"));
        typeNumber(z->zamZnesek(), QStringLiteral("999.999.999,99"));
        typeDate(z->zamDatumOd(), QStringLiteral("1.1.1993"));
        typeDate(z->zamDatumDo(), QStringLiteral("31.12.2012"));
        z->rbZamudne()->button(1)->click();
        z->zamCBPlac()->click();
        addDebtChange(z->debtChanges(), QStringLiteral("15.6.1994"));
        shot(QStringLiteral("02-zamudne-spremembe"));
        front->Calculate();
        shot(QStringLiteral("03-zamudne-rezultat"));
        // The chart level of the same result: the balance and rate lines, then the pie.
        calc::ResultGridWidget* grid = z->grid();
        grid->levels()->setCurrentWidget(grid->chartLevel());
        shot(QStringLiteral("03-zamudne-graf"));
        if (auto* pie = grid->chartLevel()->findChild<QCheckBox*>(QStringLiteral("CbZamPieChart"))) {
            pie->click();
            shot(QStringLiteral("03-zamudne-graf-tortni"));
            pie->click();
        }
        grid->showResultLevel();
    }

    izracuni->setCurrentIndex(1);
    shot(QStringLiteral("04-pogodbene"));
    if (front) {
        calc::PogodbeneObrestiWidget* p = front->pogodbene();
        typeNumber(p->pogZnesek(), QStringLiteral("999.999.999,99"));
        typeNumber(p->pogObrMera(), QStringLiteral("8"));
        typeDate(p->pogDatumOd(), QStringLiteral("1.1.1993"));
        typeDate(p->pogDatumDo(), QStringLiteral("31.12.2012"));
        p->rbPogodbene()->button(1)->click();
        p->pogCBPlac()->click();
        addDebtChange(p->debtChanges(), QStringLiteral("15.6.1994"));
        shot(QStringLiteral("05-pogodbene-spremembe"));
        front->Calculate();
        shot(QStringLiteral("06-pogodbene-rezultat"));
    }

    izracuni->setCurrentIndex(2);
    shot(QStringLiteral("07-amortizacija"));
    if (auto* loans = form.amortizacijaPage(); loans && loans->editor()) {
        // two loans, the second with the largest amount the window takes, its plan expanded
        for (const auto* amount : {"10.000,00", "9.999.999.999.999,99"}) {
            loans->BtAmnacNovIzracClick();
            typeNumber(loans->znesek(), QString::fromLatin1(amount));
            typeNumber(loans->obrMera(), QStringLiteral("5,25"));
            loans->doba()->setValue(36);
            typeDate(loans->zacDatum(), QStringLiteral("31.1.2026"));
            loans->BtIzracAmnacClick();
        }
        shot(QStringLiteral("07-amortizacija-nacrt"));
    }

    cont->setCurrentIndex(1);
    shot(QStringLiteral("08-shranjeno"));

    cont->setCurrentIndex(2);
    QTabWidget* nastavitve = form.pageNastavitve();
    nastavitve->setCurrentIndex(0);
    if (auto* page = nastavitve->findChild<app::ObrestneMerePage*>()) {
        QTabWidget* rates = page->rateTabs();
        for (int i = 0; i < rates->count(); ++i) {
            rates->setCurrentIndex(i);
            shot(QStringLiteral("09-obrestne-mere-%1").arg(i + 1));
        }
    }
    for (int i = 1; i < nastavitve->count(); ++i) {
        nastavitve->setCurrentIndex(i);
        shot(QStringLiteral("%1-nastavitve-%2").arg(9 + i, 2, 10, QLatin1Char('0')).arg(i + 1));
    }

    for (const QString& t : s.messages.texts()) std::fprintf(stderr, "message: %s\n", qPrintable(t));
    return saved > 0 ? 0 : 1;
}
