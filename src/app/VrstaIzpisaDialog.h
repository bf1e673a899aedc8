// "Vrsta izpisa": what a print of the last calculation produces — all its rows ("Vse
// postavke") or the letter that belongs to it ("Dopis") — and whether it goes out by e-mail.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

namespace orv::app {

struct PrintKind {
    bool letter = false;  // "Dopis" chosen
    bool mail = false;    // "Pošlji z E- pošto" checked
};

class VrstaIzpisaDialog final : public QDialog {
    Q_OBJECT
public:
    explicit VrstaIzpisaDialog(QWidget* parent = nullptr);
    PrintKind kind() const { return {dopis_->isChecked(), emajl_->isChecked()}; }

private:
    QRadioButton *postavke_, *dopis_;
    QCheckBox* emajl_;
};

}  // namespace orv::app
