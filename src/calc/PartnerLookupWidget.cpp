#include "calc/PartnerLookupWidget.h"

#include "records/PartnerTableModel.h"
#include "store/Database.h"

#include <QHeaderView>
#include <QSizeGrip>
#include <QTableView>

namespace orv::calc {

namespace {
constexpr int DropDownWidth = 500;
constexpr int DropDownRows = 16;
}  // namespace

PartnerLookupBox::PartnerLookupBox(const QString& objectName, store::Database& shared, QWidget* parent)
    : QComboBox(parent), shared_(shared), model_(new records::PartnerTableModel(records::partnerLookupColumns(), this)), grid_(new QTableView) {
    setObjectName(objectName);
    setMinimumWidth(160);
    setMaxVisibleItems(DropDownRows);
    grid_->setObjectName(objectName + QStringLiteral("Grid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->setVisible(false);
    grid_->setWordWrap(true);
    grid_->horizontalHeader()->setStretchLastSection(false);
    setView(grid_);
    setModel(model_);
    setModelColumn(model_->columnOf("KNaziv"));
    grid_->setColumnHidden(model_->columnOf("DNaziv"), true);
    const int widths[] = {44, 130, 100, 100, 70, 56};
    for (int c = 0; c < 6; ++c) grid_->setColumnWidth(c, widths[c]);
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this](int row) { emit partnerChosen(model_->sifraAt(row)); });
}

void PartnerLookupBox::reload(std::optional<int> current) {
    const QSignalBlocker block(this);
    model_->loadFrom(shared_);
    setModelColumn(model_->columnOf("KNaziv"));
    showPartner(current);
}

void PartnerLookupBox::showPartner(std::optional<int> sifra) {
    const QSignalBlocker block(this);
    setCurrentIndex(sifra ? model_->rowOfSifra(*sifra) : -1);
}

std::optional<int> PartnerLookupBox::currentSifra() const { return model_->sifraAt(currentIndex()); }

void PartnerLookupBox::showPopup() {
    // The list is read again each time it opens: partners entered, changed or imported on the
    // page "Partnerji" (or by another workstation) are there to choose.
    reload(currentSifra());
    grid_->resizeRowsToContents();  // rows grow with a name of several lines
    QComboBox::showPopup();
    QWidget* popup = grid_->window();
    if (popup == window()) return;
    popup->resize(std::max(popup->width(), DropDownWidth), popup->height());
    if (!grip_) grip_ = new QSizeGrip(popup);  // the drop-down can be made wider and taller
    grip_->resize(grip_->sizeHint());
    grip_->move(popup->width() - grip_->width(), popup->height() - grip_->height());
    grip_->raise();
    grip_->show();
}

}  // namespace orv::calc
