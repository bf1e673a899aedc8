// Slovenian captions for the standard buttons of every dialog the toolkit draws (message
// boxes, button boxes), installed once at start-up so that no box shows English captions.
#pragma once

#include <QTranslator>

namespace orv::ui {

class ButtonCaptionTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs Qt's Slovenian translation (when the system has it) and the translator above on the
// application (once; later calls do nothing).
void InstallMessageBoxHook();

}  // namespace orv::ui
