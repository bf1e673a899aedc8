#include "records/PartnerTableModel.h"

#include "records/Partners.h"
#include "store/DataSet.h"
#include "store/Database.h"

namespace orv::records {

std::vector<PartnerColumn> partnerPageColumns() {
    return {{"Sifra", QStringLiteral("Šifra")}, {"KNaziv", QStringLiteral("Naziv")}, {"Oseba", QStringLiteral("Oseba za stik")},
            {"Ulica", QStringLiteral("Ulica")}, {"Kraj", QStringLiteral("Kraj")},     {"Drzava", QStringLiteral("Država")}};
}

std::vector<PartnerColumn> partnerLookupColumns() {
    return {{"Sifra", QStringLiteral("Šifra")}, {"KNaziv", QStringLiteral("Kratki naziv")}, {"Oseba", QStringLiteral("Oseba za stik")},
            {"Ulica", QStringLiteral("Ulica")}, {"Kraj", QStringLiteral("Kraj")},            {"Drzava", QStringLiteral("Država")},
            {"DNaziv", QStringLiteral("Dolgi naziv")}};
}

PartnerTableModel::PartnerTableModel(std::vector<PartnerColumn> columns, QObject* parent) : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int PartnerTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
int PartnerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(columns_.size()); }

QVariant PartnerTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto r = static_cast<size_t>(index.row());
    const auto c = static_cast<size_t>(index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return rows_[r][c];
    if (role == Qt::TextAlignmentRole && columns_[c].field == "Sifra") return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::UserRole) return sifra_[r];
    return {};
}

QVariant PartnerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return columns_[static_cast<size_t>(section)].caption;
}

void PartnerTableModel::loadFrom(const store::DataSet& partners) {
    beginResetModel();
    rows_.clear();
    sifra_.clear();
    const int sifraField = partners.def().fieldIndex("Sifra");
    std::vector<int> fields;
    for (const auto& col : columns_) fields.push_back(partners.def().fieldIndex(col.field));
    const int n = partners.active() ? partners.recordCount() : 0;
    rows_.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::vector<QString> row;
        row.reserve(fields.size());
        for (int f : fields) row.push_back(QString::fromStdString(partners.valueAt(r, f).asText()));
        rows_.push_back(std::move(row));
        sifra_.push_back(static_cast<int>(partners.valueAt(r, sifraField).asInt()));
    }
    endResetModel();
}

void PartnerTableModel::loadFrom(store::Database& shared) {
    std::vector<std::string> fields;
    for (const auto& col : columns_) fields.push_back(col.field);
    const auto rows = records::partnerRows(shared, fields);
    beginResetModel();
    rows_.clear();
    sifra_.clear();
    rows_.reserve(rows.size());
    for (const auto& r : rows) {
        std::vector<QString> row;
        for (size_t i = 1; i < r.size(); ++i) row.push_back(QString::fromStdString(r[i].asText()));
        rows_.push_back(std::move(row));
        sifra_.push_back(static_cast<int>(r[0].asInt()));
    }
    endResetModel();
}

int PartnerTableModel::columnOf(const std::string& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field) return static_cast<int>(i);
    return -1;
}

std::optional<int> PartnerTableModel::sifraAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return sifra_[static_cast<size_t>(row)];
}

int PartnerTableModel::rowOfSifra(int sifra) const {
    for (size_t i = 0; i < sifra_.size(); ++i)
        if (sifra_[i] == sifra) return static_cast<int>(i);
    return -1;
}

}  // namespace orv::records
