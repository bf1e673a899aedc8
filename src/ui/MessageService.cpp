#include "ui/MessageService.h"

namespace orv::ui {

std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return {Answer::Ok};
        case Buttons::YesNo: return {Answer::Yes, Answer::No};
        case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
        case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
        case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    }
    return {Answer::Ok};
}

QString buttonCaption(Answer answer) {
    switch (answer) {
        case Answer::Ok: return QStringLiteral("V redu");
        case Answer::Yes: return QStringLiteral("Da");
        case Answer::No: return QStringLiteral("Ne");
        case Answer::Cancel: return QStringLiteral("Prekliči");
        case Answer::Abort: return QStringLiteral("Prekini");
        case Answer::Retry: return QStringLiteral("Ponovi");
        case Answer::Ignore: return QStringLiteral("Preskoči");
    }
    return {};
}

}  // namespace orv::ui
