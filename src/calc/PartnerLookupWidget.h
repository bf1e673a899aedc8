// The partner box of an interest tab (ZamLookupComboBox, PogPartnerLkupCB): shows the chosen
// partner's short name; its drop-down is a read-only grid of all partners ("Šifra", "Kratki
// naziv", "Oseba za stik", "Ulica", "Kraj", "Država"; the long name kept hidden), 16 rows high,
// at least 500 pixels wide and resizable, searched by typing.
#pragma once

#include <QComboBox>
#include <QPointer>

#include <optional>

class QSizeGrip;
class QTableView;

namespace orv::store {
class Database;
}
namespace orv::records {
class PartnerTableModel;
}

namespace orv::calc {

class PartnerLookupBox final : public QComboBox {
    Q_OBJECT
public:
    PartnerLookupBox(const QString& objectName, store::Database& shared, QWidget* parent = nullptr);

    // Lists the partners again and shows the one with that number (none when empty or missing).
    void reload(std::optional<int> current);
    // Shows the partner with that number without listing again.
    void showPartner(std::optional<int> sifra);
    std::optional<int> currentSifra() const;

    QTableView* grid() const { return grid_; }
    records::PartnerTableModel* partners() const { return model_; }

    void showPopup() override;

signals:
    // The user chose a partner (the number of the row chosen).
    void partnerChosen(std::optional<int> sifra);

private:
    store::Database& shared_;
    records::PartnerTableModel* model_;
    QTableView* grid_;
    QPointer<QSizeGrip> grip_;
};

}  // namespace orv::calc
