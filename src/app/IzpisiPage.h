// Page "Izpisi" of the main tab "Nastavitve": the texts printed with a calculation (a sketch
// of the printed page) above, the letters (" Dopisi ") below, divided by a movable splitter.
#pragma once

#include "app/BasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>


namespace orv::app {

class IzpisiPage final : public BasePage {
    Q_OBJECT
public:
    explicit IzpisiPage(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* textsFrame() const { return texts_; }
    QGroupBox* lettersFrame() const { return letters_; }

private:
    // Gone once the content of the page is put in.
    QPointer<QGroupBox> texts_;
    QPointer<QGroupBox> letters_;
};

}  // namespace orv::app
