// The shell's message service (orv::app::MessageService) seen through the small interface the
// rate logic uses.
#pragma once

#include "app/MessageService.h"
#include "rates/MessageService.h"

namespace orv::rates {

class AppMessages final : public MessageService {
public:
    explicit AppMessages(app::MessageService& m) : m_(m) {}
    void showInfo(const std::string& t) override { m_.ShowInfo(QString::fromStdString(t)); }
    bool askYesNo(const std::string& t) override { return m_.askYesNo(QString::fromStdString(t)); }
    bool askWarningYesNo(const std::string& t) override {
        return m_.show({app::MessageKind::Warning, QString::fromStdString(t), app::Buttons::YesNo}) == app::Answer::Yes;
    }
    void warning(const std::string& t) override { m_.showWarning(QString::fromStdString(t)); }
    void error(const std::string& t) override { m_.showError(QString::fromStdString(t)); }

private:
    app::MessageService& m_;
};

}  // namespace orv::rates
