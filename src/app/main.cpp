// obresti: the desktop application.
#include "app/MainWindowWidget.h"
#include "ui/MessageBoxDialog.h"
#include "app/SettingsStore.h"
#include "ui/SlovenianLocale.h"
#include "core/Clock.h"
#include "core/Constants.h"
#include "platform/ProgramDir.h"
#include "platform/TerminationSignal.h"

#include <QApplication>

#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    using namespace orv::app;
    // The directory the program was started from, before Qt sees the arguments.
    const std::filesystem::path programDir = orv::platform::programDirOf(argc > 0 ? argv[0] : nullptr);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(orv::AppName));
    QApplication::setApplicationVersion(QString::fromUtf8(orv::AppVersion));
    orv::ui::applySlovenianLocale();
    orv::platform::quitOnTerminationSignals();

    orv::SystemClock clock;
    const auto settings = QSettingsStore::platform();
    orv::ui::DialogMessageService messages;
    std::error_code ec;
    AppEnvironment env{programDir, std::filesystem::current_path(ec), QApplication::arguments().mid(1)};

    try {
        MainWindow form(clock, *settings, messages, env);
        form.InitApplication();
        if (orv::platform::terminationRequested()) return 0;  // ended while start-up showed a message
        form.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        messages.showError(QString::fromUtf8(e.what()));
    } catch (...) {
        messages.showError(QStringLiteral("Unknown or unexpected error has occurred"));
    }
    return 1;
}
