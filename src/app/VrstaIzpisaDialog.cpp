#include "app/VrstaIzpisaDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::app {

VrstaIzpisaDialog::VrstaIzpisaDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TVrstaIzpisa"));
    setWindowTitle(QStringLiteral("Vrsta izpisa"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Vrsta izpisa "), this);
    auto* groupLayout = new QVBoxLayout(group);
    postavke_ = new QRadioButton(QStringLiteral("Vse postavke"), group);
    postavke_->setObjectName(QStringLiteral("PostavkeRB"));
    postavke_->setChecked(true);
    dopis_ = new QRadioButton(QStringLiteral("Dopis"), group);
    dopis_->setObjectName(QStringLiteral("DopisRB"));
    groupLayout->addWidget(postavke_);
    groupLayout->addWidget(dopis_);
    layout->addWidget(group);
    emajl_ = new QCheckBox(QStringLiteral("Pošlji z E- pošto"), this);
    emajl_->setObjectName(QStringLiteral("EmajlCB"));
    layout->addWidget(emajl_);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("V redu"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtVredu"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Opusti"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BtOpusti"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border
}

}  // namespace orv::app
