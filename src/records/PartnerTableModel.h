// Partners as rows of a grid: the page's list and the drop-down of the partner boxes. The
// model holds a copy of the columns it shows, taken from the page's data set in its browse
// order or from a query, so a box keeps no table open (an import needs the table to itself).
#pragma once

#include <QAbstractTableModel>

#include <optional>
#include <string>
#include <vector>

namespace orv::store {
class DataSet;
class Database;
class Value;
}  // namespace orv::store

namespace orv::records {

struct PartnerColumn {
    std::string field;
    QString caption;
};

// "Šifra", "Naziv", "Oseba za stik", "Ulica", "Kraj", "Država": the grid of the page.
std::vector<PartnerColumn> partnerPageColumns();
// "Šifra", "Kratki naziv", "Oseba za stik", "Ulica", "Kraj", "Država", and DNaziv (kept hidden).
std::vector<PartnerColumn> partnerLookupColumns();

class PartnerTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PartnerTableModel(std::vector<PartnerColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every row of the data set, in its browse order (row n is record n).
    void loadFrom(const store::DataSet& partners);
    // Every partner of the shared database in partner-number order.
    void loadFrom(store::Database& shared);

    int columnOf(const std::string& field) const;  // -1 when not shown
    std::optional<int> sifraAt(int row) const;
    int rowOfSifra(int sifra) const;  // -1 when missing

private:
    std::vector<PartnerColumn> columns_;
    std::vector<std::vector<QString>> rows_;
    std::vector<int> sifra_;
};

}  // namespace orv::records
