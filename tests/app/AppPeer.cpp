// Another instance of the program for the tests: the real start-up and window (offscreen) in
// a process of its own. Usage: app_peer PROGRAM_DIR STATION_DIR CONTROL_DIR
// Prints "started first=<0|1> failed=<0|1>", then "ready"; afterwards it acts on files that
// the test drops into CONTROL_DIR: "insert" adds a partner and prints "inserted", "quit"
// closes the window (shutdown) and prints "closed".
#include "PeerLines.h"
#include "app/MainWindowWidget.h"
#include "app/SettingsStore.h"
#include "core/Clock.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace orv;
using namespace orv::app;
using namespace orv::ui;

namespace {

class PrintingMessages final : public MessageService {
public:
    Answer show(const Message& m) override {
        test::peer::say(std::string("message ") + m.text.toUtf8().constData());
        return answersOf(m.buttons).back();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path control = argv[3];
    FixedClock clock(DateTime{Date::fromYmd(2020, 1, 1), 0});
    NoSettings settings;
    PrintingMessages messages;
    auto form = std::make_unique<MainWindow>(clock, settings, messages, AppEnvironment{argv[1], argv[2], {}});
    form->endApplication = [] { QCoreApplication::exit(3); };
    form->InitApplication();
    const auto& ctx = form->context();
    test::peer::say(std::string("started first=") + (ctx.report.firstInstance ? "1" : "0") + " failed=" + (ctx.state.startFailed ? "1" : "0"));
    QObject::connect(form.get(), &MainWindow::formShown, [] { test::peer::say("ready"); });
    form->show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        std::error_code ec;
        if (fs::remove(control / "insert", ec)) {
            store::DataSet& partners = form->context().db.table("Partnerji");
            partners.append();
            partners.setField("KNaziv", "Iz drugega procesa");
            partners.post();
            test::peer::say("inserted");
        }
        if (fs::remove(control / "quit", ec)) {
            form.reset();
            test::peer::say("closed");
            QCoreApplication::exit(0);
        }
    });
    poll.start(20);
    return QApplication::exec();
}
