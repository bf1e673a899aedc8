// Every message box of the program goes through one service: information (ShowInfo), the
// Yes/No question, warnings and errors, all with the caption "Orvena-Rudivud" and Slovenian
// button captions. The window version draws real message boxes; tests put a recorder in its
// place that reads the texts and answers the questions. It needs QtCore only, so the rate
// logic, which has no widgets, reports through it too.
#pragma once

#include <QString>

#include <string_view>
#include <vector>

namespace orv::ui {

enum class MessageKind { Information, Question, Warning, Error };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Yes, No, Cancel, Abort, Retry, Ignore };

struct Message {
    MessageKind kind = MessageKind::Information;
    QString text;
    Buttons buttons = Buttons::Ok;
};

inline constexpr const char* MessageCaption = "Orvena-Rudivud";

// The answers a set of buttons offers, in the order they are shown.
std::vector<Answer> answersOf(Buttons buttons);
// "V redu", "Da", "Ne", "Prekliči", "Prekini", "Ponovi", "Preskoči".
QString buttonCaption(Answer answer);

// Texts kept as UTF-8 in std::string (the store's and the rate logic's) for a message box.
inline QString utf8Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the message and returns the button the user chose (Cancel, or No for Yes/No,
    // when the box is closed without a choice).
    virtual Answer show(const Message& message) = 0;

    void ShowInfo(const QString& text) { show({MessageKind::Information, text, Buttons::Ok}); }
    // The Yes/No question: true only on Yes.
    bool askYesNo(const QString& text) { return show({MessageKind::Question, text, Buttons::YesNo}) == Answer::Yes; }
    Answer askYesNoCancel(const QString& text) { return show({MessageKind::Question, text, Buttons::YesNoCancel}); }
    // The warning with Yes/No (a record locked elsewhere: try again?): true only on Yes.
    bool askWarningYesNo(const QString& text) { return show({MessageKind::Warning, text, Buttons::YesNo}) == Answer::Yes; }
    void showWarning(const QString& text) { show({MessageKind::Warning, text, Buttons::Ok}); }
    void showError(const QString& text) { show({MessageKind::Error, text, Buttons::Ok}); }
};

}  // namespace orv::ui
