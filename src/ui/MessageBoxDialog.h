// The message service of the running program: real message boxes with the caption
// "Orvena-Rudivud", the icon of the kind, Slovenian button captions, always on top and
// owned by the active window (no owner when none is active).
#pragma once

#include "ui/MessageService.h"

#include <QMessageBox>

#include <memory>

namespace orv::ui {

class DialogMessageService final : public MessageService {
public:
    Answer show(const Message& message) override;

    // The box show() runs, built but not shown.
    static std::unique_ptr<QMessageBox> build(const Message& message, QWidget* owner);
    // The answer of a clicked button of a box made by build().
    static Answer answerOf(const QMessageBox& box, const QAbstractButton* clicked, Buttons buttons);
};

}  // namespace orv::ui
