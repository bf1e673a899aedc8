// A real installation in a temporary directory with the calculation front on it: both tabs
// as real widgets on the offscreen platform, a fixed "today", and a message service that
// records every text instead of showing a box.
#pragma once

#include "TempDir.h"
#include "ui/MessageService.h"
#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangesWidget.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "core/Clock.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orv::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "calc_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class RecordingMessages final : public ui::MessageService {
public:
    ui::Answer show(const ui::Message& m) override {
        texts.push_back(m.text);
        kinds.push_back(m.kind);
        return ui::Answer::Yes;
    }
    std::vector<QString> texts;
    std::vector<ui::MessageKind> kinds;
};

inline Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

// Invented rates for the years the shipped tables leave out: ZOM by half-years 1990-2006,
// R by months 1990 - 2.2001, TOM by months 1990 - 10.2011. Figures are made up for the tests.
inline void addInventedRates(store::Database& shared) {
    std::vector<std::vector<store::Value>> zom, r, tom;
    for (int y = 1990; y <= 2006; ++y) {
        zom.push_back({d(y, 1, 1), d(y, 6, 30), 30.0 - (y - 1990)});
        zom.push_back({d(y, 7, 1), d(y, 12, 31), 29.5 - (y - 1990)});
    }
    for (Date m = d(1990, 1, 1); m < d(2001, 3, 1); m = m.addMonths(1))
        r.push_back({m, m.addMonths(1).addDays(-1), 1.0 + (m.month() % 4) * 0.5});
    for (Date m = d(1990, 1, 1); m < d(2011, 11, 1); m = m.addMonths(1))
        tom.push_back({m, m.addMonths(1).addDays(-1), 0.4 + (m.month() % 3) * 0.1});
    shared.insertRows("ZOBREST", {"ODDAT", "DODAT", "STOPNJA"}, zom);
    shared.insertRows("ROBREST", {"ODDAT", "DODAT", "STOPNJA"}, r);
    shared.insertRows("TOM", {"TOM_OD", "TOM_DO", "TOM"}, tom);
}

// What a user does: types into a field and leaves it.
inline void type(ui::NumberEdit* e, const QString& text) {
    e->setText(text);
    e->accept();
}
inline void type(ui::DateField* f, const QString& text) {
    f->lineEdit()->setText(text);
    f->accept();
}
inline void click(QButtonGroup* g, int id) { g->button(id)->click(); }

class CalcFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
        work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        if (withInventedRates) addInventedRates(*shared);
        makeFront();
    }
    void TearDown() override {
        front.reset();
        work.reset();
        shared.reset();
    }
    void makeFront() {
        front.reset();
        front = std::make_unique<calc::CalcFront>(
            calc::CalcServices{*work, *shared, messages, clock, calc::CalcState{activeTab, resultsCleared, zamChanged, pogChanged, results}});
    }

    calc::ZamudneObrestiWidget& zam() { return *front->zamudne(); }
    calc::PogodbeneObrestiWidget& pog() { return *front->pogodbene(); }

    void calculateZam() {
        activeTab = 0;
        zam().btIzracZam()->click();
    }
    void calculatePog() {
        activeTab = 1;
        pog().btIzracPog()->click();
    }
    long long count(const char* sql) { return work->scalarInt(sql); }
    QString lastMessage() const { return messages.texts.empty() ? QString() : messages.texts.back(); }

    bool withInventedRates = true;
    TempDir dir;
    std::unique_ptr<store::Database> work, shared;
    FixedClock clock{DateTime{Date::fromYmd(2025, 3, 15), 36000}};
    RecordingMessages messages;
    int activeTab = 0;
    bool resultsCleared = true, zamChanged = false, pogChanged = false;
    calc::CalcResults results;
    std::unique_ptr<calc::CalcFront> front;
};

}  // namespace orv::test
