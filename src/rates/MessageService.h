// The message boxes the rate pages and the refresh need, behind one small interface so that
// tests read the texts and answer the questions. Texts are UTF-8; the caption of every box
// is "Orvena-Rudivud".
#pragma once

#include <string>

namespace orv::rates {

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void showInfo(const std::string& text) = 0;                // ShowInfo: information, OK
    virtual bool askYesNo(const std::string& text) = 0;                // question, Yes/No; true on Yes
    virtual bool askWarningYesNo(const std::string& text) = 0;         // warning, Yes/No; true on Yes
    virtual void warning(const std::string& text) = 0;                 // warning, OK
    virtual void error(const std::string& text) = 0;                   // error, OK
};

}  // namespace orv::rates
