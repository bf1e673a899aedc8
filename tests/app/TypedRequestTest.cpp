// A request typed into the running window, key by key, shows the rows the command line prints
// for the same request: the same periods, days and amounts to the cent. The suite runs once
// more under the Slovenian locale, where a number read or written through the C library's
// separators would break one side or the other.
#include "AppFixture.h"

#include "calc/ObracunModel.h"
#include "core/Amount.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::apptest;

namespace {

void typeInto(QWidget& form, const char* name, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QJsonArray cliRows(const Installation& inst, const QStringList& request) {
    QProcess cli;
    cli.start(QStringLiteral(OBRESTI_CLI),
              QStringList{QStringLiteral("calc")} + request +
                  QStringList{QStringLiteral("--shared"), QString::fromStdString(inst.sharedDir().string()), QStringLiteral("--format"),
                              QStringLiteral("json")});
    EXPECT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(cli.readAllStandardOutput()).object().value(QStringLiteral("rows")).toArray();
}

QString shownDate(const QString& iso) { return QDate::fromString(iso, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")); }

TEST(TypedRequest, TheWindowShowsTheCommandLinesRows) {
    Installation inst;
    Started s;
    app::MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    QApplication::setActiveWindow(&form);

    typeInto(form, "ZamZnesek", QStringLiteral("12.345,67"));
    typeInto(form, "ZamDatumOdEdit", QStringLiteral("15.3.2010"));
    typeInto(form, "ZamDatumDoEdit", QStringLiteral("20.11.2013"));
    auto* conformal = form.findChild<QRadioButton*>(QStringLiteral("ZamRBMetoda0"));
    ASSERT_NE(conformal, nullptr);
    QTest::mouseClick(conformal, Qt::LeftButton);
    auto* calculate = form.findChild<QWidget*>(QStringLiteral("BtIzracZam"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_TRUE(s.messages.texts().isEmpty()) << s.messages.texts().join(QLatin1Char('\n')).toStdString();

    const QJsonArray rows = cliRows(inst, {QStringLiteral("--kind"), QStringLiteral("default"), QStringLiteral("--method"),
                                           QStringLiteral("conformal"), QStringLiteral("--from"), QStringLiteral("15.3.2010"),
                                           QStringLiteral("--to"), QStringLiteral("20.11.2013"), QStringLiteral("--amount"),
                                           QStringLiteral("12.345,67")});
    auto* view = form.findChild<QAbstractItemView*>(QStringLiteral("ZamObracunTableView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& m = *view->model();
    ASSERT_GT(rows.size(), 4);
    ASSERT_EQ(m.rowCount(), rows.size());
    using namespace orv::calc;
    const int od = C_OD, doo = C_DO, dni = C_DNI, obresti = C_REAL, saldo = C_SALDO;
    for (int i = 0; i < m.rowCount(); ++i) {
        const QJsonObject r = rows[i].toObject();
        auto cell = [&](int c) { return m.data(m.index(i, c)).toString(); };
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(od), shownDate(r.value(QStringLiteral("O_OD")).toString()));
        EXPECT_EQ(cell(doo), shownDate(r.value(QStringLiteral("O_DO")).toString()));
        EXPECT_EQ(cell(dni), QString::number(r.value(QStringLiteral("O_DNI")).toInt()));
        EXPECT_EQ(cell(obresti), QString::fromStdString(formatAmount(r.value(QStringLiteral("O_REAL")).toDouble())));
        EXPECT_EQ(cell(saldo), QString::fromStdString(formatAmount(r.value(QStringLiteral("O_Saldo")).toDouble())));
    }
    // The principal typed in Slovenian form reached the engine whole.
    EXPECT_DOUBLE_EQ(rows[0].toObject().value(QStringLiteral("O_GLAVNICA")).toDouble(), 12345.67);
}

}  // namespace
