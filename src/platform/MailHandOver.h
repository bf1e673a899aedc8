// A message handed to the user's mail client for sending (SendMail): subject, body, one
// recipient and one attachment, shown in the client's compose window. On Linux through
// xdg-email, its arguments passed as a list (never through a shell).
#pragma once

#include <string>
#include <vector>

namespace orv::platform {

struct MailMessage {
    std::string subject, body;  // the body's lines end in LF
    std::string toAddress, toName;
    std::string fromAddress, fromName;  // the client's own account sends: xdg-email has no sender
    std::string attachment;             // a file path, or empty
};

// The arguments of xdg-email for the message: only what is not empty; no recipient without an
// address.
std::vector<std::string> xdgEmailArguments(const MailMessage& m);

struct MailResult {
    bool handedOver = false;
    std::string error;  // Slovenian, when not handed over
};

// Starts `program` (found on PATH) with the message and waits a little for it to hand over.
MailResult SendMail(const MailMessage& m, const std::string& program = "xdg-email");

}  // namespace orv::platform
